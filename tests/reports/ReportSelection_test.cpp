/*
 * Tests how ReportBuilder builds a clocking list and the helpers it relies on. SelectLine decides
 * for one record whether it is copied, skipped or rejected, depending on its time and on whether
 * its day is the start, end or an in-between day of the range. DayFileName and PointFilterId turn
 * dates and selector entries into names. The ClockingListTest fixture builds a site through
 * ReportsWorld, replaces processing with recording hooks and runs CreateOpen. It then checks the
 * work file Raw.txt, the per-checkpoint scratch files, the prompts and the hook calls. Other
 * suites cover a second press during a run, refused request types and opening stored downloads
 * according to the PDF choice.
 */
#include "reports/ReportBuilder.h"
#include "reports/ReportSelection.h"
#include "tests/reports/ReportsWorld.h"

#include "platform/FileError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace veltrona;
using namespace veltrona::test;

namespace {

// One table row: a record line, the role its day plays in the range, and the verdict SelectLine
// must give for it.
struct LineCase {
    const char* name;
    std::string line;
    DayRole role;
    LineVerdict verdict;
};

// gtest calls this overload when it prints a parameter, so a failing row shows its name and the
// raw line instead of a byte dump.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name << " [" << c.line << "]";
}

class SelectLineTest : public ::testing::TestWithParam<LineCase> {};

// All rows share one range, so start-day rows are tested against 10:30 and end-day rows against
// 08:00. Between-day rows have no time bound.
TEST_P(SelectLineTest, TakesTheLinesInsideTheRange) {
    const auto& c = GetParam();
    // Start 10h30 on the start day, end 08h00 on the end day.
    EXPECT_EQ(SelectLine(c.line, c.role, TimeOfDay{10, 30}, TimeOfDay{8, 0}), c.verdict);
}

// The name generator turns each row's name into the test name, so every name must be unique and
// usable as an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectLineTest,
    ::testing::Values(
        LineCase{"StartMinuteBefore", rec("00A1B2", "110809", "1029"), DayRole::Start,
                 LineVerdict::Skip},
        LineCase{"StartMinuteItself", rec("00A1B2", "110809", "1030"), DayRole::Start,
                 LineVerdict::Copy},
        LineCase{"StartLaterHour", rec("00A1B2", "110809", "2359"), DayRole::Start,
                 LineVerdict::Copy},
        // "B5" is minute 35 with the unit-marker flag: taken; "95" is minute 15: too early.
        LineCase{"StartFlaggedMinuteAfter", rec("00A1B2", "110809", "10B5"), DayRole::Start,
                 LineVerdict::Copy},
        LineCase{"StartFlaggedMinuteBefore", rec("00A1B2", "110809", "1095"), DayRole::Start,
                 LineVerdict::Skip},
        LineCase{"EndMinuteItself", rec("00A1B2", "110811", "0800"), DayRole::End,
                 LineVerdict::Copy},
        LineCase{"EndMinuteAfter", rec("00A1B2", "110811", "0801"), DayRole::End,
                 LineVerdict::Skip},
        LineCase{"EndFlaggedMinute", rec("00A1B2", "110811", "0780"), DayRole::End,
                 LineVerdict::Copy},
        LineCase{"FlaggedHourOnStartDay", rec("00A1B2", "110809", "C530"), DayRole::Start,
                 LineVerdict::Error},
        LineCase{"HourOutOfRange", rec("00A1B2", "110811", "2400"), DayRole::End,
                 LineVerdict::Error},
        LineCase{"MinuteOutOfRange", rec("00A1B2", "110811", "0760"), DayRole::End,
                 LineVerdict::Error},
        LineCase{"TwentyOneCharacters", rec("00A1B2", "110809", "1130").substr(0, 21),
                 DayRole::Start, LineVerdict::Error},
        LineCase{"FlaggedHourBetween", rec("00A1B2", "110810", "C530"), DayRole::Between,
                 LineVerdict::Copy},
        LineCase{"ZeroRecordOnEndDay", ZeroRecord, DayRole::End, LineVerdict::Copy}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// The year is cut to two digits with a leading zero, so 2000-01-01 gives "00" + "01" + "01" =
// "000101", followed by the ".Txt" suffix.
TEST(DayFileNameTest, NamesTheDayByTwoDigitYearMonthAndDay) {
    EXPECT_EQ(DayFileName(date(2011, 8, 9)), "110809.Txt");
    EXPECT_EQ(DayFileName(date(2000, 1, 1)), "000101.Txt");
}

TEST(PointFilterIdTest, TakesTheIdOutOfTheSelectorEntry) {
    EXPECT_EQ(PointFilterId("(00A1B2) Main gate"), "00A1B2");
    EXPECT_EQ(PointFilterId(""), "000000");
}

// The clocking list over a site "Alpha" with checkpoints A, B, C, processing replaced by a hook
// that records the file it is given and the point filter it sees.
class ClockingListTest : public ::testing::Test {
protected:
    // The range runs from 10:30 on 9 Aug 2011 to 08:00 on 11 Aug 2011. The 9th is therefore the
    // start day, the 10th an in-between day and the 11th the end day. Tests change single fields
    // of this request before calling run.
    ClockingListTest() {
        w.site("Alpha", {{A, "Gate"}, {B, "Yard"}, {C, "Roof"}});
        request.site = "Alpha";
        request.type = ReportType::ClockingList;
        request.startDate = date(2011, 8, 9);
        request.endDate = date(2011, 8, 11);
        request.startTime = "10h30";
        request.endTime = "08h00";
        request.pdf = false;
        request.sortByCheckpoint = false;
    }

    // Each call goes through CreateOpen again, so a second run in one test sees the files the
    // first run left behind.
    ReportOutcome run() { return builder.CreateOpen(request); }

    static constexpr const char* A = "00A1B2";
    static constexpr const char* B = "00A1B3";
    static constexpr const char* C = "00A1B4";
    ReportsWorld w;
    std::vector<std::filesystem::path> processed;
    std::vector<bool> filterSeen;
    std::vector<bool> panel;
    // Members are initialised in declaration order, so w and the vectors exist before the hooks
    // capture them. The first hook records each file handed over for processing and whether
    // ws.pointFilter was set at that moment. The second records every panel on/off change, and the
    // third counts uploads processed on request.
    ReportBuilder builder{w.ws,
                          {[this](const std::filesystem::path& f) {
                               processed.push_back(f);
                               filterSeen.push_back(w.ws.pointFilter);
                           },
                           [this](bool on) { panel.push_back(on); },
                           [this] { ++uploadsProcessed; }}};
    ReportRequest request;
    int uploadsProcessed = 0;
};

// Traced through: on the 9th, 10:29 falls before 10:30 and is dropped, while 10:30 and 22:00 are
// kept. Both records on the 10th are kept. On the 11th, 08:00 is kept and 08:01 and 12:00 are
// dropped, which gives 5 records between the header and the "Done" trailer.
TEST_F(ClockingListTest, ThreeDaysFromTheStartTimeToTheEndTime) {
    w.dayFile("Alpha", "110809",
              {rec(A, "110809", "1029"), rec(B, "110809", "1030"), rec(C, "110809", "2200")});
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0000"), rec(B, "110810", "2359")});
    w.dayFile("Alpha", "110811",
              {rec(C, "110811", "0800"), rec(A, "110811", "0801"), rec(B, "110811", "1200")});

    EXPECT_EQ(run(), ReportOutcome::Completed);

    const std::vector<std::string> expected{"Id : From 10:30:00 09/08/2011 to 08:00:00 11/08/2011",
                                            rec(B, "110809", "1030"),
                                            rec(C, "110809", "2200"),
                                            rec(A, "110810", "0000"),
                                            rec(B, "110810", "2359"),
                                            rec(C, "110811", "0800"),
                                            "Done"};
    EXPECT_EQ(w.workFile(), expected);
    EXPECT_EQ(builder.recordCount(), 5);
    ASSERT_EQ(processed.size(), 1u);
    // The work file handed to processing is Raw.txt in the workspace directory itself.
    EXPECT_TRUE(std::filesystem::equivalent(processed[0], w.dir / "Raw.txt"));
    EXPECT_EQ(w.prompts.statusText, "Processing Data...");
    // The panel is switched on once and then reported off twice.
    EXPECT_EQ(panel, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(w.prompts.messages.empty());
}

// A Raw.txt without the "Done" trailer counts as an unprocessed upload. Before overwriting it,
// CreateOpen asks with messages 18 and 19 joined by "\r". The upload hook runs only when the
// answer is yes.
TEST_F(ClockingListTest, UnprocessedUploadIsOfferedForProcessingBeforeTheWorkFileReplacesIt) {
    struct Case {
        const char* name;
        std::vector<std::string> raw; // empty: no Raw.txt
        bool answer;
        bool asked;
        int processed;
    };
    const std::vector<Case> cases{
        {"no_raw_file", {}, true, false, 0},
        {"processed", {"Id : 1234ABCD", rec(A, "110809", "1100") + "2", "Done"}, true, false, 0},
        {"unprocessed_yes", {"Id : 1234ABCD", rec(A, "110809", "1100") + "2"}, true, true, 1},
        {"unprocessed_no", {"Id : 1234ABCD", rec(A, "110809", "1100") + "2"}, false, true, 0},
    };
    w.ws.messages.Set(18, "Not processed");
    w.ws.messages.Set(19, "Process it now?");
    w.dayFile("Alpha", "110809", {rec(B, "110809", "1030")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run leaves its own finished work file, which ends in "Done". It is removed so that
        // every case starts from only the Raw.txt it describes.
        std::filesystem::remove(w.dir / "Raw.txt");
        if (!c.raw.empty())
            w.dir.writeLines("Raw.txt", c.raw);
        w.prompts.confirmations.clear();
        w.prompts.confirmAnswers = {c.answer};
        uploadsProcessed = 0;
        run();
        EXPECT_EQ(w.prompts.confirmations,
                  c.asked ? std::vector<std::string>{"Not processed\rProcess it now?"}
                          : std::vector<std::string>{});
        EXPECT_EQ(uploadsProcessed, c.processed);
        EXPECT_EQ(w.workFile().back(), "Done");
    }
}

// When the start and end dates are the same, only the start time is applied. Here 07:00 is
// dropped, but 23:00 is kept even though it is after the 08h00 end time, so the file holds header,
// 2 records and trailer.
TEST_F(ClockingListTest, SameDayIsBoundedByTheStartTimeOnly) {
    request.endDate = request.startDate;
    request.endTime = "08h00";
    w.dayFile("Alpha", "110809",
              {rec(A, "110809", "0700"), rec(A, "110809", "1100"), rec(A, "110809", "2300")});

    run();

    EXPECT_EQ(builder.recordCount(), 2);
    const auto lines = w.workFile();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], rec(A, "110809", "1100"));
    EXPECT_EQ(lines[2], rec(A, "110809", "2300"));
}

// The start is moved to 10h15, so 10:14 is dropped. The flagged record is compared as minute 15
// and therefore kept, but it is written out with its flag.
TEST_F(ClockingListTest, FlaggedMinuteIsTestedWithoutItsFlagAndCopiedUnchanged) {
    request.endDate = request.startDate;
    request.startTime = "10h15";
    w.dayFile("Alpha", "110809", {rec(A, "110809", "1014"), rec(A, "110809", "1095")});

    run();

    EXPECT_EQ(w.workFile()[1], rec(A, "110809", "1095"));
    EXPECT_EQ(builder.recordCount(), 1);
}

// Within the between day every record is selected. The output then groups them in checkpoint-list
// order A, B, C, keeping arrival order inside each group. The record of the Id that is not in the
// list is counted but not written. The sorted header uses a different layout from the unsorted
// one.
TEST_F(ClockingListTest, SortsByCheckpointInListOrderKeepingArrivalOrder) {
    request.sortByCheckpoint = true;
    w.dayFile("Alpha", "110810",
              {rec(C, "110810", "0100"), rec(A, "110810", "0200"), rec(B, "110810", "0300"),
               rec(C, "110810", "0400"), rec(A, "110810", "0500"),
               rec("99FFFF", "110810", "0600")});

    run();

    // The sorted header has no spaces around "From" and "to", unlike the unsorted header.
    const std::vector<std::string> expected{"Ids: From10:30:00 09/08/2011to08:00:00 11/08/2011",
                                            rec(A, "110810", "0200"),
                                            rec(A, "110810", "0500"),
                                            rec(B, "110810", "0300"),
                                            rec(C, "110810", "0100"),
                                            rec(C, "110810", "0400"),
                                            "Done"};
    EXPECT_EQ(w.workFile(), expected);
    EXPECT_EQ(builder.recordCount(), 6); // the unlisted Id was selected, then dropped
    // Each checkpoint's records are left in its scratch file, the unlisted Id's too.
    EXPECT_EQ(w.dir.readLines("00A1B3.$$$"), (std::vector<std::string>{rec(B, "110810", "0300")}));
    EXPECT_EQ(w.dir.readLines("99FFFF.$$$").size(), 1u);
}

// The second run rewrites every scratch file, so A's file holds only the newest record and B's
// file is left empty rather than keeping older content.
TEST_F(ClockingListTest, ScratchFilesHoldOnlyTheLatestRunsRecords) {
    request.sortByCheckpoint = true;
    w.dayFile("Alpha", "110810",
              {rec(A, "110810", "0100"), rec(A, "110810", "0200"), rec(A, "110810", "0300")});
    run();
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0400")});
    run();

    EXPECT_EQ(w.dir.readLines("00A1B2.$$$"), std::vector<std::string>{rec(A, "110810", "0400")});
    EXPECT_EQ(w.dir.readBytes("00A1B3.$$$"), "");
}

// The list is reset so that A appears twice. A's record still appears once, giving header + 2
// records + trailer = 4 lines.
TEST_F(ClockingListTest, CheckpointListedTwiceListsItsRecordsOnce) {
    w.site("Alpha", {{A, "Gate"}, {B, "Yard"}, {A, "Gate again"}});
    request.sortByCheckpoint = true;
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0100"), rec(B, "110810", "0200")});

    run();

    EXPECT_EQ(w.workFile().size(), 4u);
}

// Only A's record passes the filter. The header takes the "Ids: " form even though sorting is off.
// The processing hook saw the workspace's point filter switched on.
TEST_F(ClockingListTest, PointFilterKeepsTheChosenCheckpointOnly) {
    request.pointFilter = true;
    request.pointSelector = PointSelectorEntry(A, "Gate");
    w.dayFile("Alpha", "110810",
              {rec(B, "110810", "0100"), rec(A, "110810", "0200"), rec(C, "110810", "0300")});

    run();

    const auto lines = w.workFile();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 5), "Ids: ");
    EXPECT_EQ(lines[1], rec(A, "110810", "0200"));
    EXPECT_EQ(filterSeen, std::vector<bool>{true});
}

// A line too short to be a record is written as ZeroRecord and counted. With sorting on, that
// record belongs to no listed checkpoint and is dropped, although the count stays 2.
TEST_F(ClockingListTest, ShortLineBecomesAZeroRecordThatSortingDrops) {
    w.dayFile("Alpha", "110810", {"12345", rec(A, "110810", "0200")});

    run();
    EXPECT_EQ(w.workFile()[1], ZeroRecord);
    EXPECT_EQ(builder.recordCount(), 2);

    request.sortByCheckpoint = true;
    run();
    // The header is taken from the file itself, so only the records and trailer are pinned here.
    EXPECT_EQ(w.workFile(),
              (std::vector<std::string>{w.workFile()[0], rec(A, "110810", "0200"), "Done"}));
    EXPECT_EQ(builder.recordCount(), 2);
}

// With no day files the work file still gets a header and "Done", processing is not called, and
// the "No data" message repeats the requested range.
TEST_F(ClockingListTest, NoDayFilesShowsTheRangeAndProcessesNothing) {
    EXPECT_EQ(run(), ReportOutcome::NoData);

    EXPECT_EQ(w.workFile().size(), 2u);
    EXPECT_EQ(w.workFile()[1], "Done");
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(w.prompts.messages, std::vector<std::string>{"No data\n\rFrom 10:30:00 09/08/2011 to "
                                                           "08:00:00 11/08/2011"});
}

// Without the site's Raw directory the outcome is the same NoData.
TEST_F(ClockingListTest, MissingRawDirectoryIsNoData) {
    std::filesystem::remove_all(w.dir / "Alpha/Raw");
    EXPECT_EQ(run(), ReportOutcome::NoData);
}

// A day file whose extension is in upper case is still found.
TEST_F(ClockingListTest, DayFileNamesMatchWithoutRegardToCase) {
    w.dir.writeLines("Alpha/Raw/110810.TXT", {rec(A, "110810", "0200")});
    run();
    EXPECT_EQ(builder.recordCount(), 1);
}

// The flagged hour on the start day and the bad time on the end day are each rejected with "Bad
// line" and not counted. Only 11:30 remains.
TEST_F(ClockingListTest, BadLineOnABoundedDayShowsItsMessageAndIsLeftOut) {
    w.dayFile("Alpha", "110809", {rec(A, "110809", "C530"), rec(A, "110809", "1130")});
    w.dayFile("Alpha", "110811", {rec(A, "110811", "4A00")});

    run();

    EXPECT_EQ(w.prompts.messages, (std::vector<std::string>{"Bad line", "Bad line"}));
    EXPECT_EQ(builder.recordCount(), 1);
}

// The missing checkpoint list surfaces as a FileError from sorting. Even then the builder stops
// running, the panel is switched off last, and nothing is handed to processing.
TEST_F(ClockingListTest, MissingCheckpointListStopsTheSortingWithAFileError) {
    std::filesystem::remove(w.dir / "Alpha/checkpt.lst");
    request.sortByCheckpoint = true;
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0200")});

    EXPECT_THROW(run(), FileError);
    EXPECT_FALSE(builder.running());
    EXPECT_EQ(panel.back(), false);
    EXPECT_TRUE(processed.empty());
}

// The start time is checked before the work file is touched, so the two-line Raw.txt written above
// is still there after the throw.
TEST_F(ClockingListTest, InvalidTimeTextLeavesTheWorkFileAlone) {
    w.dir.writeLines("Raw.txt", {"Id : 1234ABCD", rec(A, "110810", "0200")});
    request.startTime = "25h00";

    EXPECT_THROW(run(), ReportTimeError);
    EXPECT_EQ(w.workFile().size(), 2u);
}

// With PDF off the old Report.pdf is deleted. With PDF on it is not deleted, and the run sets the
// workspace's secureReports setting.
TEST_F(ClockingListTest, PdfOffRemovesTheOldReportPdf) {
    w.dir.writeLines("Report.pdf", {"old"});
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0200")});
    run();
    EXPECT_FALSE(std::filesystem::exists(w.dir / "Report.pdf"));

    request.pdf = true;
    w.dir.writeLines("Report.pdf", {"old"});
    run();
    EXPECT_TRUE(std::filesystem::exists(w.dir / "Report.pdf"));
    EXPECT_TRUE(w.ws.settings.secureReports);
}

// The locked old PDF is detected before Raw.txt is written, so the run ends with its message, no
// work file and no processing.
TEST_F(ClockingListTest, OldReportPdfThatCannotBeRemovedStopsEverything) {
    // A non-empty directory of that name cannot be removed as a file.
    w.dir.writeLines("Report.pdf/inside.txt", {"x"});
    w.dayFile("Alpha", "110810", {rec(A, "110810", "0200")});

    EXPECT_EQ(run(), ReportOutcome::OldReportLocked);

    EXPECT_EQ(w.prompts.messages, std::vector<std::string>{"Cannot delete Report.pdf"});
    EXPECT_FALSE(std::filesystem::exists(w.dir / "Raw.txt"));
    EXPECT_TRUE(processed.empty());
}

// Prompts that press Create/Open again while the first run processes events.
struct PressingAgain : RecordingPrompts {
    std::function<void()> press;
    void processEvents() override {
        RecordingPrompts::processEvents();
        if (press) {
            // The callback is moved out and cleared before it is called, so event processing
            // inside the nested CreateOpen does not press a third time.
            auto p = std::move(press);
            press = nullptr;
            p();
        }
    }
};

// The nested CreateOpen is refused while the outer one is still running. Processing runs only for
// the outer call, and afterwards the builder reports it is no longer running.
TEST(CreateOpenTest, SecondPressWhileRunningIsRefused) {
    ReportsWorld w;
    PressingAgain prompts;
    // The workspace is built by hand so that it uses PressingAgain as its prompts. Messages are
    // copied from the world's own workspace.
    Workspace ws{WorkspaceServices{w.clock, w.locale, prompts, w.shell, w.trace, w.pdf},
                 w.dir.path(), w.captions, w.batonNames, w.table};
    ws.messages = w.ws.messages;
    w.site("Alpha", {{"00A1B2", "Gate"}});
    w.dayFile("Alpha", "110809", {rec("00A1B2", "110809", "1200")});
    int processedRuns = 0;
    ReportBuilder builder(ws, {[&](const std::filesystem::path&) { ++processedRuns; }, {}, {}});
    ReportRequest request;
    request.site = "Alpha";
    request.type = ReportType::ClockingList;
    request.startDate = request.endDate = date(2011, 8, 9);
    request.startTime = "00h00";
    ReportRequest second = request;
    ReportOutcome inner = ReportOutcome::Completed;
    prompts.press = [&] { inner = builder.CreateOpen(second); };

    EXPECT_EQ(builder.CreateOpen(request), ReportOutcome::Completed);
    EXPECT_EQ(inner, ReportOutcome::Refused);
    EXPECT_EQ(processedRuns, 1);
    EXPECT_FALSE(builder.running());
}

// An Exceptions request sent through CreateOpen is refused before any work file is written or
// processing is called.
TEST(CreateOpenTest, AnExceptionRequestIsRefusedNotMadeIntoAClockingList) {
    ReportsWorld w;
    w.site("Alpha", {{"00A1B2", "Gate"}});
    w.dayFile("Alpha", "110809", {rec("00A1B2", "110809", "1200")});
    int processedRuns = 0;
    ReportBuilder builder(w.ws, {[&](const std::filesystem::path&) { ++processedRuns; }, {}, {}});
    ReportRequest request;
    request.site = "Alpha";
    request.type = ReportType::Exceptions;
    request.startDate = request.endDate = date(2011, 8, 9);

    EXPECT_EQ(builder.CreateOpen(request), ReportOutcome::Refused);
    EXPECT_EQ(processedRuns, 0);
    EXPECT_FALSE(std::filesystem::exists(w.dir / "Raw.txt"));
}

// The site holds both a .txt and a .pdf for 08091405. The three selected rows are a misnamed file,
// a report with both files, and a report with no files at all.
class ByDownloadTest : public ::testing::Test {
protected:
    ByDownloadTest() {
        w.site("Alpha", {{"00A1B2", "Gate"}});
        w.dir.writeLines("Alpha/08091405.txt", {"text"});
        w.dir.writeLines("Alpha/08091405.pdf", {"pdf"});
        request.site = "Alpha";
        request.type = ReportType::ByDownload;
        request.selectedDownloads = {{"", "", "notes.txt"},
                                     {"2011/08/09", "14:05", "08091405.pdf"},
                                     {"2011/08/10", "09:00", "08100900.pdf"}};
    }
    ReportsWorld w;
    // Built with no hooks, since the by-download path here only opens files.
    ReportBuilder builder{w.ws};
    ReportRequest request;
};

// With PDF on, the .pdf is opened even though the .txt exists. The handled rows are cleared from
// the request, and no Raw.txt is written.
TEST_F(ByDownloadTest, PdfOnOpensThePdfEvenWhenTheTextExists) {
    request.pdf = true;
    EXPECT_EQ(builder.CreateOpen(request), ReportOutcome::DownloadsOpened);

    // The misnamed file's row is passed over; a missing report is handed to the viewer as is.
    const std::vector<std::filesystem::path> expected{w.dir / "Alpha/08091405.pdf",
                                                      w.dir / "Alpha/08100900.pdf"};
    EXPECT_EQ(w.shell.opened, expected);
    EXPECT_TRUE(request.selectedDownloads.empty());
    EXPECT_FALSE(std::filesystem::exists(w.dir / "Raw.txt"));
}

// With PDF off, the existing .txt is opened. The report with no files still gets its .pdf path
// handed to the viewer.
TEST_F(ByDownloadTest, PdfOffOpensTheTextWhenItExists) {
    request.pdf = false;
    builder.CreateOpen(request);

    const std::vector<std::filesystem::path> expected{w.dir / "Alpha/08091405.txt",
                                                      w.dir / "Alpha/08100900.pdf"};
    EXPECT_EQ(w.shell.opened, expected);
}

} // namespace
