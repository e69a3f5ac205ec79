/*
 * Bridges the upload cycle to processing: the cycle's per-baton values are copied into the
 * workspace before DoRaw reads them, and a clear without upload goes to the action log.
 */
#include "app/session/HandOver.h"

#include "app/ActionLog.h"
#include "baton/CycleShared.h"
#include "processing/DoRaw.h"
#include "processing/Workspace.h"
#include "sites/FailedPatrolProgramme.h"

namespace veltrona {

void HandOverDownload(Workspace& ws, const CycleShared& shared,
                      const FailedPatrolStore& programme) {
    ws.idLabelText = shared.IdLabelText();
    // The identity label reads "Id : " + identity; the reports want the identity alone.
    const std::string label = shared.BatonIdentity();
    // For "Id : 1234" the identity is "1234"; a label of five characters or fewer gives an empty
    // identity.
    ws.batonIdentity = label.size() > 5 ? label.substr(5) : std::string();
    ws.versionCode = shared.VersionCode();
    ws.failedPatrolPending = programme.Pending();
    DoRaw(ws);
}

void LogClearedWithoutUpload(Workspace& ws, const std::string& idLabel) {
    AppendActionLog(ws.workDir, ws.clock, "unknown",
                    "Veltrona cleared without an uploaded " + idLabel);
}

} // namespace veltrona
