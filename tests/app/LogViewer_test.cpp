/*
 * Tests the admin log viewer: SplitLogLine splits a stored log line into date, site and action,
 * and LogReportLines turns rows back into report lines under a title and a column header.
 */
#include "app/LogViewer.h"

#include <gtest/gtest.h>

namespace veltrona {
namespace {

TEST(LogViewer, SplitsLinesIntoTheirThreeColumns) {
    struct Case {
        const char* line;
        LogRow row;
    };
    // A line the program wrote keeps everything between the third field's opening quote and the
    // line's final quote, so inner quotes and even "," pairs stay literal. Other lines follow the
    // comma-text rule, where doubled quotes collapse to one, and fields absent from the line come
    // back empty.
    const Case cases[] = {
        // As the program writes them: quotes inside a field are not doubled.
        {R"("2011/08/09 14:05.33","All","ReportHeader Changed to Acme")",
         {"2011/08/09 14:05.33", "All", "ReportHeader Changed to Acme"}},
        {R"("2011/08/09 14:05.33","North","Id Button Deleted (00A1B2) Door "B"")",
         {"2011/08/09 14:05.33", "North", "Id Button Deleted (00A1B2) Door \"B\""}},
        {R"("2011/08/09 14:05.33","North","Gate "A","B" side")",
         {"2011/08/09 14:05.33", "North", "Gate \"A\",\"B\" side"}},
        {R"("2011/08/09 14:05.33","unknown","")", {"2011/08/09 14:05.33", "unknown", ""}},
        // Anything else by the comma-text rule; missing fields empty.
        {R"(2011/08/09,All,"Hand ""edited"" line")", {"2011/08/09", "All", "Hand \"edited\" line"}},
        {R"("2011/08/09 14:05.33","All")", {"2011/08/09 14:05.33", "All", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLogLine(c.line), c.row) << c.line;
}

// In the rows, fields containing spaces, commas or quotes are quoted with inner quotes doubled,
// while a bare word such as All or North stays unquoted; the version argument follows "Ver" in the
// title.
TEST(LogViewer, ReportHasTitleHeaderAndCommaTextRows) {
    const auto lines = LogReportLines({{"2011/08/09 14:05.33", "All", "Filetype Changed to csv"},
                                       {"2011/08/09 14:06.00", "North", "Door \"B\", rear"}},
                                      "1.03b");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"\"Admin Report Created by Veltrona Ver1.03b\"",
                                        "\"Date & Time\",\"Site Affected\",\"Action Taken\"",
                                        "\"2011/08/09 14:05.33\",All,\"Filetype Changed to csv\"",
                                        "\"2011/08/09 14:06.00\",North,\"Door \"\"B\"\", rear\""}));
}

} // namespace
} // namespace veltrona
