/*
 * Tests the checkpoint list file of a site, which holds a header line, a blank line, one "ID c
 * Name" line per checkpoint, a blank line, the settings lines and an end line. Each test writes
 * the file with the TempWorkDir helper and reads it back through the loader, the single readers,
 * the section-cut check or the inserter. Together the tests fix the layout that saving produces
 * and how reading pads, cuts or defaults damaged values. They also cover how inserting keeps the
 * existing lines and the spelling of the file name.
 */
#include "platform/FileError.h"
#include "sites/CheckpointList.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace veltrona;

namespace {

// Builds a well-formed list: header, blank, the checkpoint lines, blank, the settings lines,
// blank, end line. With no checkpoints and no settings it gives 6 lines.
std::vector<std::string> listOf(const std::vector<std::string>& checkpoints,
                                const std::vector<std::string>& settings) {
    std::vector<std::string> lines{"//Checkpoint list for A", ""};
    lines.insert(lines.end(), checkpoints.begin(), checkpoints.end());
    lines.emplace_back();
    lines.insert(lines.end(), settings.begin(), settings.end());
    lines.emplace_back();
    lines.emplace_back("//End of File");
    return lines;
}

// Each test gets a fresh working directory that already holds site "A" with its "Raw"
// subdirectory.
class CheckpointListTest : public ::testing::Test {
protected:
    CheckpointListTest() { fs::create_directories(dir / "A/Raw"); }
    test::TempWorkDir dir;
};

// The skeleton has one blank line where the checkpoints go, so the settings readers reach the
// second blank line, the end line and then the end of the file, and every value defaults to zero.
TEST_F(CheckpointListTest, SkeletonReadsAsEmptyListWithZeroSettings) {
    dir.writeLines("A/checkpt.lst", {"//Checkpoint list for Veltrona", "", "", "//End of file"});
    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_TRUE(data.checkpoints.empty());
    EXPECT_EQ(data.patrolSeparator, 0);
    ASSERT_TRUE(data.settings);
    EXPECT_EQ(data.settings->roundTime, "000");
    EXPECT_EQ(data.settings->restTime, "000");
    EXPECT_EQ(data.settings->numBatons, "0");
    EXPECT_EQ(data.settings->failedPatrolType, 0);
    for (const auto& t : data.settings->times)
        EXPECT_EQ(t, "00h00");
}

// A site without a list gets a skeleton written, with the site name in the header and CRLF line
// ends, but the result carries no settings.
TEST_F(CheckpointListTest, MissingFileGetsTheEditorSkeletonAndNoSettings) {
    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_FALSE(data.settings);
    EXPECT_EQ(dir.readBytes("A/checkpt.lst"),
              "//Checkpoint list for A\r\n\r\n\r\n//End of File\r\n");
}

// Day 6 is the last of the seven days, so its finish time is the "FT Sun" line.
TEST_F(CheckpointListTest, SaveAndLoadRoundTrip) {
    SiteSettings s;
    s.roundTime = "30";
    s.restTime = "010";
    s.numBatons = "2";
    s.failedPatrolType = 2;
    for (int d = 0; d < 7; ++d) {
        s.startTime(d) = "06h00";
        s.finishTime(d) = "18h30";
    }
    s.finishTime(6) = "  h  ";
    const std::vector<Checkpoint> cps{{"123ABC", '=', "Main gate"},
                                      {"000000", '=', "------ Baton Uploaded ------"},
                                      {"0FA501", '#', "Back door \xe9"}};
    SaveCheckpointList(dir.path(), "A", cps, s);

    const auto lines = dir.readLines("A/checkpt.lst");
    // 26 lines are the header, a blank, 3 checkpoints, a blank, 4 setting lines, 14 time lines, a
    // blank and the end line.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "//Checkpoint list for A");
    EXPECT_EQ(lines[2], "123ABC = Main gate");
    EXPECT_EQ(lines[6], "Round Time  = 30");
    EXPECT_EQ(lines[8], "Num Batons  = 2");
    EXPECT_EQ(lines[9], "FP Type     = 2");
    EXPECT_EQ(lines[23], "FT Sun      =   h  ");
    EXPECT_EQ(lines[25], "//End of File");

    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_EQ(data.checkpoints, cps);
    // The separator is the 1-based position of the last '#' checkpoint, here the third.
    EXPECT_EQ(data.patrolSeparator, 3);
    ASSERT_TRUE(data.settings);
    SiteSettings expected = s;
    // The three-character round time is written as given and padded to "030" when read back.
    expected.roundTime = "030";
    // An unfilled time comes back unfilled, not as midnight.
    EXPECT_EQ(*data.settings, expected);
    EXPECT_FALSE(data.sectionCut);
}

TEST_F(CheckpointListTest, LastHashMarkIsTheSeparatorAndShortValuesArePadded) {
    dir.writeLines("A/checkpt.lst",
                   listOf({"111111 # One", "222222 = Two", "333333 # Three"},
                          {"Round Time  = 5", "Rest Time   = 15 x", "Num Batons  = 34",
                           "FP Type     = 1", "ST Mon      = 6h00"}));
    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_EQ(data.patrolSeparator, 3);
    ASSERT_TRUE(data.settings);
    EXPECT_EQ(data.settings->roundTime, "005");
    EXPECT_EQ(data.settings->restTime, "015"); // a space ends the value
    EXPECT_EQ(data.settings->numBatons, "3");
    EXPECT_EQ(data.settings->failedPatrolType, 1);
    EXPECT_EQ(data.settings->startTime(0), "06h00");
    EXPECT_EQ(data.settings->finishTime(0),
              "00h00"); // the empty line, the end line, then past the end
    EXPECT_EQ(data.settings->finishTime(6), "00h00");
}

// "222222 = " has 9 characters and no name, so the checkpoint readers stop there and only "111111
// = One" is kept, even though another checkpoint line follows.
TEST_F(CheckpointListTest, NineCharacterLineEndsTheSection) {
    // A checkpoint with an empty name: the readers stop there, the following lines are settings.
    dir.writeLines("A/checkpt.lst",
                   {"h", "", "111111 = One", "222222 = ", "Round Time  = 015", "333333 = Three"});
    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_EQ(data.checkpoints, (std::vector<Checkpoint>{{"111111", '=', "One"}}));
    EXPECT_EQ(data.settings->roundTime, "015");
    EXPECT_EQ(ReadCheckpoints(dir.path(), "A").size(), 1u);
}

// A cut is a nameless checkpoint line inside the section. An empty line or some other text ends
// the section without a cut.
TEST_F(CheckpointListTest, NamelessCheckpointLineIsReportedAsACut) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        bool cut;
    } rows[] = {
        {"nameless line in the middle",
         {"h", "", "111111 = One", "222222 = ", "333333 = Three"},
         true},
        {"nameless line first", {"h", "", "222222 # ", "333333 = Three"}, true},
        {"blank trimmed off", {"h", "", "111111 = One", "222222 ="}, true},
        {"ends at the empty line", listOf({"111111 = One"}, {"Round Time  = 015"}), false},
        {"older file, other text", {"h", "", "111111 = One", "notes"}, false},
        {"skeleton", {"h", "", "", "//End of file"}, false},
    };
    // Every row is checked both from the lines in memory and through the loader, so the two ways
    // of deciding a cut must agree.
    for (const Row& r : rows) {
        dir.writeLines("A/checkpt.lst", r.lines);
        EXPECT_EQ(CheckpointSectionCut(r.lines), r.cut) << r.name;
        EXPECT_EQ(LoadCheckpointList(dir.path(), "A").sectionCut, r.cut) << r.name;
    }
    // Emptiness is decided from the file: a cut first line hides checkpoints, it is not empty.
    dir.writeLines("A/checkpt.lst", {"h", "", "222222 = ", "333333 = Three"});
    EXPECT_TRUE(SiteHasCheckpoints(dir.path(), "A"));
    dir.writeLines("A/checkpt.lst", {"h", "", "", "//End of file"});
    EXPECT_FALSE(SiteHasCheckpoints(dir.path(), "A"));
    fs::remove(dir / "A/checkpt.lst");
    EXPECT_FALSE(SiteHasCheckpoints(dir.path(), "A"));
}

// "  h  " is kept as an unfilled time, and the bare "h" reads back the same way. Mon and Tue fill
// time slots 0 and 1, and the next read lands on the blank line, which gives the default.
TEST_F(CheckpointListTest, UnfilledAndFilledTimesReadBack) {
    dir.writeLines("A/checkpt.lst",
                   listOf({}, {"Round Time  = 015", "Rest Time   = 010", "Num Batons  = 1",
                               "FP Type     = 0", "ST Mon      =   h  ", "FT Mon      = h",
                               "ST Tue      = 6h00", "FT Tue      = 18h30"}));
    const auto data = LoadCheckpointList(dir.path(), "A");
    ASSERT_TRUE(data.settings);
    EXPECT_EQ(data.settings->startTime(0), "  h  ");
    EXPECT_EQ(data.settings->finishTime(0), "  h  ");
    EXPECT_EQ(data.settings->startTime(1), "06h00");
    EXPECT_EQ(data.settings->finishTime(1), "18h30");
    EXPECT_EQ(data.settings->startTime(2), "00h00"); // the empty line after the settings
}

// Each damaged file must still load with settings: no lines at all, only a header, a line that is
// too short, an FP Type out of range or not a number, and one very long line of high bytes. The
// last time slot, index 13, still falls back to its default.
TEST_F(CheckpointListTest, DamagedFilesReadWithoutFailing) {
    const std::vector<std::vector<std::string>> files = {
        {},
        {"only header"},
        {"h", "", "x"},
        {"h", "", "111111 = One", "", "FP Type     = 9"},
        {"h", "", "", "", "", "", "FP Type     = x"},
        {"h", "", std::string(5000, '\xff')},
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        dir.writeLines("A/checkpt.lst", files[i]);
        const auto data = LoadCheckpointList(dir.path(), "A");
        ASSERT_TRUE(data.settings);
        EXPECT_GE(data.settings->failedPatrolType, 0);
        EXPECT_EQ(data.settings->times[13], "00h00");
    }
}

// Each list would break a reader: an empty name would end the section, a 5-character id shifts the
// columns, and a line break splits the line. The old file must stay untouched, so the check runs
// before anything is written.
TEST_F(CheckpointListTest, SaveRefusesLinesReadersWouldMisread) {
    dir.writeLines("A/checkpt.lst", {"old"});
    const std::vector<std::vector<Checkpoint>> bad = {
        {{"123ABC", '=', ""}}, {{"12345", '=', "Short id"}}, {{"123ABC", '=', "two\r\nlines"}}};
    for (const auto& cps : bad) {
        EXPECT_THROW(SaveCheckpointList(dir.path(), "A", cps, SiteSettings{}),
                     std::invalid_argument);
        EXPECT_EQ(dir.readLines("A/checkpt.lst"), std::vector<std::string>{"old"});
    }
}

// An empty list saves as 23 lines: header, blank, blank, 4 settings, 14 times, blank and end line.
// These go into the "CHECKPT.LST" already on disk, not into a new lower-case file.
TEST_F(CheckpointListTest, SaveKeepsTheOnDiskSpelling) {
    dir.writeLines("A/CHECKPT.LST", {"old"});
    SaveCheckpointList(dir.path(), "A", {}, SiteSettings{});
    EXPECT_FALSE(fs::exists(dir / "A/checkpt.lst"));
    EXPECT_EQ(dir.readLines("A/CHECKPT.LST").size(), 23u);
}

struct SettingCase {
    const char* label;
    std::string line;
    std::string value;
};

class SiteSettingValueTest : public ::testing::TestWithParam<SettingCase> {};

// "Round Time  = " is 14 characters long, so the value starts at index 14 whatever the label says.
// It ends at the first space, and an empty value reads as "0".
TEST_P(SiteSettingValueTest, ValueFromPosition15ToTheFirstSpace) {
    EXPECT_EQ(SiteSettingValue(GetParam().line), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SiteSettingValueTest,
    ::testing::Values(SettingCase{"digits", "Round Time  = 015", "015"},
                      SettingCase{"unfilled_time", "FT Sun      =   h  ", "0"},
                      SettingCase{"end_line", "//End of File", "0"}, SettingCase{"empty", "", "0"},
                      SettingCase{"exactly_14", "Num Batons  = ", "0"},
                      SettingCase{"space_ends", "ST Mon      = 06h00 extra", "06h00"},
                      SettingCase{"label_ignored", "FT Mon  junk=:07h15", "07h15"}),
    [](const auto& p) { return std::string(p.param.label); });

// Each call consumes one line of the stream. The CR before the LF does not end up in the value,
// and any read past the end yields "0".
TEST(ReadSiteSetting, ReadsPastTheEndAsZero) {
    std::istringstream in("Round Time  = 015\r\n");
    EXPECT_EQ(ReadSiteSetting(in), "015");
    EXPECT_EQ(ReadSiteSetting(in), "0");
    EXPECT_EQ(ReadSiteSetting(in), "0");
}

// On the skeleton, the new line goes where the empty checkpoint section was, and a blank line is
// kept before the end line. The callback receives the steps in the order shown, ending with
// "Button added".
TEST_F(CheckpointListTest, InsertOnSkeletonAndTwiceKeepsTheRest) {
    dir.writeLines("A/checkpt.lst", {"//Checkpoint list for Veltrona", "", "", "//End of file"});
    std::vector<std::string> steps;
    InsertCheckpointLine(dir.path(), "A", "123ABC", "Unknown checkpoint",
                         [&](std::string_view s) { steps.emplace_back(s); });
    EXPECT_EQ(dir.readLines("A/checkpt.lst"),
              (std::vector<std::string>{"//Checkpoint list for Veltrona", "",
                                        "123ABC = Unknown checkpoint", "", "//End of file"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"3", "4", "Button added"}));

    InsertCheckpointLine(dir.path(), "A", "000000", "------ Baton Uploaded ------");
    EXPECT_EQ(dir.readLines("A/checkpt.lst"),
              (std::vector<std::string>{
                  "//Checkpoint list for Veltrona", "", "123ABC = Unknown checkpoint",
                  "000000 = ------ Baton Uploaded ------", "", "//End of file"}));
    // The working file stays in the working directory with the last result.
    EXPECT_EQ(dir.readLines("checkpt.$$$"), dir.readLines("A/checkpt.lst"));
}

// The new checkpoint goes after the last checkpoint line and before the blank line that starts the
// settings. The "Checkpt.lst" spelling is kept, and the settings still load afterwards.
TEST_F(CheckpointListTest, InsertAfterTheLastCheckpointBeforeTheSettings) {
    const auto settings = std::vector<std::string>{"Round Time  = 015", "Rest Time   = 010"};
    dir.writeLines("A/Checkpt.lst", listOf({"111111 = One", "222222 # Two"}, settings));
    InsertCheckpointLine(dir.path(), "A", "333333", "Three");
    EXPECT_FALSE(fs::exists(dir / "A/checkpt.lst"));
    EXPECT_EQ(dir.readLines("A/Checkpt.lst"),
              listOf({"111111 = One", "222222 # Two", "333333 = Three"}, settings));
    const auto data = LoadCheckpointList(dir.path(), "A");
    EXPECT_EQ(data.checkpoints.size(), 3u);
    EXPECT_EQ(data.settings->roundTime, "015");
}

// Missing lines are made up before inserting: a file cut after the header gets its blank line, and
// an empty file gets an empty header line as well. The blank line after the new checkpoint is
// always added.
TEST_F(CheckpointListTest, InsertOnFilesCutShort) {
    struct Case {
        const char* label;
        std::vector<std::string> before, after;
    } cases[] = {
        {"no_end_line", {"h", "", "111111 = One"}, {"h", "", "111111 = One", "222222 = New", ""}},
        {"header_only", {"h"}, {"h", "", "222222 = New", ""}},
        {"empty", {}, {"", "", "222222 = New", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.writeLines("A/checkpt.lst", c.before);
        InsertCheckpointLine(dir.path(), "A", "222222", "New");
        EXPECT_EQ(dir.readLines("A/checkpt.lst"), c.after);
    }
}

// Without a list, inserting fails with FileError rather than creating a skeleton. An empty name is
// refused as an invalid argument.
TEST_F(CheckpointListTest, InsertWithoutAListFailsAndCreatesNone) {
    EXPECT_THROW(InsertCheckpointLine(dir.path(), "A", "123ABC", "x"), FileError);
    EXPECT_FALSE(fs::exists(dir / "A/checkpt.lst"));
    EXPECT_THROW(InsertCheckpointLine(dir.path(), "A", "123ABC", ""), std::invalid_argument);
}

} // namespace
