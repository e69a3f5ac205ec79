/*
 * Checks three system-check helpers against fixed input: ReadUpdateReply sorting the lines of an
 * update reply into a kind and a version name, WriteTest probing whether a folder takes a file
 * without leaving or altering one, and SystemCheckTail listing its results for an empty working
 * folder. Each test builds its own input.
 */
#include "app/SystemCheck.h"

#include "app/MessageTable.h"
#include "tests/support/TempWorkDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace veltrona {
namespace {

using Kind = UpdateReply::Kind;

TEST(SystemCheck, UpdateReplyCountsOnlyADateLineThenAVersionName) {
    struct Case {
        std::vector<std::string> lines;
        Kind kind;
        std::string version;
    };
    const Case cases[] = {
        {{"02/03/2025", "1.04", "end"}, Kind::NewVersion, "1.04"},
        {{"14/11/2023", "1.03b"}, Kind::Latest, "1.03b"},
        {{"01/01/2020", "1.01"}, Kind::Latest, "1.01"}, // older than this build
        {{"02/03/2025"}, Kind::Unrecognised, ""},
        {{"02/03/2025", "  "}, Kind::Unrecognised, ""},
        {{"<!DOCTYPE html>", "<html>"}, Kind::Unrecognised, ""},
        {{"2025-03-02", "1.04"}, Kind::Unrecognised, ""},
        {{"32/13/2025", "1.04"}, Kind::Unrecognised, ""},
        {{}, Kind::Unrecognised, ""},
    };
    // The first three rows differ only in their date, so the kind follows that date as read
    // against BuildDateText; a trailing extra line is ignored, while a blank version, a date not
    // in dd/mm/yyyy or day 32 of month 13 leaves the reply unrecognised.
    for (const auto& c : cases) {
        const auto r = ReadUpdateReply(c.lines, BuildDateText);
        // Failures are labelled by the first line, and an empty reply must not index lines[0].
        const std::string first = c.lines.empty() ? "(empty)" : c.lines[0];
        EXPECT_EQ(r.kind, c.kind) << first;
        if (c.kind != Kind::Unrecognised) {
            EXPECT_EQ(r.versionName, c.version) << first;
        }
    }
}

TEST(SystemCheck, WriteTestNeverTouchesAnExistingTestFile) {
    test::TempWorkDir dir;
    EXPECT_TRUE(WriteTest(dir.path()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The user's file must keep its content and stay the only entry, so the probe leaves nothing
    // of its own behind.
    dir.writeLines("Test.TXT", {"the user's own"});
    EXPECT_TRUE(WriteTest(dir.path()));
    EXPECT_EQ(dir.readLines("Test.TXT"), std::vector<std::string>{"the user's own"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_FALSE(WriteTest(dir / "no such folder"));
}

TEST(SystemCheck, TailReportsAMissingStation) {
    test::TempWorkDir dir;
    MessageTable m;
    m.Set(131, "ok");
    m.Set(132, "failed");
    m.Set(141, "not found");
    const auto lines = SystemCheckTail(dir.path(), m, "https://help.test", StationState{});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  ok");
    EXPECT_EQ(lines[lines.size() - 2], "  not found");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  logobig.gif...failed"), lines.end());
}

} // namespace
} // namespace veltrona
