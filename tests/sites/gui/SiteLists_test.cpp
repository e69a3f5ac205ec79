// Site creation from every front end and the failed-patrol dialog, on the one site list model
// that all dialogs' lists share.

#include "processing/gui/uUnknownP.h"
#include "sites/FailedPatrolProgramme.h"
#include "sites/gui/SiteCreation.h"
#include "sites/gui/ufpsetup.h"
#include "sites/gui/upoints.h"
#include "tests/sites/gui/GuiWorld.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace veltrona::test {
namespace {

class SiteListsTest : public GuiWorld {
protected:
    // All three dialogs are built on the same model after startUp, so any change to the site list
    // must reach each of them through that model.
    SiteListsTest() {
        addSite("Alpha", {"111111 = Gate", "222222 = Store", "333333 = Yard"});
        addSite("Bravo", {});
        startUp();
        editor = std::make_unique<gui::Tfrmpoints>(ws, *model, failedPatrol);
        fp = std::make_unique<gui::TfrmFPSetup>(ws, *model, failedPatrol);
        unknown = std::make_unique<gui::TfrmUnknownP>(ws, *model);
    }

    // What each of the dialogs' lists shows.
    std::vector<std::vector<std::string>> lists() {
        // Reads the column-0 display text of every row, so list views and the model itself are
        // compared as plain names.
        const auto rows = [](QAbstractItemModel* m) {
            std::vector<std::string> out;
            for (int r = 0; r < m->rowCount(); ++r)
                out.push_back(m->index(r, 0).data().toString().toStdString());
            return out;
        };
        std::vector<std::string> combo;
        auto* box = control<QComboBox>(unknown.get(), "ComboBox1");
        for (int i = 0; i < box->count(); ++i)
            combo.push_back(box->itemText(i).toStdString());
        // Order: editor list, failed-patrol list, unknown-checkpoint combo, shared model; a test
        // expecting agreement compares with four copies of one list.
        return {rows(control<QListView>(editor.get(), "ListBox1")->model()),
                rows(control<QListView>(fp.get(), "ListBox1")->model()), combo, rows(model.get())};
    }

    std::unique_ptr<gui::Tfrmpoints> editor;
    std::unique_ptr<gui::TfrmFPSetup> fp;
    std::unique_ptr<gui::TfrmUnknownP> unknown;
};

TEST_F(SiteListsTest, ASiteCreatedByAnyFrontEndAppearsInAllFourLists) {
    const std::vector<std::string> before{"Alpha", "Bravo"};
    ASSERT_EQ(lists(), std::vector<std::vector<std::string>>(4, before));

    // The editor's button: directory, Raw, skeleton list, log line.
    prompts.inputAnswers = {std::string("Charlie")};
    // The scripted answer to the name prompt is Charlie; the skeleton list written here differs
    // from the one SiteFile produces.
    control<QPushButton>(editor.get(), "Button2")->click();
    EXPECT_TRUE(fs::is_directory(dir / "Charlie/Raw"));
    EXPECT_EQ(
        dir.readLines("Charlie/checkpt.lst"),
        (std::vector<std::string>{"//Checkpoint list for Veltrona", "", "", "//End of file"}));
    EXPECT_NE(log().find("\"Charlie\",\"New Site created\""), std::string::npos);

    // The main window's Setup menu: no skeleton until the editor loads the site.
    prompts.inputAnswers = {std::string("Delta")};
    // With false, only the directory and Raw folder are made and no list is written.
    EXPECT_TRUE(gui::AddNewSite(ws, *model, false));
    EXPECT_TRUE(fs::is_directory(dir / "Delta/Raw"));
    EXPECT_FALSE(fs::exists(dir / "Delta/checkpt.lst"));
    EXPECT_NE(log().find("\"Delta\",\"New Site created\""), std::string::npos);

    // The unknown-checkpoints dialog, while processing waits with an unknown scratch file.
    dir.writeLines(std::to_string(ws.siteCount()) + ".$$$", {"000000ABCDEF1108091405"});
    unknown->show();
    // RadioButton2 selects creating a site, Button1 confirms; the dialog closes once the site
    // exists.
    control<QRadioButton>(unknown.get(), "RadioButton2")->click();
    prompts.inputAnswers = {std::string("Echo")};
    control<QPushButton>(unknown.get(), "Button1")->click();
    EXPECT_FALSE(unknown->isVisible());
    EXPECT_TRUE(fs::exists(dir / "Echo/checkpt.lst"));
    EXPECT_EQ(log().find("\"Echo\""), std::string::npos); // no log line from this front end

    // Sites created by all three front ends appear in every list in creation order.
    const std::vector<std::string> after{"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    EXPECT_EQ(lists(), std::vector<std::vector<std::string>>(4, after));
}

TEST_F(SiteListsTest, RefusedNamesChangeNoList) {
    // Each name is refused: a different-case copy of Alpha, a leading dot, and a non-ASCII letter;
    // each gives message 20 followed by the name.
    for (const char* name : {"ALPHA", ".hidden", "Caf\xc3\xa9"}) {
        prompts.messages.clear();
        prompts.inputAnswers = {std::string(name)};
        control<QPushButton>(editor.get(), "Button2")->click();
        EXPECT_EQ(prompts.messages, std::vector<std::string>{ws.messages.Message(20) + " " + name})
            << name;
    }
    EXPECT_EQ(lists(), std::vector<std::vector<std::string>>(4, {"Alpha", "Bravo"}));
    // Nothing was created on disk either, and nothing was logged.
    EXPECT_EQ(ListSites(dir.path()), (SiteList{"Alpha", "Bravo"}));
    EXPECT_EQ(log(), "");
}

TEST_F(SiteListsTest, FailedPatrolDialogPreparesFromTheClickedSite) {
    fp->show();
    // Activating the window lets the simulated clicks and focus changes reach its controls.
    QApplication::setActiveWindow(fp.get());
    auto* ok = control<QPushButton>(fp.get(), "Button1");
    // OK stays disabled until a site is clicked.
    EXPECT_FALSE(ok->isEnabled());
    auto* sites = control<QListView>(fp.get(), "ListBox1");
    // Clicks the centre of row 0, Alpha.
    QTest::mouseClick(sites->viewport(), Qt::LeftButton, {},
                      sites->visualRect(sites->model()->index(0, 0)).center());
    EXPECT_TRUE(ok->isEnabled());

    // The round time is lowered to a multiple of 15 when left.
    auto* round = control<QLineEdit>(fp.get(), "MaskEdit1");
    round->setFocus();
    round->selectAll();
    QTest::keyClicks(round, "040");
    // Start 06h00, finish 18h00 (minutes are fixed).
    auto* start = control<QLineEdit>(fp.get(), "MaskEdit2");
    // Moving focus to the start field leaves the round-time field, which lowers 040 to 030, the
    // multiple of 15 below it.
    start->setFocus();
    EXPECT_EQ(round->text(), QString("030"));
    start->home(false);
    // Only the hours are typed; the mask fixes the minutes to 00, giving 06h00.
    QTest::keyClicks(start, "06");
    auto* finish = control<QLineEdit>(fp.get(), "MaskEdit3");
    finish->setFocus();
    finish->home(false);
    QTest::keyClicks(finish, "18");
    ok->click();
    const auto taken = failedPatrol.Take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->programme.StoreLen(), 2 + 6 + 18);
    EXPECT_NE(log().find("FPType:0 RT:030 ST:06h00 FT:18h00 TT:010 B:1"), std::string::npos)
        << log();
    EXPECT_FALSE(fp->isVisible());
}

TEST_F(SiteListsTest, FailedPatrolDialogRefusesAnEmptySiteAndSwitchesFields) {
    fp->show();
    auto* tabs = control<QTabBar>(fp.get(), "TabControl1");
    // The second tab swaps the visible time fields: MaskEdit4 shows and MaskEdit2 hides.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(control<QLineEdit>(fp.get(), "MaskEdit4")->isVisible());
    EXPECT_FALSE(control<QLineEdit>(fp.get(), "MaskEdit2")->isVisible());
    auto* sites = control<QListView>(fp.get(), "ListBox1");
    // Row 1 is Bravo, which has no checkpoints; OK then shows message 42 with the quoted name,
    // leaves nothing pending and logs nothing.
    QTest::mouseClick(sites->viewport(), Qt::LeftButton, {},
                      sites->visualRect(sites->model()->index(1, 0)).center());
    control<QPushButton>(fp.get(), "Button1")->click();
    EXPECT_EQ(prompts.messages, std::vector<std::string>{ws.messages.Message(42) + " \"Bravo\""});
    EXPECT_FALSE(failedPatrol.Pending());
    EXPECT_EQ(log(), "");
}

} // namespace
} // namespace veltrona::test
