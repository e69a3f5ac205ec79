#pragma once

#include "processing/DayFiles.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrona {

// Called before every step of a store that changes a file (a temporary written, a sync, the
// journal written or removed, a rename, "Done" appended), with the file and the step's name.
// Tests throw from it to stop a store at any step, as a crash or a failing disk would.
using StoreStepHook =
    std::function<void(const std::filesystem::path& file, const std::string& step)>;

// The store journal, Store.jnl in the working directory: while it exists, the day files it lists
// are being replaced by their new temporaries and its raw file is not yet marked "Done". It is
// written (and synced) only when every temporary is durably written, so a store stopped before
// leaves the old day files; one stopped after is completed from it.
std::filesystem::path StoreJournalPath(const std::filesystem::path& workDir);

// Puts the merged day files in place and then marks `rawFile` processed, so that a stop at any
// point is either undone or completed by RecoverStore: temporaries written and synced; the
// journal committed; every temporary renamed over its day file; the renames synced; "Done"
// appended to `rawFile` and synced; the journal removed. A failure before the journal is
// committed removes the temporaries and leaves everything as it was. Throws FileError.
void CommitStore(const std::filesystem::path& workDir, const std::filesystem::path& rawFile,
                 const DayFileUpdates& updates, const StoreStepHook& hook = {});

// Completes a store that a journal shows was committed but not finished: renames the
// temporaries still there, marks its raw file "Done" and removes the journal. Running it again
// changes nothing. Returns the raw file of the completed store; nullopt when there was none.
// Throws FileError (the journal then stays for the next try).
std::optional<std::filesystem::path> RecoverStore(const std::filesystem::path& workDir,
                                                  const StoreStepHook& hook = {});

// Removes the temporaries an unfinished store left in the sites' Raw folders (hidden files
// named like ".110809.txt.tmp3"), and those of stored reports a stop left in the sites' folders;
// call it only when no journal is pending.
void RemoveStoreTemporaries(const std::filesystem::path& workDir,
                            const std::vector<std::string>& sites);

} // namespace veltrona
