#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace veltrona {

class Workspace;

// The front end's part in the start-up, called at fixed points of it. Empty hooks do nothing; an
// empty installation check passes.
struct StartupHooks {
    // After the default messages, before the installation check (the window shows its date and
    // the "checking" status).
    std::function<void(Workspace&)> defaultsLoaded;
    // The installation check: false when the program must close (it has said why).
    std::function<bool(Workspace&)> installCheck;
    // The master site list is known (the window fills its dialogs' site lists).
    std::function<void(Workspace&)> sitesListed;
    // The upload cycle starts after this start-up: a download whose clear is still unresolved is
    // left for the cycle to settle with the baton instead of being stored now.
    bool uploadCycleFollows = false;
};

enum class StartupOutcome {
    Ready,              // settings, messages, sites and checkpoint table are loaded
    InstallCheckFailed, // the check said why; nothing was created
    LanguageFileMissing,
    LanguageFileRefused, // not 351 lines: half the messages would stay empty
    NoSite,              // the first-site prompt was cancelled; nothing was created
};

// The start-up without windows, in the working directory the workspace names: settings, default
// messages, installation check, language file, site list with the first-site prompt, baton
// names, every site's Raw directory and checkpt.lst, the checkpoint table. When the outcome is not
// Ready the program is to close, and nothing was written past the step that failed (no site, no
// batname.cfg). Last, what a crash, a full disk or a killed process left half done is completed
// (an interrupted store, cleared clockings not yet stored). A message has been shown for every
// outcome but Ready and NoSite. File errors are thrown (FileError) for the caller to show once.
StartupOutcome RunStartup(Workspace& ws, const StartupHooks& hooks);

// The trace stamp of a start at `now`: days since 30 December 1899 times 3600, rounded half to
// even (it grows by one every 24 seconds).
std::int64_t TraceStampOf(const DateTime& now);

// Deletes the scratch files (*.$$$) of the working directory.
void RemoveScratchFiles(const std::filesystem::path& workDir);

} // namespace veltrona
