#pragma once

#include <functional>
#include <string>

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// Runs `job` on a worker thread with its own copy of the workspace (see CopyWorkspaceForWorker)
// and waits for it in a local event loop, so the windows keep painting through a long store and
// report. Meanwhile mouse and key input to the windows that were open when the run began is held
// back, as if the window thread were busy: nothing the user does can change a setting, a site or
// a checkpoint under the run. Questions the run asks (message boxes, the unknown-checkpoints
// dialog) open on top and take input as usual. After the run the values it may have changed
// (site list, the baton's labels, the failed-patrol flag) are copied back into `ws`.
// Returns the text of the error that stopped the job; empty when it ended normally.
std::string RunOffWindowThread(Workspace& ws, const std::function<void(Workspace& run)>& job);

} // namespace veltrona::gui
