/*
 * Checks StoreReportDefaults row by row, each row in a fresh ReportsWorld whose ini holds only
 * SecureReports=F. The return value must equal the number of log lines written. The ini must hold
 * only the changed keys, and the logged texts must match. The workspace settings must take the new
 * type and shift, while the in-memory secureReports stays true.
 */
#include "reports/ReportDefaults.h"

#include "platform/TextFile.h"
#include "tests/reports/ReportsWorld.h"

#include <gtest/gtest.h>

namespace veltrona {
namespace {

TEST(ReportDefaults, WritesAndLogsOnlyWhatChanged) {
    struct Row {
        const char* name;
        ReportDefaults defaults;
        std::vector<std::string> ini;
        // Expected ini lines after the store and expected log texts, both in order.
        std::vector<std::string> logs;
    } rows[] = {
        {"nothing changed", {0, ReportType::Overview, true}, {"SecureReports=F"}, {}},
        {"no site selected", {std::nullopt, ReportType::Overview, true}, {"SecureReports=F"}, {}},
        {"day shift, clocking list",
         {0, ReportType::ClockingList, false},
         {"SecureReports=F", "DefaultReport=2", "DayorNight=Day"},
         {"Default report type changed to 2", "Default report Day or Night changed to Disabled"}},
        {"site 2, by download",
         {2, ReportType::ByDownload, true},
         {"SecureReports=F", "DefaultSite=2", "DefaultReport=1"},
         {"Default report site changed to 2", "Default report type changed to 1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::ReportsWorld w;
        w.dir.writeLines("Veltrona.ini", {"SecureReports=F"});
        // The session's in-memory choice is not the file's and must stay so.
        w.ws.settings.secureReports = true;
        EXPECT_EQ(StoreReportDefaults(w.ws, row.defaults), static_cast<int>(row.logs.size()));
        EXPECT_EQ(w.dir.readLines("Veltrona.ini"), row.ini);
        EXPECT_TRUE(w.ws.settings.secureReports);
        std::vector<std::string> logs;
        // With nothing logged the file may not exist, so the expected log list is then empty.
        if (textfile::fileExists(w.dir / "LG201108.txt"))
            for (const auto& line : w.dir.readLines("LG201108.txt"))
                logs.push_back(
                    line.substr(line.rfind(",\"") + 2, line.size() - line.rfind(",\"") - 3));
        EXPECT_EQ(logs, row.logs);
        // The stored type is the enum's integer value; as the ini rows show, ByDownload is 1 and
        // ClockingList is 2.
        EXPECT_EQ(w.ws.settings.defaultReport, static_cast<int>(row.defaults.type));
        EXPECT_EQ(w.ws.settings.nightShift, row.defaults.nightShift);
    }
}

} // namespace
} // namespace veltrona
