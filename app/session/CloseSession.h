#pragma once

#include <functional>

namespace veltrona {

class RawFileGuard;
class Workspace;

struct CloseSteps {
    // False after a start-up that did not finish: nothing is processed then.
    bool startupCompleted = false;
    // Stops the upload cycle and waits until it has ended and released the port. Runs first,
    // always, so that no download is being written while Raw.txt is checked.
    std::function<void()> stopCycle;
    // Raw.txt's guard, shared with report runs; nullptr when nothing else writes the file.
    RawFileGuard* rawFile = nullptr;
};

// The program's close without windows: stops the cycle, deletes Processed.txt and the scratch
// files, and when Raw.txt holds a download that was never processed asks message 18 + CR +
// message 19; on Yes stores and reports it (DoRaw), so its clockings reach the day files. While a
// report run holds Raw.txt the download is left for the next start instead. An error in a step is
// shown and the close goes on. Returns true when a download was processed.
bool RunClose(Workspace& ws, const CloseSteps& steps);

} // namespace veltrona
