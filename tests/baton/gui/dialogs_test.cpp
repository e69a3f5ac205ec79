// The Id number, read-in and port dialogs.

#include "app/Settings.h"
#include "baton/CycleShared.h"
#include "baton/gui/uDelay.h"
#include "baton/gui/uIdNum.h"
#include "baton/gui/uinpubox.h"
#include "tests/sites/gui/GuiWorld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace veltrona::test {
namespace {

// Fixture for the Id number dialog over `GuiWorld`'s settings; `shared` is declared before
// `dialog`, so it is built before the dialog that is constructed with it.
class IdNumTest : public GuiWorld {
protected:
    IdNumTest() : dialog(ws, shared) {}
    QLineEdit* field() { return control<QLineEdit>(&dialog, "MaskEdit1"); }
    // Shows and activates the dialog so key clicks reach the focused field, then empties the field
    // and puts the cursor at its start, so each call types into an empty field.
    void type(const char* text) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        field()->setFocus();
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Backspace);
        field()->home(false);
        QTest::keyClicks(field(), text);
    }
    CycleShared shared;
    gui::TfrmIdNum dialog;
};

TEST_F(IdNumTest, OkEnterAndIncrementKeyActOnlyOnAWholeField) {
    struct Row {
        const char* name;
        const char* typed;
        // The three ways of accepting the dialog, chosen by `action`; `pending` is the Id expected
        // afterwards, and an empty one means nothing was accepted.
        int action; // 0 OK button, 1 Enter, 2 increment key
        std::string pending;
        bool autoIncrement;
        bool logged;
    } rows[] = {
        {"ok", "A123", 0, "A123", false, true},
        {"enter writes no log line", "B123", 1, "B123", false, false},
        {"increment key", "0042", 2, "0042", true, false},
        {"ok on three characters", "123", 0, "", false, false},
        {"enter on three characters", "123", 1, "", false, false},
        {"increment on three characters", "123", 2, "", false, false},
    };
    // Each row starts with no pending Id and no automatic numbering, and takes a copy of the log
    // so that only this row's log growth counts.
    for (const Row& r : rows) {
        shared.SetPendingId("");
        shared.SetAutoIncrementId(false);
        const std::string logBefore = log();
        type(r.typed);
        // The spy is created after typing, so it records only the label changes that follow the
        // accepting action.
        QSignalSpy label(&dialog, &gui::TfrmIdNum::idLabelChanged);
        if (r.action == 0)
            control<QPushButton>(&dialog, "btnOk")->click();
        else if (r.action == 1)
            QTest::keyClick(field(), Qt::Key_Return);
        else
            QTest::keyClick(field(), gui::TfrmIdNum::AutoIncrementKey);
        EXPECT_EQ(shared.PendingId(), r.pending) << r.name;
        EXPECT_EQ(shared.AutoIncrementId(), r.autoIncrement) << r.name;
        EXPECT_EQ(log().size() > logBefore.size(), r.logged) << r.name;
        // The dialog closes only when an Id was accepted; with three characters it stays open.
        EXPECT_EQ(dialog.isVisible(), r.pending.empty()) << r.name;
        if (!r.pending.empty()) {
            ASSERT_EQ(label.count(), 1) << r.name;
            // For example, the "ok" row must emit `Id : A123` once, and leave `A123` as the dialog
            // text in `shared`.
            EXPECT_EQ(label[0][0].toString().toStdString(), "Id : " + r.pending) << r.name;
            EXPECT_EQ(shared.IdDialogText(), r.pending) << r.name;
        }
        dialog.hide();
    }
    // Only the OK button writes a log line, so the "ok" row alone must have left this one.
    EXPECT_NE(log().find("\"unknown\",\"Id of Baton changed to A123\""), std::string::npos);
}

TEST_F(IdNumTest, CancelWithdrawsTheIdAndStopsAutomaticNumbering) {
    type("0042");
    QTest::keyClick(field(), gui::TfrmIdNum::AutoIncrementKey);
    ASSERT_TRUE(shared.AutoIncrementId());
    type("0050");
    // `Button1` is the dialog's cancel button, pressed after the increment key had turned
    // automatic numbering on.
    control<QPushButton>(&dialog, "Button1")->click();
    EXPECT_EQ(shared.PendingId(), "");
    EXPECT_FALSE(shared.AutoIncrementId());
    EXPECT_FALSE(shared.AutoIncrement().has_value()); // the next baton gets no number
}

// The corrections traced by the rows: o and O become 0; i, I, l and L become 1; other letters go
// to upper case; input is cut to six characters (`0fa501x` gives `0FA501`); an empty input stays
// empty.
TEST(ReadInBox, CorrectsLookalikeLettersAndKeepsSixCharacters) {
    struct Row {
        const char* typed;
        const char* id;
    } rows[] = {{"o1l2", "0112"},
                {"iIlLoO", "111100"},
                {"abcdef", "ABCDEF"},
                {"0fa501x", "0FA501"},
                {"", ""}};
    for (const Row& r : rows)
        EXPECT_EQ(gui::TfrmInputBox::correctedId(r.typed), r.id) << r.typed;

    CaptionStore captions;
    gui::TfrmInputBox box(captions);
    box.show();
    QTest::keyClicks(box.findChild<QLineEdit*>("MaskEdit1"), "o1l2");
    // Return accepts the corrected text, so typing `o1l2` gives `0112`.
    QTest::keyClick(box.findChild<QLineEdit*>("MaskEdit1"), Qt::Key_Return);
    EXPECT_EQ(box.result(), "0112");
    box.show(); // every showing starts with an empty field
    EXPECT_EQ(box.findChild<QLineEdit*>("MaskEdit1")->text(), QString());
    // `Button2` ends the box with an empty result.
    box.findChild<QPushButton*>("Button2")->click();
    EXPECT_EQ(box.result(), "");
}

TEST_F(GuiWorld, PortDialogShowsTheCurrentPortAndChangesOnlyTheSettings) {
    // The ini file holds another setting besides the port, so the test can check that saving
    // rewrites only the `CommPort` line.
    dir.writeLines("Veltrona.ini", {"LanguageFile=English.lng", "CommPort=3"});
    ws.settings.commPort = "3";
    gui::TfrmDelay dialog(ws);
    dialog.show();
    auto* spin = control<QSpinBox>(&dialog, "SpinEdit1");
    EXPECT_EQ(spin->value(), 3);
    spin->setValue(7);
    control<QPushButton>(&dialog, "Button1")->click();
    EXPECT_EQ(ws.settings.commPort, "7");
    EXPECT_EQ(dir.readLines("Veltrona.ini"),
              (std::vector<std::string>{"LanguageFile=English.lng", "CommPort=7"}));
    // The log text has no space between "to" and the number.
    EXPECT_NE(log().find("\"unknown\",\"Set the Port Number to7\""), std::string::npos);
    // Cancel changes nothing; the next showing shows the port the settings now name.
    dialog.show();
    EXPECT_EQ(spin->value(), 7);
    spin->setValue(9);
    control<QPushButton>(&dialog, "Button2")->click();
    EXPECT_EQ(ws.settings.commPort, "7");
}

} // namespace
} // namespace veltrona::test
