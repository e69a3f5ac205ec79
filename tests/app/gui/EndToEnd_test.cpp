// The window program from a baton to the supervisor's reports: the main window with its dialogs
// against the virtual station stores and reports a download; the Reports dialog lists that
// download and opens it, then builds a clocking list and an overview over its clockings.
#include "app/gui/MainWindowDialogs.h"
#include "app/gui/uMain.h"

#include "baton/RawUploadFile.h"
#include "baton/gui/QtCycleHost.h"
#include "platform/SerialPort.h"
#include "platform/TextFile.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "platform/virtual/VirtualStation.h"
#include "platform/virtual/VirtualStationFile.h"
#include "processing/Workspace.h"
#include "reports/gui/uNew.h"
#include "tests/app/gui/PacedStation.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace veltrona::gui {
namespace {

using test::PacedStationPort;
using test::waitUntil;

// The text of a PDF file as poppler reads it.
std::string pdfText(const fs::path& pdf) {
    const fs::path out = pdf.parent_path() / "pdftext.out";
    const std::string command = "pdftotext -layout '" + pdf.string() + "' '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return textfile::readAll(out);
}

// The demo working directory, the window with its dialogs, the virtual station on port 1.
struct Program {
    test::TempWorkDir dir;
    VirtualClock clock{DateTime{2026, 8, 9, 10, 0, 0, 0}};
    VirtualStation station{clock};
    RecordingPrompts boxes;
    RecordingShell shell;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<MainWindowDialogs> dialogs;

    Program() {
        test::copyDemoWorkDir(dir.path());
        station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
        MainWindowOptions o;
        o.workDir = dir.path();
        o.cycleClock = &clock;
        o.dialogScript = &boxes;
        o.shell = &shell;
        o.makePort = [this](const std::string&) {
            return std::make_unique<PacedStationPort>(station, clock);
        };
        window = std::make_unique<TfrmMain>(o);
        dialogs = std::make_unique<MainWindowDialogs>(*window);
        // The test program's folder holds no installation; the check is tested on its own.
        window->hooks.installCheck = [](Workspace&) { return true; };
    }
    ~Program() {
        if (window->isVisible())
            window->close();
    }

    // Opens the Reports dialog the way the Reports button does and runs `drive` in it once it
    // shows; the dialog is closed after unless the drive closed it.
    void inReportsDialog(const std::function<void(TfrmNew&)>& drive) {
        bool driven = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<TfrmNew*>(QApplication::activeModalWidget());
            if (!dlg || driven)
                return;
            driven = true;
            poll.stop();
            // Clicks land where the controls are only once the dialog is laid out and shown.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
            drive(*dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        poll.start(10);
        window->hooks.openReports();
        poll.stop();
        EXPECT_TRUE(driven) << "the Reports dialog never showed";
    }
};

template <class W> W* control(QWidget& dlg, const char* name) {
    auto* w = dlg.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QWidget& dlg, const char* name) {
    QWidget* w = control<QWidget>(dlg, name);
    // A user clicks what is shown and enabled; the end of an earlier run may still be on its way.
    EXPECT_TRUE(waitUntil([w] { return w->isVisible() && w->isEnabled(); })) << name;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(8, w->width() / 2), w->height() / 2));
    QCoreApplication::processEvents();
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        EXPECT_TRUE(radio->isChecked()) << name << " was not chosen by the click";
    }
}

// The range 8 August 00:00 to 9 August 23:59: both nights of the demo baton's clockings.
void chooseRange(TfrmNew& dlg) {
    control<QCalendarWidget>(dlg, "MonthCalendar2")->setSelectedDate(QDate(2026, 8, 9));
    control<QCalendarWidget>(dlg, "MonthCalendar1")->setSelectedDate(QDate(2026, 8, 8));
    for (auto [edit, text] : {std::pair{"MaskEdit1", "0000"}, std::pair{"MaskEdit2", "2359"}}) {
        auto* e = control<QLineEdit>(dlg, edit);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, text);
    }
}

// Create/Open, waiting for the run (it works on a worker) to end.
ReportOutcome createOpen(TfrmNew& dlg) {
    QSignalSpy finished(&dlg, &TfrmNew::reportFinished);
    click(dlg, "Button2");
    EXPECT_TRUE(waitUntil([&] { return finished.count() > 0 || !dlg.Running(); }));
    EXPECT_TRUE(waitUntil([&] { return !dlg.Running(); }));
    return dlg.LastOutcome();
}

// The stored report of the download for `site`: its one file named by the processing's stamp.
std::optional<fs::path> downloadReport(const fs::path& siteDir, const std::string& extension) {
    for (const auto& e : fs::directory_iterator(siteDir))
        if (e.path().extension() == extension && e.path().stem().string().size() == 8)
            return e.path();
    return std::nullopt;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    }
    return out;
}

// The demo baton's rounds as Alpha's clocking list shows them: Alpha's own checkpoints and the
// common gates, with the time since the clocking before.
const std::vector<std::string> AlphaClockingRows = {
    "2026/08/08 22:00        (00C001)   Main gate",
    "2026/08/08 22:04 00:04  (00A1B2)   Alpha reception",
    "2026/08/08 22:08 00:04  (00A1B3)   Alpha loading bay",
    "2026/08/08 22:12 00:04  (00A1B4)   Alpha server room",
    "2026/08/08 22:16 00:04  (00A1B5)   Alpha roof door",
    "2026/08/08 23:00 00:44  (00C001)   Main gate",
    "2026/08/08 23:04 00:04  (00A1B2)   Alpha reception",
    "2026/08/08 23:08 00:04  (00A1B3)   Alpha loading bay",
    "2026/08/08 23:12 00:04  (00A1B4)   Alpha server room",
    "2026/08/08 23:16 00:04  (00A1B5)   Alpha roof door",
    "2026/08/09 03:00        (00A1B2)   Alpha reception",
    "2026/08/09 03:06 00:06  (00A1B3)   Alpha loading bay",
    "2026/08/09 03:12 00:06  (00A1B4)   Alpha server room",
    "2026/08/09 03:18 00:06  (00A1B5)   Alpha roof door",
    "2026/08/09 03:30 00:12  (00C001)   Main gate",
    "2026/08/09 03:40 00:10  (00C002)   Car park",
};

TEST(EndToEnd, AVirtualUploadIsStoredReportedListedOpenedAndReportedOn) {
    Program p;
    TfrmMain& w = *p.window;
    bool waitingForBaton = false;
    QObject::connect(&w.cycleHost(), &QtCycleHost::indicatorsChanged, &w,
                     [&](const CycleIndicators& s) {
                         waitingForBaton = waitingForBaton || s.led == IndicatorColour::Yellow ||
                                           s.led == IndicatorColour::Purple;
                     });
    QSignalSpy processed(&w, &TfrmMain::downloadProcessed);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return w.startupCompleted(); }));
    ASSERT_TRUE(waitUntil([&] { return waitingForBaton; })) << "the cable search never ended";

    // Before the upload Alpha has no stored report.
    p.inReportsDialog([&](TfrmNew& dlg) {
        click(dlg, "RadioButton1");
        EXPECT_EQ(control<QTreeWidget>(dlg, "ListView1")->topLevelItemCount(), 0);
    });

    // The upload: stored in the day files, reported per site, the report opened. The window's
    // own processing may end after the cycle's call has returned: its signal says when.
    p.station.placeBaton(LoadVirtualBatonFile(p.dir / "baton.txt"));
    ASSERT_TRUE(waitUntil([&] { return processed.count() == 1; })) << "no download processed";
    EXPECT_EQ(RawUploadFile::InWorkDir(p.dir.path()).lastLine(), "Done");
    EXPECT_TRUE(fs::exists(p.dir / "Alpha" / "Raw" / "260808.txt"));
    EXPECT_TRUE(fs::exists(p.dir / "Alpha" / "Raw" / "260809.txt"));
    const auto storedPdf = downloadReport(p.dir / "Alpha", ".pdf");
    const auto storedTxt = downloadReport(p.dir / "Alpha", ".txt");
    ASSERT_TRUE(storedPdf && storedTxt);
    EXPECT_NE(std::find(p.shell.opened.begin(), p.shell.opened.end(), *storedPdf),
              p.shell.opened.end())
        << "the download's report opens after processing";
    EXPECT_EQ(linesStartingWith(textfile::readAll(*storedTxt), "2026/08/"), AlphaClockingRows);

    // The download is listed in the Reports dialog and opens from it (secure reports: its PDF).
    p.inReportsDialog([&](TfrmNew& dlg) {
        click(dlg, "RadioButton1");
        auto* list = control<QTreeWidget>(dlg, "ListView1");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setSelected(true);
        p.shell.opened.clear();
        EXPECT_EQ(createOpen(dlg), ReportOutcome::DownloadsOpened);
        EXPECT_EQ(p.shell.opened, std::vector<fs::path>{*storedPdf});
    });

    // A clocking list of both nights as text: the same rounds, from the day files.
    p.inReportsDialog([&](TfrmNew& dlg) {
        click(dlg, "RadioButton2");
        click(dlg, "Button1"); // advanced settings: the range by date and time
        chooseRange(dlg);
        if (control<QCheckBox>(dlg, "CheckBox4")->isChecked())
            click(dlg, "CheckBox4"); // "Create PDF report" off
        p.shell.opened.clear();
        EXPECT_EQ(createOpen(dlg), ReportOutcome::Completed);
    });
    const fs::path list = p.dir / "Processed.txt";
    EXPECT_EQ(p.shell.opened, std::vector<fs::path>{list});
    const std::string listText = textfile::readAll(list);
    EXPECT_NE(listText.find("Site : Alpha"), std::string::npos);
    EXPECT_NE(listText.find("From 00:00:00 8 Aug 2026 to 23:59:00 9 Aug 2026"), std::string::npos);
    EXPECT_EQ(linesStartingWith(listText, "2026/08/"), AlphaClockingRows);

    // An overview of the night shifts: each Alpha checkpoint in the hours it was clocked.
    p.inReportsDialog([&](TfrmNew& dlg) {
        click(dlg, "RadioButton3");
        click(dlg, "RadioButton5");
        chooseRange(dlg);
        fs::remove(p.dir / "Report.pdf");
        p.shell.opened.clear();
        EXPECT_EQ(createOpen(dlg), ReportOutcome::Completed);
    });
    EXPECT_EQ(p.shell.opened, std::vector<fs::path>{p.dir / "Report.pdf"});
    const std::string overview = pdfText(p.dir / "Report.pdf");
    EXPECT_NE(overview.find("From : 8 Aug 2026 12:00"), std::string::npos) << overview;
    const struct {
        const char* checkpoint;
        std::vector<std::string> times;
    } rows[] = {
        {"Alpha reception", {"22:04", "23:04", "03:00"}},
        {"Alpha loading bay", {"22:08", "23:08", "03:06"}},
        {"Alpha server room", {"22:12", "23:12", "03:12"}},
        {"Alpha roof door", {"22:16", "23:16", "03:18"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.checkpoint);
        const auto line = linesStartingWith(overview, r.checkpoint);
        ASSERT_EQ(line.size(), 1u) << overview;
        for (const std::string& t : r.times)
            EXPECT_NE(line[0].find(t), std::string::npos) << line[0];
    }
    EXPECT_EQ(p.boxes.messages, std::vector<std::string>{}) << "no message box on the way";
}

} // namespace
} // namespace veltrona::gui
