/*
 * Tests checking and correcting a site's settings by failed patrol type (0, 1 or 2), and the
 * printed checkpoint list. CheckSiteSettings marks fields red, sets a warning flag and decides
 * whether programming is allowed. AutoCorrectSiteSettings returns settings with each field
 * corrected and every day's times copied from Monday. CheckpointPrintoutLines lays out a framed
 * page from the checkpoints and the message table.
 */
#include "app/MessageTable.h"
#include "sites/CheckpointPrintout.h"
#include "sites/SiteSettingsCheck.h"

#include <gtest/gtest.h>

using namespace veltrona;

namespace {

// Gives all seven days the same start and finish times, so only the Monday flags are looked at
// unless a test changes a day.
SiteSettings Settings(int type, const std::string& round, const std::string& rest,
                      const std::string& batons, const std::string& start,
                      const std::string& finish) {
    SiteSettings s;
    s.failedPatrolType = type;
    s.roundTime = round;
    s.restTime = rest;
    s.numBatons = batons;
    for (int d = 0; d < 7; ++d) {
        s.startTime(d) = start;
        s.finishTime(d) = finish;
    }
    return s;
}

// Red fields as letters: R round, T rest, S start, F finish, B batons.
std::string Red(const SettingsCheck& c) {
    std::string r;
    if (c.roundRed)
        r += 'R';
    if (c.restRed)
        r += 'T';
    if (c.startRed[0])
        r += 'S';
    if (c.finishRed[0])
        r += 'F';
    if (c.batonsRed)
        r += 'B';
    return r;
}

// For type 1, a round of "030", a rest of "000" and whole hours from 01 to 24 pass. For type 2, a
// round of "015", a rest of "010" and equal times pass. A bad batons count only warns, while other
// red fields block programming. Short values are padded before the check, so "00" counts as "000".
// Type 0 marks nothing and never allows programming.
TEST(CheckSiteSettings, ColoursWarningAndProgrammingByFailedPatrolType) {
    struct Row {
        const char* name;
        SiteSettings s;
        std::string red;
        bool warn;
        bool program;
    } rows[] = {
        {"single, all good", Settings(1, "030", "000", "1", "06h00", "18h00"), "", false, true},
        {"single, start 06h30", Settings(1, "030", "000", "1", "06h30", "18h00"), "S", true, false},
        {"single, hour 0", Settings(1, "030", "000", "1", "00h00", "18h00"), "S", true, false},
        {"single, hour 25", Settings(1, "030", "000", "1", "06h00", "25h00"), "F", true, false},
        {"single, rest 010", Settings(1, "030", "010", "1", "06h00", "18h00"), "T", true, false},
        {"single, rest 00 padded", Settings(1, "030", "00", "1", "06h00", "18h00"), "", false,
         true},
        {"single, 2 batons warns only", Settings(1, "030", "000", "2", "06h00", "18h00"), "B", true,
         true},
        {"single, blank time", Settings(1, "030", "000", "1", "  h  ", "18h00"), "S", true, false},
        {"round 000", Settings(1, "000", "000", "1", "06h00", "18h00"), "R", true, false},
        {"round 00 padded like 000", Settings(1, "00", "000", "1", "06h00", "18h00"), "R", true,
         false},
        {"round 20", Settings(2, "020", "010", "3", "01h00", "01h00"), "R", true, false},
        {"round empty", Settings(2, "", "010", "3", "01h00", "01h00"), "R", true, false},
        {"multiple, all good", Settings(2, "015", "010", "3", "01h00", "01h00"), "", false, true},
        {"multiple, rest 005", Settings(2, "015", "005", "3", "01h00", "01h00"), "T", true, false},
        {"multiple, rest 5 padded like 005", Settings(2, "015", "5", "3", "01h00", "01h00"), "T",
         true, false},
        {"multiple, rest 012", Settings(2, "015", "012", "3", "01h00", "01h00"), "T", true, false},
        {"multiple, start differs", Settings(2, "015", "010", "3", "06h00", "18h00"), "SF", true,
         false},
        {"multiple, batons 0", Settings(2, "015", "010", "0", "01h00", "01h00"), "B", true, true},
        {"none: nothing red", Settings(0, "x", "005", "0", "06h30", "18h00"), "", false, false},
    };
    for (const Row& r : rows) {
        const SettingsCheck c = CheckSiteSettings(r.s);
        EXPECT_EQ(Red(c), r.red) << r.name;
        EXPECT_EQ(c.warn, r.warn) << r.name;
        EXPECT_EQ(c.programEnabled, r.program) << r.name;
        // The start label's colour always follows Monday's start field.
        EXPECT_EQ(c.startLabelRed, c.startRed[0]) << r.name;
    }
}

// A Saturday start that differs from Monday makes the start red for days 1 to 6, and this allows
// programming even though the round time is red. With type 0 the day comparison is not made.
TEST(CheckSiteSettings, OtherDaysAgainstMondayReEnableProgramming) {
    SiteSettings s = Settings(1, "020", "000", "1", "06h00", "18h00");
    s.startTime(5) = "07h00"; // Saturday
    const SettingsCheck c = CheckSiteSettings(s);
    EXPECT_TRUE(c.roundRed);
    EXPECT_TRUE(c.warn);
    EXPECT_TRUE(c.programEnabled); // as the day check does, even over the blocked round time
    EXPECT_FALSE(c.startRed[0]);
    for (int d = 1; d < 7; ++d) {
        EXPECT_TRUE(c.startRed[static_cast<std::size_t>(d)]) << d;
        EXPECT_FALSE(c.finishRed[static_cast<std::size_t>(d)]) << d;
    }
    s.failedPatrolType = 0;
    EXPECT_FALSE(CheckSiteSettings(s).startRed[5]);
}

// For type 1, the round becomes 030 or 015, the rest 000, the batons 1 and the hours whole hours
// from 01 to 24. For type 2, the round is padded to three digits and capped at 990 (15 × 66), and
// the times become 01h00. The type 2 rest values expected here are 000, 015, 010 and 995.
TEST(AutoCorrectSiteSettings, CorrectsEachFieldByType) {
    struct Row {
        const char* name;
        SiteSettings in;
        SiteSettings out;
    } rows[] = {
        {"single", Settings(1, "020", "010", "3", "06h30", "27h15"),
         Settings(1, "030", "000", "1", "06h00", "24h00")},
        {"single, hour 0 and blank", Settings(1, "000", "x", "", "00h00", "  h  "),
         Settings(1, "015", "000", "1", "01h00", "01h00")},
        {"multiple rest 005", Settings(2, "015", "005", "0", "01h00", "01h00"),
         Settings(2, "015", "000", "1", "01h00", "01h00")},
        {"multiple rest 012", Settings(2, "15", "012", "5", "06h00", "18h00"),
         Settings(2, "015", "015", "5", "01h00", "01h00")},
        {"multiple rest blank", Settings(2, "", "", "", "  h  ", "  h  "),
         Settings(2, "015", "010", "1", "01h00", "01h00")},
        // Never a fourth digit: the next multiple of 999 would be 1005.
        {"no four digits", Settings(2, "999", "998", "9", "01h00", "01h00"),
         Settings(2, "990", "995", "9", "01h00", "01h00")},
        {"none: days only", Settings(0, "7", "1", "", "06h30", "18h00"),
         Settings(0, "7", "1", "", "06h30", "18h00")},
    };
    for (Row& r : rows) {
        // Only Thursday is changed, so the expected rows, which have the same times on every day,
        // check that every type replaces it with Monday's times.
        r.in.startTime(3) = "09h00"; // Thursday differs; every type copies Monday
        EXPECT_EQ(AutoCorrectSiteSettings(r.in), r.out) << r.name;
    }
}

TEST(CheckpointPrintout, FramesEveryCheckpointAndShortensAddedNames) {
    MessageTable m;
    m.Set(23, "Unknown checkpoint");
    m.Set(61, "End of File");
    m.Set(64, "Check Point List for ");
    m.Set(65, "Printed on ");
    m.Set(66, "at ");
    m.Set(67, "Id     | Name");
    const auto lines = CheckpointPrintoutLines("Alpha",
                                               {{"123ABC", '=', "Main gate"},
                                                {"000001", '=', "7 Unknown checkpoint"},
                                                {"000002", '#', "12 Unknown checkpoint"},
                                                {"000003", '=', "123 Unknown checkpoint"}},
                                               m, "09/08/2011", "10:00:00", "www.veltrona.example");
    // The page has 7 header lines, 4 lines for each of the 4 checkpoints and 3 closing lines.
    ASSERT_EQ(lines.size(), 7u + 16u + 3u);
    EXPECT_EQ(lines[1], "     Check Point List for  Alpha");
    EXPECT_EQ(lines[2], "     Printed on  09/08/2011 at  10:00:00");
    EXPECT_EQ(lines[5], "  |Id     | Name");
    EXPECT_EQ(lines[8], "  | 123ABC |");
    EXPECT_EQ(lines[9], "  |        | Main gate");
    // A name made of a number and message 23 is cut down to the number for 7 and 12, but "123
    // Unknown checkpoint" stays whole.
    EXPECT_EQ(lines[13], "  |        | 7");
    EXPECT_EQ(lines[17], "  |        | 12");
    EXPECT_EQ(lines[21], "  |        | 123 Unknown checkpoint");
    EXPECT_EQ(lines[22], "  +--------+-----------------------------------------");
    EXPECT_EQ(lines[24], "End of File");
    EXPECT_EQ(lines[25], "www.veltrona.example");
}

} // namespace
