#pragma once

#include <string>

namespace veltrona {

class CycleShared;
class FailedPatrolStore;
class Workspace;

// A finished download handed over by the upload cycle: the cycle's values for this baton (Id
// label, identity, version, failed-patrol flag) are copied into the workspace, then Raw.txt is
// stored in the day files and reported (DoRaw). Runs on the thread that owns the workspace.
void HandOverDownload(Workspace& ws, const CycleShared& shared, const FailedPatrolStore& programme);

// The action-log entry of a baton cleared without upload, for site "unknown".
void LogClearedWithoutUpload(Workspace& ws, const std::string& idLabel);

} // namespace veltrona
