/*
 * Tests PreferenceChanges, which compares edited preference values and optional Reports dialog
 * choices with the current Settings and returns one key, value and log text for each difference.
 */
#include "app/Preferences.h"

#include "app/Settings.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

namespace veltrona {
namespace {

// Joins every field of each change into one string, so a single comparison checks the order, the
// values and the log texts together.
std::vector<std::string> keysOf(const std::vector<SettingChange>& changes) {
    std::vector<std::string> keys;
    for (const auto& c : changes)
        keys.push_back(c.key + "=" + c.value + " | " + c.logText);
    return keys;
}

// Values taken straight from s, and dialog choices equal to s's own, produce nothing. Changing all
// three choices yields three changes in the order site, report, day or night. false becomes
// DayorNight=Day, logged as Disabled.
TEST(Preferences, ReportsDialogChoicesAreComparedOnlyWhenGiven) {
    const Settings s; // site 0, overview report, night shift
    const auto values = PreferenceValuesOf(s);
    EXPECT_TRUE(PreferenceChanges(s, values, std::nullopt).empty());
    EXPECT_TRUE(PreferenceChanges(s, values, ReportDialogChoices{0, 3, true}).empty());
    // No site selected: the default site is left alone.
    EXPECT_TRUE(PreferenceChanges(s, values, ReportDialogChoices{std::nullopt, 3, true}).empty());
    EXPECT_EQ(keysOf(PreferenceChanges(s, values, ReportDialogChoices{4, 1, false})),
              (std::vector<std::string>{
                  "DefaultSite=4 | Default report site changed to 4",
                  "DefaultReport=1 | Default report type changed to 1",
                  "DayorNight=Day | Default report Day or Night changed to Disabled"}));
}

// An empty directory lists no languages, and a reset language yields no change. A chosen name is
// stored with ".lng" appended.
TEST(Preferences, NoLanguageSelectedLeavesTheLanguageFile) {
    test::TempWorkDir dir;
    EXPECT_TRUE(ListLanguageNames(dir.path()).empty());
    Settings s;
    auto values = PreferenceValuesOf(s);
    values.language.reset();
    EXPECT_TRUE(PreferenceChanges(s, values, std::nullopt).empty());
    values.language = "German";
    EXPECT_EQ(
        keysOf(PreferenceChanges(s, values, std::nullopt)),
        std::vector<std::string>{"LanguageFile=German.lng | Language file Changed to German.lng"});
}

} // namespace
} // namespace veltrona
