#pragma once

#include "sites/CheckpointList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a patrol should have done and what it missed: shifts from a site's weekday times, and the
// exceptions of each shift from the clockings of the site's checkpoints. Pure over its inputs;
// times are minute indexes (days since 1970-01-01 x 1440 + minute of the day).
namespace veltrona::patrol {

// A shift time "hhhmm" with hh 00 to 24 and mm 00 to 59 as a minute of the day; 24 reads as 00.
// nullopt for a blank time or any other text: no shift that day.
std::optional<int> ShiftTime(std::string_view text);

// A site's patrol settings as the report uses them.
struct Settings {
    int roundTime = 0;
    int restTime = 0;
    int batons = 1; // 0 or empty counts as 1
    // Monday first: the minute of the day, nullopt when the time is blank or unreadable.
    std::array<std::optional<int>, 7> start{};
    std::array<std::optional<int>, 7> finish{};
    // The times as the list holds them ("22h00"), "  h  " when blank or unreadable.
    std::array<std::string, 7> startText{};
    std::array<std::string, 7> finishText{};

    // Minutes one round and its rest take; 0 switches the patrol checks off.
    int cycle() const { return roundTime + restTime; }
};

// The checkpoints (an Id listed twice counts once, under its first name) and settings of a
// checkpoint list's lines, read as the list's readers read them: the checkpoint section, the line
// that ends it, then the 18 settings values (a missing line reads as "0").
struct Site {
    std::vector<Checkpoint> points;
    Settings settings;
};
Site ReadSite(const std::vector<std::string>& listLines);

// The minute index of a day-file line that is a usable clocking: at least 22 characters, not a
// corrupt record, not a unit marker, a real date, and with the hour flags removed an hour 00-23
// and a minute 00-59. nullopt for every other line.
std::optional<std::int64_t> ClockingTime(std::string_view line);

struct Clocking {
    std::int64_t at = 0;   // minute index
    std::size_t point = 0; // index into Site::points
    friend bool operator==(const Clocking&, const Clocking&) = default;
};

// Adds the usable clockings among day-file `lines` whose Id is one of the site's checkpoints.
void AddClockings(const Site& site, const std::vector<std::string>& lines,
                  std::vector<Clocking>& clockings);
// Sorts clockings by time (then checkpoint) and keeps one of each checkpoint and minute: a
// record stored twice, or a button touched twice within a minute, is one visit.
void SortClockings(std::vector<Clocking>& clockings);

// One shift: it belongs to the day it starts; `end` is excluded.
struct Shift {
    std::int64_t day = 0;
    std::int64_t begin = 0;
    std::int64_t end = 0;
    int length() const { return static_cast<int>(end - begin); }
};

// The shifts of days `firstDay` to `lastDay` (days since 1970-01-01), in day order. A finish
// equal to or earlier than the start ends the shift on the next day (equal: 24 hours).
std::vector<Shift> ShiftsOf(const Settings& settings, std::int64_t firstDay, std::int64_t lastDay);

enum class ExceptionType { ShiftNotDone, FailedPatrol, MissedPoint };

struct Exception {
    ExceptionType type = ExceptionType::ShiftNotDone;
    std::int64_t start = 0; // minute index: the shift start, or the start of a missed point's gap
    int length = 0;         // minutes
    std::size_t point = 0;  // MissedPoint: index into Site::points
    int clocked = 0;        // FailedPatrol
    std::int64_t required = 0; // FailedPatrol
    friend bool operator==(const Exception&, const Exception&) = default;
};

// The exceptions of every shift, shift by shift, each shift's rows in time order (at equal times
// a failed patrol before missed points, missed points in checkpoint order). `clockings` must be
// sorted by time; `pointCount` is the number of checkpoints.
std::vector<Exception> FindExceptions(const Settings& settings, std::size_t pointCount,
                                      const std::vector<Shift>& shifts,
                                      const std::vector<Clocking>& clockings);

} // namespace veltrona::patrol
