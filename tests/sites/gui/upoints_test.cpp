/*
 * Drives the checkpoint editor as a user would, over two sites: Alpha with four checkpoints and
 * Bravo with one. open must come first, since clicks and focus changes only reach a shown, active
 * window, and the editor loads the first site when shown. Field edits stay pending until the field
 * is left or any button is clicked, and each test reads the saved file back through
 * ReadCheckpoints or the raw lines. Cases cover saving to the loaded site only, lists that must
 * never be overwritten, time fields, validation colours, Id buttons from the read-in box and from
 * the station, and deleting sites through the desktop trash.
 */
#include "sites/gui/upoints.h"

#include "baton/gui/uinpubox.h"
#include "platform/widgets/WinText.h"
#include "sites/CheckpointList.h"
#include "sites/gui/uSiteDel.h"
#include "tests/sites/gui/GuiWorld.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace veltrona::test {
namespace {

class EditorTest : public GuiWorld {
protected:
    EditorTest() {
        addSite("Alpha", {"111111 = Gate", "222222 = Store", "333333 = Yard", "444444 = Roof"});
        addSite("Bravo", {"AAAAAA = Office"});
        startUp();
        editor = std::make_unique<gui::Tfrmpoints>(ws, *model, failedPatrol);
    }
    // Hides the editor while the fixture's workspace and files it was built on still exist, as the
    // base members are destroyed after this body.
    ~EditorTest() override {
        if (editor)
            editor->hide();
    }

    // The editor's own control (the read-in and deletion dialogs have controls of the same
    // names).
    template <typename T> T* child(const char* name) {
        // The read-in and deletion dialogs reuse these names, so only a control whose top-level
        // window is the editor counts; none records a non-fatal failure and gives nullptr.
        for (T* w : editor->findChildren<T*>(name))
            if (w->window() == editor.get())
                return w;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Activation lets focus changes and clicks arrive, and pumping lets the first site finish
    // loading.
    void open() {
        editor->show();
        QApplication::setActiveWindow(editor.get());
        pump();
    }
    QTreeWidget* rows() { return child<QTreeWidget>("ListView"); }
    // The user clicks row `r` of the checkpoint list.
    void clickRow(int r) {
        QTreeWidget* view = rows();
        const QRect rect = view->visualItemRect(view->topLevelItem(r));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Control extends the selection, so rows picked this way join the earlier ones.
    void ctrlClickRow(int r) {
        QTreeWidget* view = rows();
        const QRect rect = view->visualItemRect(view->topLevelItem(r));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
    // The user clicks site row `r` of the site list.
    void clickSite(int r) {
        auto* list = child<QListView>("ListBox1");
        const QRect rect = list->visualRect(list->model()->index(r, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Types into a field as the user does, then leaves it by clicking into the list.
    void typeInto(const char* field, const QString& text, bool clear = true) {
        auto* edit = child<QLineEdit>(field);
        edit->setFocus();
        if (clear) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            edit->home(false);
        }
        QTest::keyClicks(edit, text);
    }
    // Moving focus to the row list leaves the field, which commits it.
    void leaveField() { rows()->setFocus(); }
    // Joins id, mark and name without spaces, e.g. "222222=Store" or "333333#Yard".
    std::vector<std::string> checkpointIds(const std::string& site) {
        std::vector<std::string> ids;
        for (const auto& c : ReadCheckpoints(dir.path(), site))
            ids.push_back(c.id + c.mark + c.name);
        return ids;
    }

    std::unique_ptr<gui::Tfrmpoints> editor;
};

TEST_F(EditorTest, OpeningAndSelectingSitesNeverRewritesTheirFiles) {
    // An older layout that a save would rewrite ("30" for "030", no end line).
    dir.writeLines("Bravo/checkpt.lst",
                   {"//Checkpoint list for Bravo", "", "AAAAAA # Office", "", "Round Time  = 30"});
    const std::string alpha = dir.readBytes("Alpha/checkpt.lst");
    const std::string bravo = dir.readBytes("Bravo/checkpt.lst");
    open();
    EXPECT_EQ(editor->loadedSite(), "Alpha");
    clickSite(1);
    EXPECT_EQ(editor->loadedSite(), "Bravo");
    // Bravo's only line is marked with #, so the separator combo shows index 1.
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentIndex(), 1); // the separator
    editor->selectSite(0);
    clickSite(1);
    EXPECT_EQ(dir.readBytes("Alpha/checkpt.lst"), alpha);
    EXPECT_EQ(dir.readBytes("Bravo/checkpt.lst"), bravo);
}

TEST_F(EditorTest, RenameMoveAndSeparatorAreSavedToTheLoadedSite) {
    open();
    clickRow(1);
    EXPECT_EQ(child<QLabel>("lblIdNum")->text(), QString("222222"));
    // The rename is saved when the field is left.
    typeInto("edtLocation", "Back store");
    leaveField();
    EXPECT_EQ(checkpointIds("Alpha")[1], "222222=Back store");

    // Move the first row up: nothing moves, the list is still saved.
    clickRow(0);
    // The file is removed before moving the first row up; four checkpoints afterwards show that
    // the list was saved though nothing moved.
    fs::remove(dir / "Alpha/checkpt.lst");
    child<QPushButton>("Button3")->click();
    EXPECT_EQ(checkpointIds("Alpha").size(), 4u);

    // Mark Yard as separator, then move it up: the mark travels with it.
    auto* sep = child<QComboBox>("ComboBox1");
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice would.
    sep->setCurrentIndex(3);
    emit sep->activated(3);
    // Row 2 is Yard; moving it up puts it above Back store with its mark.
    clickRow(2);
    child<QPushButton>("Button3")->click();
    EXPECT_EQ(checkpointIds("Alpha"),
              (std::vector<std::string>{"111111=Gate", "333333#Yard", "222222=Back store",
                                        "444444=Roof"}));
    // The selection follows the moved row.
    EXPECT_EQ(child<QLabel>("lblIdNum")->text(), QString("333333"));
    // Choosing "none" turns every mark into "=".
    sep->setCurrentIndex(0);
    emit sep->activated(0);
    EXPECT_EQ(checkpointIds("Alpha")[1], "333333=Yard");
    // Bravo's file still holds its own line, so every save went to Alpha.
    EXPECT_EQ(list("Bravo")[2], "AAAAAA = Office");
}

TEST_F(EditorTest, DeletingThreeRowsLogsEachAndSavesTheRest) {
    open();
    // Rows 0, 2 and 3 are selected; the one confirmation is answered yes, and only Store remains.
    clickRow(0);
    ctrlClickRow(2);
    ctrlClickRow(3);
    prompts.confirmAnswers = {true};
    child<QPushButton>("btnDeleate")->click();
    EXPECT_EQ(checkpointIds("Alpha"), std::vector<std::string>{"222222=Store"});
    for (const char* line : {"Id Button Deleted (111111) Gate", "Id Button Deleted (333333) Yard",
                             "Id Button Deleted (444444) Roof"})
        EXPECT_NE(log().find(line), std::string::npos) << line;
    // The confirmation asked is message 29.
    EXPECT_EQ(prompts.confirmations.front(), ws.messages.Message(29));
}

TEST_F(EditorTest, AnEmptyLocationNameRestoresTheSavedOneAndLosesNoCheckpoint) {
    open();
    clickRow(1);
    typeInto("edtLocation", "");
    // The row shows the empty name while the field is still pending.
    EXPECT_EQ(rows()->topLevelItem(1)->text(2), QString());
    // Any action commits the field first; the name comes back instead of ending the list.
    child<QPushButton>("Button4")->click();
    EXPECT_EQ(checkpointIds("Alpha"), (std::vector<std::string>{"111111=Gate", "333333=Yard",
                                                                "222222=Store", "444444=Roof"}));
    // Rejecting the editor after this loses none of the four checkpoints.
    editor->reject();
    EXPECT_EQ(checkpointIds("Alpha").size(), 4u);
}

TEST_F(EditorTest, AListCutByANamelessLineIsShownAndNeverSavedOver) {
    const std::vector<std::string> cut = {"//Checkpoint list for Alpha",
                                          "",
                                          "111111 = Gate",
                                          "222222 = ",
                                          "333333 = Yard",
                                          "",
                                          "Round Time  = 015"};
    // Alpha's list has a line without a name; opening shows one message naming Alpha.
    dir.writeLines("Alpha/checkpt.lst", cut);
    open();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("Alpha"), std::string::npos);
    clickRow(0);
    typeInto("edtLocation", "Main gate");
    leaveField();
    typeInto("MaskEdit1", "045");
    leaveField();
    // The rename and the round-time edit are made and the editor is closed, yet the file keeps
    // exactly the lines written above.
    editor->reject();
    EXPECT_EQ(dir.readLines("Alpha/checkpt.lst"), cut);
}

TEST_F(EditorTest, TimeFieldsKeepBlanksAndRefuseHalfTypedTimes) {
    open();
    // Blank Tuesday's start: saved as "  h  " and read back blank.
    typeInto("MaskEdit6", "");
    leaveField();
    EXPECT_EQ(list("Alpha")[13], "ST Tue      =   h  ");
    // Half a time goes back to the saved value.
    typeInto("MaskEdit7", "6");
    child<QPushButton>("Button9")->click(); // every action commits the field first
    EXPECT_EQ(list("Alpha")[14], "FT Tue      = 01h00");
    typeInto("MaskEdit2", "7");
    leaveField();
    EXPECT_EQ(list("Alpha")[11], "ST Mon      = 01h00");
    EXPECT_EQ(child<QLineEdit>("MaskEdit2")->text(), QString("01h00"));
    editor->reject();
    // Rewritten with one checkpoint, the times start at index 8, so index 10 is replaced with a
    // blank Tuesday start.
    dir.writeLines("Alpha/checkpt.lst", SiteFile("Alpha", {"111111 = Gate"}));
    auto lines = list("Alpha");
    lines[10] = "ST Tue      =   h  ";
    dir.writeLines("Alpha/checkpt.lst", lines);
    open();
    // A blank time is shown as the mask's literal h alone, and leaving it writes the same blank
    // line back.
    EXPECT_EQ(child<QLineEdit>("MaskEdit6")->text(), QString("h"));
    leaveField();
    EXPECT_EQ(list("Alpha")[10], "ST Tue      =   h  ");
}

TEST_F(EditorTest, ValidationColoursAndAutoCorrect) {
    // Single uses failed-patrol type 1 and has two checkpoints, so its Round Time line is index 5.
    addSite("Single", {"111111 = Gate", "222222 = Store"}, "1");
    model->sitesAppended();
    ws.sites.push_back("Single");
    model->sitesAppended();
    open();
    editor->selectSite(2);
    auto* label13 = child<QLabel>("Label13");
    auto* autoCorrect = child<QPushButton>("Button6");
    auto* program = child<QPushButton>("Button5");
    EXPECT_FALSE(label13->isVisibleTo(editor.get()));
    EXPECT_TRUE(program->isEnabled());
    // Monday's start 0630 differs from the other days: the warning label and AutoCorrect appear,
    // and the affected fields and Label8 turn red.
    typeInto("MaskEdit2", "0630");
    EXPECT_TRUE(label13->isVisibleTo(editor.get()));
    EXPECT_TRUE(autoCorrect->isVisibleTo(editor.get()));
    // Monday now differs from the other days, which re-enables programming.
    EXPECT_TRUE(program->isEnabled());
    EXPECT_EQ(child<QLineEdit>("MaskEdit2")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(child<QLineEdit>("MaskEdit6")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(child<QLabel>("Label8")->palette().color(QPalette::WindowText), QColor(Qt::red));
    // After Button8, Tuesday's start loses its red and programming is disabled.
    child<QPushButton>("Button8")->click();
    EXPECT_FALSE(program->isEnabled());
    EXPECT_EQ(child<QLineEdit>("MaskEdit6")->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text));
    // With round time 20 and Monday's odd start, AutoCorrect gives 030 and 06h00 without a
    // message, hides the warning and saves the round time.
    typeInto("MaskEdit1", "20");
    autoCorrect->click();
    EXPECT_EQ(prompts.messages, std::vector<std::string>{});
    EXPECT_EQ(child<QLineEdit>("MaskEdit1")->text(), QString("030"));
    EXPECT_EQ(child<QLineEdit>("MaskEdit2")->text(), QString("06h00"));
    EXPECT_FALSE(label13->isVisibleTo(editor.get()));
    EXPECT_TRUE(program->isEnabled());
    EXPECT_EQ(list("Single")[5], "Round Time  = 030");
    // "00" gets the checks of "000".
    typeInto("MaskEdit1", "00");
    EXPECT_FALSE(program->isEnabled());
}

TEST_F(EditorTest, ProgramNextBatonOnAnEmptySiteShowsMessage42AndMakesNothingPending) {
    // Empty has failed-patrol type 1 but no checkpoints, so programming shows message 42 with the
    // quoted name and prepares and logs nothing.
    addSite("Empty", {}, "1");
    ws.sites.push_back("Empty");
    model->sitesAppended();
    open();
    editor->selectSite(2);
    child<QPushButton>("Button5")->click();
    EXPECT_EQ(prompts.messages, std::vector<std::string>{ws.messages.Message(42) + " \"Empty\""});
    EXPECT_FALSE(failedPatrol.Pending());
    EXPECT_EQ(log().find("Programmed a failed patrol"), std::string::npos);
}

TEST_F(EditorTest, AddReadsAWholeIdOnlyAndLogsAfterTheSave) {
    open();
    struct Row {
        const char* typed;
        bool added;
        const char* id;
    } rows_[] = {{"o1l2ab", true, "0112AB"}, {"o1l2", false, ""}};
    for (const Row& r : rows_) {
        // Each pass types into the read-in box once it shows and presses Return, and the click
        // returns when the box closes.
        whenShown(&editor->inputBox(), [&] {
            auto* edit = editor->inputBox().findChild<QLineEdit*>("MaskEdit1");
            QTest::keyClicks(edit, r.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        child<QPushButton>("btnAdd")->click();
        const auto ids = checkpointIds("Alpha");
        // The second, shorter read-in is dropped: still the five rows of the first.
        ASSERT_EQ(ids.size(), 5u) << r.typed;
        if (r.added) {
            EXPECT_EQ(ids.back(), std::string(r.id) + "=Unknown checkpoint");
        }
    }
    EXPECT_NE(log().find("New Id Button Added (0112AB) Unknown checkpoint"), std::string::npos);
}

TEST_F(EditorTest, AnIdButtonReadGoesToTheLoadedSitesFileOnce) {
    open();
    clickRow(0);
    // The rename is still pending when the read arrives, yet both it and the new Id reach the
    // file.
    typeInto("edtLocation", "Front gate"); // pending, not yet left
    editor->IdButtonRead("0FA501");
    EXPECT_EQ(checkpointIds("Alpha"),
              (std::vector<std::string>{"111111=Front gate", "222222=Store", "333333=Yard",
                                        "444444=Roof", "0FA501=Unknown checkpoint"}));
    EXPECT_EQ(rows()->topLevelItemCount(), 5);
    // Already in the file: nothing changes, even with the rows on screen out of date.
    delete rows()->takeTopLevelItem(4);
    editor->IdButtonRead("0FA501");
    EXPECT_EQ(checkpointIds("Alpha").size(), 5u);
    // The next save keeps it: the editor's rows were out of date only in this test.
    editor->reloadSite();
    editor->reject();
    EXPECT_EQ(checkpointIds("Alpha").size(), 5u);
    EXPECT_EQ(list("Bravo")[2], "AAAAAA = Office");
}

TEST_F(EditorTest, AFileErrorOnAnIdButtonReadIsShownAndLogsNothing) {
    open();
    editor->reject();
    fs::remove(dir / "Alpha/checkpt.lst");
    // A directory in the list's place makes the read fail: one message is shown, nothing is logged
    // and the rows stay at four.
    fs::create_directory(dir / "Alpha/checkpt.lst"); // cannot be read or replaced
    editor->IdButtonRead("0FA501");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(log().find("New Id Button Added"), std::string::npos);
    EXPECT_EQ(rows()->topLevelItemCount(), 4);
}

TEST_F(EditorTest, AnIdButtonReadClosesTheReadInBoxWithoutAResult) {
    open();
    whenShown(&editor->inputBox(), [&] {
        QTest::keyClicks(editor->inputBox().findChild<QLineEdit*>("MaskEdit1"), "ABC");
        // The queued read runs inside the read-in box's event loop, closes the box, and only the
        // station's Id is added.
        QMetaObject::invokeMethod(
            editor.get(), [&] { editor->IdButtonRead("00C0DE"); }, Qt::QueuedConnection);
    });
    child<QPushButton>("btnAdd")->click();
    EXPECT_FALSE(editor->inputBox().isVisible());
    const auto ids = checkpointIds("Alpha");
    ASSERT_EQ(ids.size(), 5u); // one row: the station's, none from the box
    EXPECT_EQ(ids.back(), "00C0DE=Unknown checkpoint");
}

TEST_F(EditorTest, ProcessingWhileOpenKeepsTheIdsItAdded) {
    open();
    clickRow(3);
    typeInto("edtLocation", "Roof hatch");
    // What the main window does around DoRaw, with processing adding an Id in between.
    editor->commitPendingEdit();
    InsertCheckpointLine(dir.path(), "Alpha", "777777", "1 Unknown checkpoint");
    editor->reloadSite();
    // The next save (any action) keeps both the edit and the added Id.
    child<QPushButton>("Button8")->click();
    EXPECT_EQ(checkpointIds("Alpha"),
              (std::vector<std::string>{"111111=Gate", "222222=Store", "333333=Yard",
                                        "444444=Roof hatch", "777777=1 Unknown checkpoint"}));
}

TEST_F(EditorTest, ViewListWritesTheFileAndOpensIt) {
    open();
    // Button1 writes List.txt in the working directory and asks the shell to open it.
    child<QPushButton>("Button1")->click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], dir / "List.txt");
    const auto lines = dir.readLines("List.txt");
    EXPECT_EQ(lines[1], "     Check Point List for  Alpha");
    EXPECT_EQ(lines[8], "  | 111111 |");
}

TEST_F(EditorTest, DeletingAnEmptySiteTrashesItAndAsksToClose) {
    // A site without checkpoints is deleted without typing its name: trashed into dataHome,
    // message 87, a log line, and one closeRequested.
    addSite("Empty", {});
    ws.sites.push_back("Empty");
    model->sitesAppended();
    open();
    editor->selectSite(2);
    QSignalSpy close(editor.get(), &gui::Tfrmpoints::closeRequested);
    editor->Delete1Click();
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(fs::exists(dir / "Empty"));
    EXPECT_TRUE(fs::exists(dataHome / "Trash/files/Empty/checkpt.lst"));
    EXPECT_EQ(prompts.messages.back(), ws.messages.Message(87));
    EXPECT_NE(log().find("\"Empty\",\"Site Deleted\""), std::string::npos);
    // Gone from the editor's list only; the master list keeps the site indices.
    EXPECT_EQ(child<QListView>("ListBox1")->model()->rowCount(), 2);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(checkpointIds("Alpha").size(), 4u);
}

TEST_F(EditorTest, ASiteWithCheckpointsIsDeletedOnlyWhenItsNameIsTyped) {
    open();
    struct Row {
        const char* typed;
        bool deleted;
    } cases[] = {{"Alph", false}, {"ALPHA", true}};
    for (const Row& r : cases) {
        prompts.messages.clear();
        whenShown(&editor->siteDeletion(), [&] {
            auto* edit = editor->siteDeletion().findChild<QLineEdit*>("Edit1");
            EXPECT_EQ(edit->text(), QString()) << r.typed; // every showing starts empty
            QTest::keyClicks(edit, r.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        editor->Delete1Click();
        EXPECT_EQ(fs::exists(dir / "Alpha"), !r.deleted) << r.typed;
        EXPECT_EQ(prompts.messages.back(), ws.messages.Message(r.deleted ? 87 : 113)) << r.typed;
    }
    EXPECT_TRUE(fs::exists(dataHome / "Trash/files/Alpha/checkpt.lst"));
}

TEST_F(EditorTest, CancelInTheDeletionDialogKeepsTheSite) {
    open();
    QSignalSpy close(editor.get(), &gui::Tfrmpoints::closeRequested);
    // Escape cancels the deletion dialog: the site stays, the editor stays visible and no close is
    // requested.
    whenShown(&editor->siteDeletion(), [&] {
        QTest::keyClicks(editor->siteDeletion().findChild<QLineEdit*>("Edit1"), "Alpha");
        QTest::keyClick(editor->siteDeletion().findChild<QLineEdit*>("Edit1"), Qt::Key_Escape);
    });
    editor->Delete1Click();
    EXPECT_TRUE(fs::exists(dir / "Alpha/checkpt.lst"));
    EXPECT_EQ(close.count(), 0);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditorTest, ASiteThatCannotBeTrashedStaysWithMessage113) {
    addSite("Empty", {});
    ws.sites.push_back("Empty");
    model->sitesAppended();
    open();
    editor->selectSite(2);
    fs::remove_all(dir / "Empty");
    // The site directory is replaced by a symlink to dataHome; deleting gives message 113, the
    // link's target survives and nothing is logged.
    fs::create_directory_symlink(dataHome.path(), dir / "Empty"); // not a site directory any more
    QSignalSpy close(editor.get(), &gui::Tfrmpoints::closeRequested);
    editor->Delete1Click();
    EXPECT_EQ(close.count(), 0);
    EXPECT_EQ(prompts.messages.back(), ws.messages.Message(113));
    EXPECT_TRUE(fs::exists(dataHome.path()));
    EXPECT_EQ(log().find("Site Deleted"), std::string::npos);
}

} // namespace
} // namespace veltrona::test
