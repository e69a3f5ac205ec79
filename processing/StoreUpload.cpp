/*
 * Stores a raw upload into the sites' day files. Any journaled store left by an earlier run is
 * completed first, and leftover temporaries are cleared. SplitBySite then assigns the records to
 * sites, with progress shown and "Done" held back. Each site's lines are planned into day-file
 * updates, and all of them go through one CommitStore. RecoverInterruptedWork runs the same
 * recovery at start-up and may then store the cleared-chip part of an unprocessed download.
 */
#include "processing/StoreUpload.h"

#include "app/MessageTable.h"
#include "baton/ClearRecord.h"
#include "baton/RawUploadFile.h"
#include "platform/FileError.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "processing/DayFiles.h"
#include "processing/SplitBySite.h"
#include "processing/Workspace.h"
#include "sites/CheckpointTable.h"

#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// The progress gauge: one step per line read, the maximum growing by 200 whenever the position
// comes within 100 of it.
class StoreProgress : public SplitObserver {
public:
    explicit StoreProgress(Prompts& prompts) : prompts_(prompts) {}
    // With maximum_ starting at 4000, position 3901 exceeds 3900, so the maximum becomes 4200 and
    // stays there until position 4101.
    void onLineRead(const std::string&) override {
        ++position_;
        if (position_ > maximum_ - 100)
            maximum_ += 200;
        prompts_.setProgress(position_, maximum_);
        prompts_.processEvents();
    }
    void finish() {
        // Sets the maximum 100 beyond the final position, so the gauge ends short of full.
        maximum_ = position_ + 100;
        prompts_.setProgress(position_, maximum_);
    }

private:
    Prompts& prompts_;
    int position_ = 0;
    int maximum_ = 4000;
};

// Restores the normal cursor however the operation ends.
class BusyCursor {
public:
    // Busy on construction and back to normal in the destructor, so a FileError thrown mid-store
    // still restores the cursor.
    explicit BusyCursor(Prompts& prompts) : prompts_(prompts) { prompts_.setBusyCursor(true); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    ~BusyCursor() { prompts_.setBusyCursor(false); }

private:
    Prompts& prompts_;
};

void createEmpty(const fs::path& file) {
    textfile::writeFileLines(file, {});
}

} // namespace

void StoreUpload(const fs::path& rawFile, const fs::path& workDir, const SiteList& sites,
                 const CheckpointTable& table, Prompts& prompts, const MessageTable& messages,
                 const StoreStepHook& hook) {
    // When recovery finished a store of this same file, its day files are already in place and it
    // is marked "Done", so splitting it again would file its records twice. An error from
    // equivalent yields false and the store goes ahead.
    if (const auto completed = RecoverStore(workDir, hook)) {
        std::error_code ec;
        if (fs::equivalent(*completed, rawFile, ec))
            return;
    }
    // Runs only after recovery, because the temporaries of a pending journal must be renamed, not
    // removed.
    RemoveStoreTemporaries(workDir, sites);

    prompts.showProgress(true);
    prompts.setLed(Prompts::Led::Green);
    prompts.setStatusText(messages.Message(37));
    prompts.processEvents();
    prompts.setProgress(0, 4000);
    const BusyCursor busy(prompts);

    StoreProgress progress(prompts);
    const SplitContext context{workDir, sites, table};
    SplitOptions options = SplitOptions::Store();
    // CommitStore appends "Done" itself, after the day files are durably in place.
    options.markProcessed = false;
    const SplitResult split = SplitBySite(rawFile, context, options, &progress);
    progress.finish();

    // The first output of every site's merge; it never receives a line and stays behind.
    if (!sites.empty())
        createEmpty(textfile::resolveName(workDir, "empty.txt"));
    // All sites' day files are replaced together, with one sync for the lot.
    DayFileUpdates updates;
    for (std::size_t s = 0; s < sites.size(); ++s)
        PlanDayFiles(workDir, sites[s], split.lines[s], updates);
    // Also called with no updates, in which case it only marks the raw file "Done".
    CommitStore(workDir, rawFile, updates, hook);

    const int siteCount = static_cast<int>(sites.size());
    // Reached only after a successful commit; a throw earlier leaves the scratch files.
    DeleteScratchFiles(workDir, siteCount);
    std::error_code ec;
    fs::remove(textfile::resolveName(workDir, "sorttemp.$$$"), ec);
    prompts.showProgress(false);
}

void StoreUpload(Workspace& workspace, const fs::path& rawFile, const StoreStepHook& hook) {
    StoreUpload(rawFile, workspace.workDir, workspace.sites, workspace.checkpoints,
                workspace.prompts, workspace.messages, hook);
}

void RecoverInterruptedWork(Workspace& workspace, bool cycleWillRun) {
    RecoverStore(workspace.workDir);
    RemoveStoreTemporaries(workspace.workDir, workspace.sites);
    if (cycleWillRun && HasUnresolvedClear(workspace.workDir))
        return;
    // A false result leaves nothing to store here.
    if (!CutRawToClearedChips(workspace.workDir))
        return;
    const RawUploadFile raw = RawUploadFile::InWorkDir(workspace.workDir);
    StoreUpload(workspace, raw.path());
    // The clear record is removed only after the store succeeded, so a throw keeps it for the next
    // start.
    ClearRecord::InWorkDir(workspace.workDir).remove();
}

} // namespace veltrona
