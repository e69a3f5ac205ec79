/*
 * Reads a site's checkpoints and shift settings from its checkpoint list, turns day-file lines
 * into clockings timed in minutes since 1970-01-01, and finds the patrol exceptions of a day
 * range. ReadSite and AddClockings feed SortClockings, whose order FindExceptions needs for its
 * binary searches, while ShiftsOf gives the shifts it walks in day order. A shift with nothing
 * clocked yields Shift Not Done; otherwise it may yield a Failed Patrol and one Missed Point per
 * too-long gap at a checkpoint.
 */
#include "reports/PatrolExceptions.h"

#include "platform/Chars.h"
#include "platform/DateTime.h"
#include "processing/ClockingRecord.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace veltrona::patrol {

namespace {

// Shown for a day whose time is not valid; it has five characters, like a valid time such as
// "22h00".
constexpr const char* BlankTime = "  h  ";

// A settings value made of decimal digits only, as a number; nullopt otherwise.
std::optional<int> decimal(std::string_view s) {
    // At most six digits are taken, so the value stays below 1,000,000 and fits an int.
    if (s.empty() || s.size() > 6)
        return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Returns -1 when either character is missing or is not a decimal digit.
int twoDigitsAt(std::string_view s, std::size_t pos) {
    if (pos + 1 >= s.size() || !isDecimalDigit(s[pos]) || !isDecimalDigit(s[pos + 1]))
        return -1;
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// At equal start times, Missed Point rows sort after the other types.
int rank(ExceptionType t) {
    return t == ExceptionType::MissedPoint ? 1 : 0;
}

} // namespace

// Accepts "HHhMM" only: "22h30" gives 1350 minutes, and "24h00" is taken as midnight, 0.
std::optional<int> ShiftTime(std::string_view text) {
    if (text.size() != 5 || text[2] != 'h')
        return std::nullopt;
    const int hh = twoDigitsAt(text, 0), mm = twoDigitsAt(text, 3);
    if (hh < 0 || hh > 24 || mm < 0 || mm > 59)
        return std::nullopt;
    return (hh % 24) * 60 + mm;
}

Site ReadSite(const std::vector<std::string>& listLines) {
    Site site;
    const auto section = ParseCheckpointSection(listLines);
    std::unordered_set<std::string> seen;
    // Only the first checkpoint with each Id is kept.
    for (const auto& c : section)
        if (seen.insert(c.id).second)
            site.points.push_back(c);

    // Lines 1 and 2, the checkpoints, and the line that ended them come before the settings.
    std::size_t next = 2 + section.size() + 1;
    // Each call takes the next line and reads past the end as an empty line, so the settings are
    // read strictly in file order.
    auto value = [&] {
        const std::string_view line =
            next < listLines.size() ? std::string_view(listLines[next]) : std::string_view();
        ++next;
        return SiteSettingValue(line);
    };
    Settings& s = site.settings;
    s.roundTime = decimal(value()).value_or(0);
    s.restTime = decimal(value()).value_or(0);
    s.batons = decimal(value()).value_or(0);
    // Zero batons, including a value that is not a number, counts as one.
    if (s.batons == 0)
        s.batons = 1;
    value(); // failed-patrol type: not used here
    for (std::size_t day = 0; day < 7; ++day) {
        // Each weekday, Monday first, has a start line and then a finish line. The text kept is
        // the line as read when it parses, else the blank time.
        const std::string st = value(), ft = value();
        s.start[day] = ShiftTime(st);
        s.finish[day] = ShiftTime(ft);
        s.startText[day] = s.start[day] ? st : BlankTime;
        s.finishText[day] = s.finish[day] ? ft : BlankTime;
    }
    return site;
}

std::optional<std::int64_t> ClockingTime(std::string_view line) {
    if (line.size() < record::RecordLength || record::IsCorrupt(line) ||
        record::IsUnitMarker(line, record::ProcessMarkerLength))
        return std::nullopt;
    // Not corrupt: every character from 13 on is a decimal digit, but for 19, which may carry
    // the hour flags in its top two bits.
    const int yy = twoDigitsAt(line, 12), mm = twoDigitsAt(line, 14), dd = twoDigitsAt(line, 16);
    const int high = hexDigit(line[18]);
    if (high < 0)
        return std::nullopt;
    // The hex digit's low two bits are the tens of the hour, and the next character gives its
    // units.
    const int hour = (high & 0x3) * 10 + (line[19] - '0');
    const int minute = twoDigitsAt(line, 20);
    // Years count from 2000; a month, day, hour or minute out of range rejects the record.
    if (mm < 1 || mm > 12 || dd < 1 || dd > daysInMonth(2000 + yy, mm) || hour > 23 || minute > 59)
        return std::nullopt;
    return daysFromCivil(2000 + yy, mm, dd) * 1440 + hour * 60 + minute;
}

void AddClockings(const Site& site, const std::vector<std::string>& lines,
                  std::vector<Clocking>& clockings) {
    // Ids are compared as text, as site assignment compares them.
    std::unordered_map<std::string_view, std::size_t> pointOf;
    for (std::size_t i = 0; i < site.points.size(); ++i)
        pointOf.emplace(site.points[i].id, i);
    for (const auto& line : lines) {
        if (line.size() < record::RecordLength)
            continue;
        const auto point = pointOf.find(record::IdOf(line));
        if (point == pointOf.end())
            continue;
        // Clockings are appended unsorted, so SortClockings must run before FindExceptions.
        if (const auto at = ClockingTime(line))
            clockings.push_back({*at, point->second});
    }
}

void SortClockings(std::vector<Clocking>& clockings) {
    std::sort(clockings.begin(), clockings.end(), [](const Clocking& a, const Clocking& b) {
        return a.at != b.at ? a.at < b.at : a.point < b.point;
    });
    // After sorting, entries that compare equal sit side by side and all but one are dropped.
    clockings.erase(std::unique(clockings.begin(), clockings.end()), clockings.end());
}

std::vector<Shift> ShiftsOf(const Settings& settings, std::int64_t firstDay, std::int64_t lastDay) {
    std::vector<Shift> shifts;
    for (std::int64_t d = firstDay; d <= lastDay; ++d) {
        int y, m, dd;
        civilFromDays(d, y, m, dd);
        // dayOfWeek counts from Sunday; the list's weekdays start on Monday.
        const auto weekday = static_cast<std::size_t>((dayOfWeek(y, m, dd) + 6) % 7);
        const auto st = settings.start[weekday], ft = settings.finish[weekday];
        if (!st || !ft)
            continue;
        Shift s;
        s.day = d;
        s.begin = d * 1440 + *st;
        // A finish at or before the start runs into the next day: 22h00 to 06h00 on day d spans
        // d*1440+1320 to d*1440+1800, 480 minutes, and equal times give 24 hours.
        s.end = d * 1440 + *ft + (*ft <= *st ? 1440 : 0);
        shifts.push_back(s);
    }
    return shifts;
}

std::vector<Exception> FindExceptions(const Settings& settings, std::size_t pointCount,
                                      const std::vector<Shift>& shifts,
                                      const std::vector<Clocking>& clockings) {
    std::vector<Exception> all;
    const int cycle = settings.cycle();
    std::vector<std::int64_t> lastSeen(pointCount);
    std::vector<Exception> rows;
    for (const Shift& shift : shifts) {
        // The shift's clockings are those with begin <= at < end, found by binary search in the
        // sorted list.
        const auto first =
            std::lower_bound(clockings.begin(), clockings.end(), shift.begin,
                             [](const Clocking& c, std::int64_t at) { return c.at < at; });
        const auto last =
            std::lower_bound(first, clockings.end(), shift.end,
                             [](const Clocking& c, std::int64_t at) { return c.at < at; });
        const int clocked = static_cast<int>(last - first);
        if (clocked == 0) {
            // No clocking at all gives one Shift Not Done over the whole shift and skips the other
            // checks.
            all.push_back({ExceptionType::ShiftNotDone, shift.begin, shift.length(), 0, 0, 0});
            continue;
        }
        // A cycle of zero or less makes no Failed Patrol or Missed Point rows.
        if (cycle <= 0)
            continue;

        rows.clear();
        // A hand-edited list may hold any number of batons: no overflow.
        const std::int64_t required = std::int64_t{settings.batons} * (shift.length() / cycle) *
                                      static_cast<std::int64_t>(pointCount);
        // Failed Patrol means fewer than half the required clockings: 1 baton, a 480-minute shift,
        // cycle 60 and 4 points require 32, so fewer than 16 clockings fail.
        if (2 * clocked < required)
            rows.push_back(
                {ExceptionType::FailedPatrol, shift.begin, shift.length(), 0, clocked, required});
        // Every point's gap is measured from the shift's start.
        std::fill(lastSeen.begin(), lastSeen.end(), shift.begin);
        auto gap = [&](std::size_t point, std::int64_t until) {
            const std::int64_t from = lastSeen[point];
            // Only a gap longer than the cycle counts: with cycle 60, a point last seen at 22:00
            // and clocked next at 23:30 gives a Missed Point from 22:00 lasting 90 minutes, while
            // exactly 60 does not.
            if (until - from > cycle)
                rows.push_back({ExceptionType::MissedPoint, from, static_cast<int>(until - from),
                                point, 0, 0});
            lastSeen[point] = until;
        };
        for (auto it = first; it != last; ++it)
            gap(it->point, it->at);
        // Each point's last gap closes at the shift's end, so a point never clocked yields one row
        // covering the whole shift.
        for (std::size_t p = 0; p < pointCount; ++p)
            gap(p, shift.end);
        // Rows are ordered within each shift, and shifts come in day order, so the whole list
        // follows the shifts.
        std::sort(rows.begin(), rows.end(), [](const Exception& a, const Exception& b) {
            if (a.start != b.start)
                return a.start < b.start;
            if (rank(a.type) != rank(b.type))
                return rank(a.type) < rank(b.type);
            return a.point < b.point;
        });
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

} // namespace veltrona::patrol
