/*
 * Runs site creation from a dialog: the model is told of any appended sites before the result is
 * checked, and the log line and table rebuild follow only a successful creation.
 */
#include "sites/gui/SiteCreation.h"

#include "app/ActionLog.h"
#include "platform/Prompts.h"
#include "processing/Workspace.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"
#include "sites/gui/SiteListModel.h"

namespace veltrona::gui {

bool AddNewSite(Workspace& ws, SiteListModel& sites, bool rebuildTable) {
    const auto name = AskSiteName(ws.prompts, ws.messages);
    if (!name)
        return false;
    const bool created = CreateSite(ws.workDir, *name, ws.sites, ws.prompts, ws.messages);
    sites.sitesAppended();
    if (!created)
        return false;
    AppendActionLog(ws.workDir, ws.clock, *name, "New Site created");
    if (rebuildTable)
        RebuildCheckpointTable(ws.workDir, ws.sites, ws.checkpoints, true);
    return true;
}

} // namespace veltrona::gui
