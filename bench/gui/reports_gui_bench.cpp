// The window thread while the Reports dialog builds a long report: a 10 ms timer on the window
// thread records the longest gap between its ticks (the longest stall a user would see) during a
// year-long clocking list, a 91-day overview and a year-long exception report, with the real PDF
// writer. For comparison the same
// reports are built on the window thread itself, processing events between lines as the builder
// allows. Run a Release build, offscreen:
//
//   QT_QPA_PLATFORM=offscreen reports_gui_bench [working-directory]

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "platform/LocaleFormats.h"
#include "platform/TextFile.h"
#include "platform/qt/HaruPdfWriter.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "reports/ExceptionReport.h"
#include "reports/RawFileGuard.h"
#include "reports/ReportBuilder.h"
#include "reports/gui/uNew.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace veltrona;
namespace fs = std::filesystem;

namespace {

const char hex[] = "0123456789ABCDEF";

std::string idOf(int i) {
    std::string id = "0A";
    for (int shift = 12; shift >= 0; shift -= 4)
        id += hex[(i >> shift) & 0xF];
    return id;
}

// 255 checkpoints and 365 day files of 2011 with 100 clockings each; a round of 45 + 15 minutes
// and a night shift every day.
void buildSite(const fs::path& workDir) {
    const fs::path site = workDir / "Bench";
    fs::create_directories(site / "Raw");
    std::vector<std::string> list{"//Checkpoint list for Bench", ""};
    for (int i = 0; i < 255; ++i)
        list.push_back(idOf(i) + (i == 0 ? " # " : " = ") + "Checkpoint " + std::to_string(i) +
                       " corridor east");
    list.push_back("");
    for (const char* setting :
         {"Round Time  = 045", "Rest Time   = 015", "Num Batons  = 1", "FP Type     = 0"})
        list.push_back(setting);
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        list.push_back(std::string("ST ") + day + "      = 22h00");
        list.push_back(std::string("FT ") + day + "      = 06h00");
    }
    list.push_back("");
    list.push_back("//End of File");
    textfile::replaceFileLines(site / "checkpt.lst", list);
    int n = 0;
    for (int d = 0; d < 365; ++d) {
        const DateTime day = addDays(DateTime{2011, 1, 1, 0, 0, 0, 0}, d);
        const std::string yymmdd =
            twoDigits(day.year % 100) + twoDigits(day.month) + twoDigits(day.day);
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i, ++n) {
            const int at = i * 14;
            lines.push_back("000000" + idOf(n % 255) + yymmdd + twoDigits(at / 60) +
                            twoDigits(at % 60));
        }
        textfile::replaceFileLines(site / "Raw" / (yymmdd + ".txt"), lines);
    }
    textfile::replaceFileLines(workDir / "Veltrona.ini", {"DefaultReport=2", "DayorNight=Day"});
}

// Prompts whose processEvents lets the window thread run, as the real ones do.
class EventPrompts : public RecordingPrompts {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

struct World {
    explicit World(const fs::path& dir) : workDir(dir) {
        LoadSettings(workDir, ws.settings, trace);
        ws.sites = ListSites(workDir);
        RebuildCheckpointTable(workDir, ws.sites, table, false);
        ws.messages.Set(47, "From");
        ws.messages.Set(48, "to");
        ws.messages.Set(159, "Report date");
        pdf.SetPdfTexts(ws.messages);
    }
    fs::path workDir;
    VirtualClock clock{DateTime{2012, 1, 2, 9, 0, 0, 0}};
    FixedLocaleFormats locale;
    EventPrompts prompts;
    RecordingShell shell;
    Trace trace{clock, 0};
    PdfPrint pdf{[] { return std::make_unique<HaruPdfWriter>(); }, clock, locale};
    CaptionStore captions;
    BatonNames batonNames{workDir};
    CheckpointTable table;
    Workspace ws{WorkspaceServices{clock, locale, prompts, shell, trace, pdf}, workDir, captions,
                 batonNames, table};
};

// CPU time the calling thread has used, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Stall {
    // The longest gap between ticks as the user sees it, and the most CPU the window thread
    // itself used within one gap: on a loaded machine the first also counts the time other
    // processes had the processor, the second only what the window thread did.
    double longestCpuMs = 0;
    double longestMs = 0;
    double longestAtMs = 0; // when the longest gap ended, from the start of the run
    double wallMs = 0;
    int ticks = 0;
};

// Runs `work` (which returns once the report has started), then the event loop until `done`,
// with a 10 ms timer measuring the gaps between its ticks on the window thread.
Stall measure(const std::function<void()>& work, const std::function<bool()>& done) {
    Stall s;
    QElapsedTimer wall, gap;
    double cpuAt = threadCpuMs();
    QTimer timer;
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const double ms = static_cast<double>(gap.nsecsElapsed()) / 1e6;
        if (ms > s.longestMs) {
            s.longestMs = ms;
            s.longestAtMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        }
        const double cpu = threadCpuMs();
        s.longestCpuMs = std::max(s.longestCpuMs, cpu - cpuAt);
        cpuAt = cpu;
        gap.restart();
        ++s.ticks;
    });
    timer.start();
    wall.start();
    gap.start();
    work();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    s.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    s.longestCpuMs = std::max(s.longestCpuMs, threadCpuMs() - cpuAt);
    // The gap that ends with the run counts too.
    const double last = static_cast<double>(gap.nsecsElapsed()) / 1e6;
    if (last > s.longestMs) {
        s.longestMs = last;
        s.longestAtMs = s.wallMs;
    }
    return s;
}

template <typename T> T* control(QWidget* dlg, const char* name) {
    return dlg->findChild<T*>(QString::fromLatin1(name));
}

void print(const char* what, const Stall& s) {
    std::printf("%-44s %9.1f %11.1f %9.1f %13.1f %6d\n", what, s.wallMs, s.longestMs, s.longestAtMs,
                s.longestCpuMs, s.ticks);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path dir = argc > 1 ? fs::path(argv[1])
                                  : fs::temp_directory_path() / ("veltrona_reports_gui_bench_" +
                                                                 std::to_string(::getpid()));
    fs::create_directories(dir);
    buildSite(dir);
    World w(fs::absolute(dir));
    RawFileGuard guard;
    gui::TfrmNew dlg(w.ws, guard);
    dlg.FillSites();
    dlg.RestoreDefaults();
    dlg.SetStartupComplete(true);

    std::printf("site: 255 checkpoints, 365 day files of 100 clockings, in %s\n",
                dir.string().c_str());
    std::printf("%-44s %9s %11s %9s %13s %6s\n", "report", "wall ms", "longest ms", "at ms",
                "longest cpu ms", "ticks");

    auto clockingList = [&](bool pdf) {
        dlg.show();
        QCoreApplication::processEvents();
        if (!control<QCalendarWidget>(&dlg, "MonthCalendar1")->isVisible())
            dlg.Button1Click();
        control<QCalendarWidget>(&dlg, "MonthCalendar1")->setSelectedDate(QDate(2011, 1, 1));
        control<QCalendarWidget>(&dlg, "MonthCalendar2")->setSelectedDate(QDate(2011, 12, 31));
        control<QLineEdit>(&dlg, "MaskEdit1")->setText("00h00");
        control<QLineEdit>(&dlg, "MaskEdit2")->setText("23h59");
        auto* box = control<QCheckBox>(&dlg, "CheckBox4");
        if (box->isChecked() != pdf) {
            box->setChecked(pdf);
            dlg.CheckBox4Click();
        }
    };
    auto overview = [&] {
        dlg.show();
        QCoreApplication::processEvents();
        control<QRadioButton>(&dlg, "RadioButton3")->setChecked(true);
        dlg.RadioButton1Click();
        control<QRadioButton>(&dlg, "RadioButton4")->setChecked(true);
        control<QCalendarWidget>(&dlg, "MonthCalendar2")->setSelectedDate(QDate(2011, 3, 31));
        control<QCalendarWidget>(&dlg, "MonthCalendar1")->setSelectedDate(QDate(2011, 1, 1));
        dlg.RadioButton5Click();
    };
    auto exceptions = [&](bool pdf) {
        dlg.show();
        QCoreApplication::processEvents();
        control<QRadioButton>(&dlg, "RadioButton6")->setChecked(true);
        dlg.RadioButton1Click();
        if (!control<QCalendarWidget>(&dlg, "MonthCalendar1")->isVisible())
            dlg.Button1Click();
        control<QCalendarWidget>(&dlg, "MonthCalendar1")->setSelectedDate(QDate(2011, 1, 1));
        control<QCalendarWidget>(&dlg, "MonthCalendar2")->setSelectedDate(QDate(2011, 12, 31));
        auto* box = control<QCheckBox>(&dlg, "CheckBox4");
        if (box->isChecked() != pdf) {
            box->setChecked(pdf);
            dlg.CheckBox4Click();
        }
    };
    auto viaDialog = [&](const char* what) {
        const Stall s = measure([&] { dlg.Button2Click(); }, [&] { return !dlg.Running(); });
        print(what, s);
        if (dlg.LastOutcome() != ReportOutcome::Completed)
            std::printf("  (run did not complete: outcome %d)\n",
                        static_cast<int>(dlg.LastOutcome()));
    };

    clockingList(false);
    viaDialog("dialog: clocking list, 365 days, text");
    clockingList(true);
    viaDialog("dialog: clocking list, 365 days, PDF");
    overview();
    viaDialog("dialog: overview, day shift, 91 days");
    exceptions(true);
    viaDialog("dialog: exception report, 365 days, PDF");

    // The same on the window thread, events processed between lines.
    auto onWindowThread = [&](const char* what, ReportRequest r) {
        ReportBuilder builder(w.ws);
        bool finished = false;
        const Stall s = measure(
            [&] {
                builder.CreateOpen(r);
                finished = true;
            },
            [&] { return finished; });
        print(what, s);
    };
    ReportRequest list;
    list.site = "Bench";
    list.type = ReportType::ClockingList;
    list.startDate = DateTime{2011, 1, 1, 0, 0, 0, 0};
    list.endDate = DateTime{2011, 12, 31, 0, 0, 0, 0};
    list.startTime = "00h00";
    list.endTime = "23h59";
    list.sortByCheckpoint = true;
    list.pdf = false;
    onWindowThread("window thread: clocking list, 365 days, text", list);
    ReportRequest over = list;
    over.type = ReportType::Overview;
    over.endDate = DateTime{2011, 3, 31, 0, 0, 0, 0};
    over.nightShift = false;
    over.sortByCheckpoint = false;
    over.pdf = true;
    onWindowThread("window thread: overview, day shift, 91 days", over);
    {
        bool finished = false;
        const Stall s = measure(
            [&] {
                CreateExceptionReport(
                    w.ws, ExceptionRequest{"Bench", list.startDate, list.endDate, true});
                finished = true;
            },
            [&] { return finished; });
        print("window thread: exception report, 365 days, PDF", s);
    }

    if (argc <= 1)
        fs::remove_all(dir);
    return 0;
}
