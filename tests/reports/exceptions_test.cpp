#include "reports/ExceptionReport.h"

#include "app/MessageTable.h"
#include "app/Trace.h"
#include "platform/virtual/VirtualClock.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace veltrona;
using namespace veltrona::patrol;

namespace {

// 2026-01-05 is a Monday.
constexpr const char* Mon = "260105";
constexpr const char* Tue = "260106";
constexpr const char* Wed = "260107";

const std::string Gate = "00A1B2", Yard = "00A1B3", Door = "00A1B4";

std::string rec(const std::string& id, const std::string& yymmdd, const std::string& hhmm) {
    return "000000" + id + yymmdd + hhmm;
}

// A site's checkpt.lst as the editor writes it: the points, the settings, times Monday first.
struct ListSpec {
    std::vector<std::pair<std::string, std::string>> points;
    std::string round = "090", rest = "030", batons = "1";
    std::array<std::string, 7> start{"  h  ", "  h  ", "  h  ", "  h  ", "  h  ", "  h  ", "  h  "};
    std::array<std::string, 7> finish = start;
};

std::vector<std::string> listLines(const ListSpec& s) {
    std::vector<std::string> lines{"//Checkpoint list for Site", ""};
    for (const auto& [id, name] : s.points)
        lines.push_back(id + " = " + name);
    lines.push_back("");
    lines.push_back("Round Time  = " + s.round);
    lines.push_back("Rest Time   = " + s.rest);
    lines.push_back("Num Batons  = " + s.batons);
    lines.push_back("FP Type     = 0");
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (std::size_t d = 0; d < 7; ++d) {
        lines.push_back(std::string("ST ") + days[d] + "      = " + s.start[d]);
        lines.push_back(std::string("FT ") + days[d] + "      = " + s.finish[d]);
    }
    lines.push_back("");
    lines.push_back("//End of File");
    return lines;
}

ListSpec mondayShift(const std::string& st, const std::string& ft) {
    ListSpec s;
    s.points = {{Gate, "Gate"}, {Yard, "Yard"}};
    s.start[0] = st;
    s.finish[0] = ft;
    return s;
}

MessageTable defaultMessages() {
    VirtualClock clock;
    Trace trace{clock, 0};
    MessageTable m;
    m.SetDefaultMessages(trace);
    return m;
}

std::int64_t day(int y, int m, int d) {
    return daysFromCivil(y, m, d);
}

struct ReportCase {
    const char* name;
    ListSpec list;
    std::map<std::string, std::vector<std::string>> dayFiles; // yymmdd -> lines
    std::int64_t from, to;
    // Each row as "date time|type|interval|point".
    std::vector<std::string> rows;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> compactRows(const ExceptionReport& r) {
    std::vector<std::string> out;
    for (const auto& row : r.rows) {
        std::string type = row.type;
        type.erase(type.find_last_not_of(' ') + 1);
        out.push_back(row.date + " " + row.time + "|" + type + "|" + row.interval + "|" +
                      (row.code.empty() ? row.point : "(" + row.code + ") " + row.point));
    }
    return out;
}

ExceptionReport build(const ReportCase& c) {
    const MessageTable m = defaultMessages();
    const exceptiontext::Heading h{"Head", "Site", "from", "to", "web"};
    return BuildExceptionReport(m, h, listLines(c.list), c.from, c.to, [&](std::int64_t d) {
        int y, mo, dd;
        civilFromDays(d, y, mo, dd);
        const std::string name = twoDigits(y % 100) + twoDigits(mo) + twoDigits(dd);
        const auto it = c.dayFiles.find(name);
        return it == c.dayFiles.end() ? std::vector<std::string>() : it->second;
    });
}

ListSpec with(ListSpec s, const std::string& round, const std::string& rest,
              const std::string& batons) {
    s.round = round;
    s.rest = rest;
    s.batons = batons;
    return s;
}

ListSpec threePoints(ListSpec s) {
    s.points.push_back({Door, "Door"});
    return s;
}

ListSpec onePoint(ListSpec s) {
    s.points.resize(1);
    return s;
}

const std::int64_t Monday = day(2026, 1, 5);

// clang-format off
const ReportCase reportCases[] = {
    // R + S = 120 over 8 hours: 4 rounds of 2 points; every gap is at most 120 minutes.
    {"DayShiftFullyPatrolled", mondayShift("08h00", "16h00"),
     {{Mon, {rec(Gate, Mon, "0830"), rec(Yard, Mon, "0900"), rec(Gate, Mon, "1030"),
             rec(Yard, Mon, "1100"), rec(Gate, Mon, "1230"), rec(Yard, Mon, "1300"),
             rec(Gate, Mon, "1430"), rec(Yard, Mon, "1500")}}},
     Monday, Monday, {}},
    // The shift ends on Tuesday: Tuesday's day file is read, the gap spans midnight.
    {"NightShiftCrossesMidnight", mondayShift("22h00", "06h00"),
     {{Mon, {rec(Gate, Mon, "2230"), rec(Yard, Mon, "2300")}},
      {Tue, {rec(Gate, Tue, "0030"), rec(Gate, Tue, "0230"), rec(Gate, Tue, "0430"),
             rec(Yard, Tue, "0500")}}},
     Monday, Monday, {"2026/01/05 23:00|Missed Point|06:00|(00A1B3) Yard"}},
    // 24h00 reads as 00h00: a finish at midnight ends the shift on the next day.
    {"FinishAt24h00", with(onePoint(mondayShift("20h00", "24h00")), "060", "000", "1"),
     {{Mon, {rec(Gate, Mon, "2000"), rec(Gate, Mon, "2100"), rec(Gate, Mon, "2200")}}},
     Monday, Monday, {"2026/01/05 22:00|Missed Point|02:00|(00A1B2) Gate"}},
    // Start equal to finish: 24 hours, 12 rounds of 2 points are required.
    {"TwentyFourHourShift", mondayShift("08h00", "08h00"),
     {{Mon, {rec(Gate, Mon, "0900"), rec(Yard, Mon, "0900")}},
      {Tue, {rec(Gate, Tue, "0730"), rec(Gate, Tue, "0800")}}},
     Monday, Monday,
     {"2026/01/05 08:00|Failed Patrol|24:00|3/24",
      "2026/01/05 09:00|Missed Point|22:30|(00A1B2) Gate",
      "2026/01/05 09:00|Missed Point|23:00|(00A1B3) Yard"}},
    // Monday blank, Wednesday unreadable: only Tuesday has a shift. Start included, end
    // excluded: clockings at 07:59 and 16:00 are outside it.
    {"BlankAndUnreadableDaysHaveNoShift",
     [] {
         ListSpec s = mondayShift("  h  ", "  h  ");
         s.start[1] = "08h00"; s.finish[1] = "16h00";
         s.start[2] = "25h00"; s.finish[2] = "16h00";
         return s;
     }(),
     {{Tue, {rec(Gate, Tue, "0759"), rec(Yard, Tue, "1600")}},
      {Wed, {rec(Gate, Wed, "0900")}}},
     Monday, Monday + 2, {"2026/01/06 08:00|Shift not done|08:00|"}},
    // Only the one row for a shift without clockings, however thin it is.
    {"ShiftNotDoneIsTheOnlyRow", threePoints(mondayShift("08h00", "16h00")), {}, Monday, Monday,
     {"2026/01/05 08:00|Shift not done|08:00|"}},
    // 480 / (120 + 40) = 3 rounds x 1 point x 2 batons = 6; 3 clockings are half: no row.
    {"ThinPatrolAtHalf", with(onePoint(mondayShift("08h00", "16h00")), "120", "040", "2"),
     {{Mon, {rec(Gate, Mon, "0900"), rec(Gate, Mon, "1140"), rec(Gate, Mon, "1420")}}},
     Monday, Monday, {}},
    {"ThinPatrolJustBelowHalf", with(onePoint(mondayShift("08h00", "16h00")), "120", "040", "2"),
     {{Mon, {rec(Gate, Mon, "0900"), rec(Gate, Mon, "1420")}}},
     Monday, Monday,
     {"2026/01/05 08:00|Failed Patrol|08:00|2/6",
      "2026/01/05 09:00|Missed Point|05:20|(00A1B2) Gate"}},
    // B = 0 counts as 1: 3 required.
    {"NoBatonsCountsAsOne", with(onePoint(mondayShift("08h00", "16h00")), "120", "040", "0"),
     {{Mon, {rec(Gate, Mon, "0900")}}},
     Monday, Monday,
     {"2026/01/05 08:00|Failed Patrol|08:00|1/3",
      "2026/01/05 09:00|Missed Point|07:00|(00A1B2) Gate"}},
    // Gate misses at the start and between two clockings, Yard at the end (a gap of exactly
    // R + S is no miss), Door is never clocked. At equal times the failed patrol comes first,
    // then the points in list order.
    {"MissedPointsAtStartBetweenAndEnd",
     with(threePoints(mondayShift("08h00", "12h00")), "045", "015", "2"),
     {{Mon, {rec(Gate, Mon, "0930"), rec(Gate, Mon, "1000"), rec(Gate, Mon, "1130"),
             rec(Yard, Mon, "0810"), rec(Yard, Mon, "0900"), rec(Yard, Mon, "1000")}}},
     Monday, Monday,
     {"2026/01/05 08:00|Failed Patrol|04:00|6/24",
      "2026/01/05 08:00|Missed Point|01:30|(00A1B2) Gate",
      "2026/01/05 08:00|Missed Point|04:00|(00A1B4) Door",
      "2026/01/05 10:00|Missed Point|01:30|(00A1B2) Gate",
      "2026/01/05 10:00|Missed Point|02:00|(00A1B3) Yard"}},
    // Without round and rest time only shifts without any clocking are reported.
    {"NoRoundOrRestTime", with(mondayShift("08h00", "16h00"), "000", "000", "1"),
     {{Mon, {rec(Gate, Mon, "1200")}}}, Monday, Monday + 7,
     {"2026/01/12 08:00|Shift not done|08:00|"}},
    // Counted: a flagged hour (C9 is 09 with both flags) and a record stored twice once.
    // Ignored: another site's point, a corrupt record (a letter after position 22), a unit
    // marker, a damaged date, a short line.
    {"OnlyTheSitesSoundClockingsCount", with(onePoint(mondayShift("08h00", "10h00")), "060",
                                             "000", "2"),
     {{Mon, {rec(Gate, Mon, "C900"), rec(Gate, Mon, "C900"), rec("00FFFF", Mon, "0830"),
             rec(Gate, Mon, "0830") + "Z", "000000" + Gate + Mon + "0885",
             "000000000001" + std::string(Mon) + "0880", rec(Gate, "261305", "0840"),
             "garbage"}}},
     Monday, Monday, {"2026/01/05 08:00|Failed Patrol|02:00|1/4"}},
    // A hand-edited list: 999999 batons x 1440 rounds x 2 points is past the range of an int.
    {"LargeSettingsDoNotOverflow", with(mondayShift("08h00", "08h00"), "001", "000", "999999"),
     {{Mon, {rec(Gate, Mon, "0800"), rec(Yard, Mon, "0800")}}},
     Monday, Monday,
     {"2026/01/05 08:00|Failed Patrol|24:00|2/2879997120",
      "2026/01/05 08:00|Missed Point|24:00|(00A1B2) Gate",
      "2026/01/05 08:00|Missed Point|24:00|(00A1B3) Yard"}},
    // An Id listed twice counts once, under its first name: N = 2, so 2 of 4 is enough and the
    // second entry is no point of its own that could be missed.
    {"DuplicateIdCountsOnce",
     [] {
         ListSpec s = with(mondayShift("08h00", "10h00"), "060", "000", "1");
         s.points.push_back({Gate, "Second gate"});
         return s;
     }(),
     {{Mon, {rec(Gate, Mon, "0900"), rec(Yard, Mon, "0900")}}},
     Monday, Monday, {}},
};
// clang-format on

class ExceptionCases : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ExceptionCases, GiveTheirRows) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(compactRows(build(c)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Reports, ExceptionCases, ::testing::ValuesIn(reportCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ShiftTimeTest, ReadsOnlyWellFormedTimes) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"00h00", 0},
        {"22h30", 22 * 60 + 30},
        {"24h00", 0},
        {"24h15", 15},
        {"25h00", std::nullopt},
        {"12h60", std::nullopt},
        {"  h  ", std::nullopt},
        {"0", std::nullopt},
        {"6h00", std::nullopt},
        {"06:00", std::nullopt},
        {"06h00x", std::nullopt}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(ShiftTime(text), minutes) << "[" << text << "]";
}

TEST(ReadSiteTest, SettingsAsUsedAndTimesAsHeld) {
    ListSpec s = mondayShift("22h00", "06h00");
    s.round = "15";
    s.rest = "";
    s.batons = "";
    s.start[1] = "7h00";
    const Site site = ReadSite(listLines(s));
    EXPECT_EQ(site.settings.roundTime, 15);
    EXPECT_EQ(site.settings.restTime, 0);
    EXPECT_EQ(site.settings.batons, 1);
    EXPECT_EQ(site.settings.startText[0], "22h00");
    EXPECT_EQ(site.settings.finishText[0], "06h00");
    EXPECT_EQ(site.settings.startText[1], "  h  ");
    EXPECT_FALSE(site.settings.start[1]);
    ASSERT_EQ(site.points.size(), 2u);

    // A list cut short after its checkpoints reads every setting as "0": no shifts at all.
    const Site cut = ReadSite({"//x", "", Gate + " = Gate"});
    EXPECT_EQ(cut.points.size(), 1u);
    EXPECT_EQ(cut.settings.cycle(), 0);
    EXPECT_TRUE(ShiftsOf(cut.settings, Monday, Monday + 6).empty());
}

TEST(ExceptionTextTest, RowsStandUnderTheirHeadings) {
    const MessageTable m = defaultMessages();
    const std::string heading = m.Message(98);
    exceptiontext::Row row{"2026/01/05", "22:00", m.Message(101), "01:30", Gate, "Gate"};
    const std::string line = exceptiontext::TextRow(row);
    EXPECT_EQ(line, "2026/01/05 22:00  Missed Point   01:30     (00A1B2) Gate");
    EXPECT_EQ(heading.find("Time"), line.find("22:00"));
    EXPECT_EQ(heading.find("Type"), line.find("Missed"));
    EXPECT_EQ(heading.find("Interval"), line.find("01:30"));
    EXPECT_EQ(heading.find("Point"), line.find("(00A1B2)"));
}

TEST(ExceptionTextTest, CsvQuotesOnlyWhatNeedsIt) {
    const std::vector<exceptiontext::Row> rows = {
        {"2026/01/05", "08:00", "Missed Point   ", "01:30", Gate, "Gate, \"north\" "},
        {"2026/01/05", "08:00", "Failed Patrol", "08:00", "", "3/8"},
        {"2026/01/05", "08:00", "Shift not done", "08:00", "", ""}};
    EXPECT_EQ(exceptiontext::CsvReport(rows),
              (std::vector<std::string>{
                  "Date,Time,Type,Interval,Code,Point",
                  "2026/01/05,08:00,Missed Point,01:30,00A1B2,\"Gate, \"\"north\"\" \"",
                  "2026/01/05,08:00,Failed Patrol,08:00,,3/8",
                  "2026/01/05,08:00,Shift not done,08:00,,"}));
}

} // namespace
