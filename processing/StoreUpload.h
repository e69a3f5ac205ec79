#pragma once

#include "processing/StoreJournal.h"
#include "sites/SiteList.h"

#include <filesystem>

namespace veltrona {

class CheckpointTable;
class MessageTable;
class Prompts;
class Workspace;

// Files the records of `rawFile` into the day files of the sites they belong to (the "store"
// assignment), shows progress through `prompts` (status message 37), leaves empty.txt in the
// working directory and removes the scratch files and sorttemp.$$$. "Done" is appended to
// `rawFile` only once every day file is durably in place (see CommitStore). A store of an earlier
// run that was cut short is completed first; when it was of this same file, that completes this
// store too. File errors throw FileError; the day files and `rawFile` are then as they were, or
// (after the journal was committed) completed by the next store or start-up.
void StoreUpload(const std::filesystem::path& rawFile, const std::filesystem::path& workDir,
                 const SiteList& sites, const CheckpointTable& table, Prompts& prompts,
                 const MessageTable& messages, const StoreStepHook& hook = {});
// The same on the workspace's working directory, site list, checkpoint table and prompts.
void StoreUpload(Workspace& workspace, const std::filesystem::path& rawFile,
                 const StoreStepHook& hook = {});

// What the start of either program does before anything else touches the day files or Raw.txt:
// completes a store cut short, removes the temporaries of one that never committed, and stores
// the clockings of an unprocessed download that were cleared from the baton (those still on it
// are read again with it). A download with a clear nobody could confirm is left to the upload
// cycle when `cycleWillRun` (the same baton, back on the station, settles it); otherwise its
// clockings are stored too, rather than risked. Throws FileError.
void RecoverInterruptedWork(Workspace& workspace, bool cycleWillRun);

} // namespace veltrona
