/*
 * Tests the preferences dialog against a settings file written by hand, the shipped English
 * language file and the log. The fixture writes Veltrona.ini with a comment line and an unknown
 * key, then loads the settings into the workspace. The tests cover the values the dialog shows and
 * how OK rewrites changed lines in place and appends missing keys. They also cover that each
 * change is logged in order, that every way out other than OK drops the edits, the discard
 * warning, baton renaming, language switching and report defaults.
 */
#include "app/gui/uPref.h"

#include "platform/TextFile.h"
#include "tests/app/gui/AppWindowWorld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrona::gui {
namespace {

using test::AppWindowWorld;

// The comment line and SomethingElse are keys the dialog does not own. Comparing the whole file
// shows they survive a rewrite unchanged.
const std::vector<std::string> IniLines = {"//Written by hand",
                                           "ReportHeader=Acme Guards",
                                           "GenerateFrequencyReport=T",
                                           "SomethingElse=kept",
                                           "filetype=txt",
                                           "CommPort=3",
                                           "LanguageFile=English.lng"};

class PrefTest : public ::testing::Test {
protected:
    PrefTest() {
        world.dir.writeLines("Veltrona.ini", IniLines);
        world.dir.writeBytes("English.lng", textfile::readAll(test::ShippedEnglish()));
        world.loadSettings();
    }

    // A missing control records a failure naming it, but null is still returned to the caller.
    template <class W> W* control(TfrmPref& pref, const char* name) {
        auto* w = pref.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    AppWindowWorld world;
};

// Clearing this setting before the dialog is built makes its starting state known. CheckBox1 stays
// ticked and CheckBox1 and CheckBox2 stay disabled regardless.
TEST_F(PrefTest, ShowsTheSettingsWithSwitchedOnBatonOptionsLocked) {
    world.ws.settings.clearVeltronaMemory = false;
    TfrmPref pref(world.ws);
    pref.show();
    EXPECT_TRUE(control<QCheckBox>(pref, "CheckBox1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(pref, "CheckBox1")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(pref, "CheckBox2")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(pref, "CheckBox3")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(pref, "CheckBox3")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(pref, "Edit1")->text(), QString("Acme Guards"));
    EXPECT_EQ(control<QComboBox>(pref, "ComboBox1")->currentText(), QString("txt"));
    auto* languages = control<QListWidget>(pref, "ListBox1");
    // English.lng is the only language offered, and it is selected because the settings name it.
    ASSERT_EQ(languages->count(), 1);
    EXPECT_TRUE(languages->item(0)->isSelected());
    EXPECT_EQ(pref.windowTitle(), QString("Preferences"));
}

TEST_F(PrefTest, OkWithoutChangeKeepsTheFileAndLogsNothing) {
    TfrmPref pref(world.ws);
    pref.show();
    control<QPushButton>(pref, "Button1")->click();
    // Line for line the same, so OK without a change does not rewrite the file at all.
    EXPECT_EQ(world.dir.readLines("Veltrona.ini"), IniLines);
    EXPECT_TRUE(world.logLines().empty());
    EXPECT_FALSE(pref.isVisible());
    EXPECT_TRUE(world.prompts.messages.empty());
}

// Changed keys are replaced on their own lines. SecureReports, absent from the file, is appended
// at the end.
TEST_F(PrefTest, OkWritesChangesInPlaceThenLogsThemInOrder) {
    TfrmPref pref(world.ws);
    pref.show();
    control<QCheckBox>(pref, "CheckBox4")->click(); // frequency report off
    control<QCheckBox>(pref, "CheckBox8")->click(); // secure reports off
    auto* header = control<QLineEdit>(pref, "Edit1");
    header->selectAll();
    QTest::keyClicks(header, "North Gate Security");
    control<QPushButton>(pref, "Button1")->click();

    auto expected = IniLines;
    expected[1] = "ReportHeader=North Gate Security";
    expected[2] = "GenerateFrequencyReport=F";
    expected.push_back("SecureReports=F");
    EXPECT_EQ(world.dir.readLines("Veltrona.ini"), expected);
    const auto log = world.logLines();
    ASSERT_EQ(log.size(), 3u);
    // Every log line here carries the same timestamp and the site "All".
    EXPECT_EQ(log[0],
              R"("2011/08/09 14:05.33","All","Generate Frequency Report Changed to Disabled")");
    EXPECT_EQ(log[1], R"("2011/08/09 14:05.33","All","Secure Reports Changed to Disabled")");
    EXPECT_EQ(log[2],
              R"("2011/08/09 14:05.33","All","ReportHeader Changed to North Gate Security")");
    // The record was reloaded from the file.
    EXPECT_FALSE(world.ws.settings.generateFrequencyReport);
    EXPECT_EQ(world.ws.settings.reportHeader, "North Gate Security");
}

TEST_F(PrefTest, AFailedSaveLogsNothingAndKeepsTheDialogOpen) {
    TfrmPref pref(world.ws);
    pref.show();
    control<QCheckBox>(pref, "CheckBox5")->click();
    // A directory where the settings file's temporary would go makes the save fail.
    std::filesystem::remove(world.dir / "Veltrona.ini");
    std::filesystem::create_directory(world.dir / "Veltrona.ini");
    control<QPushButton>(pref, "Button1")->click();
    EXPECT_EQ(world.prompts.messages.size(), 1u);
    EXPECT_TRUE(world.logLines().empty());
    EXPECT_TRUE(pref.isVisible());
}

// Every way of leaving without OK drops the edits; the Reports dialog's later OK then finds
// nothing to write.
TEST_F(PrefTest, CancelEscapeAndCloseBoxResetTheControls) {
    // The lambdas below capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*leave)(TfrmPref&);
    };
    const Case cases[] = {
        {"Cancel", [](TfrmPref& p) { p.findChild<QPushButton*>("Button2")->click(); }},
        {"Escape", [](TfrmPref& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"close box", [](TfrmPref& p) { p.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmPref pref(world.ws);
        pref.show();
        control<QCheckBox>(pref, "CheckBox6")->click();
        QTest::keyClicks(control<QLineEdit>(pref, "Edit1"), " Ltd");
        c.leave(pref);
        EXPECT_FALSE(pref.isVisible());
        EXPECT_FALSE(control<QCheckBox>(pref, "CheckBox6")->isChecked());
        EXPECT_EQ(control<QLineEdit>(pref, "Edit1")->text(), QString("Acme Guards"));

        // The dialog was reset on leaving, so OK finds nothing changed, writes nothing and logs
        // nothing.
        pref.Button1Click(); // as the Reports dialog does when it is left
        EXPECT_EQ(world.dir.readLines("Veltrona.ini"), IniLines);
        EXPECT_TRUE(world.logLines().empty());
    }
}

// "pdf" is not in the combo's list, yet it is shown as is and OK writes it back unchanged.
TEST_F(PrefTest, AFileTypeOutsideTheListSurvivesOk) {
    world.dir.writeLines("Veltrona.ini", {"filetype=pdf"});
    world.loadSettings();
    TfrmPref pref(world.ws);
    pref.show();
    EXPECT_EQ(control<QComboBox>(pref, "ComboBox1")->currentText(), QString("pdf"));
    pref.Button1Click();
    EXPECT_EQ(world.dir.readLines("Veltrona.ini"), std::vector<std::string>{"filetype=pdf"});
    EXPECT_TRUE(world.logLines().empty());
    EXPECT_EQ(world.ws.settings.filetype, "pdf");
}

// A setting loaded as ticked gives no warning. Unticking gives none either, and only ticking it
// again gives exactly one.
TEST_F(PrefTest, DiscardWarningOnlyForTheUsersOwnTick) {
    world.dir.writeLines("Veltrona.ini", {"DiscardUnknownCheckpoints=T"});
    world.loadSettings();
    TfrmPref pref(world.ws);
    pref.show();
    EXPECT_TRUE(world.prompts.messages.empty());
    auto* discard = control<QCheckBox>(pref, "CheckBox6");
    discard->click(); // off: no warning
    EXPECT_TRUE(world.prompts.messages.empty());
    discard->click(); // on again
    ASSERT_EQ(world.prompts.messages.size(), 1u);
    EXPECT_EQ(world.prompts.messages[0], "Warning this could result in loss of Data");
}

TEST_F(PrefTest, ABatonIsRenamedOnlyByTheUsersEditOfTwoOrMoreCharacters) {
    // Comment lines and the blank line must stay in place when one entry is rewritten.
    const std::vector<std::string> names = {"//Baton names for their serial number", "",
                                            "00001234=Front door", "AAAA5678=Car park",
                                            "//End of file"};
    world.dir.writeLines("batname.cfg", names);
    world.batonNames.LoadBatonNames();
    TfrmPref pref(world.ws);
    pref.show();
    auto* list = control<QTreeWidget>(pref, "ListView");
    // Only the two serial-number entries become rows.
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // Selecting batons renames nothing.
    list->setCurrentItem(list->topLevelItem(0));
    list->setCurrentItem(list->topLevelItem(1));
    // Label3 shows the last four characters of the serial: AAAA5678 gives 5678.
    EXPECT_EQ(control<QLabel>(pref, "Label3")->text(), QString("5678"));
    auto* name = control<QLineEdit>(pref, "Edit2");
    EXPECT_EQ(name->text(), QString("Car park"));
    EXPECT_EQ(world.dir.readLines("batname.cfg"), names);

    // Clearing the field and typing one letter does not destroy the entry.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    // A single character is not written, so a cleared field cannot wipe the entry.
    QTest::keyClicks(name, "G");
    EXPECT_EQ(world.dir.readLines("batname.cfg"), names);
    QTest::keyClicks(name, "ate 2");
    // At two characters or more the entry is rewritten on its own line, index 3 here, and the tree
    // row follows.
    EXPECT_EQ(world.dir.readLines("batname.cfg")[3], "AAAA5678=Gate 2");
    EXPECT_EQ(world.dir.readLines("batname.cfg")[2], "00001234=Front door");
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString("Gate 2"));
}

TEST_F(PrefTest, AChosenLanguageIsLoadedIntoANewTableAndPublished) {
    auto german = world.dir.readLines("English.lng");
    // Index 0 of the file is Message(1), so message numbers are one-based.
    german[0] = "Bitte warten...";
    german[48] = "Uhrzeit automatisch stellen"; // TfrmPref CheckBox1
    world.dir.writeLines("German.lng", german);
    // A file this short is not offered as a language.
    world.dir.writeLines("Short.lng", {"only", "three", "lines"});

    std::optional<MessageTable> published;
    TfrmPref pref(world.ws);
    pref.languageLoaded = [&](MessageTable table) { published = std::move(table); };
    pref.show();
    auto* languages = control<QListWidget>(pref, "ListBox1");
    ASSERT_EQ(languages->count(), 2); // the short file is not offered
    EXPECT_EQ(languages->item(1)->text(), QString("German"));
    languages->setCurrentRow(1);
    control<QPushButton>(pref, "Button1")->click();

    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->Message(1), "Bitte warten...");
    // The table readers hold is not touched; the new one is handed over instead.
    EXPECT_EQ(world.ws.messages.Message(1), "Initializing please wait...");
    EXPECT_EQ(control<QCheckBox>(pref, "CheckBox1")->text(),
              QString("Uhrzeit automatisch stellen"));
    EXPECT_EQ(world.ws.settings.languageFile, "German.lng");
    // LanguageFile was the last line of the file, so back() checks that it was replaced in place.
    EXPECT_EQ(world.dir.readLines("Veltrona.ini").back(), "LanguageFile=German.lng");
    ASSERT_EQ(world.logLines().size(), 1u);
    EXPECT_EQ(world.logLines()[0],
              R"("2011/08/09 14:05.33","All","Language file Changed to German.lng")");
}

TEST_F(PrefTest, ReportsDialogChoicesBecomeTheDefaults) {
    TfrmPref pref(world.ws);
    // The second field, 2, becomes DefaultReport. The key was absent, so it is appended at the
    // end.
    pref.reportDefaults = [] { return ReportDialogChoices{std::nullopt, 2, true}; };
    pref.Button1Click();
    EXPECT_EQ(world.dir.readLines("Veltrona.ini").back(), "DefaultReport=2");
    EXPECT_EQ(world.ws.settings.defaultReport, 2);
    ASSERT_EQ(world.logLines().size(), 1u);
    EXPECT_EQ(world.logLines()[0],
              R"("2011/08/09 14:05.33","All","Default report type changed to 2")");
}

} // namespace
} // namespace veltrona::gui
