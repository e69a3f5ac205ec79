#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veltrona {

// One row of the log viewer: the three fields of an action-log line.
struct LogRow {
    std::string dateTime;
    std::string site;
    std::string action;

    friend bool operator==(const LogRow&, const LogRow&) = default;
};

// Splits one action-log line. A line as the program writes it ("date","site","action", quotes
// inside fields not doubled) is split by that layout, so an action holding a double quote keeps
// it and stays in its column; any other line is split as comma text. Missing fields are empty.
LogRow SplitLogLine(const std::string& line);

// The rows of a monthly log file, one per line. Throws FileError when it cannot be read.
std::vector<LogRow> ReadLogRows(const std::filesystem::path& file);

// The lines of a saved log report: the title naming the program version, the header, then one
// comma-text line per row.
std::vector<std::string> LogReportLines(const std::vector<LogRow>& rows,
                                        const std::string& versionText);

} // namespace veltrona
