#pragma once

#include "baton/ClearRecord.h"
#include "baton/CycleHost.h"
#include "baton/CycleShared.h"
#include "baton/Frames.h"
#include "baton/RawFileGuard.h"
#include "sites/FailedPatrolProgramme.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veltrona {

class Clock;
class MessageTable;
class SerialPort;
class Trace;

// What the upload cycle works with. Everything is owned elsewhere and outlives the cycle.
struct CycleContext {
    SerialPort& port;
    Clock& clock;
    Trace& trace;
    const MessageTable& messages;
    CycleHost& host;
    CycleShared& shared;
    FailedPatrolStore& failedPatrol;
    std::filesystem::path workDir;
    std::string commPort; // the settings record's CommPort text
    // Shared with the Reports dialog, whose runs rewrite Raw.txt; nullptr when nothing else
    // writes it (the command line).
    RawFileGuard* rawFile = nullptr;
};

// The states of the upload cycle. The values are the numbers its trace shows ("State= 160").
enum class CycleState : int {
    Restart = 0,         // clear the buffer, DTR and break on, LED yellow
    Release = 5,         // optional Id increment, break off, LED purple
    Look = 10,           // a hello seen? then identify, else pulse the break again
    Pause = 20,          // one second's pause after a high charge report
    Identify = 130,      // command 01: identity and version
    SetClock = 140,      // command 05 or 35
    Pass = 155,          // on to 160
    Main = 160,          // write an Id, download, hand over, write a programme, or poll the clock
    Clear = 180,         // clear the chip just read
    Chip = 200,          // one chip's fill level and download
    StationStatus = 210, // a station status frame 14 arrived: start again
    IdRefused = 220,     // the Id write was refused: start again
    Programme = 250,     // write the failed-patrol programme
};

// The upload cycle: the link layer to the upload station, the state machine that waits for a
// baton, identifies it, sets its clock, writes a pending Id, downloads and clears its memory,
// hands the download to DoRaw, writes a pending failed-patrol programme and polls the clock until
// the baton is taken off. It owns the port and runs on its own thread (Start/Stop), or step by
// step on the caller's thread (CableSearch, StartCycle, RunPass) for tests and the CLI.
class TCommsThread {
public:
    explicit TCommsThread(CycleContext context);
    ~TCommsThread();
    TCommsThread(const TCommsThread&) = delete;
    TCommsThread& operator=(const TCommsThread&) = delete;

    // Thread control.
    void Start();
    // Asks the loop to stop and waits for it; releases the port with DTR on.
    void Stop();
    void RequestStop() { stop_ = true; }
    bool StopRequested() const { return stop_; }

    // The thread body: cable search, then passes until stopped, then DTR on.
    void Execute();
    // The start-up search for the port with the upload cable; true when found (false only when
    // asked to stop). Leaves the port open.
    bool CableSearch();
    // After the cable search: state 0, the start-up status text.
    void StartCycle();
    // One pass of the loop: the delay, then the step of the current state.
    void RunPass();
    // The thread's last act: DTR on.
    void Finish();

    // Link layer.
    std::uint8_t CalcCrc8(bool fromRx, int n) const;
    void SendFrame();
    void ReceiveFrames();
    void WaitReply(int ms);
    void PollingDelay(int ms);

    // Observers for tests and front ends.
    int State() const { return static_cast<int>(state_); }
    int ChipMem() const { return chipMem_; }
    int PortNumber() const { return portNumber_; }
    int Dly() const { return dly_; }
    bool BatonSeen() const { return batonSeen_; }
    int RxInd() const { return rxInd_; }
    bool RxOk() const { return rxOk_; }
    std::int64_t LoopCount() const { return loopCount_; }
    const std::string& StatusText() const { return statusText_; }
    const std::string& BatonIdentity() const { return batonIdentity_; }
    // True while the baton's clock is being polled after the download (the baton may go).
    bool PollingClock() const { return pollingClock_; }
    std::string RxBytes() const;

    // Test hook: puts the cycle into a state, as the parser or a step would.
    void SetStateForTest(int state) { state_ = static_cast<CycleState>(state); }

private:
    // Reply codes that end (or belong to) the wait now running.
    struct Awaiting {
        FrameCode command = FrameCode::Filler; // Filler: nothing awaited
        FrameCode reply1 = FrameCode::Filler;
        FrameCode reply2 = FrameCode::Filler;
        bool blockRead = false;
        bool any() const { return command != FrameCode::Filler; }
        bool expects(FrameCode code) const { return any() && (code == reply1 || code == reply2); }
    };

    // Where a download's lines came from, so an interrupted one keeps what a cleared chip held.
    // Read: not (yet) cleared; Kept: a clear was refused or found undone, the chip is still on
    // the baton; Unresolved: nobody could tell whether the clear was done.
    enum class ChipState { Read, Cleared, Kept, Unresolved };
    struct ChipLines {
        int chip = 0;
        std::vector<std::string> lines;
        ChipState state = ChipState::Read;
    };

    // uThread.cpp: indicators and trace.
    void trace(const std::string& text);
    std::uint64_t now() const;
    void setStatus(const std::string& text);
    void setGauge(int position, int maximum);
    void setLed(IndicatorColour colour);
    void setNoData(bool visible);
    const std::string& msg(int n) const;
    static std::string str(std::int64_t v) { return std::to_string(v); }

    // uThread.cpp: the states, each a step of one pass of the loop.
    void restartCycle();   // Restart
    void releaseStation(); // Release
    void lookForBaton();   // Look
    void identifyBaton();  // Identify
    void setBatonClock();  // SetClock
    void nextTask();       // Main
    void pollClock();      // Main, once the baton's memory is done

    // uThreadReceive.cpp: frames out, waits, bytes in and the frame parser.
    void setTx(const std::string& frame);
    void sendTx(const std::string& frame, Awaiting awaiting, bool oneString = false);
    void writeString(const std::string& bytes);
    void clearRx() { rxInd_ = 0; }
    void drop(int n);
    void setDtr(bool on, const std::string& failureTrace);
    void setBreak(bool on);
    void ensureOpen();
    bool receive();
    void waitForBytesUntil(std::uint64_t until);
    void runParserUntilDeadline();
    void busyWait(int ms);
    void handleFrame();
    void handleHello();
    void handleUnknown();
    void traceVoltage(std::uint8_t level);
    void handleClockReply();        // 04
    void handleSecondsClockReply(); // 34
    void handleIdButton();

    // uThreadTransfer.cpp: memory transfer steps and their frames.
    void downloadChip();        // Chip
    void clearChip();           // Clear
    void startProgrammeWrite(); // Main, with a programme pending
    void writeProgrammeEntry(); // Programme
    std::string chipStatus(int chipMem) const;
    void handleBlockPointerAck();
    void handleDataBlock();
    void handleBlockWriteAck();
    void handleSetFillLevelAck();
    void clearNotAcknowledged();
    void settlePreviousDownload();

    // uThreadRawFile.cpp: Raw.txt and the interrupted-download rescue.
    // Takes Raw.txt from a report run before a baton is read, waiting while one holds it; false
    // when a stop was requested first.
    bool holdRawFile();
    void releaseRawFile() { rawHold_.release(); }
    void startRawFile();
    void appendRawLine(const std::array<std::uint8_t, 8>& block);
    void downloadInterrupted(bool store);
    void downloadHandedOver();
    // The clear of the chip being cleared: noted before frame 11 goes out, settled by its reply
    // or, when that is missing or damaged, by asking the chip's fill level again.
    ChipLines* chipBeingCleared();
    void noteChip(const ChipLines& chip, ClearRecord::State state);
    void setChipState(ChipState state);
    bool keepOnlyUnstoredChips();
    // An earlier run left a download with an unconfirmed clear: take it up again.
    void resumeUnresolvedDownload();
    void rescueUnstoredDownload();
    bool hasUnresolvedChips() const;

    CycleContext ctx_;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    // Link fields.
    std::array<std::uint8_t, 257> txBuf_{};
    int txLen_ = 0;
    std::array<std::uint8_t, 512> rxBuf_{};
    int rxInd_ = 0;
    bool rxOk_ = false;
    bool batonSeen_ = false;
    std::uint64_t deadline_ = 0;
    std::uint64_t startTick_ = 0;
    bool pollInDelay_ = false;
    bool breakOn_ = false;
    Awaiting awaiting_;
    int portNumber_ = 0;

    // Cycle fields.
    CycleState state_ = CycleState::Restart;
    int dly_ = 100;
    int chipMem_ = 14;
    bool rawStarted_ = false;
    std::int64_t loopCount_ = 0;
    std::string lastTimeText_;
    bool startupDone_ = false;
    bool countRxProgress_ = false;
    int pollCount_ = 0;
    int memSize_ = 0;
    int pktCount_ = 0;
    int blockRetries_ = 0;
    bool pollingClock_ = false;

    // Per baton.
    std::string identity_;      // the filtered identity characters
    std::string batonIdentity_; // the Id label's text
    std::string versionCode_;
    bool secondsCounter_ = false;
    BatonSettings settings_;
    std::string idSent_; // the Id of the last 07 frame

    // The programme being written (a copy taken when its writing starts).
    std::optional<FailedPatrolStore::Snapshot> programme_;
    std::int64_t writeIndex_ = 1;
    bool programmeFillSent_ = false;
    bool chip0GivenUp_ = false;
    int clearingChip_ = -1;

    // Indicators as last set (so the host hears of changes only).
    std::string statusText_;
    std::string timeLabelText_;
    std::string captionText_;
    IndicatorColour labelColour_ = IndicatorColour::WindowText;
    int gaugePos_ = 0;
    int gaugeMax_ = 0;
    bool noDataVisible_ = true;

    // Download bookkeeping.
    RawFileGuard::Hold rawHold_; // held from before a baton is read until it is done with
    std::string rawHeader_;
    std::vector<ChipLines> rawChips_;
    bool downloadOpen_ = false;    // Raw.txt holds a download that has not been handed over
    std::string downloadIdentity_; // the baton of that download
    int clearTries_ = 0;           // clears of the current chip sent so far
    bool clearRefused_ = false;    // the last clear was answered with a negative ack
};

} // namespace veltrona
