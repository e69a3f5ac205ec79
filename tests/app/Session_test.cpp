// The program's start-up, close and download hand-over without windows.
#include "app/session/CloseSession.h"
#include "app/session/HandOver.h"
#include "app/session/Language.h"
#include "app/session/Startup.h"
#include "baton/CycleShared.h"
#include "baton/RawFileGuard.h"
#include "baton/RawUploadFile.h"
#include "sites/FailedPatrolProgramme.h"
#include "tests/processing/ProcessTestSupport.h"

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace veltrona::test {
namespace {

// Reuses ProcessTest's working directory, workspace, prompts and helpers such as addSite, startUp,
// writeRaw and Rec.
class SessionTest : public ProcessTest {};

// answers feeds the site-name input boxes in order, and std::nullopt in it stands for Cancel;
// prompts is the number of input boxes expected.
struct StartupCase {
    const char* name;
    bool language;     // English.lng present
    int languageLines; // 0: the shipped file
    bool installCheckPasses;
    std::vector<std::string> directories;
    std::deque<std::optional<std::string>> answers;
    StartupOutcome expected;
    std::vector<std::string> sites; // the master list after start-up
    int prompts;                    // site-name input boxes shown
};

// An empty directory makes start-up ask for a site name: Cancel gives NoSite, and an empty name
// asks again. A failed install check, a missing language file or a truncated one stops start-up
// with no site directory created. lost+found and dot directories are never taken as sites, and
// beta and Alpha come back as Alpha, beta.
TEST_F(SessionTest, StartupRunsItsStepsOrStopsBeforeCreatingAnything) {
    const StartupCase cases[] = {
        {"empty directory, Cancel",
         true,
         0,
         true,
         {},
         {std::nullopt},
         StartupOutcome::NoSite,
         {},
         1},
        {"empty name asks again",
         true,
         0,
         true,
         {},
         {"", "North"},
         StartupOutcome::Ready,
         {"North"},
         2},
        {"failed installation check",
         true,
         0,
         false,
         {},
         {"North"},
         StartupOutcome::InstallCheckFailed,
         {},
         0},
        {"missing language file",
         false,
         0,
         true,
         {},
         {"North"},
         StartupOutcome::LanguageFileMissing,
         {},
         0},
        {"language file one line short",
         true,
         350,
         true,
         {},
         {"North"},
         StartupOutcome::LanguageFileRefused,
         {},
         0},
        {"lost+found and dot directories",
         true,
         0,
         true,
         {"lost+found", ".git", "beta", "Alpha"},
         {},
         StartupOutcome::Ready,
         {"Alpha", "beta"},
         0},
    };
    // Every case builds its own directory and workspace, so no site or file carries over from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir run;
        RecordingPrompts boxes;
        boxes.inputAnswers = c.answers;
        BatonNames names(run.path());
        CheckpointTable checkpoints;
        Workspace w(WorkspaceServices{clock, locale, boxes, shell, trace, pdf}, run.path(),
                    captions, names, checkpoints);
        if (c.language) {
            fs::copy_file(fs::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng",
                          run / "English.lng");
            // Truncating the shipped file to languageLines lines gives a file one line short,
            // which start-up must refuse.
            if (c.languageLines) {
                std::vector<std::string> lines = run.readLines("English.lng");
                lines.resize(static_cast<std::size_t>(c.languageLines));
                run.writeLines("English.lng", lines);
            }
        }
        for (const auto& d : c.directories)
            fs::create_directory(run / d);
        int checks = 0;
        // The hook replaces the real installation check and counts its calls; every case expects
        // exactly one, even those that fail.
        StartupHooks hooks;
        hooks.installCheck = [&](Workspace&) {
            ++checks;
            return c.installCheckPasses;
        };

        EXPECT_EQ(RunStartup(w, hooks), c.expected);
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(w.sites, c.sites);
        EXPECT_EQ(static_cast<int>(boxes.inputs.size()), c.prompts);
        for (const auto& site : c.sites) {
            EXPECT_TRUE(fs::is_directory(run / site / "Raw")) << site;
            EXPECT_TRUE(fs::exists(run / site / "checkpt.lst")) << site;
        }
        // batname.cfg appears only when start-up reaches Ready, and each site then has its Raw
        // directory and checkpt.lst.
        EXPECT_EQ(fs::exists(run / "batname.cfg"), c.expected == StartupOutcome::Ready);
        if (c.expected != StartupOutcome::Ready) {
            EXPECT_FALSE(fs::exists(run / "North")) << "no site created";
        }
        EXPECT_FALSE(fs::exists(run / "lost+found" / "checkpt.lst"));
        if (c.expected == StartupOutcome::LanguageFileMissing) {
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_EQ(boxes.messages[0],
                      "Fatal Error: Missing Language File\rPlease re-install the application");
        }
    }
}

// Close with a download the cycle finished but nobody processed.
struct CloseCase {
    // raw holds Raw.txt's lines; answers feeds the confirmation prompts and questions is how many
    // are expected; processed is what RunClose must return.
    const char* name;
    std::vector<std::string> raw; // empty: no Raw.txt
    bool startupCompleted;
    std::deque<bool> answers;
    int questions;
    bool processed;
    // Who holds Raw.txt's guard while the program closes.
    RawFileGuard::Holder heldBy = RawFileGuard::Holder::None;
};

// A Raw.txt ending in "Done" counts as processed and raises no question. A file holding one empty
// line counts as unprocessed. No question is asked after a failed start-up, without Raw.txt, or
// while a report run holds the file's guard.
TEST_F(SessionTest, CloseStopsTheCycleFirstThenStoresAndReportsAnUnprocessedDownload) {
    addSite({"Alpha", {"123ABC = Gate"}});
    const std::vector<std::string> download = {"Id : Brin0042", Rec("123ABC", "110809", "10", "00"),
                                               Rec("123ABC", "110809", "11", "00")};
    std::vector<std::string> done = download;
    done.push_back("Done");
    const CloseCase cases[] = {
        {"unprocessed, Yes", download, true, {true}, 1, true},
        {"unprocessed, No", download, true, {false}, 1, false},
        {"processed", done, true, {}, 0, false},
        {"empty file counts as unprocessed", {""}, true, {false}, 1, false},
        {"after a failed start-up", download, false, {true}, 0, false},
        {"no Raw.txt", {}, true, {true}, 0, false},
        {"a report run holds Raw.txt: kept for the next start",
         download,
         true,
         {true},
         0,
         false,
         RawFileGuard::Holder::Report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw.txt and the site's day files are cleared before each case, so the expectations about
        // which files exist hold for that case alone.
        startUp();
        fs::remove(dir / "Raw.txt");
        for (const auto& e : fs::directory_iterator(dir / "Alpha" / "Raw"))
            fs::remove(e.path());
        if (!c.raw.empty())
            writeRaw(c.raw);
        // These scratch files are expected to be deleted in every case, whatever happens to the
        // download.
        dir.writeLines("work.$$$", {"scratch"});
        dir.writeLines("Processed.txt", {"old"});
        prompts.confirmations.clear();
        prompts.confirmAnswers = c.answers;

        // The guard is taken in advance by c.heldBy, so RunClose finds it already held when a
        // report run holds it.
        RawFileGuard guard;
        const RawFileGuard::Hold held = guard.tryAcquire(c.heldBy);

        std::vector<std::string> order;
        CloseSteps steps;
        steps.startupCompleted = c.startupCompleted;
        steps.rawFile = &guard;
        // The callback records whether a confirmation was shown before it ran; only "stop first"
        // passes, so the cycle must stop before the question is asked.
        steps.stopCycle = [&] {
            order.push_back(prompts.confirmations.empty() ? "stop first" : "stop late");
        };
        EXPECT_EQ(RunClose(ws, steps), c.processed);

        EXPECT_EQ(order, std::vector<std::string>{"stop first"});
        EXPECT_EQ(static_cast<int>(prompts.confirmations.size()), c.questions);
        if (c.questions) {
            EXPECT_EQ(prompts.confirmations[0],
                      ws.messages.Message(18) + "\r" + ws.messages.Message(19));
        }
        EXPECT_FALSE(fs::exists(dir / "work.$$$"));
        EXPECT_FALSE(fs::exists(dir / "Processed.txt"));
        // Stored, not only reported: the clockings reach the day file.
        EXPECT_EQ(fs::exists(dir / "Alpha" / "Raw" / "110809.txt"), c.processed);
        if (c.processed) {
            EXPECT_EQ(RawUploadFile::InWorkDir(dir.path()).lastLine(), "Done");
        }
        // When the download is not processed, Raw.txt must keep its lines unchanged so it can
        // still be processed at the next start.
        if (!c.raw.empty() && !c.processed) {
            EXPECT_EQ(dir.readLines("Raw.txt"), c.raw) << "the download is kept as it was";
        }
        // Whether or not it held the guard during the close, RunClose must leave it with the
        // holder it had before.
        EXPECT_EQ(guard.holder(), c.heldBy) << "the close gives the guard back";
    }
}

// Besides storing the clockings, the hand-over strips "Id : " so batonIdentity is Brin0042, keeps
// the version code and label text, and leaves failedPatrolPending false with an empty programme.
TEST_F(SessionTest, HandOverCopiesTheCyclesValuesThenStoresAndReports) {
    addSite({"Alpha", {"123ABC = Gate"}});
    startUp();
    writeRaw({"Id : Brin0042", Rec("123ABC", "110809", "10", "00")});
    CycleShared shared;
    shared.SetBatonIdentity("Id : Brin0042", "1627");
    shared.SetIdLabelText("Id : Brin0042");
    FailedPatrolStore programme;

    HandOverDownload(ws, shared, programme);

    EXPECT_EQ(ws.batonIdentity, "Brin0042");
    EXPECT_EQ(ws.versionCode, "1627");
    EXPECT_EQ(ws.idLabelText, "Id : Brin0042");
    EXPECT_FALSE(ws.failedPatrolPending);
    EXPECT_TRUE(fs::exists(dir / "Alpha" / "Raw" / "110809.txt"));
    EXPECT_EQ(RawUploadFile::InWorkDir(dir.path()).lastLine(), "Done");
}

// The reader loops on message 4 while the main thread publishes the two tables in turn 200 times;
// any text other than the two whole strings counts as odd. The last step, i = 199, publishes table
// into itself, which already holds the German text from i = 198, so that text stays.
TEST(MessageTablePublish, AReaderOnAnotherThreadSeesWholeTextsWhileTablesArePublished) {
    MessageTable table;
    table.Set(4, "Veltrona uploader");
    MessageTable other;
    other.Set(4, "Veltrona Hochlader");
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread reader([&] {
        while (!stop) {
            // The reference is used only within this iteration, while a publish may already be
            // under way.
            const std::string& text = table.Message(4);
            if (text != "Veltrona uploader" && text != "Veltrona Hochlader")
                ++odd;
        }
    });
    for (int i = 0; i < 200; ++i)
        table.Publish(i % 2 ? table : other);
    stop = true;
    reader.join();
    EXPECT_EQ(odd, 0);
    EXPECT_EQ(table.Message(4), "Veltrona Hochlader");
}

// other[3] is the fourth line, which holds message 4. Removing the last line makes Short.lng one
// line short, so it is refused with one message and the texts loaded before stay in place.
TEST_F(SessionTest, ReloadingALanguageReplacesTheMessagesOnlyWhenTheFileIsWhole) {
    const fs::path english = fs::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng";
    fs::copy_file(english, dir / "Other.lng");
    std::vector<std::string> other = dir.readLines("Other.lng");
    other[3] = "Veltrona Hochlader"; // message 4
    dir.writeLines("Other.lng", other);
    // Held across the reload to show that a reference taken earlier still reads the old text.
    const std::string& before = ws.messages.Message(4);

    EXPECT_TRUE(ReloadLanguage(ws, dir / "Other.lng"));
    EXPECT_EQ(ws.messages.Message(4), "Veltrona Hochlader");
    EXPECT_EQ(before, "Veltrona uploader") << "a text read before stays valid";

    other.pop_back();
    dir.writeLines("Short.lng", other);
    prompts.messages.clear();
    EXPECT_FALSE(ReloadLanguage(ws, dir / "Short.lng"));
    EXPECT_EQ(ws.messages.Message(4), "Veltrona Hochlader");
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// One step is 24 seconds, so a day is 86400 / 24 = 3600 steps. A half step rounds to even: 12 s is
// 0.5 and gives 0, and 36 s is 1.5 and gives 2.
TEST(TraceStamp, GrowsByOneEvery24SecondsFromTheClassicEpoch) {
    EXPECT_EQ(TraceStampOf(DateTime{1899, 12, 30, 0, 0, 0, 0}), 0);
    EXPECT_EQ(TraceStampOf(DateTime{1899, 12, 30, 0, 0, 24, 0}), 1);
    EXPECT_EQ(TraceStampOf(DateTime{1899, 12, 31, 0, 0, 0, 0}), 3600);
    // 12 seconds is half a step: to the even number.
    EXPECT_EQ(TraceStampOf(DateTime{1899, 12, 30, 0, 0, 12, 0}), 0);
    EXPECT_EQ(TraceStampOf(DateTime{1899, 12, 30, 0, 0, 36, 0}), 2);
}

} // namespace
} // namespace veltrona::test
