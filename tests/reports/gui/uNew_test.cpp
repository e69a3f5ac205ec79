// The Reports dialog driven through its controls: start-up defaults, the report types' layouts
// and ranges, the patrol separator, stored reports, Create/Open on its worker, and the faults the
// dialog must not have (messages on every activation, settings written on every deactivation,
// Raw.txt shared with a download, inputs changing under a run, a leaking point filter, a message
// per keystroke, a list file rewritten by filling a list).
#include "reports/gui/uNew.h"

#include "app/Settings.h"
#include "baton/RawFileGuard.h"
#include "platform/TextFile.h"
#include "reports/gui/ReportRun.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"
#include "tests/reports/ReportsWorld.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace veltrona::gui {
namespace {

namespace fs = std::filesystem;
using test::date;
using test::rec;

// Processes events until `done` holds; false when it never did within a generous limit.
bool waitUntil(const std::function<bool()>& done, int limitMs = 60000) {
    // Measures the whole wait, so the limit covers every event batch together and not one batch
    // alone.
    QElapsedTimer t;
    t.start();
    // `done` is checked before any event is processed, so a condition that already holds returns
    // true at once.
    while (!done()) {
        // A timeout returns false rather than failing here; callers wrap the call in ASSERT_TRUE
        // so a run that never ends stops the test.
        if (t.elapsed() > limitMs)
            return false;
        // Signals queued from the report's worker thread reach the dialog only while events are
        // processed. Without this the run would never be seen to end. Each batch is capped at 5
        // ms, so the limit is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Builds on test::ReportsWorld, whose directory, workspace, prompts, shell and file helpers the
// tests use. The constructor sets the message texts that later checks compare against. It also
// makes two sites, Alpha with three points and Bravo with two, before any test writes its own
// settings.
struct DialogWorld : test::ReportsWorld {
    DialogWorld() {
        auto& m = ws.messages;
        // The first entry of the separator list; the separator test selects it with Home to clear
        // every mark.
        m.Set(84, "none");
        m.Set(159, "Report date");
        m.Set(163, "Advanced >>");
        m.Set(164, "<< Simple");
        m.Set(172, "Create/Open");
        m.Set(173, "&Open Report");
        // Alpha's first point is the one the list marks with "#", as the separator test's first
        // check shows.
        site("Alpha", {{"00A1B0", "Gate"}, {"00A1B1", "Yard"}, {"00A1B2", "Store"}});
        site("Bravo", {{"00B001", "Lobby"}, {"00B002", "Roof"}});
    }
    // The dialog is destroyed first, while the workspace and guard it was built with still exist.
    ~DialogWorld() { dlg.reset(); }

    // The start-up's part: sites listed, defaults from the settings file restored.
    void start() {
        // Settings are loaded before the dialog exists, so RestoreDefaults reads what the test
        // wrote to Veltrona.ini. A second call builds a new dialog from the file as it stands
        // then.
        LoadSettings(dir.path(), ws.settings, trace);
        // Sites and the checkpoint table come from disk here, so a test's files must be written
        // before start() to be seen.
        ws.sites = ListSites(dir.path());
        RebuildCheckpointTable(dir.path(), ws.sites, table, false);
        dlg = std::make_unique<TfrmNew>(ws, guard);
        dlg->FillSites();
        dlg->RestoreDefaults();
        // Marked complete only after the defaults are restored.
        dlg->SetStartupComplete(true);
    }
    void show() {
        dlg->show();
        // Lets the show handlers run, so stored-report listing and its messages happen before the
        // caller checks anything.
        QCoreApplication::processEvents();
    }
    template <typename T> T* c(const char* name) {
        // Controls are found by object name, so the tests depend on names such as "Button2" and
        // not on captions.
        T* w = dlg->findChild<T*>(QString::fromLatin1(name));
        // A wrong name is recorded as a failure carrying that name.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicks a control where the user sees it: pending layout first, its effects after.
    void click(const char* name) {
        QCoreApplication::processEvents();
        // Pending layout is processed first, so the size used for the click point is the one the
        // user would see.
        QWidget* target = c<QWidget>(name);
        // Near the left edge: a check box or radio button takes clicks on its box and text only.
        QTest::mouseClick(target, Qt::LeftButton, {},
                          QPoint(std::min(8, target->width() / 2), target->height() / 2));
        // Slots run by the click, such as layout and range changes, finish before the caller
        // checks.
        QCoreApplication::processEvents();
    }
    void chooseSite(int index) {
        auto* box = c<QComboBox>("Listbox1");
        // Qt does not emit `activated` for a change made in code, so the signal is emitted by
        // hand. The dialog then handles it as a user's choice.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Waits for the run that Create/Open started to end.
    bool createOpen() {
        // If the dialog refuses to start a run, Running() is already false and this returns true
        // at once. Callers then check the outcome and messages.
        click("Button2");
        return waitUntil([this] { return !dlg->Running(); });
    }
    // isHidden reflects the widget's own hidden state, so a control whose parent is hidden still
    // counts as shown if it was never hidden itself.
    bool shown(const char* name) { return !c<QWidget>(name)->isHidden(); }
    QDate cal(const char* name) { return c<QCalendarWidget>(name)->selectedDate(); }
    std::string text(const char* name) { return c<QLineEdit>(name)->text().toStdString(); }
    std::vector<std::string> logLines() const {
        // A missing log file reads as no lines, so a test can assert that nothing was logged.
        return textfile::fileExists(dir / "LG201108.txt") ? dir.readLines("LG201108.txt")
                                                          : std::vector<std::string>{};
    }

    // The dialog is given this guard; tests also acquire it themselves to play a download holding
    // Raw.txt.
    RawFileGuard guard;
    // Held by pointer so start() can replace the dialog with one built from the current files.
    std::unique_ptr<TfrmNew> dlg;
};

// --- Start-up defaults -----------------------------------------------------------------------

TEST(ReportsDialog, StartUpRestoresSiteTypeAndShift) {
    // Each row is a settings file and what start-up must restore from it. The rows pair
    // DefaultReport 1, 2, 3 and 4 with RadioButton1, 2, 3 and 6, and Day and Night with
    // RadioButton4 and 5. An empty file gives the overview, night shift and the first site.
    struct Row {
        const char* ini;
        const char* type;
        const char* shift;
        int site;
    } rows[] = {
        {"DefaultReport=2\r\nDayorNight=Day\r\n", "RadioButton2", "RadioButton4", 0},
        {"DefaultReport=1\r\nDayorNight=Night\r\nDefaultSite=1\r\n", "RadioButton1", "RadioButton5",
         1},
        {"DefaultReport=3\r\nDayorNight=Day\r\nDefaultSite=1\r\n", "RadioButton3", "RadioButton4",
         1},
        {"DefaultReport=4\r\nDayorNight=Day\r\nDefaultSite=1\r\n", "RadioButton6", "RadioButton4",
         1},
        {"", "RadioButton3", "RadioButton5", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ini);
        // A new world per row, so each start-up reads only that row's settings file.
        DialogWorld w;
        // Written as raw bytes so the CRLF line ends reach the settings reader unchanged.
        w.dir.writeBytes("Veltrona.ini", row.ini);
        w.start();
        w.show();
        EXPECT_TRUE(w.c<QRadioButton>(row.type)->isChecked());
        EXPECT_TRUE(w.c<QRadioButton>(row.shift)->isChecked());
        EXPECT_EQ(w.c<QComboBox>("Listbox1")->currentIndex(), row.site);
    }
}

TEST(ReportsDialog, ASiteCreatedLaterIsOfferedAtTheNextShowing) {
    DialogWorld w;
    w.start();
    w.show();
    // Hidden first, so the next show runs the dialog's show handling again.
    w.dlg->hide();
    w.site("Charlie", {{"00C001", "Gate"}});
    // ListSites ran only in start(), so the new site is added to the workspace by hand.
    w.ws.sites.push_back("Charlie");
    w.show();
    auto* sites = w.c<QComboBox>("Listbox1");
    ASSERT_EQ(sites->count(), 3);
    EXPECT_EQ(sites->itemText(2), "Charlie");
    // Refilling the list keeps the first site chosen and does not jump to the new entry.
    EXPECT_EQ(sites->currentIndex(), 0);
}

// --- Report types, ranges, layouts -----------------------------------------------------------

TEST(ReportsDialog, OverviewInTheSimpleLayoutShowsOneCalendarAndSetsTheShiftsRange) {
    // Night starts the range at noon the day before and ends it at noon on the chosen day. Day
    // covers the chosen day from 00h00 to 23h59.
    struct Row {
        const char* dayOrNight;
        int startOffset;
        const char* from;
        const char* to;
    } rows[] = {{"Night", -1, "12h00", "12h00"}, {"Day", 0, "00h00", "23h59"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dayOrNight);
        DialogWorld w;
        w.dir.writeLines("Veltrona.ini",
                         {"DefaultReport=2", std::string("DayorNight=") + row.dayOrNight});
        w.start();
        w.show();
        // Comes from the clocking list, so the overview's range must be set by this click, not
        // kept from before.
        w.click("RadioButton3");
        EXPECT_TRUE(w.shown("MonthCalendar2"));
        EXPECT_EQ(w.c<QLabel>("Label2")->text(), "Report date");
        for (const char* hidden : {"MonthCalendar1", "Label5", "MaskEdit1", "MaskEdit2",
                                   "TrackBar1", "TrackBar2", "ListView1", "GroupBox4"})
            EXPECT_FALSE(w.shown(hidden)) << hidden;
        EXPECT_EQ(w.cal("MonthCalendar2"), QDate(2011, 8, 9));
        // The hidden start calendar still holds the range's start, one day back for Night.
        EXPECT_EQ(w.cal("MonthCalendar1"), QDate(2011, 8, 9).addDays(row.startOffset));
        EXPECT_EQ(w.text("MaskEdit1"), row.from);
        EXPECT_EQ(w.text("MaskEdit2"), row.to);
    }
}

TEST(ReportsDialog, AdvancedLayoutShowsTheStartAboveTheEndAndReportByDownloadReturnsToSimple) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    // Taken in the simple layout, to show that the advanced one grows the dialog.
    const int simpleHeight = w.dlg->height();
    // Button1 toggles between the simple and advanced layouts.
    w.click("Button1");
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.shown("GroupBox4"));
    EXPECT_EQ(w.c<QPushButton>("Button1")->text(), "<< Simple");
    EXPECT_EQ(w.c<QLabel>("Label2")->text(), "to");
    for (const char* shownName : {"MonthCalendar1", "MaskEdit1", "TrackBar1", "MaskEdit2",
                                  "TrackBar2", "CheckBox1", "CheckBox3"})
        EXPECT_TRUE(w.shown(shownName)) << shownName;
    EXPECT_GT(w.dlg->height(), simpleHeight);
    EXPECT_LT(w.c<QWidget>("MonthCalendar1")->y(), w.c<QWidget>("MonthCalendar2")->y());

    // Report by download has no date range; it lists stored reports and cannot use the advanced
    // layout.
    w.click("RadioButton1");
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.shown("GroupBox4"));
    EXPECT_TRUE(w.shown("ListView1"));
    EXPECT_FALSE(w.shown("MonthCalendar2"));
    EXPECT_EQ(w.c<QPushButton>("Button1")->text(), "Advanced >>");
    // Disabled while by-download is chosen, so the simple layout cannot be left.
    EXPECT_FALSE(w.c<QPushButton>("Button1")->isEnabled());
    EXPECT_EQ(w.c<QPushButton>("Button2")->text(), "&Open Report");
}

TEST(ReportsDialog, SliderAndTimeEditFollowEachOther) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    w.click("Button1");
    // Sets the minutes to 30, which the slider change below must keep.
    w.c<QLineEdit>("MaskEdit1")->setText("12h30");
    // The hours slider rewrites only the hour part: 12h30 becomes 07h30, the hour zero-padded to
    // two digits.
    w.c<QSlider>("TrackBar1")->setValue(7);
    EXPECT_EQ(w.text("MaskEdit1"), "07h30");
    auto* edit = w.c<QLineEdit>("MaskEdit2");
    edit->setFocus();
    edit->setCursorPosition(0);
    // Typed as four digits from the start; the edit skips its fixed "h", giving 18h45, and the
    // finish slider follows to 18.
    QTest::keyClicks(edit, "1845");
    EXPECT_EQ(w.text("MaskEdit2"), "18h45");
    EXPECT_EQ(w.c<QSlider>("TrackBar2")->value(), 18);
}

// --- Patrol separator ------------------------------------------------------------------------

TEST(ReportsDialog, ChoosingASeparatorMarksItAndUnmarksTheOthers) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    w.click("Button1");
    auto* box = w.c<QComboBox>("ComboBox2");
    // "none" plus Alpha's three points.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentText(), "(00A1B0) Gate"); // the list marks the first with "#"
    box->setFocus();
    // Two steps down move from Gate to Store. The choice is written to checkpt.lst at once, which
    // the reads below check.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "(00A1B2) Store");
    auto lines = w.dir.readLines("Alpha/checkpt.lst");
    EXPECT_EQ(lines[2], "00A1B0 = Gate");
    EXPECT_EQ(lines[3], "00A1B1 = Yard");
    EXPECT_EQ(lines[4], "00A1B2 # Store");

    // Home selects "none", which clears every mark.
    QTest::keyClick(box, Qt::Key_Home); // "none" clears it
    lines = w.dir.readLines("Alpha/checkpt.lst");
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)][7], '=') << lines[static_cast<std::size_t>(i)];
}

TEST(ReportsDialog, FillingTheSeparatorListNeverRewritesTheList) {
    DialogWorld w;
    // Two marks and settings the editor would normalise: any rewrite would show.
    const std::string list = "//Checkpoint list for Alpha\r\n\r\n00A1B0 # Gate\r\n00A1B1 # Yard\r\n"
                             "\r\nRound Time  = 15\r\n\r\n//End of File\r\n";
    // Written as bytes so the comparison below covers the exact content, CRLFs included.
    w.dir.writeBytes("Alpha/checkpt.lst", list);
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    w.click("Button1");
    // With two marks the later one is shown as the separator.
    EXPECT_EQ(w.c<QComboBox>("ComboBox2")->currentText(), "(00A1B1) Yard"); // the last "#"
    // Switching site, report type and visibility each refill the separator list; none of them may
    // write the file.
    w.chooseSite(1);
    w.chooseSite(0);
    w.click("RadioButton3");
    w.click("RadioButton2");
    w.dlg->hide();
    w.show();
    EXPECT_EQ(w.dir.readBytes("Alpha/checkpt.lst"), list);
    // A site without a list gets the skeleton when chosen.
    fs::remove(w.dir / "Bravo/checkpt.lst");
    // Bravo's list was removed, so choosing Bravo creates the four-line skeleton.
    w.chooseSite(1);
    EXPECT_EQ(w.dir.readLines("Bravo/checkpt.lst"),
              (std::vector<std::string>{"//Checkpoint list for Bravo", "", "", "//End of File"}));
}

// --- Stored reports --------------------------------------------------------------------------

TEST(ReportsDialog, StoredReportsListPdfOrTxtAndOpenSeveralRows) {
    DialogWorld w;
    // Two reports have both .txt and .pdf, one has only .txt, and a .csv is never listed.
    for (const char* f : {"Alpha/08091405.txt", "Alpha/08091405.pdf", "Alpha/08101200.txt",
                          "Alpha/08101200.pdf", "Alpha/08111300.txt", "Alpha/08091405.csv"})
        w.dir.writeLines(f, {"x"});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    auto* list = w.c<QTreeWidget>("ListView1");
    w.click("RadioButton1");
    // With "Create PDF report" on, only the .pdf reports are listed.
    EXPECT_EQ(list->topLevelItemCount(), 2); // the .pdf reports
    w.shell.opened.clear();
    // Two rows selected at once open both reports, in list order.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    w.click("Button2");
    ASSERT_EQ(w.shell.opened.size(), 2u);
    EXPECT_EQ(w.shell.opened[0].filename(), "08091405.pdf");
    EXPECT_EQ(w.shell.opened[1].filename(), "08101200.pdf");
    // The selection is cleared after opening.
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // "Create PDF report" is off in the clocking list's advanced settings: the .txt ones.
    w.click("RadioButton2");
    // CheckBox4 is reachable only in the advanced layout of the clocking list; turning it off
    // switches the listing to .txt.
    w.click("Button1");
    w.click("CheckBox4");
    w.click("RadioButton1");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The year is the file's modification year.
    EXPECT_EQ(list->topLevelItem(2)->text(0).mid(4), "/08/11");
    EXPECT_EQ(list->topLevelItem(2)->text(1), "13:00");
    w.shell.opened.clear();
    QCoreApplication::processEvents();
    // The click point is taken after events are processed, so the row's rectangle matches the
    // list's final layout.
    const QRect row = list->visualItemRect(list->topLevelItem(2));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    // Pressed and released first, as a user's first click, then double-clicked to open the row.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_FALSE(w.shell.opened.empty());
    EXPECT_EQ(w.shell.opened.back().filename(), "08111300.txt");
}

TEST(ReportsDialog, HelpCirclesOpenTheirHelpDocuments) {
    DialogWorld w;
    w.start();
    w.show();
    // Each help control and the document it must open from the data directory.
    const std::pair<const char*, const char*> rows[] = {
        {"Shape1", "overhelp.pdf"}, {"Label7", "listhelp.pdf"}, {"Shape3", "downhelp.pdf"}};
    for (const auto& [control, document] : rows) {
        w.shell.opened.clear();
        QWidget* target = w.c<QWidget>(control);
        // A release on the "?" label reaches its circle.
        QWidget* receiver = target->testAttribute(Qt::WA_TransparentForMouseEvents)
                                ? target->parentWidget()
                                : target;
        // One click must open exactly one document.
        QTest::mouseClick(receiver, Qt::LeftButton);
        ASSERT_EQ(w.shell.opened.size(), 1u) << control;
        EXPECT_EQ(w.shell.opened[0], w.dir / document);
    }
}

// --- Create/Open ------------------------------------------------------------------------------

TEST(ReportsDialog, ClockingListAndOverviewAreBuiltAndTheDialogCloses) {
    DialogWorld w;
    // One clocking the day before at 13:00 and two on the clock's day at 01:30 and 14:00.
    w.dayFile("Alpha", "110808", {rec("00A1B1", "110808", "1300")});
    w.dayFile("Alpha", "110809",
              {rec("00A1B0", "110809", "0130"), rec("00A1B2", "110809", "1400")});
    // DefaultReport=2 starts on the clocking list; SecureReports=F makes text output.
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
    w.start();
    w.show();
    ASSERT_TRUE(w.createOpen());
    EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
    EXPECT_FALSE(w.dlg->isVisible());
    // 12:00 the day before to 12:00, sorted by checkpoint: the 14:00 clocking is outside.
    const auto work = w.workFile();
    ASSERT_EQ(work.size(), 4u);
    EXPECT_EQ(work[1], rec("00A1B0", "110809", "0130"));
    EXPECT_EQ(work[2], rec("00A1B1", "110808", "1300"));
    ASSERT_FALSE(w.shell.opened.empty());
    // A clocking list opens Processed.txt when no PDF is made.
    EXPECT_EQ(w.shell.opened.back().filename(), "Processed.txt");

    w.show();
    // Reshown after the run closed it; the overview is chosen for the second run.
    w.click("RadioButton3");
    ASSERT_TRUE(w.createOpen());
    EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
    // The overview is always made as a PDF, even with SecureReports=F.
    EXPECT_EQ(w.shell.opened.back().filename(), "Report.pdf");
    // No DayorNight setting gives the night shift, as the empty-settings row of the start-up test
    // shows.
    EXPECT_EQ(w.workFile().front().substr(0, 11), "Night shift");
}

TEST(ReportsDialog, AnUnprocessedDownloadIsStoredBeforeTheRunReplacesRawTxt) {
    DialogWorld w;
    // A download that was never processed: its clocking exists nowhere else.
    w.dir.writeLines("Raw.txt", {"Id : Brin0042", rec("00A1B1", "110809", "0900")});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
    w.start();
    w.show();
    ASSERT_TRUE(w.createOpen());
    // The user is asked once, and the run continues only after that confirmation.
    ASSERT_EQ(w.prompts.confirmations.size(), 1u);
    EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
    // Stored first, so the report over the same day holds it.
    const auto work = w.workFile();
    // The stored clocking is the only record, at index 1.
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(work[1], rec("00A1B1", "110809", "0900"));
}

TEST(ReportsDialog, NoDataKeepsTheDialogOpenWithTheMessage) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    ASSERT_TRUE(w.createOpen());
    // With no day files the range holds no clocking.
    EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::NoData);
    EXPECT_TRUE(w.dlg->isVisible());
    ASSERT_EQ(w.prompts.messages.size(), 1u);
    EXPECT_EQ(w.prompts.messages[0].substr(0, 7), "No data");
    // The dialog stays usable: Create/Open is enabled again and the progress panel is hidden.
    EXPECT_TRUE(w.c<QPushButton>("Button2")->isEnabled());
    EXPECT_FALSE(w.shown("Panel1"));
}

// --- Exception report -------------------------------------------------------------------------

// Alpha with a round of 45 + 15 minutes and a Tuesday shift of 08:00 to 12:00; 2011/08/09, the
// clock's day, is a Tuesday.
void exceptionSite(DialogWorld& w) {
    // The report's text is checked below against these messages.
    w.ws.messages.Set(22, "Site");
    w.ws.messages.Set(88, "Exceptions from");
    w.ws.messages.Set(102, "No Exceptions Found");
    // Round 45 plus rest 15 is a 60-minute cycle. Over 08:00 to 12:00 that is 4 rounds times 2
    // points times 1 baton, so 8 clockings are required. The eight below meet that number, and the
    // last clockings at 11:00 and 11:05 leave gaps of 60 and 55 minutes to the end. A gap equal to
    // the cycle is no miss, so no exception arises.
    std::vector<std::string> list{"//Checkpoint list for Alpha",
                                  "",
                                  "00A1B0 # Gate",
                                  "00A1B1 = Yard",
                                  "",
                                  "Round Time  = 045",
                                  "Rest Time   = 015",
                                  "Num Batons  = 1",
                                  "FP Type     = 0"};
    // Only Tuesday has times; a blank "  h  " gives no shift on the other days.
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        const bool tuesday = std::string(day) == "Tue";
        list.push_back(std::string("ST ") + day + "      = " + (tuesday ? "08h00" : "  h  "));
        list.push_back(std::string("FT ") + day + "      = " + (tuesday ? "12h00" : "  h  "));
    }
    list.push_back("");
    list.push_back("//End of File");
    w.dir.writeLines("Alpha/checkpt.lst", list);
    w.dayFile("Alpha", "110809",
              {rec("00A1B0", "110809", "0800"), rec("00A1B1", "110809", "0805"),
               rec("00A1B0", "110809", "0900"), rec("00A1B1", "110809", "0905"),
               rec("00A1B0", "110809", "1000"), rec("00A1B1", "110809", "1005"),
               rec("00A1B0", "110809", "1100"), rec("00A1B1", "110809", "1105")});
}

bool anyExceptionsFile(const DialogWorld& w) {
    // Any of the three outputs counts, so a failed run must leave none of them.
    for (const char* f : {"Exceptions.txt", "Exceptions.csv", "Exceptions.pdf"})
        if (fs::is_regular_file(w.dir / f))
            return true;
    return false;
}

TEST(ReportsDialog, TheExceptionReportTakesWholeDaysAndOnlyTheOptionsThatApply) {
    struct Row {
        bool advanced;
        std::vector<const char*> shown;
        const char* label2;
        // The expected start calendar date after choosing the exception report.
        QDate from;
    } rows[] = {
        // One calendar: its day is the whole range.
        {false, {"MonthCalendar2", "Label2"}, "Report date", QDate(2011, 8, 9)},
        // Two: the clocking list's start is kept, as it lies before the end.
        {true,
         {"MonthCalendar1", "Label5", "MonthCalendar2", "Label2", "GroupBox4", "CheckBox4"},
         "to",
         QDate(2011, 8, 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.advanced ? "advanced" : "simple");
        DialogWorld w;
        // Coming from the clocking list, whose range starts the day before.
        w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
        w.start();
        w.show();
        if (row.advanced)
            w.click("Button1");
        w.click("RadioButton6");
        EXPECT_TRUE(w.c<QRadioButton>("RadioButton6")->isChecked());
        EXPECT_FALSE(w.c<QRadioButton>("RadioButton2")->isChecked());
        for (const char* name : row.shown)
            EXPECT_TRUE(w.shown(name)) << name;
        // Times, shifts and the clocking list's options mean nothing for whole days.
        for (const char* hidden :
             {"MaskEdit1", "MaskEdit2", "TrackBar1", "TrackBar2", "RadioButton4", "RadioButton5",
              "CheckBox1", "CheckBox3", "ListView1"})
            EXPECT_FALSE(w.shown(hidden)) << hidden;
        // These stay in place but disabled, so they keep their values for the other reports.
        for (const char* off : {"CheckBox2", "ComboBox1", "ComboBox2", "Label35"})
            EXPECT_FALSE(w.c<QWidget>(off)->isEnabled()) << off;
        EXPECT_TRUE(w.c<QWidget>("CheckBox4")->isEnabled());
        // Reflects SecureReports=F; the overview's forced PDF does not carry over here.
        EXPECT_FALSE(w.c<QCheckBox>("CheckBox4")->isChecked());
        EXPECT_TRUE(w.c<QWidget>("Button1")->isEnabled());
        EXPECT_EQ(w.c<QPushButton>("Button2")->text(), "Create/Open");
        EXPECT_EQ(w.c<QLabel>("Label2")->text(), row.label2);
        EXPECT_EQ(w.cal("MonthCalendar1"), row.from);
        EXPECT_EQ(w.cal("MonthCalendar2"), QDate(2011, 8, 9));
    }
}

TEST(ReportsDialog, TheExceptionReportIsWrittenOffTheWindowThreadAndOpened) {
    struct Row {
        const char* name;
        // Only MonthCalendar1 is set; the end stays on the clock's day.
        bool advanced;     // the first day is set to 2011/08/03
        bool backToSimple; // then the simple layout again: its one day is the range
        bool pdf;
        const char* range;
        const char* opened;
    } rows[] = {
        {"simple, text", false, false, false, "Exceptions from 2011/08/09 to 2011/08/09",
         "Exceptions.txt"},
        {"advanced, PDF", true, false, true, "Exceptions from 2011/08/03 to 2011/08/09",
         "Exceptions.pdf"},
        {"advanced, then simple", true, true, false, "Exceptions from 2011/08/09 to 2011/08/09",
         "Exceptions.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DialogWorld w;
        exceptionSite(w);
        // A PDF of an earlier run must not stay beside a text-only report.
        w.dir.writeLines("Exceptions.pdf", {"old"});
        w.dir.writeLines("Veltrona.ini",
                         {"DefaultReport=4", row.pdf ? "SecureReports=T" : "SecureReports=F"});
        w.start();
        w.show();
        if (row.advanced) {
            w.click("Button1");
            // setSelectedDate does not emit clicked, so only the start moves.
            w.c<QCalendarWidget>("MonthCalendar1")->setSelectedDate(QDate(2011, 8, 3));
        }
        if (row.backToSimple)
            w.click("Button1");
        ASSERT_EQ(w.c<QCheckBox>("CheckBox4")->isChecked(), row.pdf);
        // The report's last step waits for the window thread to open it: until then the run is
        // under way and nothing of the dialog can change.
        w.dlg->Button2Click();
        ASSERT_TRUE(w.dlg->Running());
        EXPECT_TRUE(w.shown("Panel1"));
        for (const char* input : {"Listbox1", "RadioButton6", "Button1", "Button2", "CheckBox4"})
            EXPECT_FALSE(w.c<QWidget>(input)->isEnabled()) << input;
        // Neither Escape nor a close request may hide the dialog while the run is under way.
        QTest::keyClick(w.dlg.get(), Qt::Key_Escape);
        w.dlg->close();
        EXPECT_TRUE(w.dlg->isVisible());
        ASSERT_TRUE(waitUntil([&] { return !w.dlg->Running(); }));

        // A run that succeeds shows no message.
        EXPECT_TRUE(w.prompts.messages.empty());
        EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
        EXPECT_FALSE(w.dlg->isVisible());
        // Exactly one file is opened: the PDF when one was made, the text report otherwise.
        ASSERT_EQ(w.shell.opened.size(), 1u);
        EXPECT_EQ(w.shell.opened[0], w.dir / row.opened);
        EXPECT_EQ(textfile::fileExists(w.dir / "Exceptions.pdf"), row.pdf);
        // The text report and the CSV are written on every run, with or without a PDF.
        const auto text = w.dir.readLines("Exceptions.txt");
        ASSERT_GT(text.size(), 5u);
        EXPECT_EQ(text[2], "Site Alpha");
        // In the last row the simple layout brings the range back to the one day, overriding the
        // earlier start.
        EXPECT_EQ(text[4], row.range);
        // Tuesday's rounds were walked, every other day has no shift.
        EXPECT_NE(std::find(text.begin(), text.end(), "No Exceptions Found"), text.end());
        EXPECT_TRUE(textfile::fileExists(w.dir / "Exceptions.csv"));
    }
}

TEST(ReportsDialog, AnExceptionReportThatCannotBeMadeGivesItsMessageAndNoFile) {
    struct Row {
        const char* name;
        QDate from;
        QDate to;
        const char* message;
        // Applied after start(), so the dialog has already listed the site and read its table.
        std::function<void(DialogWorld&)> damage;
    } rows[] = {
        // The calendars' keys move a date without the range handler's click.
        {"end before start", QDate(2011, 8, 9), QDate(2011, 8, 8), "before it starts", {}},
        {"over 366 days", QDate(2010, 8, 8), QDate(2011, 8, 9), "longer than 366 days", {}},
        {"366 days", QDate(2010, 8, 9), QDate(2011, 8, 9), nullptr, {}},
        {"no checkpoints", QDate(2011, 8, 9), QDate(2011, 8, 9), "Alpha",
         [](DialogWorld& w) {
             w.dir.writeLines("Alpha/checkpt.lst",
                              {"//Checkpoint list for Alpha", "", "", "//End of File"});
         }},
        // Deleted after the dialog listed it.
        {"unknown site", QDate(2011, 8, 9), QDate(2011, 8, 9), "no site named \"Alpha\"",
         [](DialogWorld& w) { w.ws.sites.erase(w.ws.sites.begin()); }},
        // The run's file error reaches the window as a message.
        {"report cannot be written", QDate(2011, 8, 9), QDate(2011, 8, 9), "Exceptions.txt",
         [](DialogWorld& w) { w.dir.writeLines("Exceptions.txt/in the way", {"x"}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DialogWorld w;
        exceptionSite(w);
        w.ws.messages.Set(42, "There are no checkpoints for");
        // SecureReports=T, so the successful row must produce a PDF.
        w.dir.writeLines("Veltrona.ini", {"DefaultReport=4", "SecureReports=T"});
        w.start();
        w.show();
        w.click("Button1");
        // The end is set before the start; the calendars are set in code, so the dialog's range
        // handling leaves the dates as given.
        w.c<QCalendarWidget>("MonthCalendar2")->setSelectedDate(row.to);
        w.c<QCalendarWidget>("MonthCalendar1")->setSelectedDate(row.from);
        if (row.damage)
            row.damage(w);
        ASSERT_TRUE(w.createOpen());
        // A row without a message is the one that must succeed.
        if (!row.message) {
            EXPECT_TRUE(w.prompts.messages.empty());
            EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
            EXPECT_TRUE(textfile::fileExists(w.dir / "Exceptions.pdf"));
            continue;
        }
        ASSERT_EQ(w.prompts.messages.size(), 1u);
        // Only part of the message is matched, so the site name or file name may sit anywhere in
        // it.
        EXPECT_NE(w.prompts.messages[0].find(row.message), std::string::npos)
            << w.prompts.messages[0];
        // No output and nothing opened; the dialog stays shown and ready for another try.
        EXPECT_FALSE(anyExceptionsFile(w));
        EXPECT_TRUE(w.shell.opened.empty());
        EXPECT_NE(w.dlg->LastOutcome(), ReportOutcome::Completed);
        EXPECT_TRUE(w.dlg->isVisible());
        EXPECT_FALSE(w.shown("Panel1"));
        EXPECT_TRUE(w.c<QWidget>("Button2")->isEnabled());
    }
}

TEST(ReportsDialog, TheExceptionReportIsRememberedAsDefaultReport4) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "DayorNight=Night"});
    w.start();
    w.show();
    // Changing the report type writes nothing until the dialog is hidden.
    w.click("RadioButton6");
    w.dlg->hide();
    // Only the DefaultReport line changes, and the other lines keep their order.
    EXPECT_EQ(w.dir.readLines("Veltrona.ini"),
              (std::vector<std::string>{"DefaultReport=4", "DayorNight=Night"}));
    const auto log = w.logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Default report type changed to 4"), std::string::npos) << log[0];

    // The next start-up comes back to it, with its layout.
    w.start();
    w.show();
    EXPECT_TRUE(w.c<QRadioButton>("RadioButton6")->isChecked());
    // The shift choice has no place in the exception layout.
    EXPECT_FALSE(w.shown("RadioButton5"));
    w.dlg->hide();
    // Hiding with nothing changed adds no further log line.
    EXPECT_EQ(w.logLines().size(), 1u);
}

// --- Faults the dialog must not have ---------------------------------------------------------

TEST(ReportsDialog, StoredReportsAreListedOnShowAndOnChangesNotOnEveryActivation) {
    DialogWorld w;
    // A file in the site folder that the dialog reports in a message when it lists stored reports.
    w.dir.writeLines("Alpha/notes.txt", {"x"});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=1", "SecureReports=F"});
    w.start();
    w.show();
    // One message for the one listing done on show.
    ASSERT_EQ(w.prompts.messages.size(), 1u);
    EXPECT_NE(w.prompts.messages[0].find("notes.txt"), std::string::npos);
    // Message boxes closing and other windows taking turns re-activate the dialog.
    for (int i = 0; i < 3; ++i) {
        // Sent straight to the dialog, as a closing message box or another window would cause.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(w.dlg.get(), &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.dlg.get(), &activate);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(w.prompts.messages.size(), 1u);
    w.chooseSite(1);
    // Bravo's folder has no such file.
    EXPECT_EQ(w.prompts.messages.size(), 1u); // Bravo has none
    w.chooseSite(0);
    // Choosing Alpha again lists its reports again and repeats the message.
    EXPECT_EQ(w.prompts.messages.size(), 2u);
}

TEST(ReportsDialog, HidingStoresOnlyTheReportDefaultsThatChanged) {
    DialogWorld w;
    // Five keys in a set order; the checks below show that an update keeps the order and unknown
    // keys.
    const std::vector<std::string> ini{"SecureReports=T", "DefaultReport=2", "DayorNight=Night",
                                       "DefaultSite=0", "ReportHeader=Demo"};
    w.dir.writeLines("Veltrona.ini", ini);
    w.start();
    w.show();
    // Activation changes write nothing.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.dlg.get(), &deactivate);
    // A deactivation writes nothing.
    EXPECT_EQ(w.dir.readLines("Veltrona.ini"), ini);
    // Hidden unchanged: nothing written, nothing logged.
    w.dlg->hide();
    EXPECT_EQ(w.dir.readLines("Veltrona.ini"), ini);
    EXPECT_TRUE(w.logLines().empty());

    w.show();
    w.click("Button1");
    // Turned off only for this session; the settings file keeps SecureReports=T.
    w.click("CheckBox4"); // "Create PDF report" off for this session
    w.chooseSite(1);
    w.click("RadioButton3");
    w.dlg->hide();
    // Only the site and report type lines change.
    EXPECT_EQ(w.dir.readLines("Veltrona.ini"),
              (std::vector<std::string>{"SecureReports=T", "DefaultReport=3", "DayorNight=Night",
                                        "DefaultSite=1", "ReportHeader=Demo"}));
    const auto log = w.logLines();
    // The site change is logged before the type change.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("\"All\",\"Default report site changed to 1\""), std::string::npos)
        << log[0];
    EXPECT_NE(log[1].find("Default report type changed to 3"), std::string::npos) << log[1];
    EXPECT_EQ(w.ws.settings.defaultReport, 3);
    EXPECT_EQ(w.ws.settings.defaultSite, 1);
    // The overview forces "Create PDF report" on; the clocking list shows the session's choice.
    w.show();
    w.click("RadioButton2");
    // Showing the overview sets the session's secureReports back to true.
    EXPECT_TRUE(w.ws.settings.secureReports);
}

TEST(ReportsDialog, CreatePdfReportChoiceLastsTheSessionOnly) {
    DialogWorld w;
    w.dir.writeLines("Veltrona.ini", {"SecureReports=T", "DefaultReport=2"});
    w.start();
    w.show();
    w.click("Button1");
    w.click("CheckBox4");
    w.dlg->hide();
    // The session value changes in memory only.
    EXPECT_FALSE(w.ws.settings.secureReports);
    EXPECT_EQ(w.dir.readLines("Veltrona.ini"),
              (std::vector<std::string>{"SecureReports=T", "DefaultReport=2"}));
    w.show();
    // The next showing keeps the session's unchecked choice.
    EXPECT_FALSE(w.c<QCheckBox>("CheckBox4")->isChecked());
}

TEST(ReportsDialog, ReportRunAndDownloadShareRawTxtOneAtATime) {
    DialogWorld w;
    w.dayFile("Alpha", "110809", {rec("00A1B0", "110809", "0130")});
    // Raw.txt content that must survive a refused run unchanged.
    w.dir.writeLines("Raw.txt", {"Id : download", "Done"});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
    w.start();
    w.show();
    {
        // A download is writing Raw.txt: Create/Open is refused and Raw.txt is left alone.
        auto download = w.guard.tryAcquire(RawFileGuard::Holder::Download);
        ASSERT_TRUE(download);
        w.click("Button2");
        EXPECT_FALSE(w.dlg->Running());
        ASSERT_EQ(w.prompts.messages.size(), 1u);
        EXPECT_NE(w.prompts.messages[0].find("download"), std::string::npos);
        // workFile() reads Raw.txt; the refused run left it as written.
        EXPECT_EQ(w.workFile(), (std::vector<std::string>{"Id : download", "Done"}));
        EXPECT_TRUE(w.dlg->isVisible());
    }
    // A download that comes while a report runs waits for it.
    bool downloadCouldStart = true;
    RawFileGuard::Holder holder = RawFileGuard::Holder::None;
    // Runs inside the report run, while the dialog's hold on the guard should be in force.
    w.dlg->Runner().processRawFile = [&](Workspace&, const fs::path&) {
        holder = w.guard.holder();
        // A 1 ms wait for the guard must fail while the report holds it.
        downloadCouldStart = static_cast<bool>(
            w.guard.acquireFor(RawFileGuard::Holder::Download, std::chrono::milliseconds(1)));
    };
    ASSERT_TRUE(w.createOpen());
    EXPECT_EQ(holder, RawFileGuard::Holder::Report);
    EXPECT_FALSE(downloadCouldStart);
    // The run has released the guard once it ends.
    EXPECT_TRUE(w.guard.tryAcquire(RawFileGuard::Holder::Download));
}

TEST(ReportsDialog, WhileAReportRunsNothingOfTheDialogCanChange) {
    DialogWorld w;
    w.dayFile("Alpha", "110809", {rec("00A1B0", "110809", "0130")});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
    w.start();
    w.show();
    // Atomic because the hook runs on the worker thread while this thread sets `release`.
    std::atomic<bool> entered{false}, release{false};
    // Spins until released, which keeps the run under way for the checks below.
    w.dlg->Runner().processRawFile = [&](Workspace&, const fs::path&) {
        entered = true;
        while (!release)
            std::this_thread::yield();
    };
    w.click("Button2");
    // The run is known to be inside the hook before the controls are checked.
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    EXPECT_TRUE(w.dlg->Running());
    EXPECT_TRUE(w.shown("Panel1"));
    for (const char* input : {"Listbox1", "RadioButton1", "RadioButton3", "Button1", "Button2",
                              "MonthCalendar2", "ComboBox2", "CheckBox4"})
        EXPECT_FALSE(w.c<QWidget>(input)->isEnabled()) << input;
    QTest::keyClick(w.dlg.get(), Qt::Key_Escape);
    w.dlg->close();
    // The button is disabled, so a click on it starts nothing.
    w.click("Button2"); // a second press does not start another run
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.dlg->isVisible());
    // Taken while the run is held, to compare after the run closes the dialog.
    const std::string ini = w.dir.readBytes("Veltrona.ini");
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !w.dlg->Running(); }));
    EXPECT_EQ(w.dlg->LastOutcome(), ReportOutcome::Completed);
    EXPECT_FALSE(w.dlg->isVisible()); // closed by the run's end, defaults stored then
    // The run's end hides the dialog, and no default changed, so the file stays byte for byte the
    // same.
    EXPECT_EQ(w.dir.readBytes("Veltrona.ini"), ini);
    EXPECT_TRUE(w.c<QWidget>("Button2")->isEnabled());
}

TEST(ReportsDialog, ThePointFilterAppliesToTheDialogsReportOnly) {
    DialogWorld w;
    w.dayFile("Alpha", "110809",
              {rec("00A1B0", "110809", "0130"), rec("00A1B2", "110809", "0200")});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2", "SecureReports=F"});
    w.start();
    w.show();
    w.click("Button1");
    // CheckBox2 enables the point list.
    w.click("CheckBox2");
    auto* points = w.c<QComboBox>("ComboBox1");
    ASSERT_TRUE(points->isEnabled());
    // The third entry; the work file below shows that only 00A1B2's clocking is kept.
    points->setCurrentIndex(2);
    bool filterDuringRun = false;
    // Reads the workspace handed to the run while the run is going.
    w.dlg->Runner().processRawFile = [&](Workspace& run, const fs::path&) {
        filterDuringRun = run.pointFilter;
    };
    ASSERT_TRUE(w.createOpen());
    EXPECT_TRUE(filterDuringRun);
    // The dialog's workspace never keeps the filter after the run.
    EXPECT_FALSE(w.ws.pointFilter);
    const auto work = w.workFile();
    ASSERT_EQ(work.size(), 3u);
    // The 01:30 clocking at 00A1B0 was filtered out, leaving one record.
    EXPECT_EQ(work[1], rec("00A1B2", "110809", "0200"));

    // Opening stored reports with the box still checked leaves it off as well.
    w.show();
    w.click("RadioButton1");
    w.click("Button2");
    // Opening stored reports with the box checked does not turn the filter on either.
    EXPECT_FALSE(w.ws.pointFilter);
}

TEST(ReportsDialog, AHalfTypedTimeGivesNoMessagesUntilCreateOpenReportsItOnce) {
    DialogWorld w;
    w.dayFile("Alpha", "110809", {rec("00A1B0", "110809", "0130")});
    w.dir.writeLines("Veltrona.ini", {"DefaultReport=2"});
    w.start();
    w.show();
    w.click("Button1");
    auto* edit = w.c<QLineEdit>("MaskEdit1");
    auto* bar = w.c<QSlider>("TrackBar1");
    // Sets the edit to 09h00 before editing.
    bar->setValue(9);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    // Home, Delete, Right, Delete clears both hour digits, leaving the mask's blanks shown as
    // "__h00".
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->displayText(), "__h00");
    // A half-typed time raises no message and does not move the slider.
    EXPECT_TRUE(w.prompts.messages.empty());
    EXPECT_EQ(bar->value(), 9);
    w.click("Button2");
    // Create/Open checks the time before starting, so no run begins.
    EXPECT_FALSE(w.dlg->Running());
    ASSERT_EQ(w.prompts.messages.size(), 1u);
    EXPECT_NE(w.prompts.messages[0].find("not a valid time"), std::string::npos);
    // Refused before the run could write Raw.txt.
    EXPECT_FALSE(textfile::fileExists(w.dir / "Raw.txt"));
}

// --- Looks --------------------------------------------------------------------------------------

// Each report type, simple and advanced: no visible text is cut off. With VELTRONA_SCREENSHOT_DIR
// set the dialog is also saved there as frmNew_<state>.png for the screenshot script.
TEST(ReportsDialog, EveryLayoutShowsItsTextsWhole) {
    struct Row {
        const char* state;
        const char* type;
        bool advanced;
    } rows[] = {{"overview", "RadioButton3", false},
                {"overview_advanced", "RadioButton3", true},
                {"clockinglist", "RadioButton2", false},
                {"clockinglist_advanced", "RadioButton2", true},
                {"bydownload", "RadioButton1", false},
                {"exceptions", "RadioButton6", false},
                {"exceptions_advanced", "RadioButton6", true}};
    // Empty when the variable is unset, which skips the screenshots.
    const QString shots = qEnvironmentVariable("VELTRONA_SCREENSHOT_DIR");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        DialogWorld w;
        // Two stored PDFs, so the by-download list has rows to lay out.
        w.dir.writeLines("Alpha/08091405.pdf", {"x"});
        w.dir.writeLines("Alpha/08101200.pdf", {"x"});
        w.start();
        w.show();
        w.click(row.type);
        if (row.advanced)
            w.click("Button1");
        QCoreApplication::processEvents();
        // Type and shift are two separate choices.
        EXPECT_TRUE(w.c<QRadioButton>(row.type)->isChecked());
        // Exactly one of Day and Night is checked in every layout, even where both are hidden.
        EXPECT_NE(w.c<QRadioButton>("RadioButton4")->isChecked(),
                  w.c<QRadioButton>("RadioButton5")->isChecked());
        for (QWidget* child : w.dlg->findChildren<QWidget*>()) {
            // Hidden and unnamed widgets, such as Qt's own parts, are skipped.
            if (!child->isVisible() || child->objectName().isEmpty())
                continue;
            if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child)) {
                // A button or label narrower than its minimum size hint would cut its text.
                EXPECT_GE(child->width(), child->minimumSizeHint().width())
                    << child->objectName().toStdString();
            }
            // The child's rectangle in dialog coordinates must lie entirely inside the dialog.
            EXPECT_TRUE(w.dlg->rect().contains(
                QRect(child->mapTo(w.dlg.get(), QPoint(0, 0)), child->size())))
                << child->objectName().toStdString();
        }
        if (!shots.isEmpty())
            w.dlg->grab().save(shots + "/frmNew_" + row.state + ".png");
    }
}

} // namespace
} // namespace veltrona::gui
