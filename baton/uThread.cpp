// The upload cycle, TCommsThread, is split by concern over these files:
//   uThread.cpp             thread control, the loop, and the states up to the choice of the
//                           next task (restart, release, look, identify, set clock, main)
//   uThreadReceive.cpp      the link layer: sending, waiting, receiving and the frame parser
//   uThreadCableSearch.cpp  the start-up search for the port with the upload cable
//   uThreadTransfer.cpp     memory transfer: chip download, chip clear, programme write
//   uThreadRawFile.cpp      Raw.txt and the bookkeeping that keeps cleared clockings safe
//
// Some trace texts look like leftovers ("Dunno1", "10 :)", "Over checking 4 VIvuv", "At end I
// think", "RxInd=0 >After Rec funny Command< ", "Synchronize(frmMain.DoRaw)"). They are the
// cycle's required output: the trace files are read by people who know them line by line, so
// every text stays byte for byte as it is, and so do the state numbers the "State=" lines show
// (the values of CycleState).
#include "baton/uThread.h"

#include "app/MessageTable.h"
#include "app/Trace.h"
#include "baton/Frames.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <exception>

namespace veltrona {

using frames::Hex;

TCommsThread::TCommsThread(CycleContext context) : ctx_(std::move(context)) {}

TCommsThread::~TCommsThread() {
    Stop();
}

void TCommsThread::Start() {
    if (thread_.joinable())
        return;
    stop_ = false;
    thread_ = std::thread([this] { Execute(); });
}

void TCommsThread::Stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TCommsThread::Execute() {
    try {
        if (CableSearch()) {
            StartCycle();
            while (!stop_)
                RunPass();
        }
    } catch (const std::exception& e) {
        // The cycle cannot go on (a port that no longer opens, a Raw.txt that cannot be
        // written); say so rather than leave a silent window without a link.
        trace(std::string("Cycle ended: ") + e.what());
        setStatus(std::string("Upload link stopped: ") + e.what());
    }
    try {
        Finish();
    } catch (const std::exception& e) {
        trace(std::string("Cycle end: ") + e.what());
    }
}

void TCommsThread::Finish() {
    // The window thread waits for this thread to end: no synchronised call now. The file keeps
    // the cleared chips' clockings for the close check to offer.
    if (downloadOpen_)
        downloadInterrupted(false);
    releaseRawFile();
    setDtr(true, "Error 20 Set DTR" + str(portNumber_));
    trace("At end I think");
}

void TCommsThread::trace(const std::string& text) {
    ctx_.trace.TraceLine(text, loopCount_);
}

std::uint64_t TCommsThread::now() const {
    return ctx_.clock.tickMs();
}

const std::string& TCommsThread::msg(int n) const {
    return ctx_.messages.Message(n);
}

void TCommsThread::setStatus(const std::string& text) {
    if (text == statusText_)
        return;
    statusText_ = text;
    ctx_.host.SetStatusText(text);
}

void TCommsThread::setGauge(int position, int maximum) {
    if (position == gaugePos_ && maximum == gaugeMax_)
        return;
    gaugePos_ = position;
    gaugeMax_ = maximum;
    ctx_.host.SetGauge(position, maximum);
}

void TCommsThread::setLed(IndicatorColour colour) {
    ctx_.host.SetLed(colour);
}

void TCommsThread::setNoData(bool visible) {
    if (visible == noDataVisible_)
        return;
    noDataVisible_ = visible;
    ctx_.host.SetNoDataVisible(visible);
}

void TCommsThread::StartCycle() {
    resumeUnresolvedDownload();
    startupDone_ = true;
    state_ = CycleState::Restart;
    dly_ = 100;
    setStatus(msg(111));
    trace("starting program");
}

void TCommsThread::RunPass() {
    trace("dly>" + str(dly_));
    PollingDelay(dly_);
    pollInDelay_ = true;
    trace("Loopcount " + str(loopCount_));
    ++loopCount_;
    trace("Tmr>" + str(static_cast<std::int64_t>(now())) + " >State= " + str(State()) +
          " >Dly= " + str(dly_));
    if (stop_)
        return;
    switch (state_) {
    case CycleState::Restart:
        restartCycle();
        break;
    case CycleState::Release:
        releaseStation();
        break;
    case CycleState::Look:
        lookForBaton();
        break;
    case CycleState::Pause:
        dly_ = 1000;
        state_ = CycleState::Release;
        break;
    case CycleState::Identify:
        identifyBaton();
        break;
    case CycleState::SetClock:
        setBatonClock();
        break;
    case CycleState::Pass:
        state_ = CycleState::Main;
        break;
    case CycleState::Main:
        nextTask();
        break;
    case CycleState::Clear:
        clearChip();
        break;
    case CycleState::Chip:
        downloadChip();
        break;
    case CycleState::Programme:
        writeProgrammeEntry();
        break;
    case CycleState::StationStatus:
    case CycleState::IdRefused:
        // A station status or a refused Id leaves nothing to wait for: start again.
        state_ = CycleState::Restart;
        break;
    default:
        break;
    }
}

void TCommsThread::restartCycle() {
    clearRx();
    trace("RxInd=0 >State=0< " + str(dly_));
    awaiting_ = {};
    pollingClock_ = false;
    programme_.reset();
    programmeFillSent_ = false;
    // A clear nobody could confirm waits for the baton to come back and say.
    if (downloadOpen_ && !hasUnresolvedChips())
        downloadInterrupted(true);
    // An open download with an unconfirmed clear keeps its lines in memory and writes them back
    // when it is settled, so a report run may use the file meanwhile.
    releaseRawFile();
    // Open first: switching DTR on a closed port would fail.
    ensureOpen();
    ctx_.port.setDtr(true);
    if (startupDone_)
        setBreak(true);
    setLed(IndicatorColour::Yellow);
    captionText_ = "Veltrona";
    ctx_.host.SetCaption(captionText_);
    dly_ = 500;
    state_ = CycleState::Release;
    batonSeen_ = false;
}

void TCommsThread::releaseStation() {
    if (ctx_.shared.AutoIncrementId()) {
        trace("5 Autoinc");
        ctx_.host.SetIdLabelColour(IndicatorColour::Blue);
        if (const auto next = ctx_.shared.AutoIncrement()) {
            ctx_.host.SetIdDialogNumber(*next);
            const std::string label = msg(10) + " " + *next;
            ctx_.host.SetIdLabel(label);
            ctx_.shared.SetIdLabelText(label);
        }
    } else {
        ctx_.host.SetIdLabelColour(IndicatorColour::WindowText);
    }
    countRxProgress_ = false;
    rawStarted_ = false;
    setStatus(msg(8));
    setLed(IndicatorColour::Purple);
    trace("5 brush purple");
    setBreak(false);
    ctx_.port.setDtr(true);
    trace("5.1");
    dly_ = 300;
    state_ = CycleState::Look;
}

void TCommsThread::lookForBaton() {
    if (batonSeen_) {
        trace("10 :)");
        setLed(IndicatorColour::Lime);
        ctx_.host.BringToFront();
        chipMem_ = 14;
        chip0GivenUp_ = false;
        clearRx();
        rxOk_ = false;
        dly_ = 500;
        state_ = CycleState::Identify;
        return;
    }
    trace("10 :(");
    ensureOpen();
    if (startupDone_)
        setBreak(true);
    dly_ = 350;
    state_ = CycleState::Release;
    setLed(IndicatorColour::Yellow);
    trace("10 :(  v2");
}

void TCommsThread::identifyBaton() {
    if (rxOk_ && rxBuf_[1] == CodeByte(FrameCode::IdentityReply)) {
        const std::uint8_t* rx = rxBuf_.data() + 1;
        const std::string raw(reinterpret_cast<const char*>(rx + 3), 8);
        if (chipMem_ == 14 && raw.substr(0, 4) == "Brin")
            chipMem_ = 2;
        setStatus(msg(12));
        identity_ = frames::FilterIdentity(raw);
        batonIdentity_ = msg(10) + " " + identity_;
        ctx_.host.SetIdLabel(batonIdentity_);
        ctx_.shared.SetIdLabelText(batonIdentity_);
        ctx_.host.SetVersionLabel(msg(9) + " " + Hex(rx[1]) + Hex(rx[2]));
        versionCode_ = Hex(rx[2]) + Hex(rx[1]);
        ctx_.shared.SetBatonIdentity(batonIdentity_, versionCode_);
        secondsCounter_ = frames::IsSecondsCounterBaton(identity_);
        settings_ = ctx_.host.ReadBatonSettings();
        state_ = settings_.updateDateTimeAutomatically ? CycleState::SetClock : CycleState::Pass;
        dly_ = 1;
        clearRx();
        awaiting_ = {};
        trace("RxInd=0 >At end of 130 TimerA< " + str(dly_));
        pollCount_ = 0;
        return;
    }
    clearRx();
    trace("RxInd=0 >Send 01 Command At end of 130 Timer< " + str(dly_));
    sendTx(frames::IdentityRequest(), {FrameCode::Identity, FrameCode::IdentityReply}, true);
    rxOk_ = false;
    WaitReply(500);
    if (!rxOk_) {
        awaiting_ = {};
        state_ = CycleState::Restart;
        trace("TimeOut with send Get Info");
    }
}

void TCommsThread::setBatonClock() {
    setGauge(gaugePos_, 12);
    countRxProgress_ = true;
    clearRx();
    setStatus(msg(11));
    std::string frame;
    if (secondsCounter_) {
        trace("RxInd=0 >Send 35 Command< " + str(dly_));
        frame = frames::SetSecondsClockFrame(ctx_.clock.now());
    } else {
        trace("RxInd=0 >Send 05 Command< " + str(dly_));
        frame = frames::SetClockFrame(ctx_.clock.now());
    }
    trace(frames::HexDump(frame) + " >Tx < " + str(dly_));
    if (secondsCounter_)
        sendTx(frame, {FrameCode::SetSecondsClock, FrameCode::SetSecondsClockAck});
    else
        sendTx(frame, {FrameCode::SetClock, FrameCode::SetClockAck});
    rxOk_ = false;
    WaitReply(500);
    awaiting_ = {};
    state_ = CycleState::Pass;
    if (rxOk_) {
        trace("SetClock OK");
    } else {
        state_ = CycleState::Restart;
        trace("TimeOut with Set Clock");
    }
}

void TCommsThread::nextTask() {
    dly_ = 200;
    // The values the dialogs hand over, read once for this pass.
    const std::string pendingId = ctx_.shared.PendingId();
    const bool fpPending = ctx_.failedPatrol.Pending();

    if (!pendingId.empty()) {
        clearRx();
        trace("RxInd=0 >Send 07 Command< " + str(dly_));
        setStatus(msg(15));
        idSent_ = pendingId;
        sendTx(frames::SetIdFrame(FourCharacterId(pendingId)),
               {FrameCode::SetId, FrameCode::SetIdAck});
        rxOk_ = false;
        dly_ = 500;
        state_ = CycleState::Restart;
        return;
    }
    if (chipMem_ >= -1) {
        dly_ = 1;
        state_ = CycleState::Chip;
        trace("A ChipMem=" + str(chipMem_) + (fpPending ? " True" : " False"));
        setGauge(0, gaugeMax_ + 42);
        return;
    }
    if (rawStarted_ && settings_.uploadVeltronaData) {
        trace("Synchronize(frmMain.DoRaw)");
        if (keepOnlyUnstoredChips())
            ctx_.host.DoRaw();
        downloadHandedOver();
        rawStarted_ = false;
        trace("Synchronize(frmMain.DoRaw) End");
        return;
    }
    if (fpPending && !chip0GivenUp_) {
        startProgrammeWrite();
        return;
    }
    pollClock();
}

void TCommsThread::pollClock() {
    // The baton's memory is done with: the download is stored, any programme written.
    releaseRawFile();
    dly_ = 1;
    pollingClock_ = true;
    const std::string frame =
        secondsCounter_ ? frames::SecondsClockRequest() : frames::ClockRequest();
    const Awaiting awaitClock{secondsCounter_ ? FrameCode::SecondsClock : FrameCode::Clock,
                              FrameCode::ClockReply, FrameCode::SecondsClockReply, false};
    if (rxOk_) {
        if (timeLabelText_ != lastTimeText_) {
            ctx_.host.Beep();
            captionText_ = captionText_ != "Veltrona" ? "Veltrona" : "Veltrona  -  " + msg(114);
            ctx_.host.SetCaption(captionText_);
        }
        lastTimeText_ = timeLabelText_;
        setStatus(msg(12));
        countRxProgress_ = false;
        setGauge(gaugePos_, 1);
        clearRx();
        trace("RxInd=0 >Send 03 Command< " + str(dly_));
        trace("03 sent-2");
        setGauge(0, 12);
        trace("03 sent-1");
        trace(secondsCounter_ ? "03 sent3" : "03 sent1");
        sendTx(frame, awaitClock, true);
        trace(secondsCounter_ ? "03 sent4" : "03 sent2");
        rxOk_ = false;
        pollCount_ = 0;
        trace("03 sent");
    } else {
        ++pollCount_;
        if (pollCount_ % 5 == 0) {
            clearRx();
            trace("RxInd=0 >Send 03 Command B < " + str(dly_) + "( " +
                  str(static_cast<std::int64_t>(now() - startTick_)) + " )");
            setGauge(0, 12);
            const int left = (100 - pollCount_) / 10;
            if (left < 2)
                countRxProgress_ = false;
            if (secondsCounter_)
                busyWait(200);
            sendTx(frame, awaitClock, true);
            rxOk_ = false;
            if (left < 2)
                setStatus(msg(8) + " " + str(left));
        }
    }
    WaitReply(1500);
    awaiting_ = {};
    state_ = CycleState::Main;
    if (!rxOk_) {
        state_ = CycleState::Restart;
        trace(">TimeOut with Read Clock< " + str(dly_) + "( " +
              str(static_cast<std::int64_t>(now() - startTick_)) + " )");
    }
    if (pollCount_ > 19)
        state_ = CycleState::Restart;
}

} // namespace veltrona
