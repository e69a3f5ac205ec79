/*
 * Stores the Reports dialog's default site, report type and day/night choice. Each value that
 * differs from the in-memory settings becomes a key/value line with a log text, and all of them
 * are written to the settings file in one update. Only after that write are the in-memory settings
 * and the action log updated. When nothing differs, nothing is written.
 */
#include "reports/ReportDefaults.h"

#include "app/ActionLog.h"
#include "app/Settings.h"
#include "processing/Workspace.h"

#include <string>
#include <utility>
#include <vector>

namespace veltrona {

int StoreReportDefaults(Workspace& ws, const ReportDefaults& defaults) {
    Settings& s = ws.settings;
    const int type = static_cast<int>(defaults.type);
    // The changed keys with their values, and their log lines, in the Preferences OK's order.
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<std::string> logs;
    if (defaults.siteIndex && *defaults.siteIndex != s.defaultSite) {
        const std::string index = std::to_string(*defaults.siteIndex);
        lines.emplace_back("DefaultSite", index);
        logs.push_back("Default report site changed to " + index);
    }
    if (type != s.defaultReport) {
        lines.emplace_back("DefaultReport", std::to_string(type));
        logs.push_back("Default report type changed to " + std::to_string(type));
    }
    if (defaults.nightShift != s.nightShift) {
        lines.emplace_back("DayorNight", defaults.nightShift ? "Night" : "Day");
        logs.push_back(std::string("Default report Day or Night changed to ") +
                       (defaults.nightShift ? "Enabled" : "Disabled"));
    }
    if (lines.empty())
        return 0;

    UpdateSettingsFile(ws.workDir, [&lines](std::vector<std::string>& file) {
        for (const auto& [key, value] : lines)
            SetSetting(file, key, value);
        return true;
    });
    // Memory and the log change only after UpdateSettingsFile returns, so a write that throws
    // leaves both as they were.
    if (defaults.siteIndex)
        s.defaultSite = *defaults.siteIndex;
    s.defaultReport = type;
    s.nightShift = defaults.nightShift;
    for (const auto& text : logs)
        AppendActionLog(ws.workDir, ws.clock, "All", text);
    // For example, a changed type and day/night choice with the same site returns 2.
    return static_cast<int>(lines.size());
}

} // namespace veltrona
