/*
 * Checks gui::RunOffWindowThread. The job runs on another thread with its own Workspace, while the
 * window thread keeps handling events. Prompts the job shows reach the fixture's recorder, and the
 * unknown-checkpoint question runs on the window thread against the real workspace. Fields the job
 * sets, and sites the question adds, are found on the real workspace once the run returns. A
 * thrown exception comes back as the returned error text. Windows open before the run get no input
 * while it lasts, but a window the question opens does.
 */
#include "processing/gui/WorkerRun.h"

#include "tests/sites/gui/GuiWorld.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace veltrona::test {
namespace {

class WorkerRunTest : public GuiWorld {
protected:
    WorkerRunTest() {
        addSite("Alpha", {"111111 = Gate"});
        startUp();
    }
};

TEST_F(WorkerRunTest, JobRunsOffTheWindowThreadAndItsValuesComeBack) {
    // The window thread keeps running its timers while the job works.
    std::atomic<bool> ticked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticked = true; });
    // A 5 ms timer can only fire during the run if the window thread keeps processing events.
    timer.start(5);
    // The question adds a site to the workspace it is given; the job then checks that its own copy
    // sees it.
    ws.askUnknownCheckpoints = [this](Workspace& asked) {
        EXPECT_EQ(&asked, &ws); // asked with the real workspace, on the window thread
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        asked.sites.push_back("Bravo");
    };
    // The single confirmation is answered no, so answer must turn from true to false.
    prompts.confirmAnswers = {false};

    bool answer = true;
    const std::string error = gui::RunOffWindowThread(ws, [&](Workspace& run) {
        EXPECT_NE(QThread::currentThread(), qApp->thread());
        EXPECT_NE(&run, &ws);
        // Waits at most 1000 × 10 ms, about ten seconds, for a tick, so the test does not depend
        // on how soon the timer first fires.
        for (int i = 0; i < 1000 && !ticked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = run.prompts.confirm("Store?");
        run.prompts.showMessage("Stored");
        run.askUnknownCheckpoints(run);
        EXPECT_EQ(run.sites.back(), "Bravo"); // a site made by the question reaches the run
        // Values set only on the job's copy, which the test expects to find on ws after the run.
        run.batonIdentity = "1234ABCD";
        run.versionCode = "V2";
        run.failedPatrolPending = true;
    });

    EXPECT_TRUE(ticked);
    // An empty string means the job finished without throwing.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(answer);
    EXPECT_EQ(prompts.confirmations, std::vector<std::string>{"Store?"});
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Stored"});
    EXPECT_EQ(ws.sites, (std::vector<std::string>{"Alpha", "Bravo"}));
    EXPECT_EQ(ws.batonIdentity, "1234ABCD");
    EXPECT_EQ(ws.versionCode, "V2");
    EXPECT_TRUE(ws.failedPatrolPending);
}

TEST_F(WorkerRunTest, AnErrorStopsTheJobAndIsReturned) {
    ws.batonIdentity = "OLD";
    const std::string error = gui::RunOffWindowThread(ws, [](Workspace& run) {
        run.batonIdentity = "HALF";
        throw std::runtime_error("Cannot write Alpha/Raw/20110809.txt");
    });
    // The exception's what() text is returned unchanged.
    EXPECT_EQ(error, "Cannot write Alpha/Raw/20110809.txt");
    EXPECT_TRUE(prompts.messages.empty()); // the caller decides how to show it
}

// Input sent to a window that was open before the run is dropped, while a window created during
// the question receives its click.
TEST_F(WorkerRunTest, InputToWindowsOpenBeforeTheRunIsHeldButAQuestionTakesIt) {
    QPushButton before("Before");
    before.show();
    QSignalSpy beforeClicked(&before, &QPushButton::clicked);
    int questionClicks = 0;
    ws.askUnknownCheckpoints = [&](Workspace&) {
        // A click and a key press on the earlier button, sent while the run is still going, must
        // not reach it.
        QTest::mouseClick(&before, Qt::LeftButton);
        QTest::keyClick(&before, Qt::Key_Space);
        QPushButton question("Question");
        QObject::connect(&question, &QPushButton::clicked, [&] { ++questionClicks; });
        question.show();
        // The question's own button, shown during the run, does get its click.
        QTest::mouseClick(&question, Qt::LeftButton);
    };

    gui::RunOffWindowThread(ws, [](Workspace& run) { run.askUnknownCheckpoints(run); });

    EXPECT_EQ(beforeClicked.count(), 0);
    EXPECT_EQ(questionClicks, 1);
    // After the run the window takes input again.
    QTest::mouseClick(&before, Qt::LeftButton);
    EXPECT_EQ(beforeClicked.count(), 1);
}

} // namespace
} // namespace veltrona::test
