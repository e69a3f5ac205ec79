/*
 * Turns action-log lines into three-field rows for the log viewer and turns rows back into the
 * lines of a saved report. SplitLogLine tries the program's own quoted layout first and falls back
 * to comma-text splitting; ReadLogRows applies it to each line of a file, and LogReportLines
 * writes a title, a header and the rows through JoinCommaText.
 */
#include "app/LogViewer.h"

#include "app/ActionLog.h"
#include "platform/TextFile.h"

namespace veltrona {

namespace {

constexpr std::string_view Separator = "\",\"";

} // namespace

LogRow SplitLogLine(const std::string& line) {
    // The shortest accepted line is the two outer quotes plus two separators, which gives three
    // empty fields.
    if (line.size() >= 2 + 2 * Separator.size() && line.front() == '"' && line.back() == '"') {
        // The date field never holds a quote, and a site is a directory name: the first two
        // separators are the program's own, whatever the action text holds.
        const auto first = line.find(Separator, 1);
        const auto second =
            first == std::string::npos ? first : line.find(Separator, first + Separator.size());
        // The second separator must end at or before the closing quote, so actionStart never
        // passes it; when it ends exactly there the action is empty.
        if (second != std::string::npos && second + Separator.size() <= line.size() - 1) {
            const auto siteStart = first + Separator.size();
            const auto actionStart = second + Separator.size();
            // For "d","s","a" the separators sit at 2 and 6, giving date d (from 1, length 1),
            // site s (from 5) and action a (from 9 to the closing quote at 10).
            return {line.substr(1, first - 1), line.substr(siteStart, second - siteStart),
                    line.substr(actionStart, line.size() - 1 - actionStart)};
        }
    }
    // Fields after the third are dropped.
    const auto fields = SplitCommaText(line);
    LogRow row;
    if (!fields.empty())
        row.dateTime = fields[0];
    if (fields.size() > 1)
        row.site = fields[1];
    if (fields.size() > 2)
        row.action = fields[2];
    return row;
}

std::vector<LogRow> ReadLogRows(const std::filesystem::path& file) {
    std::vector<LogRow> rows;
    for (const auto& line : textfile::readLines(file))
        rows.push_back(SplitLogLine(line));
    return rows;
}

std::vector<std::string> LogReportLines(const std::vector<LogRow>& rows,
                                        const std::string& versionText) {
    std::vector<std::string> lines = {
        "\"Admin Report Created by Veltrona Ver" + versionText + "\"",
        JoinCommaText({"Date & Time", "Site Affected", "Action Taken"})};
    for (const auto& row : rows)
        lines.push_back(JoinCommaText({row.dateTime, row.site, row.action}));
    return lines;
}

} // namespace veltrona
