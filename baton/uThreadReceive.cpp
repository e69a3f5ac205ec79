// The upload cycle's link layer: frames out, waits, bytes in and the frame parser.
#include "baton/uThread.h"

#include "app/Trace.h"
#include "baton/Frames.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace veltrona {

using frames::Hex;

namespace {

// Frames that are only dropped once they are complete: echoes of the PC's own commands (DTR on
// sends every command back), fillers, and station frames the cycle has no use for.
struct DroppedFrame {
    // Both held and dropped count the code byte itself.
    FrameCode code;
    int held;       // bytes held before it is dropped; until then it waits for the rest
    int dropped;    // bytes dropped
    int deadlineMs; // not 0: the wait now running ends this long after it (block transfer echoes)
};

// NextBlock waits for 3 bytes but drops only 2, so its third byte is parsed next as a frame of its
// own; FE and FF wait for 2 and drop 1 in the same way.
constexpr DroppedFrame droppedFrames[] = {
    {FrameCode::Filler, 1, 1, 0},          {FrameCode::Clock, 2, 2, 0},
    {FrameCode::SecondsClock, 2, 2, 0},    {FrameCode::SetClock, 10, 10, 0},
    {FrameCode::SetSecondsClock, 6, 6, 0}, {FrameCode::SetId, 6, 6, 0},
    {FrameCode::FillLevel, 3, 3, 0},       {FrameCode::BlockPointer, 6, 6, 500},
    {FrameCode::NextBlock, 3, 2, 1500},    {FrameCode::SetFillLevel, 5, 5, 0},
    {FrameCode::Echo13, 4, 4, 0},          {FrameCode::Echo17, 3, 3, 0},
    {FrameCode::Status18, 3, 3, 0},        {FrameCode::Echo23, 3, 3, 0},
    {FrameCode::Status2A, 3, 3, 0},        {FrameCode::Status2C, 3, 3, 0},
    {FrameCode::FillerFE, 2, 1, 0},        {FrameCode::FillerFF, 2, 1, 0},
};

// Linear search; null means the code is handled by the switch in handleFrame.
const DroppedFrame* droppedFrame(FrameCode code) {
    for (const DroppedFrame& f : droppedFrames)
        if (f.code == code)
            return &f;
    return nullptr;
}

} // namespace

// The receive buffer is 1-based: bytes sit at indices 1 to rxInd_.
std::string TCommsThread::RxBytes() const {
    std::string s;
    for (int i = 1; i <= rxInd_; ++i)
        s.push_back(static_cast<char>(rxBuf_[static_cast<std::size_t>(i)]));
    return s;
}

// The CRC covers n bytes from index 1 of the chosen 1-based buffer; a negative n is treated as 0.
std::uint8_t TCommsThread::CalcCrc8(bool fromRx, int n) const {
    const auto& buf = fromRx ? rxBuf_.data() : txBuf_.data();
    return frames::Crc8(buf + 1, static_cast<std::size_t>(std::max(n, 0)));
}

void TCommsThread::setTx(const std::string& frame) {
    // Frames longer than 256 bytes are cut to 256, and txBuf_ is filled from index 1.
    txLen_ = static_cast<int>(std::min<std::size_t>(frame.size(), 256));
    for (int i = 0; i < txLen_; ++i)
        txBuf_[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(frame[i]);
}

void TCommsThread::writeString(const std::string& bytes) {
    // Bytes written while the break holds the line would never reach the station.
    if (breakOn_)
        setBreak(false);
    ctx_.port.write(bytes);
}

// Each byte goes out as a separate write through writeString, so any break is lifted before the
// first byte.
void TCommsThread::SendFrame() {
    for (int i = 1; i <= txLen_; ++i)
        writeString(std::string(1, static_cast<char>(txBuf_[static_cast<std::size_t>(i)])));
}

// txBuf_ is filled even when the frame is sent as one string, so handleUnknown can resend it.
// awaiting_ is set before the write, so a fast reply is already matched against it.
void TCommsThread::sendTx(const std::string& frame, Awaiting awaiting, bool oneString) {
    setTx(frame);
    awaiting_ = awaiting;
    if (oneString)
        writeString(frame);
    else
        SendFrame();
}

// Shifts the bytes after the first n to the front. With rxInd_ 5, drop(3) moves bytes 4 and 5 to 1
// and 2 and leaves rxInd_ at 2; n of rxInd_ or more empties the buffer.
void TCommsThread::drop(int n) {
    if (n >= rxInd_) {
        rxInd_ = 0;
        return;
    }
    std::copy(rxBuf_.begin() + 1 + n, rxBuf_.begin() + 1 + rxInd_, rxBuf_.begin() + 1);
    rxInd_ -= n;
}

// A failed DTR change is only traced, and the caller carries on.
void TCommsThread::setDtr(bool on, const std::string& failureTrace) {
    try {
        ctx_.port.setDtr(on);
    } catch (const SerialError&) {
        trace(failureTrace);
    }
}

// breakOn_ lets writeString know whether the break must be lifted before sending.
void TCommsThread::setBreak(bool on) {
    ctx_.port.setBreak(on);
    breakOn_ = on;
}

void TCommsThread::ensureOpen() {
    if (!ctx_.port.isOpen())
        ctx_.port.open(SerialPortDeviceName(portNumber_));
}

void TCommsThread::busyWait(int ms) {
    ctx_.clock.sleepMs(static_cast<std::uint64_t>(ms));
}

// The extra millisecond carries the wait just past the deadline, so a caller's now() > deadline
// check then ends its loop. With now 1000 and until 1005 it waits 6 ms; with the port closed it
// only sleeps.
void TCommsThread::waitForBytesUntil(std::uint64_t until) {
    const std::uint64_t t = now();
    if (t > until)
        return;
    const std::uint64_t timeout = until - t + 1;
    if (ctx_.port.isOpen())
        ctx_.port.waitForBytes(timeout);
    else
        ctx_.clock.sleepMs(timeout);
}

// deadline_ is a member because handleFrame can move it later while a block transfer echo arrives.
// The loop blocks only when the parser made no progress.
void TCommsThread::WaitReply(int ms) {
    deadline_ = now() + static_cast<std::uint64_t>(ms);
    for (;;) {
        const bool progress = receive();
        if (rxOk_ || stop_ || now() > deadline_)
            break;
        if (!progress)
            waitForBytesUntil(deadline_);
    }
}

// Unlike WaitReply, this does not stop on rxOk_ and parses until the deadline or a stop.
void TCommsThread::runParserUntilDeadline() {
    while (!stop_ && now() <= deadline_) {
        if (!receive())
            waitForBytesUntil(deadline_);
    }
}

// A negative ms counts as 0. With pollInDelay_ off it only sleeps, and incoming bytes stay in the
// port unparsed.
void TCommsThread::PollingDelay(int ms) {
    trace("In");
    const std::uint64_t end = now() + static_cast<std::uint64_t>(std::max(ms, 0));
    trace("1");
    while (!stop_ && now() <= end) {
        trace("2");
        if (pollInDelay_) {
            if (!receive())
                waitForBytesUntil(end);
        } else {
            ctx_.clock.sleepMs(end - now() + 1);
        }
        trace("3");
    }
    trace("4");
    trace("Out");
}

// One parser step whose progress flag is not needed.
void TCommsThread::ReceiveFrames() {
    receive();
}

// One call of the parser; true when it read or consumed bytes, so that calling it again at once
// may achieve more. When false, only new bytes can change anything and the caller may block.
bool TCommsThread::receive() {
    const int before = rxInd_;
    bool readAny = false;
    trace("ChkPrt Start");
    // A closed port adds nothing, but bytes already buffered are still parsed.
    const std::size_t waiting = ctx_.port.isOpen() ? ctx_.port.bytesWaiting() : 0;
    if (waiting > 0) {
        const std::string in = ctx_.port.read(waiting);
        int gauge = gaugePos_;
        for (char ch : in) {
            readAny = true;
            const auto b = static_cast<std::uint8_t>(ch);
            ++rxInd_;
            rxBuf_[static_cast<std::size_t>(rxInd_)] = b;
            trace("inchar = " + str(b));
            // The gauge counts received bytes only while countRxProgress_ is set; otherwise it
            // falls back to 0 outside the Pass state.
            if (countRxProgress_)
                ++gauge;
            else if (state_ != CycleState::Pass)
                gauge = 0;
            // More than 100 unparsed bytes empties the buffer and restarts the cycle.
            if (rxInd_ > 100) {
                rxInd_ = 0;
                state_ = CycleState::Restart;
            }
            // The hello bytes are spotted as they arrive, before any parsing, so batonSeen_ is set
            // even if the frame is later dropped.
            if (!batonSeen_ && rxInd_ >= 2 &&
                rxBuf_[static_cast<std::size_t>(rxInd_ - 1)] == CodeByte(FrameCode::Identity) &&
                b == frames::HelloSecondByte)
                batonSeen_ = true;
        }
        setGauge(gauge, gaugeMax_);
    }
    trace("Dunno1");
    const int afterRead = rxInd_;
    // While a reply is flagged in rxOk_, no parsing happens; the reply stays at the front of the
    // buffer for the caller.
    if (rxOk_) {
        if (rxInd_ > 0)
            trace(frames::HexDump(RxBytes()) + ">RxOk< " + str(dly_));
        return readAny || rxInd_ != before;
    }
    trace("Not Rx Ok");
    if (rxInd_ == 0)
        return readAny || rxInd_ != before;
    trace(frames::HexDump(RxBytes()) + ">Not RxOk< " + str(dly_) + "( " +
          str(static_cast<std::int64_t>(now() - startTick_)) + " )");
    handleFrame();
    // A newly set rxOk_ counts as progress, so WaitReply checks it without blocking first.
    return readAny || rxInd_ != afterRead || rxOk_;
}

// Handles the one frame at the front of the buffer; a frame not yet complete stays for the next
// call. Frames that are only dropped come from the table above, the others are handled here.
void TCommsThread::handleFrame() {
    const int n = rxInd_;
    const std::uint8_t* rx = rxBuf_.data() + 1; // rx[0] is RxBuf[1]
    const FrameCode code = static_cast<FrameCode>(rx[0]);
    if (const DroppedFrame* dropped = droppedFrame(code)) {
        // A frame shorter than held stays whole until more bytes come.
        if (n >= dropped->held) {
            drop(dropped->dropped);
            if (dropped->deadlineMs > 0)
                deadline_ = now() + static_cast<std::uint64_t>(dropped->deadlineMs);
        }
        return;
    }
    using frames::Ack;
    switch (code) {
    case FrameCode::Identity:
        // The hello 01 0D, also behind the echo of the identity request 01 5E.
        if (n >= 2) {
            if (rx[1] == frames::HelloSecondByte)
                handleHello();
            else if (rx[1] == frames::IdentityRequestCheck && n >= 4 &&
                     rx[2] == CodeByte(FrameCode::Identity) && rx[3] == frames::HelloSecondByte)
                handleHello();
            else if (rx[1] == frames::IdentityRequestCheck)
                drop(2);
            else
                drop(1);
        }
        break;
    case FrameCode::IdentityReply:
        // The reply is 12 bytes, with the CRC of the first 11 in rx[11].
        if (n > 11) {
            const std::uint8_t crc = CalcCrc8(true, 11);
            trace(Hex(crc));
            if (crc == rx[11]) {
                if (awaiting_.expects(code))
                    rxOk_ = true;
                else
                    drop(12);
            }
        }
        setNoData(false);
        break;
    case FrameCode::ClockReply:
        // FrameValid checks the 10-byte frame; an incomplete or invalid one is left in place.
        if (n > 9 && frames::FrameValid(rx, n, 10)) {
            if (awaiting_.expects(code)) {
                rxOk_ = true;
                handleClockReply();
            } else {
                drop(10);
            }
        }
        break;
    case FrameCode::SetClockAck:
    case FrameCode::SetSecondsClockAck:
        // An unexpected ack is dropped. A positive one flags the reply. A non-positive
        // SetClockAck, or a Negative SetSecondsClockAck, sends the cycle back to SetClock; any
        // other ack stays in the buffer.
        if (n >= 3) {
            const Ack ack = frames::ParseAck(rx, n);
            if (!awaiting_.expects(code)) {
                drop(3);
            } else if (ack == Ack::Positive) {
                rxOk_ = true;
            } else if (code == FrameCode::SetClockAck || ack == Ack::Negative) {
                state_ = CycleState::SetClock;
                clearRx();
                trace("RxInd=0 >After Rec 06 Command< " + str(dly_));
            }
        }
        break;
    case FrameCode::SetIdAck:
        if (n > 2) {
            const Ack ack = frames::ParseAck(rx, n);
            if (!awaiting_.expects(code)) {
                drop(3);
            } else if (ack == Ack::Positive) {
                ctx_.shared.ClearPendingIdIfStill(idSent_);
                clearRx();
                sendTx(frames::IdentityRequest(), {FrameCode::Identity, FrameCode::IdentityReply},
                       true);
                rxOk_ = false;
                dly_ = 100;
                state_ = CycleState::Identify;
            } else if (ack == Ack::Negative) {
                state_ = CycleState::IdRefused;
                clearRx();
            }
        }
        break;
    case FrameCode::FillLevelReply:
        // The reply is 4 bytes, with the CRC of the first 3 in rx[3].
        if (n > 3) {
            const std::uint8_t crc = CalcCrc8(true, 3);
            if (crc == rx[3]) {
                if (awaiting_.expects(code)) {
                    rxOk_ = true;
                    clearRx(); // the fields stay readable in RxBuf
                } else {
                    drop(4);
                }
            }
            trace(Hex(crc));
        }
        break;
    case FrameCode::BlockPointerAck:
        handleBlockPointerAck();
        break;
    case FrameCode::DataBlock:
        if (n > 9 && frames::FrameValid(rx, n, 10)) {
            if (awaiting_.expects(code))
                handleDataBlock();
            else
                drop(10);
        }
        break;
    // A block write echo is 10 bytes while chipMem_ is 0, but only 2 bytes are dropped once
    // chipMem_ is above 0.
    case FrameCode::BlockWrite:
        // The echo of a block write: whole while the programme goes into chip 0.
        if (chipMem_ == 0 && n >= 11)
            drop(10);
        else if (chipMem_ > 0 && n > 2)
            drop(2);
        break;
    case FrameCode::BlockWriteAck:
        handleBlockWriteAck();
        break;
    case FrameCode::SetFillLevelAck:
        handleSetFillLevelAck();
        break;
    case FrameCode::Status14:
        if (n > 2 && frames::FrameValid(rx, n, 3)) {
            state_ = CycleState::StationStatus;
            drop(3);
        }
        break;
    case FrameCode::ChargeReport22:
        if (n >= 3) {
            traceVoltage(rx[1]);
            drop(3);
        }
        break;
    case FrameCode::IdButton:
        if (n > 4 && frames::FrameValid(rx, n, 5))
            handleIdButton();
        break;
    case FrameCode::ButtonTime:
        if (n >= 6) {
            trace("ButtonTime =" + Hex(rx[1]) + Hex(rx[2]) + Hex(rx[3]) + Hex(rx[4]));
            ctx_.host.Beep();
            drop(6);
        }
        break;
    case FrameCode::ChargeReport28:
        if (n >= 3) {
            traceVoltage(rx[1]);
            // A high charge report pauses the wait for a baton; mid-download it changes nothing.
            if (rx[1] > 102 && (state_ == CycleState::Restart || state_ == CycleState::Release ||
                                state_ == CycleState::Look))
                state_ = CycleState::Pause;
            drop(3);
        }
        break;
    case FrameCode::SecondsClockReply:
        if (n > 5 && frames::FrameValid(rx, n, 6)) {
            if (awaiting_.expects(code)) {
                rxOk_ = true;
                handleSecondsClockReply();
            } else {
                drop(6);
            }
        }
        break;
    case FrameCode::Calibration:
        // A short or bad-CRC calibration frame loses only its code byte at once, without waiting
        // for more.
        if (n > 2 && CalcCrc8(true, 2) == rx[2]) {
            trace("CalVal is " + Hex(rx[1]));
            drop(3);
        } else {
            drop(1);
        }
        break;
    case FrameCode::Reset:
        clearRx();
        break;
    case FrameCode::FillerF0:
        // Drops the whole run of F0 bytes at the front: F0 F0 F0 07 drops 3 and leaves 07.
        if (n >= 2) {
            int k = 0;
            while (k < n && rx[k] == CodeByte(FrameCode::FillerF0))
                ++k;
            drop(k);
        }
        break;
    default:
        handleUnknown();
        break;
    }
}

// The answer is written straight away, outside the awaiting_ bookkeeping.
void TCommsThread::handleHello() {
    batonSeen_ = true;
    clearRx();
    writeString(frames::HelloAnswer());
}

void TCommsThread::handleUnknown() {
    // The whole buffer is dropped, not just the unknown byte.
    clearRx();
    trace("RxInd=0 >After Rec funny Command< " + str(dly_));
    // Repeat only the command whose reply is awaited; in a block read the round's own timeout
    // resumes at the first missing block, and a repeated 0D would skip one.
    if (awaiting_.any() && !awaiting_.blockRead && txLen_ > 0 &&
        txBuf_[1] == CodeByte(awaiting_.command))
        SendFrame();
}

void TCommsThread::traceVoltage(std::uint8_t level) {
    char text[32];
    // A level of 255 traces as about 5 V.
    std::snprintf(text, sizeof text, "%.10g", level * 0.0196078431);
    trace(std::string("Voltage =") + text + "V");
}

void TCommsThread::handleClockReply() {
    const std::uint8_t* rx = rxBuf_.data() + 1;
    const frames::ClockDisplay d = frames::BcdClockDisplay(rx, ctx_.clock.now(), msg(13), msg(14));
    // The colour changes only when the clock could be compared; otherwise the previous colour is
    // kept.
    if (d.compared) {
        labelColour_ = d.mismatch ? IndicatorColour::Red : IndicatorColour::WindowText;
        ctx_.host.SetClockWarningVisible(d.mismatch);
    }
    ctx_.host.SetDateLabel(d.date, labelColour_);
    ctx_.host.SetTimeLabel(d.time, labelColour_);
    timeLabelText_ = d.time;
    unsigned long version = 0;
    // The version code is read as hex, so "2716" is 0x2716; an empty or non-hex code counts as 0
    // and skips the label.
    try {
        version = std::stoul(versionCode_, nullptr, 16);
    } catch (const std::exception&) {
        version = 0;
    }
    if (version >= 0x2716 && identity_.substr(0, 4) == "Brin") {
        const std::string label =
            rx[8] != 0 ? batonIdentity_ + "   Dly : " + str(rx[8]) : batonIdentity_;
        ctx_.host.SetIdLabel(label);
        ctx_.shared.SetIdLabelText(label);
    }
}

void TCommsThread::handleSecondsClockReply() {
    // Reuses the colour set by the last clock comparison.
    const frames::ClockDisplay d = frames::SecondsClockDisplay(rxBuf_.data() + 1, msg(13), msg(14));
    ctx_.host.SetDateLabel(d.date, labelColour_);
    ctx_.host.SetTimeLabel(d.time, labelColour_);
    timeLabelText_ = d.time;
    ctx_.host.SetIdLabel(batonIdentity_);
    ctx_.shared.SetIdLabelText(batonIdentity_);
}

void TCommsThread::handleIdButton() {
    const std::uint8_t* rx = rxBuf_.data() + 1;
    const std::string id = Hex(rx[1]) + Hex(rx[2]) + Hex(rx[3]);
    trace("IdButton =" + id);
    ctx_.host.Beep();
    // The frame is dropped before the id is reported, and an all-zero id is not reported.
    drop(5);
    if (id == "000000") {
        trace("0");
        return;
    }
    trace("1");
    ctx_.host.IdButtonRead(id);
}

} // namespace veltrona
