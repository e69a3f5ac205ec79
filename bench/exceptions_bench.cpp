// The patrol exception report over a site of 255 checkpoints with a year of day files (100
// clockings a day) and a shift every day, with the real PDF writer: time and growth with the
// range. Run a Release build:
//
//   exceptions_bench [working-directory]      (default: <temp>/veltrona_exceptions_bench_<pid>)

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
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
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace veltrona;
namespace fs = std::filesystem;

namespace {

const char hex[] = "0123456789ABCDEF";

// Returns "0A" followed by i as four hex digits, high nibble first. For example, 255 gives
// "0A00FF".
std::string idOf(int i) {
    std::string id = "0A";
    for (int shift = 12; shift >= 0; shift -= 4)
        id += hex[(i >> shift) & 0xF];
    return id;
}

// checkpt.lst of 255 checkpoints, `round` + `rest` minutes, a shift from `start` to `finish`
// every day; 366 day files from 2011-01-01, 100 clockings each, one every 14 minutes from
// midnight, walking the checkpoints in turn.
void buildSite(const fs::path& workDir, const std::string& round, const std::string& rest,
               const std::string& start, const std::string& finish) {
    const fs::path site = workDir / "Bench";
    fs::create_directories(site / "Raw");
    std::vector<std::string> list{"//Checkpoint list for Bench", ""};
    // Checkpoint 0 is written with " # " and the others with " = ".
    for (int i = 0; i < 255; ++i)
        list.push_back(idOf(i) + (i == 0 ? " # " : " = ") + "Checkpoint " + std::to_string(i) +
                       " corridor east");
    list.push_back("");
    list.push_back("Round Time  = " + round);
    list.push_back("Rest Time   = " + rest);
    list.push_back("Num Batons  = 1");
    list.push_back("FP Type     = 0");
    // The seven passes write the same pair under the keys "ST Day" and "FT Day".
    for (int d = 0; d < 7; ++d) {
        list.push_back("ST Day      = " + start);
        list.push_back("FT Day      = " + finish);
    }
    list.push_back("");
    list.push_back("//End of File");
    // The whole file is replaced, so each setting's list overwrites the previous one.
    textfile::replaceFileLines(site / "checkpt.lst", list);
}

void buildDayFiles(const fs::path& workDir) {
    const fs::path raw = workDir / "Bench" / "Raw";
    fs::create_directories(raw);
    int n = 0;
    // Worked number: 366 days from 2011-01-01 end on 2012-01-01, because 2011 has 365 days.
    for (int d = 0; d < 366; ++d) {
        const DateTime day = addDays(DateTime{2011, 1, 1, 0, 0, 0, 0}, d);
        const std::string yymmdd =
            twoDigits(day.year % 100) + twoDigits(day.month) + twoDigits(day.day);
        std::vector<std::string> lines;
        // n keeps counting across days, so each day continues the checkpoint order where the
        // previous day stopped: day 0 ends at 99, and day 1 starts at 100.
        for (int i = 0; i < 100; ++i, ++n) {
            // Clockings are 14 minutes apart: i 99 gives 1386 minutes, which is 23:06.
            const int at = i * 14;
            // Worked example: on day 0 with i 1 the line is "000000" + "0A0001" + "110101" +
            // "0014".
            lines.push_back("000000" + idOf(n % 255) + yymmdd + twoDigits(at / 60) +
                            twoDigits(at % 60));
        }
        textfile::replaceFileLines(raw / (yymmdd + ".txt"), lines);
    }
}

// Members are built in declaration order, workDir first and ws last, because ws takes references
// to the members above it.
struct Bench {
    // The body runs after all members are built and lists the sites under workDir, so checkpt.lst
    // must exist before a Bench is made.
    explicit Bench(const fs::path& dir) : workDir(dir) {
        ws.sites = ListSites(workDir);
        VirtualClock c;
        Trace t{c, 0};
        ws.messages.SetDefaultMessages(t);
        pdf.SetPdfTexts(ws.messages);
    }

    struct Times {
        double wall = 0, cpu = 0;
        std::size_t exceptions = 0;
    };
    // The range is inclusive: 7 days run from 2011-01-01 to 2011-01-07. Wall time comes from the
    // steady clock and CPU time from std::clock.
    Times run(int days, bool withPdf) {
        ExceptionRequest r;
        r.site = "Bench";
        r.from = DateTime{2011, 1, 1, 0, 0, 0, 0};
        r.to = addDays(r.from, days - 1);
        r.pdf = withPdf;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        const auto result = CreateExceptionReport(ws, r);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC, result.exceptionCount};
    }

    fs::path workDir;
    VirtualClock clock;
    FixedLocaleFormats locale;
    RecordingPrompts prompts;
    RecordingShell shell;
    Trace trace{clock, 0};
    PdfPrint pdf{[] { return std::make_unique<HaruPdfWriter>(); }, clock, locale};
    CaptionStore captions;
    BatonNames batonNames{workDir};
    CheckpointTable table;
    Workspace ws{WorkspaceServices{clock, locale, prompts, shell, trace, pdf}, workDir, captions,
                 batonNames, table};
};

// Returns the file size in KiB, or 0 when the size cannot be read.
double kib(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0.0 : static_cast<double>(size) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    // The first argument names the directory. Without one, a temp directory named by the process
    // id is used.
    const fs::path dir = argc > 1 ? fs::path(argv[1])
                                  : fs::temp_directory_path() /
                                        ("veltrona_exceptions_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The day files are built once. checkpt.lst is rewritten for each setting.
    buildDayFiles(dir);
    std::printf("site: 255 checkpoints, 366 day files of 100 clockings (00:00 to 23:06), in %s\n",
                dir.string().c_str());

    struct Setting {
        const char* what;
        const char* round;
        const char* rest;
        const char* start;
        const char* finish;
    } settings[] = {
        // Each checkpoint comes round about every 36 hours: nearly every point is missed in
        // every shift, the largest report the data can give.
        {"day shift 06-18, round 60 + rest 30", "060", "030", "06h00", "18h00"},
        {"night shift 22-06, round 480", "480", "000", "22h00", "06h00"},
        {"24-hour shift, no round time", "000", "000", "07h00", "07h00"},
    };
    for (const auto& s : settings) {
        buildSite(dir, s.round, s.rest, s.start, s.finish);
        // A new Bench per setting lists the sites again after checkpt.lst has changed.
        Bench bench(fs::absolute(dir));
        std::printf("\n%s\n", s.what);
        std::printf("%5s %5s %10s %8s %8s %11s  %s\n", "days", "pdf", "exceptions", "wall s",
                    "cpu s", "cpu ms/day", "files");
        // Each setting gets ten runs: five ranges without PDF, then the same five with it. The
        // file sizes are read from dir after each run.
        for (const bool withPdf : {false, true})
            for (int days : {7, 31, 91, 182, 366}) {
                const auto t = bench.run(days, withPdf);
                std::printf("%5d %5s %10zu %8.3f %8.3f %11.3f  txt %.0f KiB, pdf %.0f KiB\n", days,
                            withPdf ? "on" : "off", t.exceptions, t.wall, t.cpu,
                            t.cpu * 1000.0 / days, kib(dir / "Exceptions.txt"),
                            withPdf ? kib(dir / "Exceptions.pdf") : 0.0);
            }
    }

    // Only the default temp directory is removed. A directory given as an argument is kept.
    if (argc <= 1)
        fs::remove_all(dir);
    return 0;
}
