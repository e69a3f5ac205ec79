// The upload cycle's memory transfer: reading and clearing the baton's chips, and writing a
// failed-patrol programme into chip 0.
#include "baton/uThread.h"

#include "app/MessageTable.h"
#include "baton/Frames.h"
#include "baton/RawUploadFile.h"
#include "platform/Clock.h"

#include <algorithm>

namespace veltrona {

using frames::Hex;

// Returns msg(16) followed by the display number that frames::ChipDisplayNumber gives for chipMem,
// or msg(16) alone when it gives none.
std::string TCommsThread::chipStatus(int chipMem) const {
    const auto number = frames::ChipDisplayNumber(chipMem);
    return number ? msg(16) + " " + str(*number) : msg(16);
}

// Reads one chip: it asks for the chip's fill level, then reads the chip in 8-byte blocks until
// that level is covered, while the frame handlers below do the work for each block. A full read
// ends with handleDataBlock setting state_ to Clear. An empty chip leads to Chip or Main. A
// missing fill-level reply leads to Restart.
void TCommsThread::downloadChip() {
    if (!rawStarted_) {
        // Everything from here to the baton's last write goes through Raw.txt.
        if (!holdRawFile())
            return;
        // This runs only for the first chip of a download, before the raw file is started, so a
        // download left open is settled before this baton's chips are touched.
        if (downloadOpen_)
            settlePreviousDownload();
        // settlePreviousDownload sets Restart when one of its fill-level requests times out, and
        // this download then does not begin.
        if (state_ != CycleState::Chip)
            return;
        rescueUnstoredDownload();
    }
    // When chipMem_ is 2 the status shows msg(16) without a chip number.
    setStatus(chipMem_ == 2 ? msg(16) : chipStatus(chipMem_));
    clearRx();
    trace("RxInd=0 >Send 09 Command< Del=" + str(chipMem_) + " " + str(dly_));
    sendTx(frames::FillLevelRequest(chipMem_), {FrameCode::FillLevel, FrameCode::FillLevelReply});
    rxOk_ = false;
    // chipMem_ is lowered before the reply is awaited, so from here on the chip being read is
    // chipMem_ + 2. A chipMem_ below -1 means that chip is 0. For example, 0 becomes -2 while chip
    // 0 is read.
    chipMem_ -= 2;
    WaitReply(500);
    awaiting_ = {};
    if (!rxOk_) {
        state_ = CycleState::Restart;
        trace("TimeOut with Get mem size");
        return;
    }
    clearRx();
    // The fill level is big-endian in bytes 2 and 3. For example, 0x1F and 0x40 give 8000, which
    // is 1000 blocks of 8.
    const std::uint8_t hi = rxBuf_[2];
    memSize_ = hi * 256 + rxBuf_[3];
    trace("MemSize=" + str(memSize_));
    // A high byte of 0x80, or fewer than 9 bytes, counts as empty, so the level of 8 that
    // clearChip sets reads as no data.
    if (hi == 0x80 || memSize_ < 9) {
        // An empty last chip ends the download in Main. Otherwise the state returns to Chip, with
        // chipMem_ already lowered for the next request.
        if (chipMem_ < -1) {
            if (frames::IsFamilyBaton(identity_))
                setNoData(true);
            state_ = CycleState::Main;
            chipMem_ = -20;
            clearRx();
            trace("RxInd=0 >After Rec 0A Command B < " + str(dly_));
        } else {
            state_ = CycleState::Chip;
            clearRx();
            trace("RxInd=0 >After Rec 0A Command C < " + str(dly_));
        }
        return;
    }
    setNoData(false);
    pktCount_ = 0;
    // The cap of 32800 bytes is 4100 blocks.
    memSize_ = std::min(memSize_, 32800);
    // Worked number: a fill level of 8000 gives a gauge maximum of 8000 + 1000 * 4 + 8 = 12008.
    setGauge(0, memSize_ + (memSize_ / 8) * 4 + 8);
    // Without upload no block is read, and clearChip decides whether the chip is cleared anyway.
    if (!settings_.uploadVeltronaData) {
        state_ = CycleState::Clear;
        dly_ = 100;
        return;
    }
    countRxProgress_ = true;
    setStatus(chipStatus(chipMem_));
    blockRetries_ = 0;
    // rawChips_ is emptied only for the first chip of a download, so it lists every chip read
    // since the raw file started, each marked Read until its clear settles it.
    if (!rawStarted_)
        rawChips_.clear();
    rawChips_.push_back(ChipLines{chipMem_ + 2, {}, ChipState::Read});

    const Awaiting blockRead{FrameCode::BlockPointer, FrameCode::BlockPointerAck,
                             FrameCode::DataBlock, true};
    // Each round resumes at block pktCount_, so blocks already received are not asked for again.
    // The pointer's byte offset is pktCount_ * 8, for example 40 after 5 blocks.
    for (;;) {
        setGauge(gaugePos_, gaugeMax_ + 20);
        // Drain: late frames of the last round are parsed and dropped, not taken as blocks.
        deadline_ = now() + 500;
        runParserUntilDeadline();
        trace("RxInd=0 >Send 0B Command< " + str(pktCount_) + " " +
              Hex(static_cast<std::uint8_t>(pktCount_ / 256)) + " " +
              Hex(static_cast<std::uint8_t>(pktCount_ % 256)));
        clearRx();
        sendTx(frames::BlockPointerFrame(chipMem_ + 2, pktCount_ * 8), blockRead);
        rxOk_ = false;
        deadline_ = now() + 1500;
        // Each frame that arrives renews deadline_, so this wait ends 1500 ms after the last frame
        // rather than 1500 ms after the request.
        runParserUntilDeadline();
        awaiting_ = {};
        // More blocks are due while one more fits. With memSize_ 8000, a pktCount_ of 999 gives
        // 8000 >= 8000 and the 1000th block is still due. At 1000, the test gives 8008 and the
        // read is complete.
        const bool missing = memSize_ >= (pktCount_ + 1) * 8;
        if (!missing || stop_) {
            blockRetries_ = 0;
            break;
        }
        // handleDataBlock resets this count on every block, so only a run of rounds that bring no
        // block reaches six.
        ++blockRetries_;
        trace("Timeout with Send 0B/0D Command Normal< " + str(pktCount_));
        if (blockRetries_ == 6) {
            trace(">Timeout with Send 0B/0D Command< " + str(pktCount_));
            blockRetries_ = 0;
            // The chip stays unread and uncleared. When it was the last one, the download ends
            // here as if it were empty: there is no chip below 0 to ask for.
            if (chipMem_ < -1) {
                chip0GivenUp_ = true;
                state_ = CycleState::Main;
                chipMem_ = -20;
            }
            break;
        }
    }
    dly_ = 100;
}

// rxInd_ of 2 or fewer means the ack is not yet complete, and the bytes stay for the next call.
// The ack is parsed from byte 1.
void TCommsThread::handleBlockPointerAck() {
    const int n = rxInd_;
    if (n <= 2)
        return;
    const frames::Ack ack = frames::ParseAck(rxBuf_.data() + 1, n);
    // An ack that arrives while none is awaited loses its 3 bytes, so the parser moves past it.
    if (!awaiting_.expects(FrameCode::BlockPointerAck)) {
        drop(3);
        return;
    }
    // A refused pointer is sent again, and the wait in the caller goes on.
    if (ack == frames::Ack::Negative) {
        clearRx();
        trace("RxInd=0 >After Rec 0C Command Error retry< " + str(dly_));
        SendFrame();
        return;
    }
    // Anything that is neither a positive nor a negative ack leaves the buffer untouched.
    if (ack != frames::Ack::Positive)
        return;
    rxOk_ = true;
    // startProgrammeWrite sets chipMem_ to 0 and rawStarted_ before its pointer frame, so this ack
    // then only ends the wait and no block is asked for.
    if (chipMem_ <= 0 && rawStarted_ && blockRetries_ <= 0)
        return;
    setStatus(chipStatus(chipMem_));
    clearRx();
    trace("RxInd=0 >After Rec 0c Command B < " + str(chipMem_));
    // A positive ack starts the stream: the first block is requested, and the deadline is renewed
    // for it.
    writeString(frames::NextBlockRequest());
    rxOk_ = false;
    deadline_ = now() + 1500;
}

// Each frame carries one block in bytes 2 to 9 of 10. The first block of each chip (pktCount_ 0)
// is counted but not appended. For the first chip of a download, that block also starts the raw
// file.
void TCommsThread::handleDataBlock() {
    rxOk_ = true;
    deadline_ = now() + 1500;
    std::array<std::uint8_t, 8> block{};
    std::copy(rxBuf_.begin() + 2, rxBuf_.begin() + 10, block.begin());
    if (pktCount_ != 0) {
        ++pktCount_;
        trace("Inc PktCount B < " + str(pktCount_));
        appendRawLine(block);
    } else {
        pktCount_ = 1;
        trace("Inc PktCount A < " + str(pktCount_));
        if (!rawStarted_) {
            startRawFile();
            rawStarted_ = true;
        }
    }
    // The same test as the read loop: once no further block fits, no request follows, and state_
    // moves to Clear.
    if (memSize_ < (pktCount_ + 1) * 8) {
        state_ = CycleState::Clear;
        dly_ = 100;
        drop(10);
        trace("RxInd=" + str(rxInd_) + " >After Rec 0E Command C < " + str(chipMem_));
        return;
    }
    setStatus(chipStatus(chipMem_));
    drop(10);
    trace("RxInd=" + str(rxInd_) + " >After Rec 0E Command D < " + str(pktCount_) + " " +
          str(memSize_ / 8));
    // The next block is asked for at once. The retry count restarts because this round made
    // progress.
    writeString(frames::NextBlockRequest());
    rxOk_ = false;
    blockRetries_ = 0;
}

// Clears chip chipMem_ + 2 when the settings ask for it or a failed-patrol programme is pending.
// Otherwise it moves to the next chip or, after chip 0, to Main.
void TCommsThread::clearChip() {
    const bool fpPending = ctx_.failedPatrol.Pending();
    if (settings_.clearVeltronaMemory || fpPending) {
        // The host is told only on the first try, and only when the chip is cleared without having
        // been uploaded.
        if (!settings_.uploadVeltronaData && clearTries_ == 0)
            ctx_.host.ClearedWithoutUpload(ctx_.shared.IdLabelText());
        // The display number is chipMem_ / 2 + 2: a chipMem_ of -2 (chip 0) shows 1, and 0 (chip
        // 2) shows 2.
        setStatus(msg(17) + " " + str(chipMem_ / 2 + 2));
        setGauge(gaugePos_, gaugeMax_ + 7);
        clearRx();
        trace("RxInd=0 >Send 11 Command (Clr Mem)< " + str(dly_));
        // clearingChip_ tells handleSetFillLevelAck and clearNotAcknowledged which chip is being
        // cleared. It goes back to -1 at the end, so later 12 acks mark no chip.
        clearingChip_ = chipMem_ + 2;
        // The chip's clockings must be on disk, and the clear noted, before the baton loses them.
        if (ChipLines* chip = chipBeingCleared()) {
            RawUploadFile::InWorkDir(ctx_.workDir).sync();
            noteChip(*chip, ClearRecord::State::Clearing);
        }
        // clearTries_ counts attempts on this chip across passes. Three is the limit both here and
        // in clearNotAcknowledged.
        ++clearTries_;
        clearRefused_ = false;
        // The clear sets the fill level to 8, below the 9 bytes that the fill-level checks need
        // before they see data.
        sendTx(frames::SetFillLevelFrame(chipMem_ + 2, 8),
               {FrameCode::SetFillLevel, FrameCode::SetFillLevelAck});
        rxOk_ = false;
        WaitReply(500);
        awaiting_ = {};
        if (!rxOk_) {
            clearNotAcknowledged();
        } else if (clearRefused_) {
            // Refused: the chip is still on the baton. Try again, then leave it there unstored.
            state_ = clearTries_ < 3 ? CycleState::Clear : CycleState::Main;
            if (state_ == CycleState::Main)
                setChipState(ChipState::Kept);
        }
        // The count restarts unless another try of the same chip follows.
        if (state_ != CycleState::Clear)
            clearTries_ = 0;
        clearingChip_ = -1;
    } else if (chipMem_ < -1) {
        state_ = CycleState::Main;
        dly_ = 10;
        clearRx();
        trace("RxInd=0 >180 Timer End of download gt 160< " + str(dly_));
    } else {
        state_ = CycleState::Chip;
        clearRx();
        trace("RxInd=0 >180 Timer gt 200< " + str(dly_));
    }
}

// Ack 12: the end of a chip's clear or of a programme's fill level. Any valid ack ends the wait.
void TCommsThread::handleSetFillLevelAck() {
    // The framing is the same as handleBlockPointerAck: an incomplete ack waits, and an ack that
    // is not awaited loses 3 bytes.
    const int n = rxInd_;
    if (n <= 2)
        return;
    const frames::Ack ack = frames::ParseAck(rxBuf_.data() + 1, n);
    if (!awaiting_.expects(FrameCode::SetFillLevelAck)) {
        drop(3);
        return;
    }
    if (ack != frames::Ack::Positive && ack != frames::Ack::Negative)
        return;
    if (ack == frames::Ack::Negative)
        trace("RxInd=0 >After Rec 12 Command< " + str(dly_));
    // programmeFillSent_ tells the ack for a programme's fill level apart from the ack for a
    // clear, so the programme's generation is marked done instead of a chip being marked Cleared.
    if (ack == frames::Ack::Positive) {
        if (programmeFillSent_ && programme_)
            ctx_.failedPatrol.MarkDone(programme_->generation);
        else if (clearingChip_ >= 0)
            setChipState(ChipState::Cleared);
    } else if (clearingChip_ >= 0 && !programmeFillSent_) {
        // The refusal is only noted here. clearChip decides whether to try again or to keep the
        // chip.
        clearRefused_ = true;
    }
    rxOk_ = true;
    // Every valid ack sets Main. clearChip overrides this with Clear after a refusal that may be
    // retried.
    state_ = CycleState::Main;
    clearRx();
    trace("RxInd=0 >After Rec 12 Command B < " + str(dly_));
}

void TCommsThread::clearNotAcknowledged() {
    // The reply to the clear is missing or damaged: the station may have cleared the chip or
    // not. Its fill level says which.
    const int chip = clearingChip_;
    trace("No acknowledgement of the clear of chip " + str(chip) + ": asking its fill level");
    clearRx();
    sendTx(frames::FillLevelRequest(chip), {FrameCode::FillLevel, FrameCode::FillLevelReply});
    rxOk_ = false;
    WaitReply(500);
    awaiting_ = {};
    // No reply leaves the chip Unresolved, and settlePreviousDownload asks about it again when the
    // same baton returns.
    if (!rxOk_) {
        setChipState(ChipState::Unresolved);
        state_ = CycleState::Restart;
        trace("TimeOut with Clear Mem");
        return;
    }
    clearRx();
    const int fill = rxBuf_[2] * 256 + rxBuf_[3];
    trace("MemSize=" + str(fill));
    // This uses the same emptiness test as downloadChip.
    if (rxBuf_[2] == 0x80 || fill < 9) {
        setChipState(ChipState::Cleared);
        state_ = CycleState::Main;
    } else if (clearTries_ < 3) {
        state_ = CycleState::Clear;
    } else {
        setChipState(ChipState::Kept);
        state_ = CycleState::Main;
    }
}

void TCommsThread::settlePreviousDownload() {
    // The same baton is back: its chips' fill levels tell whether the unconfirmed clears were
    // done. Another baton cannot tell; its clockings are stored rather than risked.
    if (identity_ == downloadIdentity_) {
        // Only chips whose clear went unconfirmed are asked about. Chips already marked Cleared or
        // Kept are left as they are.
        for (ChipLines& chip : rawChips_) {
            if (chip.state != ChipState::Unresolved)
                continue;
            clearRx();
            trace("RxInd=0 >Send 09 Command< unresolved clear of chip " + str(chip.chip));
            sendTx(frames::FillLevelRequest(chip.chip),
                   {FrameCode::FillLevel, FrameCode::FillLevelReply});
            rxOk_ = false;
            WaitReply(500);
            awaiting_ = {};
            // A timeout returns without calling downloadInterrupted, and state_ is left at
            // Restart.
            if (!rxOk_) {
                state_ = CycleState::Restart;
                trace("TimeOut with Get mem size");
                return;
            }
            clearRx();
            const int fill = rxBuf_[2] * 256 + rxBuf_[3];
            // The chip also counts as cleared when its level is below what was read from it. For
            // example, with 50 lines the threshold is 408: a level of 400 means cleared, and 408
            // means kept.
            const bool cleared =
                rxBuf_[2] == 0x80 || fill < 9 || fill < static_cast<int>(chip.lines.size() + 1) * 8;
            chip.state = cleared ? ChipState::Cleared : ChipState::Kept;
            noteChip(chip, cleared ? ClearRecord::State::Cleared : ClearRecord::State::Kept);
        }
    }
    // This is reached both for the same baton, after settling, and for another baton.
    downloadInterrupted(true);
}

void TCommsThread::startProgrammeWrite() {
    // A copy: the dialog may prepare a new programme while this one is written.
    programme_ = ctx_.failedPatrol.Take();
    // With nothing to write, the pass polls the clock instead.
    if (!programme_) {
        pollClock();
        return;
    }
    chipMem_ = 0;
    rawStarted_ = true;
    // Worked number: 10 entries give a gauge maximum of 10 * 11 + 15 = 125.
    setGauge(0, static_cast<int>(programme_->programme.StoreLen() * 11 + 15));
    setNoData(false);
    setStatus("Clearing memory");
    clearRx();
    trace("RxInd=0 >Send 0B Command Clr Mem B< " + str(dly_));
    sendTx(frames::BlockPointerFrame(0, 8), {FrameCode::BlockPointer, FrameCode::BlockPointerAck});
    rxOk_ = false;
    state_ = CycleState::Programme;
    // Entries are counted from 1. writeProgrammeEntry sends entries 1 to StoreLen, one per call,
    // while state_ stays Programme.
    writeIndex_ = 1;
    dly_ = 1;
    WaitReply(500);
    awaiting_ = {};
    // rawStarted_ was set only to shape handleBlockPointerAck during the wait above.
    rawStarted_ = false;
    if (!rxOk_) {
        state_ = CycleState::Restart;
        programme_.reset();
        trace("TimeOut with Clear mem for setfp");
    }
}

// Sends one programme entry per call. The call after the last entry sets chip 0's fill level and
// ends the write.
void TCommsThread::writeProgrammeEntry() {
    if (!programme_) {
        state_ = CycleState::Restart;
        return;
    }
    const std::int64_t storeLen = programme_->programme.StoreLen();
    if (writeIndex_ <= storeLen) {
        trace("StoreLen=" + str(storeLen));
        const FailedPatrolEntry& entry =
            programme_->programme.entries[static_cast<std::size_t>(writeIndex_ - 1)];
        setStatus(msg(71));
        clearRx();
        trace("RxInd=0 >Send 0F Command Baton Write< " + str(dly_));
        sendTx(frames::BlockWriteFrame(entry), {FrameCode::BlockWrite, FrameCode::BlockWriteAck});
        rxOk_ = false;
        state_ = CycleState::Programme;
        ++writeIndex_;
        WaitReply(500);
        awaiting_ = {};
        if (!rxOk_) {
            state_ = CycleState::Restart;
            programme_.reset();
            trace("TimeOut with Write to baton");
        }
        return;
    }
    clearRx();
    trace("RxInd=0 >Send 11 Command C < " + str(dly_));
    // Worked number: 10 entries give 10 * 8 + 8 = 88 bytes, one 8-byte block per entry plus 8.
    const int v = static_cast<int>(storeLen * 8 + 8);
    // The flag makes the 12 ack mark the programme done rather than a chip cleared. It is dropped
    // after the wait.
    programmeFillSent_ = true;
    sendTx(frames::SetFillLevelFrame(0, v), {FrameCode::SetFillLevel, FrameCode::SetFillLevelAck});
    chipMem_ = -4;
    rxOk_ = false;
    state_ = CycleState::Main;
    rawStarted_ = false;
    // The programme's end goes into the raw file before the reply is awaited.
    RawUploadFile::InWorkDir(ctx_.workDir).writeProgrammeEnd();
    WaitReply(500);
    awaiting_ = {};
    programmeFillSent_ = false;
    programme_.reset();
    if (!rxOk_) {
        state_ = CycleState::Restart;
        trace("TimeOut with Set Data Pointer");
    }
}

void TCommsThread::handleBlockWriteAck() {
    const int n = rxInd_;
    if (n <= 2)
        return;
    const frames::Ack ack = frames::ParseAck(rxBuf_.data() + 1, n);
    if (!awaiting_.expects(FrameCode::BlockWriteAck)) {
        drop(3);
        return;
    }
    if (ack == frames::Ack::Positive)
        rxOk_ = true;
    // Tested before the ack is dropped, so a refused block goes out again.
    const bool refused = ack == frames::Ack::Negative;
    // chipMem_ is 0 while a programme is written, and only then is the ack dropped here.
    if (chipMem_ == 0)
        drop(3);
    if (refused)
        SendFrame();
}

} // namespace veltrona
