// The start of a program after a crash during a download: the clockings that left the baton are
// stored from Raw.txt, those still on it are not.
#include "baton/ClearRecord.h"
#include "baton/RawUploadFile.h"
#include "processing/StoreUpload.h"
#include "tests/processing/ProcessTestSupport.h"

#include <set>

namespace veltrona::test {
namespace {

using State = ClearRecord::State;

// Sets up one site, Alpha, whose two checkpoints are the ones the chip records below use, and
// starts it up.
class StartupRecoveryTest : public ProcessTest {
protected:
    StartupRecoveryTest() {
        addSite({"Alpha", {"00A1B2 = Gate", "00A1B3 = Yard"}});
        startUp();
    }
    // Chip 14 holds three clockings, chip 12 two.
    const std::vector<std::string> chip14{Rec("00A1B2", "110809", "10", "01", "2"),
                                          Rec("00A1B3", "110809", "10", "02", "3"),
                                          Rec("00A1B2", "110809", "10", "03", "4")};
    const std::vector<std::string> chip12{Rec("00A1B3", "110809", "11", "01", "2"),
                                          Rec("00A1B2", "110809", "11", "02", "3")};

    // Reads the lines stored in Alpha's 110809 day file as a multiset, so order does not matter
    // but duplicates count. The result is empty when recovery wrote no file.
    std::multiset<std::string> stored() const {
        std::multiset<std::string> out;
        if (textfile::fileExists(dir / "Alpha/Raw/110809.txt"))
            for (const auto& l : dir.readLines("Alpha/Raw/110809.txt"))
                out.insert(l);
        return out;
    }
};

TEST_F(StartupRecoveryTest, StoresTheChipsThatLeftTheBatonOnly) {
    struct Row {
        const char* name;
        std::vector<std::pair<State, int>> notes; // in order
        // Passed to RecoverInterruptedWork. In these rows it alone decides whether Raw.clr is
        // still there afterwards.
        bool cycleWillRun;
        // Which chips' records the row expects to find in the day file after recovery.
        bool store14, store12;
    } rows[] = {
        {"14 cleared, 12 refused", {{State::Cleared, 14}, {State::Kept, 12}}, false, true, false},
        {"crash while 14 was cleared", {{State::Clearing, 14}}, false, true, false},
        {"12 unresolved, no cycle to settle it",
         {{State::Cleared, 14}, {State::Clearing, 12}, {State::Unresolved, 12}},
         false,
         true,
         true},
        {"12 unresolved, the cycle settles it",
         {{State::Cleared, 14}, {State::Unresolved, 12}},
         true,
         false,
         false},
        {"nothing cleared", {}, false, false, false},
    };
    for (const Row& r : rows) {
        // Each row starts from an empty Raw folder and no Raw.clr, so one row's result cannot leak
        // into the next.
        std::filesystem::remove_all(dir / "Alpha/Raw");
        std::filesystem::create_directories(dir / "Alpha/Raw");
        std::filesystem::remove(dir / "Raw.clr");
        // The first line is the download's identity, which is also what each note in the clear
        // record is tied to.
        std::vector<std::string> raw{"Id : BRIN0001"};
        raw.insert(raw.end(), chip14.begin(), chip14.end());
        raw.insert(raw.end(), chip12.begin(), chip12.end());
        dir.writeLines("Raw.txt", raw);
        // The notes are written in the row's order, so a later state for the same chip follows an
        // earlier one.
        const ClearRecord record = ClearRecord::InWorkDir(dir.path());
        for (const auto& [state, chip] : r.notes)
            record.note(raw.front(), state, chip, chip == 14 ? chip14 : chip12);

        RecoverInterruptedWork(ws, r.cycleWillRun);

        std::multiset<std::string> expected;
        // Only the first 22 characters of a record are stored, so the expected lines are cut the
        // same way.
        for (const auto& l : r.store14 ? chip14 : std::vector<std::string>{})
            expected.insert(l.substr(0, 22));
        for (const auto& l : r.store12 ? chip12 : std::vector<std::string>{})
            expected.insert(l.substr(0, 22));
        EXPECT_EQ(stored(), expected) << r.name;
        const bool anyStored = r.store14 || r.store12;
        // Raw.txt is marked processed exactly when something from it was stored.
        EXPECT_EQ(RawUploadFile::InWorkDir(dir.path()).isProcessed(), anyStored) << r.name;
        // The record goes with the download it described; a pending one stays for the cycle.
        EXPECT_EQ(textfile::fileExists(dir / "Raw.clr"), r.cycleWillRun) << r.name;
        if (!anyStored) {
            // With nothing stored, Raw.txt must stay line for line as written, so a later cycle
            // can still use it.
            EXPECT_EQ(dir.readLines("Raw.txt"), raw) << r.name;
        }
        // A second start changes nothing more.
        RecoverInterruptedWork(ws, r.cycleWillRun);
        EXPECT_EQ(stored(), expected) << r.name;
    }
}

// Raw.txt already ends in "Done", so it was stored before: recovery adds nothing and only deletes
// Raw.clr.
TEST_F(StartupRecoveryTest, AProcessedRawTxtLeavesOnlyItsRecordToRemove) {
    dir.writeLines("Raw.txt", {"Id : BRIN0001", chip14[0], chip14[1], chip14[2], "Done"});
    ClearRecord::InWorkDir(dir.path()).note("Id : BRIN0001", State::Cleared, 14, chip14);
    RecoverInterruptedWork(ws, false);
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(textfile::fileExists(dir / "Raw.clr"));
}

} // namespace
} // namespace veltrona::test
