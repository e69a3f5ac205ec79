/*
 * Runs veltrona-cli's report commands as a separate program in a fresh copy of the demo working
 * directory, after each fixture has stored the sample upload. Each test checks the exit code, the
 * "open:" and "message:" lines on stderr, and the files written. PDF content is read back with the
 * pdftotext tool, so tests that need it skip when it is not installed. Exit code 2 marks a usage
 * error, which the last test expects for every rejected argument set.
 */
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

using veltrona::test::TempWorkDir;
namespace fs = std::filesystem;
using veltrona::test::CliRun;
using veltrona::test::copyDemoWorkDir;
using veltrona::test::runCli;
using veltrona::test::shellQuoted;
using veltrona::test::slurp;

namespace {

// The shell's command -v exits 0 only when pdftotext is found on PATH; std::system returns that
// status, so anything else counts as absent.
bool havePdftotext() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The demo working directory with the language file beside it and its sample upload stored, so
// the sites have day files (clockings of 10 and 11 December 2026, 22:00 to 03:30).
class CliReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        copyDemoWorkDir(dir.path());
        // A fatal failure in SetUp stops gtest from running the test body, so no report test runs
        // without stored day files.
        ASSERT_EQ(cli("store Raw.txt").code, 0);
    }

    CliRun cli(const std::string& args) const { return runCli(dir.path(), args); }

    // Converts Report.pdf with -layout, which keeps text positions, into a side file and returns
    // that file's text; a failing conversion records a non-fatal failure, and the text is still
    // read.
    std::string pdfText() const {
        const fs::path txt = dir / "Report.txt.check";
        const std::string command = "pdftotext -layout " +
                                    shellQuoted((dir / "Report.pdf").string()) + " " +
                                    shellQuoted(txt.string());
        EXPECT_EQ(std::system(command.c_str()), 0);
        return slurp(txt);
    }

    TempWorkDir dir;
};

TEST_F(CliReportsTest, OverviewDrawsTheNightShiftAsAReadablePdf) {
    if (!havePdftotext())
        GTEST_SKIP() << "pdftotext not installed";
    // Removing the old PDF means only a newly written Report.pdf can pass the checks below.
    fs::remove(dir / "Report.pdf");

    // The night shift runs from 22:00 on the 10th past midnight into the 11th, so 22:02 and 03:02
    // prove that both days' clockings appear.
    const CliRun r = cli("overview --site Alpha --from 2026-12-10 --to 2026-12-11 --night");

    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("open: " + (dir / "Report.pdf").string()), std::string::npos) << r.err;
    const std::string text = pdfText();
    EXPECT_NE(text.find("Overview Report"), std::string::npos) << text;
    EXPECT_NE(text.find("Alpha reception"), std::string::npos) << text;
    EXPECT_NE(text.find("22:02"), std::string::npos) << text;
    EXPECT_NE(text.find("03:02"), std::string::npos) << text;
}

TEST_F(CliReportsTest, ClockingListWritesTheCombinedReports) {
    if (!havePdftotext())
        GTEST_SKIP() << "pdftotext not installed";

    // With --point 00A1B3, Processed.txt must name the loading bay and not the reception, so the
    // filter keeps one checkpoint only.
    const CliRun r = cli("clocking-list --site Alpha --from '2026-12-10 12:00' --to '2026-12-11 "
                         "12:00' --sort --point 00A1B3 --pdf");

    EXPECT_EQ(r.code, 0) << r.err;
    const std::string processed = slurp(dir / "Processed.txt");
    EXPECT_NE(processed.find("Alpha loading bay"), std::string::npos) << processed;
    EXPECT_EQ(processed.find("Alpha reception"), std::string::npos) << processed;
    EXPECT_NE(pdfText().find("Alpha loading bay"), std::string::npos);
}

TEST_F(CliReportsTest, EmptyRangeShowsTheNoDataMessage) {
    // 2025 is before any stored clocking, so the command reports through a message line, still
    // exits 0, and writes no Processed.txt.
    const CliRun r = cli("clocking-list --site Alpha --from '2025-01-01 12:00' --to '2025-01-02 "
                         "12:00' --no-pdf");

    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("message: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "Processed.txt"));
}

TEST_F(CliReportsTest, StoredReportsListsTheDownloadJustStored) {
    const CliRun r = cli("stored-reports --site Alpha --pdf");

    EXPECT_EQ(r.code, 0) << r.err;
    // The whole stdout must be exactly one date, a tab and a time, so the single stored download
    // gives exactly one line.
    EXPECT_TRUE(
        std::regex_match(r.out, std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2}\t[0-9]{2}:[0-9]{2}\n")))
        << r.out;
}

TEST_F(CliReportsTest, WrongArgumentsAreUsageErrors) {
    // Unknown site, non-ISO date, hour 25, unlisted point and a missing --site must each end with
    // code 2.
    for (const char* args :
         {"overview --site Nowhere --from 2026-12-10 --to 2026-12-11",
          "overview --site Alpha --from 10/12/2026 --to 2026-12-11",
          "clocking-list --site Alpha --from '2026-12-10 25:00' --to '2026-12-11 12:00'",
          "clocking-list --site Alpha --from '2026-12-10 12:00' --to '2026-12-11 12:00' --point "
          "FFFFFF",
          "stored-reports"})
        EXPECT_EQ(cli(args).code, 2) << args;
}

} // namespace
