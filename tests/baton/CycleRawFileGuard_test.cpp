// The upload cycle and a report run taking turns on Raw.txt: a baton placed while a report holds
// the file is not read until the report has finished, and a stop request still ends the wait.
// The cycle runs on a thread of its own under virtual time; the test waits on what it shows.
#include "baton/RawFileGuard.h"
#include "tests/baton/CycleRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace veltrona::test {
namespace {

constexpr const char* WaitingText = "Waiting for the report to finish";
// Only keeps a broken cycle from hanging the run; no timing is asserted.
constexpr std::chrono::seconds SafetyLimit{30};

// Records as the rig's host does, and lets the test's thread wait for the waiting text. Once the
// cycle shows it, it only waits on the guard: the test may look at the station and the files.
class WatchingHost : public RecordingHost {
public:
    WatchingHost(std::filesystem::path workDir, RawFileGuard& guard)
        : RecordingHost(std::move(workDir)), guard_(guard) {}

    void SetStatusText(const std::string& t) override {
        {
            std::lock_guard lock(mutex_);
            RecordingHost::SetStatusText(t);
        }
        changed_.notify_all();
    }
    void DoRaw() override {
        holderDuringDoRaw = guard_.holder();
        RecordingHost::DoRaw();
    }

    bool waitForWaitingText() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, SafetyLimit, [this] { return waitingShown() > 0; });
    }
    long waitingShown() const {
        return std::count(statusTexts.begin(), statusTexts.end(), WaitingText);
    }

    RawFileGuard::Holder holderDuringDoRaw = RawFileGuard::Holder::None;

private:
    RawFileGuard& guard_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

const VirtualBaton kBaton = MakeBaton("Brin0042", {{2, 6}, {0, 3}});
const std::vector<std::string> kReportWork{"Idx: the report's work file", "00000000A1B2"};

struct GuardedRig {
    CycleRig rig;
    RawFileGuard guard;
    WatchingHost host{rig.dir.path(), guard};
    std::thread thread;

    GuardedRig() {
        rig.cycle = std::make_unique<TCommsThread>(
            CycleContext{rig.station, rig.clock, rig.trace, rig.messages, host, rig.shared,
                         rig.failedPatrol, rig.dir.path(), "1", &guard});
    }
    ~GuardedRig() {
        if (thread.joinable()) {
            rig.cycle->RequestStop();
            thread.join();
        }
    }

    // Starts the cycle, places the baton while a report holds Raw.txt, and runs the cycle on its
    // own thread until the baton has been read or a stop is requested.
    RawFileGuard::Hold placeBatonDuringAReport() {
        EXPECT_TRUE(rig.start());
        rig.dir.writeLines("Raw.txt", kReportWork);
        RawFileGuard::Hold report = guard.tryAcquire(RawFileGuard::Holder::Report);
        EXPECT_TRUE(report);
        rig.station.placeBaton(kBaton);
        thread = std::thread([this] {
            while (!rig.cycle->StopRequested() && !rig.cycle->PollingClock())
                rig.cycle->RunPass();
        });
        return report;
    }
};

TEST(CycleRawFileGuard, ABatonIsReadOnlyAfterTheReportRunHasFinished) {
    GuardedRig g;
    RawFileGuard::Hold report = g.placeBatonDuringAReport();
    ASSERT_TRUE(g.host.waitForWaitingText());

    // Identified, but nothing read from its memory and the report's file untouched.
    EXPECT_TRUE(g.rig.framesOf(0x09).empty());
    EXPECT_EQ(g.rig.dir.readLines("Raw.txt"), kReportWork);

    report.release();
    g.thread.join();
    EXPECT_TRUE(g.rig.cycle->PollingClock());
    EXPECT_EQ(g.host.waitingShown(), 1) << "said once, not per attempt";
    EXPECT_EQ(g.host.doRawCount, 1);
    EXPECT_EQ(g.host.stored, ExpectedLines(kBaton, g.rig.clock.now()));
    EXPECT_EQ(g.host.holderDuringDoRaw, RawFileGuard::Holder::Download)
        << "held until the download has been processed";
    EXPECT_EQ(g.guard.holder(), RawFileGuard::Holder::None) << "given back once the baton is done";
}

TEST(CycleRawFileGuard, AStopRequestEndsTheWaitWithNothingRead) {
    GuardedRig g;
    RawFileGuard::Hold report = g.placeBatonDuringAReport();
    ASSERT_TRUE(g.host.waitForWaitingText());

    g.rig.cycle->RequestStop();
    g.thread.join();
    g.rig.cycle->Finish();
    EXPECT_TRUE(g.rig.framesOf(0x09).empty());
    EXPECT_EQ(g.rig.dir.readLines("Raw.txt"), kReportWork);
    EXPECT_EQ(g.host.doRawCount, 0);
    EXPECT_EQ(g.guard.holder(), RawFileGuard::Holder::Report);
    EXPECT_EQ(g.rig.station.baton().chips.at(2).fillLevel, kBaton.chips.at(2).fillLevel)
        << "the baton keeps its clockings";
}

TEST(CycleRawFileGuard, AFreeGuardIsTakenForTheDownloadAndGivenBack) {
    GuardedRig g;
    ASSERT_TRUE(g.rig.start());
    g.rig.station.placeBaton(kBaton);
    ASSERT_TRUE(g.rig.runUntilPolling());
    EXPECT_EQ(g.host.waitingShown(), 0);
    EXPECT_EQ(g.host.holderDuringDoRaw, RawFileGuard::Holder::Download);
    EXPECT_EQ(g.guard.holder(), RawFileGuard::Holder::None);
    EXPECT_EQ(g.host.stored, ExpectedLines(kBaton, g.rig.clock.now()));
}

} // namespace
} // namespace veltrona::test
