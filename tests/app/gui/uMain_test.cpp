// The main window driven through its real handlers on the offscreen platform: start-up and its
// stops, the keys, close with an unprocessed download, a whole upload from the virtual station.
#include "app/gui/SingleInstance.h"
#include "app/gui/uMain.h"

#include "app/gui/LedShape.h"
#include "app/gui/PictureButton.h"
#include "baton/RawFileGuard.h"
#include "baton/RawUploadFile.h"
#include "baton/gui/QtCycleHost.h"
#include "platform/SerialPort.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "platform/virtual/VirtualStation.h"
#include "platform/virtual/VirtualStationFile.h"
#include "processing/Workspace.h"
#include "tests/app/gui/PacedStation.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>

namespace fs = std::filesystem;

namespace veltrona::gui {
namespace {

using test::TempWorkDir;

using test::PacedStationPort;
using test::waitUntil;

// A working directory, the virtual station on port 1 and the window's options.
struct MainRig {
    // Deleted at the end of the rig, so each test gets its own working directory.
    TempWorkDir dir;
    // One clock is shared by the window's cycle and every port it makes, so both see the same
    // time.
    VirtualClock clock{DateTime{2026, 8, 9, 10, 0, 0, 0}};
    VirtualStation station{clock};
    // Records every message, input prompt and confirmation. Tests queue answers in confirmAnswers
    // before the prompt appears.
    RecordingPrompts boxes;
    RecordingShell shell;
    // Each file dialog returns the first entry here. An empty list stands for a cancelled dialog.
    std::vector<fs::path> chosenFiles;
    int fileDialogs = 0;

    // demo is false only for the start-up tests. That directory holds nothing but the language
    // file, so the window finds no site to open.
    explicit MainRig(bool demo = true) {
        if (demo)
            test::copyDemoWorkDir(dir.path());
        else
            fs::copy_file(fs::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng",
                          dir / "English.lng");
        // Puts the virtual station on the first serial port name, reached as a cable.
        station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
    }

    MainWindowOptions options() {
        MainWindowOptions o;
        o.workDir = dir.path();
        o.cycleClock = &clock;
        o.dialogScript = &boxes;
        o.shell = &shell;
        // Every port the window opens is a new paced port over the same station and clock,
        // whatever name it asks for.
        o.makePort = [this](const std::string&) {
            return std::make_unique<PacedStationPort>(station, clock);
        };
        o.chooseFile = [this]() -> std::optional<fs::path> {
            ++fileDialogs;
            if (chosenFiles.empty())
                return std::nullopt;
            return chosenFiles.front();
        };
        return o;
    }
};

// Shows the window and runs its start-up to the end (or to its stop).
void startUp(TfrmMain& w) {
    w.show();
    ASSERT_TRUE(
        waitUntil([&] { return w.startupCompleted() || (w.startupBegun() && !w.isVisible()); }));
}

// With no site the window asks for one. No input answer is queued, so the prompt ends as Cancel.
TEST(TfrmMain, StartInAnEmptyDirectoryAsksForASiteAndCancelEndsWithNothingCreated) {
    MainRig rig(false);
    TfrmMain w(rig.options());
    startUp(w);

    ASSERT_EQ(rig.boxes.inputs.size(), 1u);
    EXPECT_EQ(rig.boxes.inputs[0], "New Site|Enter in the New Site Name|");
    EXPECT_FALSE(w.isVisible()) << "Cancel ends the program";
    EXPECT_FALSE(w.startupCompleted());
    EXPECT_FALSE(w.cycleRunning());
    // A directory here would be a site folder made before the cancel.
    for (const auto& e : fs::directory_iterator(rig.dir.path()))
        EXPECT_FALSE(e.is_directory()) << "site created: " << e.path();
    EXPECT_FALSE(fs::exists(rig.dir / "batname.cfg"));
}

// The installation check is the first stop. Its hook returns false here, so nothing after it may
// run.
TEST(TfrmMain, AFailedInstallationCheckStartsNoThreadAndCreatesNoSite) {
    MainRig rig(false);
    TfrmMain w(rig.options());
    int checks = 0;
    w.hooks.installCheck = [&](Workspace&) {
        ++checks;
        return false;
    };
    startUp(w);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.cycleRunning());
    EXPECT_TRUE(rig.boxes.inputs.empty()) << "no site prompt after a failed check";
    EXPECT_FALSE(fs::exists(rig.dir / "batname.cfg"));
    // The station heard no frame, so no port was ever opened to search for it.
    EXPECT_TRUE(rig.station.receivedFrames().empty()) << "no port was searched";
}

// A settings path that is a folder makes the read fail during start-up.
TEST(TfrmMain, AFileErrorDuringStartUpIsShownOnceAndEndsTheProgram) {
    MainRig rig;
    // A settings file that cannot be read: a folder of that name.
    fs::remove(rig.dir / "Veltrona.ini");
    fs::create_directories(rig.dir / "Veltrona.ini");
    TfrmMain w(rig.options());
    w.show();
    ASSERT_TRUE(waitUntil([&] { return w.startupBegun() && !w.isVisible(); }));
    // The message box re-activates the window; start-up does not run again.
    w.activateWindow();
    QTest::qWait(50);
    ASSERT_EQ(rig.boxes.messages.size(), 1u);
    EXPECT_NE(rig.boxes.messages[0].find("Veltrona.ini"), std::string::npos)
        << rig.boxes.messages[0];
    EXPECT_FALSE(w.startupCompleted());
    EXPECT_FALSE(w.cycleRunning());
}

// A typed key sequence swaps the status group and date label for the yellow labels. Any key that
// is not part of the sequence swaps them back.
TEST(TfrmMain, KeySequenceShowsTheYellowLabelsAndAnyOtherKeyBringsTheStatusBack) {
    MainRig rig;
    TfrmMain w(rig.options());
    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrona uploader"));
    EXPECT_FALSE(w.Panel1->isVisible());

    QTest::keyClicks(&w, QString::fromLatin1(ServiceKeys::Sequence));
    EXPECT_TRUE(w.Label1->isVisible());
    EXPECT_FALSE(w.GroupBox3->isVisible());
    EXPECT_FALSE(w.lblDateTime->isVisible());
    QTest::keyClicks(&w, QStringLiteral("x"));
    EXPECT_FALSE(w.Label1->isVisible());
    EXPECT_TRUE(w.GroupBox3->isVisible());
    EXPECT_TRUE(w.lblDateTime->isVisible());
    // A wrong key in the middle starts the sequence again; typed into the trace box it counts too.
    QTest::keyClicks(w.Memo1, QStringLiteral("13x13"));
    EXPECT_FALSE(w.Label1->isVisible());
    QTest::keyClicks(w.Memo1, QStringLiteral("13"));
    EXPECT_TRUE(w.Label1->isVisible());
}

// Port, log and file dialogs are replaced by counters. Before start-up the keys are sent straight
// to FormKeyPress, since the window is not shown yet.
TEST(TfrmMain, ServiceKeys) {
    MainRig rig;
    TfrmMain w(rig.options());
    int portDialogs = 0, logViewers = 0;
    w.hooks.openPortDialog = [&] { ++portDialogs; };
    w.hooks.openLogViewer = [&] { ++logViewers; };

    // Before the start-up has completed the keys that touch files do nothing.
    for (char key : {ServiceKeys::Port, ServiceKeys::Log, ServiceKeys::OpenFile})
        w.FormKeyPress(key);
    EXPECT_EQ(portDialogs + logViewers + rig.fileDialogs, 0);

    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    const int height = w.height();
    QTest::keyClick(&w, ServiceKeys::Menu);
    EXPECT_TRUE(w.File1->menuAction()->isVisible());
    EXPECT_TRUE(w.Setup1->menuAction()->isVisible());
    EXPECT_TRUE(w.Help1->menuAction()->isVisible());
    // The menu key shows the three menus and grows the window by 20 pixels. Pressing it again
    // undoes both.
    EXPECT_EQ(w.height(), height + 20);
    QTest::keyClick(&w, ServiceKeys::Menu);
    EXPECT_FALSE(w.File1->menuAction()->isVisible());
    EXPECT_EQ(w.height(), height);

    // The trace key widens the window from 429 to 663 and shows Memo1, which already holds the
    // start-up trace.
    EXPECT_EQ(w.width(), 429);
    QTest::keyClick(&w, ServiceKeys::Trace);
    EXPECT_EQ(w.width(), 663);
    EXPECT_TRUE(w.Memo1->isVisible());
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("setup compleated")));
    QTest::keyClick(&w, ServiceKeys::Trace);
    EXPECT_EQ(w.width(), 429);

    QTest::keyClick(&w, ServiceKeys::Port);
    EXPECT_EQ(portDialogs, 1);
    QTest::keyClick(&w, ServiceKeys::Log);
    EXPECT_EQ(logViewers, 1);

    // The open-file key: a chosen file is processed into the sites' reports.
    rig.dir.writeLines("upload.txt", {"Id : Brin0042", "00000000A1B2260808220400"});
    rig.chosenFiles = {rig.dir / "upload.txt"};
    QTest::keyClick(&w, ServiceKeys::OpenFile);
    EXPECT_EQ(rig.fileDialogs, 1);
    EXPECT_EQ(RawUploadFile(rig.dir / "upload.txt").lastLine(), "Done");
    // The message is printed only on failure. There the vector is not empty, so front() is valid.
    EXPECT_TRUE(rig.boxes.messages.empty()) << rig.boxes.messages.front();
    w.close();
}

// While the guard is held for a download, Import and the open-file key must leave Raw.txt as it
// is.
TEST(TfrmMain, ImportAndTheOpenFileKeyLeaveRawTxtAloneWhileADownloadHoldsIt) {
    MainRig rig;
    TfrmMain w(rig.options());
    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    const std::vector<std::string> upload = {"Id : Brin0042", "00000000A1B2260808220400"};
    rig.dir.writeLines("Raw.txt", upload);
    rig.chosenFiles = {rig.dir / "Raw.txt"};
    {
        // The Hold releases the guard when it leaves this block, so the later Import finds it
        // free.
        RawFileGuard::Hold download = w.rawFileGuard().tryAcquire(RawFileGuard::Holder::Download);
        ASSERT_TRUE(download);
        w.Import1Click();
        QTest::keyClick(&w, ServiceKeys::OpenFile);
        EXPECT_EQ(rig.dir.readLines("Raw.txt"), upload) << "processed under the download";
    }
    w.Import1Click();
    EXPECT_EQ(RawUploadFile::InWorkDir(rig.dir.path()).lastLine(), "Done");
    // Processing ends with the guard released.
    EXPECT_EQ(w.rawFileGuard().holder(), RawFileGuard::Holder::None);
    EXPECT_TRUE(rig.boxes.messages.empty()) << rig.boxes.messages.front();
    w.close();
}

// Raw.txt is left without its "Done" line. Emptying the site's Raw folder means any day file found
// afterwards was written by the close.
TEST(TfrmMain, CloseWithAnUnprocessedDownloadStopsTheCycleThenStoresAndReportsIt) {
    MainRig rig;
    TfrmMain w(rig.options());
    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    ASSERT_TRUE(w.cycleRunning());
    rig.dir.writeLines("Raw.txt",
                       {"Id : Brin0042", "00000000A1B2260808220400", "00000000A1B3260808220800"});
    for (const auto& e : fs::directory_iterator(rig.dir / "Alpha" / "Raw"))
        fs::remove(e.path());
    // Answers yes to the close's offer to process the download.
    rig.boxes.confirmAnswers = {true};

    w.close();

    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.cycleRunning()) << "the thread was stopped";
    ASSERT_EQ(rig.boxes.confirmations.size(), 1u);
    EXPECT_EQ(rig.boxes.confirmations[0], "The Recently uploaded data file has Not been processed\r"
                                          "Would you like to process it now");
    EXPECT_EQ(RawUploadFile::InWorkDir(rig.dir.path()).lastLine(), "Done");
    EXPECT_TRUE(fs::exists(rig.dir / "Alpha" / "Raw" / "260808.txt"))
        << "stored, not only reported";
}

TEST(TfrmMain, AWholeVirtualUploadSeenThroughTheWindow) {
    MainRig rig;
    for (const auto& e : fs::directory_iterator(rig.dir / "Alpha" / "Raw"))
        fs::remove(e.path());
    TfrmMain w(rig.options());
    std::vector<IndicatorColour> leds;
    std::vector<QString> captions;
    int gaugeMaximum = 0;
    // Records each change of LED colour once, every non-empty caption and the largest gauge
    // maximum seen.
    QObject::connect(&w.cycleHost(), &QtCycleHost::indicatorsChanged, &w,
                     [&](const CycleIndicators& s) {
                         if (leds.empty() || leds.back() != s.led)
                             leds.push_back(s.led);
                         if (!s.caption.empty())
                             captions.push_back(QString::fromStdString(s.caption));
                         gaugeMaximum = std::max(gaugeMaximum, s.gaugeMaximum);
                     });
    QSignalSpy processed(&w, &TfrmMain::downloadProcessed);
    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    // Without a baton the cycle waits: the LED goes yellow and purple (updates are coalesced,
    // so one of them may be all the window gets to see).
    const auto waiting = [&] {
        return std::find_if(leds.begin(), leds.end(), [](IndicatorColour c) {
                   return c == IndicatorColour::Yellow || c == IndicatorColour::Purple;
               }) != leds.end();
    };
    ASSERT_TRUE(waitUntil(waiting)) << "the cable search never ended";
    // Placing the baton loaded from the demo file starts the upload.
    rig.station.placeBaton(LoadVirtualBatonFile(rig.dir / "baton.txt"));

    ASSERT_TRUE(waitUntil([&] { return processed.count() == 1; })) << "no download processed";
    // The baton stays on the station: the clock is polled and the caption flashes.
    ASSERT_TRUE(waitUntil([&] {
        return std::count(captions.begin(), captions.end(),
                          QStringLiteral("Veltrona  -  Download Complete")) > 0;
    }));

    EXPECT_EQ(w.lblID->text(), QStringLiteral("Id : Brin0042"));
    EXPECT_EQ(w.lblVer->text().left(9), QStringLiteral("Version :"));
    EXPECT_EQ(w.Led->colour(), IndicatorColour::Lime);
    // 12 is only a floor. The gauge maximum grows with what the download holds.
    EXPECT_GT(gaugeMaximum, 12) << "the gauge counted the download";
    EXPECT_FALSE(fs::is_empty(rig.dir / "Alpha" / "Raw")) << "day files written";
    EXPECT_EQ(RawUploadFile::InWorkDir(rig.dir.path()).lastLine(), "Done");
    EXPECT_FALSE(w.Panel1->isVisible());

    // Taking the baton off returns the LED to a waiting colour.
    rig.station.removeBaton();
    ASSERT_TRUE(waitUntil([&] {
        return w.Led->colour() == IndicatorColour::Yellow ||
               w.Led->colour() == IndicatorColour::Purple;
    }));
    w.close();
    EXPECT_FALSE(w.cycleRunning());
    // No confirmation at close, because Raw.txt already ends in "Done".
    EXPECT_TRUE(rig.boxes.confirmations.empty()) << "nothing left to process";
}

// The store fails, so the download stays unprocessed, an error is shown and the close offers it
// again.
TEST(TfrmMain, AStoreThatFailsShowsItsErrorAndKeepsTheDownloadForTheClose) {
    MainRig rig;
    TfrmMain w(rig.options());
    QSignalSpy processed(&w, &TfrmMain::downloadProcessed);
    startUp(w);
    ASSERT_TRUE(w.startupCompleted());
    // The site's day-file folder is gone and cannot be made: the store stops on its first write.
    fs::remove_all(rig.dir / "Alpha" / "Raw");
    // A plain file now stands where the site's day-file folder should be, so the folder cannot be
    // created.
    rig.dir.writeLines("Alpha/Raw", {"not a folder"});
    rig.station.placeBaton(LoadVirtualBatonFile(rig.dir / "baton.txt"));

    ASSERT_TRUE(waitUntil([&] { return !rig.boxes.messages.empty(); })) << "no error shown";
    EXPECT_EQ(processed.count(), 0);
    EXPECT_NE(RawUploadFile::InWorkDir(rig.dir.path()).lastLine(), "Done");
    EXPECT_FALSE(w.Panel1->isVisible());
    EXPECT_TRUE(w.ReportsButton->isEnabled()) << "the window is usable again";

    rig.station.removeBaton();
    // Declines the close's offer, so the cycle stops without processing.
    rig.boxes.confirmAnswers = {false};
    w.close();
    EXPECT_FALSE(w.cycleRunning());
    EXPECT_EQ(rig.boxes.confirmations.size(), 1u) << "the close offers the download again";
}

TEST(SingleInstance, ASecondStartRaisesTheFirstAndAStaleLockDoesNotBlock) {
    // The process id in the key keeps parallel test runs from sharing a lock.
    const QString key = QStringLiteral("veltrona-test-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(key);
        ASSERT_TRUE(first.claim());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        SingleInstance second(key);
        EXPECT_FALSE(second.claim());
        // The second claim fails and asks the first instance to raise itself. The wait gets a
        // longer limit than the default.
        EXPECT_TRUE(waitUntil([&] { return raised.count() == 1; }, 10000));
    }
    // A program that crashed left its lock behind: a process that no longer runs.
    SingleInstance probe(key);
    QFile stale(probe.lockFilePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A lock naming process id INT_MAX on this host. The lock is stale because no running process
    // holds that id.
    stale.write(QByteArray::number(std::numeric_limits<int>::max()) + "\nveltrona\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstance again(key);
    EXPECT_TRUE(again.claim());
}

} // namespace
} // namespace veltrona::gui
