// The window program's figures, offscreen:
//   1. start-up in a working directory of 256 sites x 255 checkpoints, from showing the main
//      window to the upload cycle's thread started;
//   2. the longest gap between ticks of a 10 ms timer on the window thread while the virtual
//      station downloads a baton and DoRaw stores and reports it into the 256 sites;
//   3. the same gap while DoRaw stores and reports a full eight-chip baton (32,752 clockings, the
//      most eight chips can report) into the 256 sites, handed over as the cycle hands it over;
//   4. the CPU the idle program uses (no baton; the cycle polling, the 1 s timer running).
// Usage: window_bench [--fast] [--records N] [IDLE_SECONDS]
//   Step 2 downloads N clockings (default 2,048) at the line's real speed; --records 32752 is a
//   full baton, which takes the cycle 20 minutes or more. --fast lets the virtual line deliver
//   its bytes at once, which floods the window with indicator updates.
#include "app/gui/uMain.h"
#include "baton/RawUploadFile.h"
#include "baton/gui/QtCycleHost.h"
#include "platform/SerialPort.h"
#include "platform/qt/SystemClock.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/SharedStationPort.h"
#include "platform/virtual/VirtualStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrona;

namespace {

constexpr int Sites = 256;
constexpr int CheckpointsPerSite = 255;
// A chip reports at most 4,095 blocks (its header and 4,094 clockings): a fill level of 32,768
// bytes or more has the high byte 80 (hex), which the link reads as no usable chip.
constexpr int MaxClockingsPerChip = 4094;
constexpr int Chips = 8;
int Records = 2048;

std::string hex2(int v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines)
        out << l << "\r\n";
}

// Site s lists the Ids 00 ss cc for every checkpoint c.
void makeWorkDir(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(fs::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng", dir / "English.lng");
    writeLines(dir / "Veltrona.ini", {"CommPort=1", "OpenReportAfterProcessing=F"});
    for (int s = 0; s < Sites; ++s) {
        const std::string name = "Site" + std::to_string(1000 + s).substr(1);
        fs::create_directories(dir / name / "Raw");
        std::vector<std::string> lines = {"//Checkpoint list for " + name, ""};
        for (int c = 0; c < CheckpointsPerSite; ++c)
            lines.push_back("00" + hex2(s) + hex2(c) + " = Point " + std::to_string(c + 1));
        lines.push_back("");
        for (const char* l :
             {"Round Time  = 060", "Rest Time   = 030", "Num Batons  = 1", "FP Type     = 0"})
            lines.push_back(l);
        for (int i = 0; i < 14; ++i)
            lines.push_back(std::string(i % 2 ? "FT" : "ST") + " Mon      = 22h00");
        lines.push_back("");
        lines.push_back("//End of File");
        writeLines(dir / name / "checkpt.lst", lines);
    }
}

std::uint8_t bcd(int v) {
    return static_cast<std::uint8_t>(v / 10 * 16 + v % 10);
}

// The clocking blocks of `records` clockings over the sites' checkpoints and ten days of August.
std::vector<std::array<std::uint8_t, 8>> clockings(int records) {
    std::vector<std::array<std::uint8_t, 8>> out;
    for (int k = 0; k < records; ++k) {
        const int site = k % Sites;
        const int point = (k / Sites) % CheckpointsPerSite;
        const int minutes = k % (10 * 24 * 60);
        out.push_back({0x00, static_cast<std::uint8_t>(site), static_cast<std::uint8_t>(point),
                       0x08, bcd(1 + minutes / (24 * 60)), bcd(minutes / 60 % 24),
                       bcd(minutes % 60), 0});
    }
    return out;
}

// Eight chips sharing `records` clockings, each after the header block a chip starts with.
VirtualBaton makeBaton(int records) {
    VirtualBaton b;
    b.identity = "BRIN0001";
    const auto blocks = clockings(records);
    const std::size_t perChip = blocks.size() / Chips;
    for (int chip = 0; chip < Chips; ++chip) {
        VirtualChip& c = b.chips[chip * 2];
        const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(perChip * chip);
        c.blocks.insert(c.blocks.end(), first, first + static_cast<std::ptrdiff_t>(perChip));
        c.fillLevel = 8 * static_cast<int>(c.blocks.size());
    }
    return b;
}

// Runs the window thread's event loop until `done` is set by one of its events; a loop of
// processEvents would keep a core busy and slow the work it waits for.
void waitFor(const bool& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done)
            loop.quit();
    });
    check.start(50);
    if (!done)
        loop.exec();
}

// The longest gap between ticks of a 10 ms timer on the window thread while `work` runs, and
// while Panel1 shows (the window processing a download).
struct Gaps {
    qint64 outside = 0;
    qint64 processing = 0;
    bool processingSeen = false;
};

template <typename Work> Gaps measureGaps(gui::TfrmMain& w, Work&& work) {
    Gaps g;
    QElapsedTimer tick;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    bool lastProcessing = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 gap = tick.restart();
        const bool processing = w.Panel1->isVisible();
        if (processing || lastProcessing) {
            g.processing = std::max(g.processing, gap);
            g.processingSeen = true;
        } else {
            g.outside = std::max(g.outside, gap);
        }
        lastProcessing = processing;
    });
    tick.start();
    timer.start(10);
    work();
    timer.stop();
    return g;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool fast = false;
    int idleSeconds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--fast")
            fast = true;
        else if (std::string(argv[i]) == "--records" && i + 1 < argc)
            Records = std::clamp(std::atoi(argv[++i]) / Chips, 1, MaxClockingsPerChip) * Chips;
        else
            idleSeconds = std::atoi(argv[i]);
    }
    const fs::path dir =
        fs::temp_directory_path() / ("veltrona-window-bench-" + std::to_string(::getpid()));
    makeWorkDir(dir);

    SystemClock clock;
    VirtualStation station(clock);
    if (fast)
        station.setByteTimeNs(0);
    RecordingPrompts boxes;
    RecordingShell shell;
    gui::MainWindowOptions o;
    o.workDir = dir;
    o.dialogScript = &boxes;
    o.shell = &shell;
    o.makePort = [&station](const std::string&) {
        station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
        return std::make_unique<SharedStationPort>(station);
    };

    // 1. Start-up.
    gui::TfrmMain w(o);
    QElapsedTimer t;
    t.start();
    w.show();
    while (!w.startupCompleted() && w.isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double startupMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("start-up, %d sites x %d checkpoints, show to cycle thread started: %.1f ms "
                "(target < 500 ms)\n",
                Sites, CheckpointsPerSite, startupMs);
    if (!w.startupCompleted())
        return 1;

    // 2. A download through the cycle, then its DoRaw.
    QTest::qWait(1500); // past the cable search
    bool processed = false;
    QObject::connect(&w, &gui::TfrmMain::downloadProcessed, [&] { processed = true; });
    QElapsedTimer whole;
    whole.start();
    const Gaps download = measureGaps(w, [&] {
        station.placeBaton(makeBaton(Records));
        waitFor(processed);
    });
    std::printf("download of %d clockings in %d chips (%s line), stored and reported into %d "
                "sites: %.1f s\n",
                Records, Chips, fast ? "instant" : "9600 baud", Sites,
                static_cast<double>(whole.elapsed()) / 1000.0);
    std::printf("  longest 10 ms timer gap on the window thread while downloading: %lld ms\n",
                static_cast<long long>(download.outside));
    std::printf("  longest 10 ms timer gap while DoRaw stored and reported:        %lld ms%s "
                "(target < 100 ms)\n",
                static_cast<long long>(download.processing),
                download.processingSeen ? "" : " (not seen)");
    station.removeBaton();
    QTest::qWait(1500);

    // 3. A full baton's Raw.txt handed to the window as the cycle hands it over.
    {
        const int full = Chips * MaxClockingsPerChip;
        RawUploadFile raw = RawUploadFile::InWorkDir(dir);
        raw.start("Id : BRIN0001");
        std::ofstream out(raw.path(), std::ios::binary | std::ios::app);
        int pkt = 1;
        for (const auto& block : clockings(full))
            out << ClockingLine(block, ++pkt, clock.now()) << "\r\n";
        out.close();
        processed = false;
        whole.restart();
        const Gaps store = measureGaps(w, [&] {
            std::thread cycleSide([&w] { w.cycleHost().DoRaw(); });
            waitFor(processed);
            cycleSide.join();
        });
        std::printf("full baton, %d clockings, stored and reported into %d sites: %.1f s\n", full,
                    Sites, static_cast<double>(whole.elapsed()) / 1000.0);
        std::printf("  longest 10 ms timer gap while DoRaw stored and reported:        %lld ms%s "
                    "(target < 100 ms)\n",
                    static_cast<long long>(store.processing),
                    store.processingSeen ? "" : " (not seen)");
    }

    // 4. Idle.
    QTest::qWait(1500);
    const double cpu0 = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    {
        // The program's own event loop: QTest::qWait would wake every 10 ms and count itself.
        QEventLoop loop;
        QTimer::singleShot(idleSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double wall = static_cast<double>(idle.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("idle program (no baton, 1 s timer): %.1f s, CPU %.3f s = %.2f %% of one core "
                "(target < 1 %%)\n",
                wall, cpu, 100.0 * cpu / wall);
    w.close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
