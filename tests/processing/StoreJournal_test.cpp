// A store stopped at every step that changes a file (as a crash, a full disk or a read-only
// folder would stop it), then recovered: each clocking ends up in the day files exactly once,
// and Raw.txt says "Done" exactly when it is stored.
#include "app/MessageTable.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "platform/virtual/RecordingPrompts.h"
#include "processing/StoreJournal.h"
#include "processing/StoreUpload.h"
#include "sites/CheckpointTable.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace veltrona {
namespace {

using Lines = std::vector<std::string>;

std::string rec(const std::string& id, int day, int hour, int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "000000%s1108%02d%02d%02d", id.c_str(), day, hour, minute);
    return text;
}

// Stopped here: the step's file and name are kept for the failure message.
struct Stop {
    std::string where;
};

// Sites Alpha and Beta sharing 123ABC, a day file each stored before, and a Raw.txt of 27
// clockings over three days.
class StoreWorld {
public:
    StoreWorld() {
        messages.Set(37, "Processing Data...");
        dir.writeLines("Alpha/checkpt.lst", {"h", "", "AAAAAA = A", "123ABC = Shared"});
        dir.writeLines("Beta/checkpt.lst", {"h", "", "123ABC = Shared", "BBBBBB = B"});
        fs::create_directories(dir / "Alpha/Raw");
        fs::create_directories(dir / "Beta/Raw");
        RebuildCheckpointTable(dir.path(), sites, table, false);
        // Stored before: one day of each site, which the upload adds to.
        dir.writeLines("Alpha/Raw/110801.txt", {rec("AAAAAA", 1, 6, 0)});
        dir.writeLines("Beta/Raw/110802.txt", {rec("BBBBBB", 2, 6, 0)});
        raw.push_back("Id : Brin0042");
        for (int day = 1; day <= 3; ++day)
            for (int k = 0; k < 3; ++k) {
                raw.push_back(rec("AAAAAA", day, 10 + k, day) + "2");
                raw.push_back(rec("123ABC", day, 10 + k, 30) + "3");
                raw.push_back(rec("BBBBBB", day, 11 + k, 15) + "4");
            }
        dir.writeLines("Raw.txt", raw);
        before = dayFileLines();
    }

    void store(const StoreStepHook& hook = {}) {
        StoreUpload(dir / "Raw.txt", dir.path(), sites, table, prompts, messages, hook);
    }

    // Every line of every day file, by site.
    std::multiset<std::string> dayFileLines() const {
        std::multiset<std::string> all;
        for (const std::string site : {"Alpha", "Beta"})
            if (fs::is_directory(dir / (site + "/Raw")))
                for (const auto& e : fs::directory_iterator(dir / (site + "/Raw")))
                    if (e.path().filename().string()[0] != '.')
                        for (const auto& l : textfile::readLines(e.path()))
                            all.insert(site + " " + l);
        return all;
    }

    // What the day files hold once Raw.txt is stored exactly once.
    std::multiset<std::string> storedOnce() const {
        std::multiset<std::string> all = before;
        for (std::size_t i = 1; i < raw.size(); ++i) {
            const std::string r = raw[i].substr(0, 22);
            const std::string id = r.substr(6, 6);
            if (id != "BBBBBB")
                all.insert("Alpha " + r);
            if (id != "AAAAAA")
                all.insert("Beta " + r);
        }
        return all;
    }

    bool rawDone() const { return dir.readLines("Raw.txt").back() == "Done"; }

    std::size_t temporaries() const {
        std::size_t n = 0;
        for (const std::string site : {"Alpha", "Beta"})
            if (fs::is_directory(dir / (site + "/Raw")))
                for (const auto& e : fs::directory_iterator(dir / (site + "/Raw")))
                    n += e.path().filename().string()[0] == '.' ? 1 : 0;
        return n;
    }

    test::TempWorkDir dir;
    SiteList sites{"Alpha", "Beta"};
    CheckpointTable table;
    MessageTable messages;
    RecordingPrompts prompts;
    Lines raw;
    std::multiset<std::string> before;
};

TEST(StoreJournal, StoppedAtEveryStepThenRecoveredStoresEachClockingOnce) {
    // The steps of an uninterrupted store, counted on a copy of the fixture.
    int steps = 0;
    {
        StoreWorld counting;
        counting.store([&](const fs::path&, const std::string&) { ++steps; });
        ASSERT_EQ(counting.dayFileLines(), counting.storedOnce());
    }
    ASSERT_GT(steps, 10);

    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        StoreWorld t;
        int step = 0;
        std::string where;
        try {
            t.store([&](const fs::path& file, const std::string& what) {
                if (++step == stopAt) {
                    where = what + " " + file.filename().string();
                    throw Stop{where};
                }
            });
            FAIL() << "not stopped at step " << stopAt;
        } catch (const Stop&) {
        }
        const std::string label = "stopped at step " + std::to_string(stopAt) + ": " + where;
        // Either nothing of the upload is stored and Raw.txt is not "Done", or all of it once
        // and "Done"; which one the recovery decides.
        RecoverStore(t.dir.path());
        RemoveStoreTemporaries(t.dir.path(), t.sites);
        EXPECT_EQ(t.temporaries(), 0u) << label;
        EXPECT_FALSE(fs::exists(StoreJournalPath(t.dir.path()))) << label;
        if (t.rawDone()) {
            EXPECT_EQ(t.dayFileLines(), t.storedOnce()) << label;
        } else {
            EXPECT_EQ(t.dayFileLines(), t.before) << label;
            t.store();
            EXPECT_EQ(t.dayFileLines(), t.storedOnce()) << label;
            EXPECT_TRUE(t.rawDone()) << label;
        }
        // The recovery is repeatable.
        RecoverStore(t.dir.path());
        EXPECT_EQ(t.dayFileLines(), t.storedOnce()) << label;
    }
}

TEST(StoreJournal, TheNextStoreOfTheSameFileCompletesItWithoutStoringTwice) {
    StoreWorld t;
    // Stopped after the journal was committed, before any rename.
    try {
        t.store([](const fs::path&, const std::string& what) {
            if (what == "rename")
                throw Stop{what};
        });
    } catch (const Stop&) {
    }
    EXPECT_FALSE(t.rawDone());
    EXPECT_GT(t.temporaries(), 0u);
    t.store();
    EXPECT_EQ(t.dayFileLines(), t.storedOnce());
    EXPECT_TRUE(t.rawDone());
    EXPECT_EQ(t.temporaries(), 0u);
}

TEST(StoreJournal, AFileErrorBeforeTheCommitLeavesEverythingAsItWas) {
    // A write that fails (a full disk) while the third temporary is written, and a site whose
    // Raw folder cannot be used: nothing is stored or marked, no temporary stays, and the error
    // names the file and the system's reason.
    struct Row {
        const char* name;
        std::function<void(StoreWorld&)> setUp;
        StoreStepHook hook;
        const char* inMessage;
    } rows[] = {
        {"disk full", [](StoreWorld&) {},
         [n = 0](const fs::path& file, const std::string& what) mutable {
             if (what == "write" && ++n == 3)
                 throw FileError(file, "write failed: No space left on device");
         },
         "No space left on device"},
        {"Raw is no folder",
         [](StoreWorld& w) {
             fs::remove_all(w.dir / "Beta/Raw");
             w.dir.writeLines("Beta/Raw", {"a file"});
         },
         {},
         "Beta/Raw: cannot create directory: "},
    };
    for (const Row& r : rows) {
        StoreWorld t;
        r.setUp(t);
        const auto before = t.dayFileLines();
        try {
            t.store(r.hook);
            ADD_FAILURE() << r.name;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(r.inMessage), std::string::npos)
                << r.name << ": " << e.what();
        }
        EXPECT_FALSE(t.rawDone()) << r.name;
        EXPECT_EQ(t.dayFileLines(), before) << r.name;
        EXPECT_EQ(t.temporaries(), 0u) << r.name;
        EXPECT_FALSE(fs::exists(StoreJournalPath(t.dir.path()))) << r.name;
    }
}

TEST(StoreJournal, LeftoverTemporariesOfAnotherRunAreRemovedByTheNextStore) {
    StoreWorld t;
    t.dir.writeLines("Alpha/Raw/.110801.txt.tmp7", {"half"});
    t.dir.writeLines("Alpha/Raw/notes.txt.tmp", {"not ours"});
    t.store();
    EXPECT_FALSE(fs::exists(t.dir / "Alpha/Raw/.110801.txt.tmp7"));
    EXPECT_TRUE(fs::exists(t.dir / "Alpha/Raw/notes.txt.tmp"));
    fs::remove(t.dir / "Alpha/Raw/notes.txt.tmp");
    EXPECT_EQ(t.dayFileLines(), t.storedOnce());
}

} // namespace
} // namespace veltrona
