// The upload cycle's side of Raw.txt: the download written as it arrives, and what is kept when
// a download ends early or a clear cannot be confirmed, so no cleared clocking is lost.
#include "baton/uThread.h"

#include "baton/Frames.h"
#include "baton/RawUploadFile.h"
#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <chrono>

namespace veltrona {

bool TCommsThread::holdRawFile() {
    if (!ctx_.rawFile || rawHold_)
        return true;
    rawHold_ = ctx_.rawFile->tryAcquire(RawFileGuard::Holder::Download);
    if (rawHold_)
        return true;
    // A report run is writing Raw.txt: the baton keeps its clockings until it has finished.
    const std::string waiting = "Waiting for the report to finish";
    trace(waiting);
    setStatus(waiting);
    // In short waits, so a stop request is seen promptly.
    while (!stop_ && !rawHold_)
        rawHold_ = ctx_.rawFile->acquireFor(RawFileGuard::Holder::Download,
                                            std::chrono::milliseconds(100));
    return static_cast<bool>(rawHold_);
}

void TCommsThread::startRawFile() {
    const RawUploadFile raw = RawUploadFile::InWorkDir(ctx_.workDir);
    // The record of the file this download replaces has been dealt with.
    ClearRecord::InWorkDir(ctx_.workDir).remove();
    rawHeader_ = ctx_.shared.IdLabelText();
    raw.start(rawHeader_);
    downloadOpen_ = true;
    downloadIdentity_ = identity_;
}

void TCommsThread::appendRawLine(const std::array<std::uint8_t, 8>& block) {
    const DateTime today = ctx_.clock.now();
    RawUploadFile::InWorkDir(ctx_.workDir).appendClocking(block, pktCount_, today);
    if (!rawChips_.empty())
        rawChips_.back().lines.push_back(ClockingLine(block, pktCount_, today));
}

TCommsThread::ChipLines* TCommsThread::chipBeingCleared() {
    if (clearingChip_ < 0 || !rawStarted_ || rawChips_.empty() ||
        rawChips_.back().chip != clearingChip_ || rawChips_.back().lines.empty())
        return nullptr;
    return &rawChips_.back();
}

void TCommsThread::noteChip(const ChipLines& chip, ClearRecord::State state) {
    ClearRecord::InWorkDir(ctx_.workDir).note(rawHeader_, state, chip.chip, chip.lines);
}

void TCommsThread::setChipState(ChipState state) {
    ChipLines* chip = chipBeingCleared();
    if (!chip)
        return;
    chip->state = state;
    switch (state) {
    case ChipState::Cleared:
        noteChip(*chip, ClearRecord::State::Cleared);
        break;
    case ChipState::Kept:
        noteChip(*chip, ClearRecord::State::Kept);
        break;
    case ChipState::Unresolved:
        noteChip(*chip, ClearRecord::State::Unresolved);
        break;
    case ChipState::Read:
        break;
    }
}

bool TCommsThread::hasUnresolvedChips() const {
    return std::any_of(rawChips_.begin(), rawChips_.end(),
                       [](const ChipLines& c) { return c.state == ChipState::Unresolved; });
}

bool TCommsThread::keepOnlyUnstoredChips() {
    // With clearing on, a chip that was not cleared (refused, or given up while reading) is
    // still on the baton and is stored when it is read again, not now as well.
    const bool cut = settings_.clearVeltronaMemory &&
                     std::any_of(rawChips_.begin(), rawChips_.end(), [](const ChipLines& c) {
                         return c.state == ChipState::Read || c.state == ChipState::Kept;
                     });
    if (!cut)
        return true;
    std::vector<std::string> lines{rawHeader_};
    for (const ChipLines& chip : rawChips_)
        if (chip.state == ChipState::Cleared || chip.state == ChipState::Unresolved)
            lines.insert(lines.end(), chip.lines.begin(), chip.lines.end());
    const bool keep = lines.size() > 1;
    if (!keep)
        lines.push_back("Done");
    textfile::replaceFileLines(RawUploadFile::InWorkDir(ctx_.workDir).path(), lines);
    return keep;
}

void TCommsThread::downloadInterrupted(bool store) {
    downloadOpen_ = false;
    // Keep only what the baton no longer holds (or may no longer hold); the rest is read again
    // with the baton.
    std::vector<std::string> lines{rawHeader_};
    for (const ChipLines& chip : rawChips_) {
        if (chip.state == ChipState::Cleared || chip.state == ChipState::Unresolved)
            lines.insert(lines.end(), chip.lines.begin(), chip.lines.end());
    }
    rawChips_.clear();
    const RawUploadFile raw = RawUploadFile::InWorkDir(ctx_.workDir);
    const bool keep = lines.size() > 1;
    if (!keep)
        lines.push_back("Done"); // nothing to store: every clocking is still on the baton
    textfile::replaceFileLines(raw.path(), lines);
    // The cleared chips' clockings exist only in this file and the next download would replace
    // it: store them now.
    if (keep && store) {
        trace("Synchronize(frmMain.DoRaw) interrupted download");
        ctx_.host.DoRaw();
    }
    if (raw.isProcessed())
        ClearRecord::InWorkDir(ctx_.workDir).remove();
}

void TCommsThread::downloadHandedOver() {
    downloadOpen_ = false;
    rawChips_.clear();
    if (RawUploadFile::InWorkDir(ctx_.workDir).isProcessed())
        ClearRecord::InWorkDir(ctx_.workDir).remove();
}

void TCommsThread::resumeUnresolvedDownload() {
    // An earlier run ended with a clear nobody could confirm: the download stays open, as if
    // this run had made it, until the baton is back to say (or another baton comes).
    if (downloadOpen_ || !HasUnresolvedClear(ctx_.workDir))
        return;
    const std::vector<std::string> lines = RawUploadFile::InWorkDir(ctx_.workDir).lines();
    const auto contents = ClearRecord::InWorkDir(ctx_.workDir).read();
    rawHeader_ = lines.front();
    const std::string shown = rawHeader_.size() > 5 ? rawHeader_.substr(5) : std::string();
    downloadIdentity_ = frames::FilterIdentity(shown.substr(0, shown.find(' ')));
    rawChips_.clear();
    for (const RecordedChip& recorded : RecordedChips(lines, *contents)) {
        ChipState state = ChipState::Cleared;
        if (recorded.chip.state == ClearRecord::State::Kept)
            state = ChipState::Kept;
        else if (recorded.chip.state == ClearRecord::State::Unresolved)
            state = ChipState::Unresolved;
        rawChips_.push_back(ChipLines{recorded.chip.chip, recorded.lines, state});
    }
    downloadOpen_ = true;
    trace("Open download with an unresolved clear: " + rawHeader_);
}

void TCommsThread::rescueUnstoredDownload() {
    // A Raw.txt with clockings cleared from a baton that could not be stored before (a failed
    // processing, a crash): store them now, for the next download would replace the file.
    if (!CutRawToClearedChips(ctx_.workDir))
        return;
    trace("Synchronize(frmMain.DoRaw) unstored download");
    ctx_.host.DoRaw();
    const RawUploadFile raw = RawUploadFile::InWorkDir(ctx_.workDir);
    if (!raw.isProcessed())
        throw FileError(raw.path(), "holds cleared clockings that could not be stored");
    ClearRecord::InWorkDir(ctx_.workDir).remove();
}

} // namespace veltrona
