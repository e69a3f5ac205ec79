#pragma once

#include "reports/ReportRequest.h"

#include <optional>

namespace veltrona {

class Workspace;

// The Reports dialog's choices that become the stored defaults.
struct ReportDefaults {
    std::optional<int> siteIndex; // nullopt when no site is selected: DefaultSite is left alone
    ReportType type = ReportType::Overview;
    bool nightShift = true;
};

// Stores DefaultSite, DefaultReport and DayorNight where they differ from the workspace's
// settings: each change is written to Veltrona.ini by the settings write rule, logged to the
// action log under "All", and taken into the in-memory settings. Nothing else is written or
// reloaded, so a "Create PDF report" change held in memory stays as it is. The file is not touched
// when nothing changed. Returns the number of changes. Throws FileError.
int StoreReportDefaults(Workspace& ws, const ReportDefaults& defaults);

} // namespace veltrona
