/*
 * Formats exceptions as report rows and turns those rows into the lines of the text and CSV
 * reports. RowOf converts an exception's minute index and length into date, time and interval
 * text, and fills the type, code and point according to the exception type. TextReport wraps the
 * padded rows in the heading, settings, legend and footer, and CsvReport writes the same rows as
 * quoted fields.
 */
#include "reports/ExceptionTexts.h"

#include "app/MessageTable.h"
#include "platform/DateTime.h"
#include "processing/ReportTexts.h"

namespace veltrona::exceptiontext {

namespace {

// Never cuts: a field longer than its width pushes the later columns to the right.
std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

// An all-blank string becomes empty.
std::string trimRight(std::string s) {
    const auto last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

std::string threeDigits(int v) {
    std::string s = std::to_string(v);
    while (s.size() < 3)
        s.insert(s.begin(), '0');
    return s;
}

// A minute index divided by 1440 is a day number: 4410 gives day 3, 1970/01/04, and timeText gives
// 01:30.
std::string dateText(std::int64_t minuteIndex) {
    int y, m, d;
    civilFromDays(minuteIndex / 1440, y, m, d);
    return std::to_string(y) + "/" + twoDigits(m) + "/" + twoDigits(d);
}

std::string timeText(std::int64_t minuteIndex) {
    const auto minuteOfDay = static_cast<int>(minuteIndex % 1440);
    return twoDigits(minuteOfDay / 60) + ":" + twoDigits(minuteOfDay % 60);
}

} // namespace

// 90 gives "01:30" and 1440 gives "24:00": unlike timeText, the hours are not wrapped.
std::string IntervalText(int minutes) {
    return twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
}

// Shift Not Done rows leave code and point empty. The Missed Point case indexes site.points with
// e.point, so e.point must lie within that list.
Row RowOf(const MessageTable& m, const patrol::Site& site, const patrol::Exception& e) {
    Row r;
    r.date = dateText(e.start);
    r.time = timeText(e.start);
    r.interval = IntervalText(e.length);
    switch (e.type) {
    case patrol::ExceptionType::ShiftNotDone:
        r.type = m.Message(99);
        break;
    case patrol::ExceptionType::FailedPatrol:
        r.type = m.Message(100);
        // For example, 3 of 12 required clockings shows as "3/12".
        r.point = std::to_string(e.clocked) + "/" + std::to_string(e.required);
        break;
    case patrol::ExceptionType::MissedPoint:
        r.type = m.Message(101);
        r.code = site.points[e.point].id;
        r.point = site.points[e.point].name;
        break;
    }
    return r;
}

std::string TextRow(const Row& row) {
    const std::string point = row.code.empty() ? row.point : "(" + row.code + ") " + row.point;
    // After the date and a blank, the time, type and interval are padded to 7, 15 and 10
    // characters.
    return row.date + " " + padRight(row.time, 7) + padRight(row.type, 15) +
           padRight(row.interval, 10) + point;
}

std::vector<std::string> LegendLines(const MessageTable& m) {
    return {m.Message(103), m.Message(99) + " : " + m.Message(104),
            m.Message(100) + " : " + m.Message(105),
            m.Message(101) + ": " + m.Message(106) + " " + m.Message(107)};
}

std::vector<std::string> TextReport(const MessageTable& m, const Heading& h,
                                    const patrol::Settings& s, const std::vector<Row>& rows) {
    std::vector<std::string> lines = reporttext::TextHeader(m, h.reportHeader, h.site);
    lines.push_back(m.Message(88) + " " + h.from + " " + m.Message(48) + " " + h.to);
    lines.push_back("");
    lines.push_back(m.Message(89) + " " + h.site);
    lines.push_back(m.Message(90) + " : " + threeDigits(s.roundTime));
    lines.push_back(m.Message(91) + " : " + threeDigits(s.restTime));
    lines.push_back(m.Message(55) + " : " + std::to_string(s.batons));
    lines.push_back(m.Message(92));
    std::string starts = m.Message(93), finishes = m.Message(94);
    for (std::size_t day = 0; day < 7; ++day) {
        // Each day's text is followed by a colon; days without a valid time hold the blank text
        // ReadSite gave them.
        starts += s.startText[day] + ":";
        finishes += s.finishText[day] + ":";
    }
    lines.push_back(starts);
    lines.push_back(finishes);
    lines.push_back("");
    lines.push_back(m.Message(95));
    lines.push_back(m.Message(96));
    lines.push_back(m.Message(97));
    lines.push_back("");
    lines.push_back(m.Message(98));
    // Message 102 takes the place of the rows when there are none.
    if (rows.empty())
        lines.push_back(m.Message(102));
    for (const auto& r : rows)
        lines.push_back(TextRow(r));
    lines.push_back("");
    for (auto& l : LegendLines(m))
        lines.push_back(std::move(l));
    for (auto& l : reporttext::Footer(m, h.aboutWeb))
        lines.push_back(std::move(l));
    return lines;
}

std::string CsvField(const std::string& text) {
    // Only commas and double quotes cause quoting: 5" pipe becomes "5"" pipe".
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> CsvReport(const std::vector<Row>& rows) {
    std::vector<std::string> lines{"Date,Time,Type,Interval,Code,Point"};
    for (const auto& r : rows)
        lines.push_back(CsvField(r.date) + "," + CsvField(r.time) + "," +
                        CsvField(trimRight(r.type)) + "," + CsvField(r.interval) + "," +
                        CsvField(r.code) + "," + CsvField(r.point));
    return lines;
}

} // namespace veltrona::exceptiontext
