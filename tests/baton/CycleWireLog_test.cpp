// Whole upload cycles under virtual time, their wire logs and cycle traces compared byte for byte
// with reviewed copies under golden/: what goes over the line, and every trace line, must not
// change when the cycle's code is reorganised. Run with VELTRONA_UPDATE_GOLDEN=1 to rewrite the
// copies after a deliberate change of the protocol or the traces.
#include "baton/Frames.h"
#include "baton/WireLogPort.h"
#include "tests/baton/CycleRig.h"
#include "tests/support/CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veltrona::test {
namespace {

namespace fs = std::filesystem;

// `VELTRONA_SOURCE_DIR` points into the source tree, so the golden copies are read from there and,
// in update mode, rewritten there rather than in the build directory.
const fs::path GoldenDir = fs::path(VELTRONA_SOURCE_DIR) / "tests" / "baton" / "golden";

// The cycle behind a wire log, with the trace switched on.
struct WireRig {
    TempWorkDir dir;
    // A fixed start time, so every time stamp in the wire log and the traces is the same on every
    // run.
    VirtualClock clock{DateTime{2011, 8, 9, 10, 0, 0, 0}};
    VirtualStation station{clock};
    std::ostringstream wire;
    // The cycle is handed this port, so every open, DTR change, write and read it makes is logged
    // into `wire` against the virtual clock.
    WireLogPort port{station, clock, wire};
    Trace trace{clock, 1};
    MessageTable messages;
    // Members are built in the order declared, and each one uses only members above it; `cycle`
    // comes last and is therefore destroyed first, before the objects it refers to.
    RecordingHost host{dir.path()};
    CycleShared shared;
    FailedPatrolStore failedPatrol;
    std::unique_ptr<TCommsThread> cycle;

    WireRig() {
        // `traces()` skips `Rs232.txt`, so this file never reaches a golden comparison.
        dir.writeBytes("Rs232.txt", "");
        trace.setWorkDir(dir.path());
        messages.SetDefaultMessages(trace);
        // Only port 1 has the cable by default; a scenario may change the ports before its cable
        // search.
        station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
        cycle = std::make_unique<TCommsThread>(CycleContext{port, clock, trace, messages, host,
                                                            shared, failedPatrol, dir.path(), "1"});
    }

    // The limit is measured on the virtual clock, so the loop ends only as passes move that clock
    // forward. `done` is tested after each pass, so at least one pass runs, and false means
    // `maxMs` (two minutes by default) went by without it.
    bool runUntil(const std::function<bool()>& done, std::uint64_t maxMs = 120000) {
        const std::uint64_t end = clock.tickMs() + maxMs;
        while (clock.tickMs() < end) {
            cycle->RunPass();
            if (done())
                return true;
        }
        return false;
    }
    // A fixed number of passes, however much virtual time they take.
    void runPasses(int n) {
        for (int i = 0; i < n; ++i)
            cycle->RunPass();
    }
    bool runUntilPolling() {
        return runUntil([&] { return cycle->PollingClock(); });
    }
    bool runUntilLooking() {
        return runUntil([&] { return cycle->State() == 10 && !cycle->BatonSeen(); });
    }

    // Every trace file of the working directory, in name order.
    std::string traces() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            // `rfind` at position 0 tests for the prefix `Rs`.
            if (name.rfind("Rs", 0) == 0 && name != "Rs232.txt")
                files.push_back(e.path());
        }
        // Sorting makes the result independent of the order in which the directory lists its
        // files.
        std::sort(files.begin(), files.end());
        std::string all;
        for (const auto& f : files)
            all += "== " + f.filename().string() + "\n" + slurp(f);
        return all;
    }
};

FailedPatrolProgramme Programme(int entries) {
    FailedPatrolProgramme p;
    for (int i = 0; i < entries; ++i)
        p.entries.push_back({0x00, 0xA1, static_cast<std::uint8_t>(i), 0x09, 0xC8, 0x10, 0x30});
    return p;
}

// Builds a byte string from ints, so frames can hold zero bytes; each value is cast to `char`.
std::string B(std::initializer_list<int> v) {
    std::string s;
    for (int b : v)
        s.push_back(static_cast<char>(b));
    return s;
}

void ExpectGolden(const std::string& name, const std::string& actual) {
    const fs::path file = GoldenDir / name;
    // Any value of the variable switches to update mode: the actual text is written and the
    // comparison is skipped, so the test passes.
    if (std::getenv("VELTRONA_UPDATE_GOLDEN")) {
        // Binary mode keeps the line ends exactly as produced.
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    // An assertion failure returns from `ExpectGolden` only, so the caller still compares the
    // other copy.
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string expected = slurp(file);
    if (expected == actual)
        return;
    // The first differing line, so a failure says where the cycle went another way.
    std::istringstream e(expected), a(actual);
    std::string el, al;
    // Lines are compared in step; when one side runs out first it shows as `<missing>`, and the
    // first mismatch fails and stops the comparison.
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, el));
        const bool moreA = static_cast<bool>(std::getline(a, al));
        if (!moreE && !moreA)
            break;
        ASSERT_EQ(moreE ? el : "<missing>", moreA ? al : "<missing>") << name << " line " << line;
    }
    // Reached only when every line matches but the bytes differ, for example when only one side
    // ends with a final newline, which `getline` does not report.
    FAIL() << name << " differs (line ends?)";
}

struct Scenario {
    const char* name;
    // A plain function pointer: the scenarios are lambdas that capture nothing, so they convert to
    // it.
    void (*run)(WireRig&);
};

// Each scenario runs on a fresh rig and is compared with its own `.wire` and `.trace` copies.
const Scenario scenarios[] = {
    {"download",
     [](WireRig& rig) {
         // A BCD baton with three chips, read, cleared, polled, taken off.
         ASSERT_TRUE(rig.cycle->CableSearch());
         // An assertion failure in a scenario returns from the lambda only; the goldens are still
         // compared, and the shorter logs show where it stopped.
         rig.cycle->StartCycle();
         rig.runPasses(4);
         rig.station.placeBaton(MakeBaton("Brin0005", {{4, 2}, {2, 3}, {0, 1}}));
         ASSERT_TRUE(rig.runUntilPolling());
         rig.runPasses(6);
         rig.station.removeBaton();
         ASSERT_TRUE(rig.runUntilLooking());
     }},
    {"seconds_counter_pending_id",
     [](WireRig& rig) {
         ASSERT_TRUE(rig.cycle->CableSearch());
         rig.cycle->StartCycle();
         // The pending Id is set before the baton is placed.
         rig.shared.SetPendingId("42");
         VirtualBaton b = MakeBaton("BriC0001", {{0, 2}});
         b.clockKind = VirtualBaton::ClockKind::SecondsCounter;
         rig.station.placeBaton(b);
         ASSERT_TRUE(rig.runUntilPolling());
         rig.runPasses(4);
         rig.station.removeBaton();
         ASSERT_TRUE(rig.runUntilLooking());
     }},
    {"station_frames_and_faults",
     [](WireRig& rig) {
         // Every frame the station may send unasked while the cycle looks for a baton, then a
         // download through line faults.
         ASSERT_TRUE(rig.cycle->CableSearch());
         rig.cycle->StartCycle();
         rig.runPasses(2);
         const std::string unasked[] = {
             B({0x00}),
             B({0x13, 1, 2, 3}),
             frames::WithCrc(B({0x14, 0x01})),
             B({0x17, 1, 2}),
             B({0x18, 1, 2}),
             B({0x22, 200, 0x11}),
             B({0x23, 1, 2}),
             B({0x26, 1, 2, 3, 4, 5}),
             B({0x28, 90, 0x11}),
             B({0x2A, 1, 2}),
             B({0x2C, 1, 2}),
             frames::WithCrc(B({0x55, 0x10})),
             B({0x55, 0x55}),
             B({0x81, 7}),
             B({0xF0, 0xF0, 0xF0, 0x00}),
             B({0xFE, 0xFF, 0x00}),
             B({0x03, 0xE2, 0x33, 0x5C}),
             B({0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
             B({0x07, 1, 2, 3, 4, 5}),
             B({0x09, 1, 2}),
             B({0x0B, 1, 2, 3, 4, 5}),
             B({0x0D, 0xFD, 0x00}),
             B({0x11, 1, 2, 3, 4}),
             B({0x35, 1, 2, 3, 4, 5}),
             B({0x01, 0x5E, 0x00}),
             B({0x77}),
             B({0x28, 120, 0x11}),
         };
         // Two passes after each frame, so the cycle deals with each unasked frame separately in
         // the wire log.
         for (const std::string& frame : unasked) {
             rig.station.inject(frame);
             rig.runPasses(2);
         }
         rig.station.touchIdButton("00A1B2");
         rig.runPasses(2);
         rig.station.touchIdButton("000000");
         rig.runPasses(4);
         // All faults are added before the baton is placed, so they act on the download that
         // follows.
         rig.station.addFault({StationFault::Kind::WrongCheckByte, 0x0D, 3, "", 1});
         rig.station.addFault({StationFault::Kind::DropBytes, 0x0A, 2, "", 1});
         rig.station.addFault({StationFault::Kind::StrayBytes, 0x0D, 5, "\x77", 1});
         rig.station.addFault({StationFault::Kind::Refuse, 0x0B, 2, "", 1});
         rig.station.addFault({StationFault::Kind::NoAnswer, 0x11, 1, "", 1});
         rig.station.placeBaton(MakeBaton("BRIN0001", {{14, 4}, {12, 3}}));
         ASSERT_TRUE(rig.runUntilPolling());
         rig.runPasses(3);
     }},
    {"interrupted_download",
     [](WireRig& rig) {
         ASSERT_TRUE(rig.cycle->CableSearch());
         rig.cycle->StartCycle();
         rig.station.addFault({StationFault::Kind::BatonOff, 0x0D, 7, "", 1});
         rig.station.placeBaton(MakeBaton("BRIN0001", {{14, 3}, {12, 4}, {10, 2}}));
         // The `BatonOff` fault takes the baton away during the download; the scenario waits for
         // that, then for the cycle to look again.
         ASSERT_TRUE(rig.runUntil([&] { return !rig.station.batonPresent(); }));
         ASSERT_TRUE(rig.runUntilLooking());
         // Places again whatever `station.baton()` returns.
         rig.station.placeBaton(rig.station.baton());
         ASSERT_TRUE(rig.runUntilPolling());
         rig.runPasses(2);
     }},
    {"programme_write",
     [](WireRig& rig) {
         ASSERT_TRUE(rig.cycle->CableSearch());
         rig.cycle->StartCycle();
         // The programme is pending before the baton arrives; the wait below requires both that it
         // is no longer pending and that the cycle is polling the clock.
         rig.failedPatrol.SetPending(Programme(3));
         rig.station.addFault({StationFault::Kind::Refuse, 0x0F, 2, "", 1});
         rig.station.addFault({StationFault::Kind::Refuse, 0x0B, 2, "", 1});
         rig.station.placeBaton(MakeBaton("Brin0001", {{2, 1}}));
         ASSERT_TRUE(rig.runUntil(
             [&] { return !rig.failedPatrol.Pending() && rig.cycle->PollingClock(); }));
         rig.runPasses(2);
     }},
    {"cable_search_and_stop",
     [](WireRig& rig) {
         // The cable behind port 3 and a loop-back plug on port 2; the last act releases DTR.
         rig.station.setPort(SerialPortDeviceName(1), VirtualPortKind::Nothing);
         rig.station.setPort(SerialPortDeviceName(2), VirtualPortKind::LoopBack);
         rig.station.setPort(SerialPortDeviceName(3), VirtualPortKind::Cable);
         ASSERT_TRUE(rig.cycle->CableSearch());
         rig.cycle->StartCycle();
         rig.runPasses(5);
         // `Finish` comes last, so the line activity it causes is the end of the wire log.
         rig.cycle->Finish();
     }},
};

TEST(CycleWireLog, WireLogsAndTracesAreUnchanged) {
    for (const Scenario& s : scenarios) {
        // Labels any failure below with the scenario's name.
        SCOPED_TRACE(s.name);
        WireRig rig;
        s.run(rig);
        // The golden names are the scenario's name with `.wire` or `.trace` added, such as
        // `download.wire`.
        ExpectGolden(std::string(s.name) + ".wire", rig.wire.str());
        ExpectGolden(std::string(s.name) + ".trace", rig.traces());
    }
}

} // namespace
} // namespace veltrona::test
