// veltrona-cli upload run as a program against the virtual upload station, on a copy of the demo
// working directory.
#include "baton/RawUploadFile.h"
#include "platform/qt/SystemClock.h"
#include "platform/virtual/VirtualStationFile.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using veltrona::test::TempWorkDir;
namespace fs = std::filesystem;
using veltrona::test::CliRun;
using veltrona::test::copyDemoWorkDir;
using veltrona::test::runCli;
using veltrona::test::shellQuoted;
using veltrona::test::slurp;

namespace veltrona {
namespace {

// Splits on '\n' and drops one trailing '\r', so CRLF and LF files compare alike; getline gives no
// empty last element after a final newline, and empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Each test gets its own temporary copy of the demo working directory, so runs never see each
// other's files.
class CliUploadTest : public ::testing::Test {
protected:
    void SetUp() override { copyDemoWorkDir(dir.path()); }

    CliRun cli(const std::string& args) const { return runCli(dir.path(), args); }

    // Every line of every site's day files.
    std::multiset<std::string> dayFileLines() const {
        std::multiset<std::string> all;
        // Only entries with a Raw subfolder count as sites, and only .txt files in it are read, so
        // dot-named or other files are ignored. Lines carry no site name, so the same line in two
        // sites counts twice without telling which site holds it.
        for (const auto& site : fs::directory_iterator(dir.path())) {
            if (!fs::is_directory(site.path() / "Raw"))
                continue;
            for (const auto& day : fs::directory_iterator(site.path() / "Raw")) {
                if (day.path().extension() != ".txt")
                    continue;
                for (const std::string& line : lines(slurp(day.path())))
                    all.insert(line);
            }
        }
        return all;
    }

    TempWorkDir dir;
};

// The day-file records (characters 1-22 of the clocking lines) a baton file's clockings give.
std::multiset<std::string> ExpectedRecords(const VirtualBaton& baton, const DateTime& today) {
    std::multiset<std::string> out;
    for (const auto& [number, chip] : baton.chips) {
        // pkt is pre-incremented, so a chip's first block gets number 2, the next 3, and so on;
        // the numbering restarts with each chip.
        int pkt = 1;
        for (const auto& block : chip.storedBlocks())
            out.insert(ClockingLine(block, ++pkt, today).substr(0, 22));
    }
    return out;
}

TEST_F(CliUploadTest, VirtualUploadFilesEveryClockingOnceAndLogsTheWire) {
    // Expected lines are built from today's date, so a run that crosses midnight cannot match
    // them; hence the day check after the run.
    const DateTime today = SystemClock().now();
    const VirtualBaton baton = LoadVirtualBatonFile(dir / "baton.txt");
    const auto run = cli("upload --virtual-station baton.txt --wire-log wire.log");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    if (SystemClock().now().day != today.day)
        GTEST_SKIP() << "the date changed during the run";

    // Every clocking of the baton is in exactly one site's day files, and nothing else is there.
    const std::multiset<std::string> expected = ExpectedRecords(baton, today);
    // Pins the demo baton's size so that an empty expectation cannot make the comparison pass
    // trivially.
    ASSERT_EQ(expected.size(), 28u) << "the demo baton's clockings";
    EXPECT_EQ(dayFileLines(), expected);
    EXPECT_EQ(lines(slurp(dir / "Raw.txt")).back(), "Done");
    EXPECT_NE(run.out.find("baton read: Id : Brin0042\n"), std::string::npos) << run.out;

    // stderr carries only the message-box and open lines; the reports of both sites with
    // clockings are named, and exist.
    std::set<std::string> opened;
    // Every stderr line must be an "open:" line naming an existing file or a "message:" line. The
    // set keeps each opened file's parent folder, which is its site.
    for (const std::string& line : lines(run.err)) {
        if (line.rfind("open: ", 0) == 0) {
            const fs::path file = line.substr(6);
            EXPECT_TRUE(fs::exists(file)) << line;
            opened.insert(file.parent_path().filename().string());
        } else {
            EXPECT_EQ(line.rfind("message: ", 0), 0u) << "unexpected stderr line: " << line;
        }
    }
    EXPECT_EQ(opened, (std::set<std::string>{"Alpha", "Bravo"})) << run.err;

    // The wire log: one event a line, in time order, from the port's opening on.
    const std::regex event("(0|[1-9][0-9]*) ((>|<) [0-9A-F]{2}( [0-9A-F]{2})*|DTR [01]|BREAK [01]|"
                           "OPEN [^ ].*|CLOSE)");
    const std::vector<std::string> wire = lines(slurp(dir / "wire.log"));
    ASSERT_FALSE(wire.empty());
    // substr from the first space keeps that space, so the first event must be exactly " OPEN
    // /dev/ttyUSB0" whatever its time.
    EXPECT_EQ(wire.front().substr(wire.front().find(' ')), " OPEN /dev/ttyUSB0");
    unsigned long long last = 0;
    std::string sent, received;
    // Times must never go down. Bytes after '>' or '<' are appended with their leading space, so a
    // byte sequence split over several lines still reads as one string such as " 01 5E".
    for (std::size_t i = 0; i < wire.size(); ++i) {
        const std::string& line = wire[i];
        ASSERT_TRUE(std::regex_match(line, event)) << "line " << i + 1 << ": " << line;
        const unsigned long long ms = std::stoull(line.substr(0, line.find(' ')));
        EXPECT_GE(ms, last) << "line " << i + 1 << ": " << line;
        last = ms;
        const std::string rest = line.substr(line.find(' ') + 1);
        if (rest[0] == '>')
            sent += rest.substr(1);
        else if (rest[0] == '<')
            received += rest.substr(1);
    }
    // The identity request went out and the baton's identity reply came back.
    EXPECT_NE(sent.find(" 01 5E"), std::string::npos);
    EXPECT_NE(received.find(" 02 16 27 42 72 69 6E 30 30 34 32"), std::string::npos);
    // Somewhere in the log DTR must drop to 0 and a break must be raised.
    EXPECT_NE(std::find_if(wire.begin(), wire.end(),
                           [](const std::string& l) { return l.ends_with(" DTR 0"); }),
              wire.end());
    EXPECT_NE(std::find_if(wire.begin(), wire.end(),
                           [](const std::string& l) { return l.ends_with(" BREAK 1"); }),
              wire.end());
}

// One event a line, in time order, from the port's opening on: the wire log's own checks.
void ExpectWellFormedWireLog(const fs::path& file) {
    // Same timestamp and format rules as the test above, but without the OPEN check or the byte
    // collection. An ASSERT here returns from this function only, and the calling test goes on.
    const std::regex event("(0|[1-9][0-9]*) ((>|<) [0-9A-F]{2}( [0-9A-F]{2})*|DTR [01]|BREAK [01]|"
                           "OPEN [^ ].*|CLOSE)");
    const std::vector<std::string> wire = lines(slurp(file));
    ASSERT_FALSE(wire.empty()) << file;
    unsigned long long last = 0;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        ASSERT_TRUE(std::regex_match(wire[i], event)) << file << " line " << i + 1;
        const unsigned long long ms = std::stoull(wire[i].substr(0, wire[i].find(' ')));
        EXPECT_GE(ms, last) << file << " line " << i + 1;
        last = ms;
    }
}

TEST_F(CliUploadTest, FaultsOfTheBatonFileAndASavedBatonLetASecondRunFinishTheUpload) {
    // The demo baton with one fault; the first run leaves the baton as it was when the run
    // ended (--save-baton), the second uploads what is still on it.
    const DateTime today = SystemClock().now();
    const std::string baton = slurp(dir / "baton.txt");
    const std::multiset<std::string> expected =
        ExpectedRecords(LoadVirtualBatonFile(dir / "baton.txt"), today);
    // Each entry is appended as one more line to the demo baton file. The first run's exit code is
    // not checked, since a fault may make it fail.
    const char* faults[] = {
        "fault baton-off 0D 14", // during chip 0
        "fault baton-off 11 2",  // as chip 0 is cleared
        "fault wrong-check-byte 11 1", "fault drop-bytes 11 2", "fault no-answer 11 1",
        "fault refuse 11 2",           "fault no-answer 09 2",
    };
    for (const char* fault : faults) {
        TempWorkDir run;
        copyDemoWorkDir(run.path());
        run.writeBytes("faulty.txt", baton + fault + "\r\n");
        const auto first = runCli(run.path(), "upload --virtual-station faulty.txt --save-baton "
                                              "left.txt --wire-log first.log");
        // The second run reads left.txt and writes it back, so its result is what is left on the
        // baton after the retry.
        const auto second = runCli(run.path(), "upload --virtual-station left.txt --save-baton "
                                               "left.txt --wire-log second.log");
        ASSERT_EQ(second.code, 0) << fault << "\n" << second.err << second.out;
        if (SystemClock().now().day != today.day)
            GTEST_SKIP() << "the date changed during the run";
        std::multiset<std::string> stored;
        // Every file in these three Raw folders is read, with no extension filter, so a left-over
        // temporary file would show up as extra lines.
        for (const auto& site : {"Alpha", "Bravo", "common"})
            if (fs::exists(run / site / "Raw"))
                for (const auto& day : fs::directory_iterator(run / site / "Raw"))
                    for (const std::string& line : lines(slurp(day.path())))
                        stored.insert(line);
        EXPECT_EQ(stored, expected) << fault << "\n" << first.out << first.err;
        // After the retry no chip may still hold stored blocks; together with the equality above,
        // each clocking was filed once and none was left behind.
        for (const auto& [n, chip] : LoadVirtualBatonFile(run / "left.txt").chips)
            EXPECT_TRUE(chip.storedBlocks().empty()) << fault << ": chip " << n;
        ExpectWellFormedWireLog(run / "first.log");
        ExpectWellFormedWireLog(run / "second.log");
    }
}

TEST_F(CliUploadTest, EmptyBatonLeavesRawTxtAndTheDayFilesAlone) {
    // A baton with an identity and two chips but no blocks: the run must report no data, change
    // neither Raw.txt nor any day file, and open no report.
    dir.writeLines("empty.txt", {"identity Brin0043", "chip 2", "chip 0"});
    const std::string rawBefore = slurp(dir / "Raw.txt");
    const auto run = cli("upload --virtual-station empty.txt");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("No Data in Brinvale\n"), std::string::npos) << run.out;
    EXPECT_EQ(slurp(dir / "Raw.txt"), rawBefore);
    EXPECT_TRUE(dayFileLines().empty());
    EXPECT_EQ(run.err.find("open: "), std::string::npos) << run.err;
}

TEST_F(CliUploadTest, BadArgumentsAndFilesFailWithTheirExitCodes) {
    dir.writeLines("bad.txt", {"identity Brin0044", "chip 0", "not a block"});
    // Code 2 is for usage errors found in the arguments, and code 1 for files that cannot be read,
    // parsed or written. bad.txt fails on its third line, which is not a block.
    struct Row {
        const char* args;
        int code;
        const char* err; // a part of stderr
    } rows[] = {
        {"upload --real-time", 2, "usage error: --real-time needs --virtual-station"},
        {"upload --virtual-station baton.txt extra", 2, "usage error: unexpected argument extra"},
        {"upload --virtual-station", 2, "usage error: --virtual-station needs a value"},
        {"upload --virtual-station missing.txt", 1, "/missing.txt: cannot open"},
        {"upload --virtual-station bad.txt", 1, "line 3"},
        {"upload --virtual-station baton.txt --wire-log no/such/dir/wire.log", 1,
         "/no/such/dir/wire.log: cannot be written: No such file or directory"},
        {"upload --save-baton left.txt", 2, "usage error: --save-baton needs --virtual-station"},
    };
    for (const Row& r : rows) {
        const auto run = cli(r.args);
        EXPECT_EQ(run.code, r.code) << r.args << "\n" << run.err;
        EXPECT_NE(run.err.find(r.err), std::string::npos) << r.args << "\n" << run.err;
        // No failing run may leave any day file behind.
        EXPECT_TRUE(dayFileLines().empty()) << r.args;
    }
}

} // namespace
} // namespace veltrona
