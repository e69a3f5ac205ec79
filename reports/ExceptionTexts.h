#pragma once

#include "reports/PatrolExceptions.h"

#include <string>
#include <vector>

namespace veltrona {

class MessageTable;

// The lines of the exception report files, pure over their inputs.
namespace exceptiontext {

// One exception as its row shows it.
struct Row {
    std::string date;     // 2026/01/05
    std::string time;     // 22:00
    std::string type;     // message 99, 100 or 101 as the table holds it
    std::string interval; // 08:00, 24:00 for a whole day
    std::string code;     // Missed Point: the checkpoint Id
    std::string point;    // Missed Point: the location name; Failed Patrol: clocked/required
};

// "hh:mm" of a number of minutes; hours go past 23 (a whole day is 24:00).
std::string IntervalText(int minutes);
Row RowOf(const MessageTable& m, const patrol::Site& site, const patrol::Exception& e);

// What the report is about.
struct Heading {
    std::string reportHeader;
    std::string site;
    std::string from; // 2026/01/05
    std::string to;
    std::string aboutWeb;
};

// The text report Exceptions.txt, line by line.
std::vector<std::string> TextReport(const MessageTable& m, const Heading& h,
                                    const patrol::Settings& settings, const std::vector<Row>& rows);
// A row of the text report: each field padded so it stands under its heading of message 98.
std::string TextRow(const Row& row);
// The legend's lines: message 103, then one line per exception type.
std::vector<std::string> LegendLines(const MessageTable& m);

// The comma-separated report Exceptions.csv.
std::vector<std::string> CsvReport(const std::vector<Row>& rows);
// A field as it stands in the file: quoted, inner quotes doubled, when it holds a comma or quote.
std::string CsvField(const std::string& text);

} // namespace exceptiontext
} // namespace veltrona
