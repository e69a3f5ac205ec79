// A three-chip download under every station fault at every command frame, and under a crash
// after every pass of the cycle, followed by a second upload of what is left on the baton: every
// clocking is stored exactly once.
#include "baton/ClearRecord.h"
#include "baton/Frames.h"
#include "platform/TextFile.h"
#include "tests/baton/CycleRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrona::test {
namespace {

const VirtualBaton kBaton = MakeBaton("BRIN0001", {{14, 3}, {12, 4}, {10, 2}});

bool AllEmpty(const VirtualBaton& b) {
    return std::all_of(b.chips.begin(), b.chips.end(),
                       [](const auto& c) { return c.second.fillLevel == 8; });
}

// The frame checks of the link: every command frame the station received is complete and ends
// with its check byte.
void ExpectValidFrames(const CycleRig& rig, const std::string& label) {
    for (const std::string& hex : rig.station.receivedFrames()) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const int n = static_cast<int>(bytes.size());
        const bool valid =
            b[0] == 0x0F ? frames::Crc8(bytes.substr(0, 8)) == b[8] : frames::FrameValid(b, n, n);
        EXPECT_TRUE(valid) << label << ": frame " << hex;
    }
}

// The command frames of an undisturbed download of kBaton, as (code, occurrence).
std::vector<std::pair<std::uint8_t, int>> CleanRunFrames() {
    CycleRig rig;
    EXPECT_TRUE(rig.start());
    rig.station.placeBaton(kBaton);
    EXPECT_TRUE(rig.runUntilPolling());
    std::map<std::uint8_t, int> seen;
    std::vector<std::pair<std::uint8_t, int>> out;
    for (const std::string& f : rig.station.receivedFrames()) {
        const auto code = static_cast<std::uint8_t>(std::stoi(f.substr(0, 2), nullptr, 16));
        out.emplace_back(code, ++seen[code]);
    }
    return out;
}

// Runs until the baton has been read (or has gone and the cycle looks for the next one), then
// puts what is left on it back for a second upload.
void UploadTwice(CycleRig& rig, const std::string& label) {
    ASSERT_TRUE(rig.runUntil([&] {
        return rig.cycle->PollingClock() ||
               (!rig.station.batonPresent() && rig.cycle->State() == 10 && !rig.cycle->BatonSeen());
    })) << label;
    rig.station.removeBaton();
    ASSERT_TRUE(rig.runUntilLooking()) << label;
    rig.station.placeBaton(rig.station.baton());
    ASSERT_TRUE(rig.runUntilPolling()) << label;
}

TEST(ClearAcknowledgement, EveryFaultAtEveryFrameStoresEachClockingOnce) {
    const std::pair<const char*, StationFault> kinds[] = {
        {"wrong check byte", {StationFault::Kind::WrongCheckByte, 0, 1, "", 1}},
        {"reply cut short", {StationFault::Kind::DropBytes, 0, 1, "", 1}},
        {"no answer", {StationFault::Kind::NoAnswer, 0, 1, "", 1}},
        {"refused", {StationFault::Kind::Refuse, 0, 1, "", 1}},
        {"baton taken off", {StationFault::Kind::BatonOff, 0, 1, "", 1}},
        {"stray byte", {StationFault::Kind::StrayBytes, 0, 1, "\x77", 1}},
    };
    const auto frameList = CleanRunFrames();
    ASSERT_GT(frameList.size(), 20u);
    for (const auto& [kindName, kind] : kinds) {
        for (const auto& [code, occurrence] : frameList) {
            const std::string label = std::string(kindName) + " at frame " + frames::Hex(code) +
                                      " #" + std::to_string(occurrence);
            CycleRig rig;
            ASSERT_TRUE(rig.start());
            StationFault fault = kind;
            fault.command = code;
            fault.occurrence = occurrence;
            rig.station.addFault(fault);
            rig.station.placeBaton(kBaton);
            UploadTwice(rig, label);
            EXPECT_EQ(rig.host.stored, ExpectedLines(kBaton, rig.clock.now())) << label;
            EXPECT_TRUE(AllEmpty(rig.station.baton())) << label;
            EXPECT_EQ(RawUploadFile::InWorkDir(rig.dir.path()).lastLine(), "Done") << label;
            EXPECT_FALSE(std::filesystem::exists(ClearRecord::InWorkDir(rig.dir.path()).path()))
                << label;
            ExpectValidFrames(rig, label);
        }
    }
}

TEST(ClearAcknowledgement, DamagedOrMissingReplyIsSettledByTheFillLevel) {
    // The station clears the chip but its reply is lost or damaged: the chip's fill level says
    // it is empty, so its clockings are kept and the download goes on; a lost clear frame leaves
    // the chip full, so it is cleared again.
    struct Row {
        const char* name;
        StationFault::Kind kind;
        std::size_t clears;
    } rows[] = {
        {"wrong check byte", StationFault::Kind::WrongCheckByte, 3},
        {"reply cut short", StationFault::Kind::DropBytes, 3},
        {"frame lost", StationFault::Kind::NoAnswer, 4},
        {"refused", StationFault::Kind::Refuse, 4},
    };
    for (const Row& r : rows) {
        CycleRig rig;
        ASSERT_TRUE(rig.start());
        rig.station.addFault({r.kind, 0x11, 2, "", 1});
        rig.station.placeBaton(kBaton);
        ASSERT_TRUE(rig.runUntilPolling()) << r.name;
        EXPECT_EQ(rig.host.doRawCount, 1) << r.name;
        EXPECT_EQ(rig.host.stored, ExpectedLines(kBaton, rig.clock.now())) << r.name;
        EXPECT_TRUE(AllEmpty(rig.station.baton())) << r.name;
        EXPECT_EQ(rig.framesOf(0x11).size(), r.clears) << r.name;
    }
}

TEST(ClearAcknowledgement, AClearRefusedEveryTimeLeavesTheChipOnTheBatonUnstored) {
    CycleRig rig;
    ASSERT_TRUE(rig.start());
    for (int k = 2; k <= 4; ++k)
        rig.station.addFault({StationFault::Kind::Refuse, 0x11, k, "", 1});
    rig.station.placeBaton(kBaton);
    ASSERT_TRUE(rig.runUntilPolling());
    // Chip 12 is still on the baton; the others are stored. Read again, chip 12 is stored once.
    VirtualBaton left = rig.station.baton();
    EXPECT_EQ(left.chips[12].fillLevel, 40);
    std::multiset<std::string> expected = ExpectedLines(kBaton, rig.clock.now());
    const VirtualBaton chip12 = MakeBaton("BRIN0001", {{12, 4}});
    for (const auto& line : ExpectedLines(chip12, rig.clock.now()))
        expected.erase(expected.find(line));
    EXPECT_EQ(rig.host.stored, expected);
    rig.station.removeBaton();
    ASSERT_TRUE(rig.runUntilLooking());
    rig.station.placeBaton(left);
    ASSERT_TRUE(rig.runUntilPolling());
    EXPECT_EQ(rig.host.stored, ExpectedLines(kBaton, rig.clock.now()));
}

TEST(ClearAcknowledgement, AnUnconfirmedClearIsSettledWhenTheSameBatonComesBackAfterARestart) {
    // The baton goes as chip 12's clear is sent, and the program ends before it is back: the
    // next run keeps the download open until that baton says whether chip 12 was cleared.
    for (const bool cleared : {false, true}) {
        const std::string label = cleared ? "clear done" : "clear not done";
        CycleRig rig;
        ASSERT_TRUE(rig.start());
        rig.station.addFault({StationFault::Kind::BatonOff, 0x11, 2, "", 1});
        rig.station.placeBaton(kBaton);
        ASSERT_TRUE(rig.runUntil([&] { return !rig.station.batonPresent(); })) << label;
        ASSERT_TRUE(rig.runUntilLooking()) << label;
        rig.cycle->Finish();
        rig.cycle.reset();
        EXPECT_TRUE(HasUnresolvedClear(rig.dir.path())) << label;

        VirtualBaton left = rig.station.baton();
        if (cleared)
            left.chips[12].fillLevel = 8; // the station had done it after all
        rig.cycle = std::make_unique<TCommsThread>(
            CycleContext{rig.station, rig.clock, rig.trace, rig.messages, rig.host, rig.shared,
                         rig.failedPatrol, rig.dir.path(), "1"});
        ASSERT_TRUE(rig.start()) << label;
        rig.station.placeBaton(left);
        ASSERT_TRUE(rig.runUntilPolling()) << label;
        EXPECT_EQ(rig.host.stored, ExpectedLines(kBaton, rig.clock.now())) << label;
        EXPECT_FALSE(HasUnresolvedClear(rig.dir.path())) << label;
    }
}

TEST(ClearAcknowledgement, ACrashAfterAnyPassLosesNothingAndStoresNothingTwice) {
    // The passes of an undisturbed download.
    int passes = 0;
    {
        CycleRig rig;
        ASSERT_TRUE(rig.start());
        rig.station.placeBaton(kBaton);
        ASSERT_TRUE(rig.runUntil([&] {
            ++passes;
            return rig.cycle->PollingClock();
        }));
    }
    for (int crashAfter = 1; crashAfter <= passes; ++crashAfter) {
        const std::string label = "crash after pass " + std::to_string(crashAfter);
        CycleRig rig;
        ASSERT_TRUE(rig.start());
        rig.station.placeBaton(kBaton);
        for (int p = 0; p < crashAfter; ++p)
            rig.cycle->RunPass();
        // The process ends here: no Finish, nothing in memory survives. The baton is taken off.
        rig.cycle.reset();
        rig.station.removeBaton();
        // The next start stores what left the baton, then the baton is uploaded again.
        if (CutRawToClearedChips(rig.dir.path())) {
            rig.host.DoRaw();
            ClearRecord::InWorkDir(rig.dir.path()).remove();
        }
        rig.cycle = std::make_unique<TCommsThread>(
            CycleContext{rig.station, rig.clock, rig.trace, rig.messages, rig.host, rig.shared,
                         rig.failedPatrol, rig.dir.path(), "1"});
        ASSERT_TRUE(rig.start()) << label;
        rig.station.placeBaton(rig.station.baton());
        ASSERT_TRUE(rig.runUntilPolling()) << label;
        EXPECT_EQ(rig.host.stored, ExpectedLines(kBaton, rig.clock.now())) << label;
        EXPECT_TRUE(AllEmpty(rig.station.baton())) << label;
    }
}

} // namespace
} // namespace veltrona::test
