/*
 * Tests CreateExceptionReport against reviewed copies of its output. The fixture writes Alpha's
 * checkpoint list with round and rest times and start/finish times per weekday, plus day files for
 * Tuesday 6 to Thursday 8 January 2026. Each test then builds an ExceptionRequest for a site and
 * date range. The checks cover the Exceptions.txt, .csv and optional .pdf files, the returned
 * outcome, file list and messages, the viewer calls, and a stale PDF left from an earlier run. A
 * table of bad requests checks that each refusal shows its message and leaves the output files as
 * they were.
 */
#include "reports/ExceptionReport.h"

#include "platform/TextFile.h"
#include "tests/reports/ReportsWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace veltrona;
using namespace veltrona::test;
namespace fs = std::filesystem;

namespace {

// The reviewed copies are read from the source tree named by VELTRONA_SOURCE_DIR, not from the
// build directory.
const fs::path golden = fs::path(VELTRONA_SOURCE_DIR) / "tests" / "reports" / "golden";

std::string goldenBytes(const std::string& name) {
    return textfile::readAll(golden / name);
}

// Site Alpha: three points, round 45 + rest 15 minutes, no number of batons (counts as 1), a night
// shift on Monday, a day shift on Tuesday, a 24-hour shift from Wednesday 10:00, an unreadable
// Sunday start beside a readable finish.
class ExceptionReportTest : public ::testing::Test {
protected:
    ExceptionReportTest() {
        // The default message texts are loaded so that refusal messages carry readable text.
        w.ws.messages.SetDefaultMessages(w.trace);
        w.ws.settings.reportHeader = "Demo";
        w.ws.settings.aboutWeb = "www.example.test";
        // "Empty" is a known site whose checkpoint list has no points.
        w.ws.sites = {"Alpha", "Empty"};
        w.dir.writeLines("Alpha/checkpt.lst", {"//Checkpoint list for Alpha",
                                               "",
                                               "00A1B2 # Gate",
                                               "00A1B3 = Yard",
                                               "00A1B4 = Door, north",
                                               "",
                                               "Round Time  = 045",
                                               "Rest Time   = 015",
                                               "Num Batons  = ",
                                               "FP Type     = 0",
                                               "ST Mon      = 22h00",
                                               "FT Mon      = 06h00",
                                               "ST Tue      = 08h00",
                                               "FT Tue      = 12h00",
                                               "ST Wed      = 10h00",
                                               "FT Wed      = 10h00",
                                               "ST Thu      =   h  ",
                                               "FT Thu      =   h  ",
                                               "ST Fri      = 24h00",
                                               "FT Fri      = 06h00",
                                               "ST Sat      =   h  ",
                                               "FT Sat      =   h  ",
                                               "ST Sun      = 7h00",
                                               "FT Sun      = 15h00",
                                               "",
                                               "//End of File"});
        // Tuesday: 06:00 ends Monday's shift and is before Tuesday's; another site's point, a
        // corrupt record and a unit marker are not Alpha's clockings.
        w.dayFile("Alpha", "260106",
                  {rec("00A1B2", "260106", "0600"), rec("00FFFF", "260106", "0700"),
                   rec("00A1B2", "260106", "0830"), rec("00A1B3", "260106", "0840"),
                   rec("00A1B4", "260106", "0900") + "Z", rec("00A1B2", "260106", "0930"),
                   rec("00A1B3", "260106", "0940"),
                   "000000000012260106"
                   "1085",
                   rec("00A1B2", "260106", "1030"), rec("00A1B2", "260106", "1130"),
                   rec("00A1B3", "260106", "1140")});
        // Wednesday's 10:00 records fall at the start of its 24-hour shift.
        w.dayFile("Alpha", "260107",
                  {rec("00A1B2", "260107", "1000"), rec("00A1B3", "260107", "1000")});
        // The day after the range: its morning still belongs to Wednesday's shift.
        w.dayFile("Alpha", "260108", {rec("00A1B2", "260108", "0959")});
        // The Empty site is created with no checkpoints for the refusal cases.
        w.site("Empty", {});
    }

    ExceptionRequest request(const std::string& site, const DateTime& from, const DateTime& to,
                             bool pdf) const {
        return ExceptionRequest{site, from, to, pdf};
    }

    ReportsWorld w;
};

// The site name is matched without regard to case. The run finds 7 exceptions and returns the text
// and CSV files in that order, both byte-identical to the reviewed copies.
TEST_F(ExceptionReportTest, TextAndCsvMatchTheReviewedCopies) {
    const auto result =
        CreateExceptionReport(w.ws, request("alpha", date(2026, 1, 5), date(2026, 1, 7), false));

    ASSERT_EQ(result.outcome, ExceptionOutcome::Completed);
    EXPECT_EQ(result.exceptionCount, 7u);
    EXPECT_EQ(w.dir.readBytes("Exceptions.txt"), goldenBytes("Exceptions.txt"));
    EXPECT_EQ(w.dir.readBytes("Exceptions.csv"), goldenBytes("Exceptions.csv"));
    EXPECT_EQ(result.files,
              (std::vector<fs::path>{w.dir / "Exceptions.txt", w.dir / "Exceptions.csv"}));
    EXPECT_TRUE(result.messages.empty());
    EXPECT_TRUE(w.prompts.messages.empty());
    // PDF off: the text report is opened, and no PDF is made.
    EXPECT_EQ(w.shell.opened, std::vector<fs::path>{w.dir / "Exceptions.txt"});
    EXPECT_EQ(w.recording->documentsCreated, 0);
}

// With PDF on, the PDF is the third file returned, it is saved through the recording PDF writer,
// and it is the only file opened.
TEST_F(ExceptionReportTest, PdfOnWritesAndOpensThePdf) {
    const auto result =
        CreateExceptionReport(w.ws, request("Alpha", date(2026, 1, 5), date(2026, 1, 7), true));

    ASSERT_EQ(result.outcome, ExceptionOutcome::Completed);
    ASSERT_EQ(result.files.size(), 3u);
    EXPECT_EQ(result.files[2], w.dir / "Exceptions.pdf");
    EXPECT_TRUE(fs::exists(w.dir / "Exceptions.pdf"));
    EXPECT_EQ(w.recording->savedFiles,
              std::vector<std::string>{(w.dir / "Exceptions.pdf").string()});
    EXPECT_EQ(w.shell.opened, std::vector<fs::path>{w.dir / "Exceptions.pdf"});

    // A later run without the PDF does not leave the old one beside the new reports.
    CreateExceptionReport(w.ws, request("Alpha", date(2026, 1, 5), date(2026, 1, 5), false));
    EXPECT_FALSE(fs::exists(w.dir / "Exceptions.pdf"));
}

TEST_F(ExceptionReportTest, NoExceptionsFound) {
    // Thursday has no shift.
    CreateExceptionReport(w.ws, request("Alpha", date(2026, 1, 8), date(2026, 1, 8), false));
    const auto lines = w.dir.readLines("Exceptions.txt");
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[18], " Date      Time   Type           Interval  Point");
    EXPECT_EQ(lines[19], "      !!!! No Exceptions Found !!!!");
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "Legend");
    // With nothing found, the CSV holds only its column header.
    EXPECT_EQ(w.dir.readLines("Exceptions.csv"),
              std::vector<std::string>{"Date,Time,Type,Interval,Code,Point"});
}

// One bad request, with the outcome and the single message it must produce.
struct RefusalCase {
    const char* name;
    std::string site;
    DateTime from, to;
    ExceptionOutcome outcome;
    std::string message;
};

// Every case asks for a PDF, yet the old text report survives byte for byte and no CSV, PDF,
// viewer call or document is created.
TEST_F(ExceptionReportTest, BadRequestsShowAMessageAndWriteNothing) {
    w.dir.writeBytes("Exceptions.txt", "old report\r\n");
    const RefusalCase cases[] = {
        {"unknown site", "Nowhere", date(2026, 1, 5), date(2026, 1, 5),
         ExceptionOutcome::UnknownSite, "There is no site named \"Nowhere\""},
        {"end before start", "Alpha", date(2026, 1, 5), date(2026, 1, 4),
         ExceptionOutcome::EndBeforeStart,
         "The range ends (2026/01/04) before it starts "
         "(2026/01/05)"},
        {"367 days", "Alpha", date(2024, 1, 1), date(2025, 1, 1), ExceptionOutcome::RangeTooLong,
         "The range 2024/01/01 to 2025/01/01 is longer than 366 days"},
        {"no checkpoints", "Empty", date(2026, 1, 5), date(2026, 1, 5),
         ExceptionOutcome::NoCheckpoints, "There are no checkpoints in the site \"Empty\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.prompts.messages.clear();
        const auto result = CreateExceptionReport(w.ws, request(c.site, c.from, c.to, true));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(w.prompts.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(result.files.empty());
    }
    EXPECT_EQ(w.dir.readBytes("Exceptions.txt"), "old report\r\n");
    EXPECT_FALSE(fs::exists(w.dir / "Exceptions.csv"));
    EXPECT_FALSE(fs::exists(w.dir / "Exceptions.pdf"));
    EXPECT_TRUE(w.shell.opened.empty());
    EXPECT_EQ(w.recording->documentsCreated, 0);

    // A whole leap year is not too long.
    const auto leapYear =
        CreateExceptionReport(w.ws, request("Alpha", date(2024, 1, 1), date(2024, 12, 31), false));
    // 1 Jan to 31 Dec 2024 covers 366 days, which is accepted, while the range one day longer in
    // the table (367 days) is refused.
    EXPECT_EQ(leapYear.outcome, ExceptionOutcome::Completed);
}

} // namespace
