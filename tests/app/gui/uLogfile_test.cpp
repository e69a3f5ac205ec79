/*
 * Tests the log file viewer against a folder of monthly log files that the fixture writes. The
 * folder holds two readable months, one name that is not listed at all and one listed with an
 * error label. Each test drives the viewer through its month list (ListView1), its rows list
 * (ListView2) and its save button. The checks cover how months are named and ordered, how the
 * selected months' quoted lines are split into date, site and action columns, and how saving
 * writes a CSV report that the shell then opens.
 */
#include "app/gui/uLogfile.h"

#include "tests/app/gui/AppWindowWorld.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrona::gui {
namespace {

using test::AppWindowWorld;

class LogFileTest : public ::testing::Test {
protected:
    // July has one line and August two. The first August action holds quotes and a comma inside
    // its quoted field, so its row shows whether the split keeps them in the action column.
    LogFileTest() {
        world.dir.writeLines(
            "LG201107.txt", {R"("2011/07/01 08:00.00","All","Secure Reports Changed to Enabled")"});
        world.dir.writeLines(
            "LG201108.txt",
            {R"("2011/08/09 14:05.33","North Gate","Id Button Deleted (00A1B2) Door "B", rear")",
             R"("2011/08/09 14:06.00","unknown","Set the Port Number to3")"});
        // Neither of these two files contains a log line. The tests use them only to see how the
        // month list treats names that do not read as a year and month.
        world.dir.writeLines("LGm.txt", {"not a log"});
        world.dir.writeLines("LG2011xx.txt", {});
    }

    // Looks the control up by object name, so a renamed widget gives null here and the test
    // crashes on it rather than failing cleanly.
    QTreeWidget* list(TfrmLogFile& w, const char* name) {
        return w.findChild<QTreeWidget*>(QString::fromLatin1(name));
    }

    // Clicks a month in the file list, holding Ctrl to add it to the selection.
    void clickMonth(TfrmLogFile& w, int row, bool add) {
        auto* months = list(w, "ListView1");
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget itself.
        const QRect r = months->visualItemRect(months->topLevelItem(row));
        QTest::mouseClick(months->viewport(), Qt::LeftButton,
                          add ? Qt::ControlModifier : Qt::NoModifier, r.center());
    }

    // Provides the temporary folder, the workspace the viewer is built on and the recording shell
    // that save checks.
    AppWindowWorld world;
};

TEST_F(LogFileTest, ListsTheMonthlyFilesByMonthName) {
    TfrmLogFile viewer(world.ws);
    viewer.show();
    EXPECT_EQ(viewer.windowTitle(), QString("Log File"));
    auto* months = list(viewer, "ListView1");
    // Only three of the four files appear: July, August, then the bad month name, in that order.
    ASSERT_EQ(months->topLevelItemCount(), 3); // LGm.txt is not listed
    EXPECT_EQ(months->topLevelItem(0)->text(0), QString("July 2011"));
    EXPECT_EQ(months->topLevelItem(1)->text(0), QString("August 2011"));
    EXPECT_EQ(months->topLevelItem(2)->text(0), QString("Err LG2011xx.txt"));
}

TEST_F(LogFileTest, ShowsSelectedMonthsInListOrderWithQuotedActionsInTheirColumn) {
    TfrmLogFile viewer(world.ws);
    viewer.show();
    // The later month first, then the earlier one added: shown in list order all the same.
    auto* months = list(viewer, "ListView1");
    // Selecting through the API sends no mouse release, so the handler is called by hand
    // afterwards.
    months->topLevelItem(1)->setSelected(true);
    months->topLevelItem(0)->setSelected(true);
    viewer.ListView1MouseUp();

    auto* rows = list(viewer, "ListView2");
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QString("2011/07/01 08:00.00"));
    EXPECT_EQ(rows->topLevelItem(1)->text(1), QString("North Gate"));
    EXPECT_EQ(rows->topLevelItem(1)->text(2),
              QString("Id Button Deleted (00A1B2) Door \"B\", rear"));
    EXPECT_EQ(rows->topLevelItem(2)->text(2), QString("Set the Port Number to3"));
    // Showing the rows clears the month selection.
    EXPECT_TRUE(months->selectedItems().isEmpty());
}

TEST_F(LogFileTest, AMouseClickOnAMonthShowsIt) {
    TfrmLogFile viewer(world.ws);
    viewer.show();
    clickMonth(viewer, 1, false);
    auto* rows = list(viewer, "ListView2");
    // The click's handler may run only once queued events are delivered, so events are pumped up
    // to 100 times until rows appear.
    for (int i = 0; i < 100 && rows->topLevelItemCount() == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(rows->topLevelItemCount(), 2);
}

// With no row selected every row is saved. With one row selected only that row is saved and the
// selection is cleared. A cancelled choice writes and opens nothing.
TEST_F(LogFileTest, SavesEveryRowOrOnlyTheSelectedOnesAndOpensTheReport) {
    const auto report = world.dir / "admin.csv";
    const std::string title = "\"Admin Report Created by Veltrona Ver1.03b\"";
    const std::string header = "\"Date & Time\",\"Site Affected\",\"Action Taken\"";
    // Quotes inside a quoted field are doubled on writing, the usual CSV escape.
    const std::string deleted = "\"2011/08/09 14:05.33\",\"North Gate\",\"Id Button Deleted "
                                "(00A1B2) Door \"\"B\"\", rear\"";
    // The site "unknown" is written without quotes, unlike every other field in these rows.
    const std::string port = "\"2011/08/09 14:06.00\",unknown,\"Set the Port Number to3\"";

    TfrmLogFile viewer(world.ws);
    // Replaces the save dialog, so the report path is fixed and no window opens.
    viewer.chooseSaveFile = [&] { return std::optional(report); };
    viewer.show();
    list(viewer, "ListView1")->topLevelItem(1)->setSelected(true);
    viewer.ListView1MouseUp();

    viewer.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(world.dir.readLines("admin.csv"),
              (std::vector<std::string>{title, header, deleted, port}));
    // The recording shell keeps each path it was asked to open.
    ASSERT_EQ(world.shell.opened.size(), 1u);
    EXPECT_EQ(world.shell.opened[0], report);

    auto* rows = list(viewer, "ListView2");
    rows->topLevelItem(1)->setSelected(true);
    viewer.Button1Click();
    // The whole file is rewritten, not appended to. Title and header come again, then the selected
    // row only.
    EXPECT_EQ(world.dir.readLines("admin.csv"), (std::vector<std::string>{title, header, port}));
    EXPECT_TRUE(rows->selectedItems().isEmpty());

    viewer.chooseSaveFile = [] { return std::optional<std::filesystem::path>(); };
    viewer.Button1Click(); // cancelled: nothing written, nothing opened
    // Still two opens, the ones from the first two saves, so the cancelled save added none.
    EXPECT_EQ(world.shell.opened.size(), 2u);
}

} // namespace
} // namespace veltrona::gui
