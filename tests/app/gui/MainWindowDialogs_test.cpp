// The real main window with its dialogs connected: every hook opens its dialog, and the site
// dialogs exist once the start-up has listed the sites.
#include "app/gui/MainWindowDialogs.h"
#include "app/gui/uMain.h"

#include "app/gui/uPref.h"
#include "reports/gui/uNew.h"

#include "platform/SerialPort.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "platform/virtual/VirtualStation.h"
#include "processing/Workspace.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace veltrona::gui {
namespace {

bool waitUntil(const std::function<bool()>& done, int limitMs = 60000) {
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (done())
            return true;
        QTest::qWait(5);
    }
    return done();
}

// The station stays silent: these tests only open dialogs.
class SilentPort : public SerialPort {
public:
    void open(const std::string&) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void setDtr(bool) override {}
    void setBreak(bool) override {}
    std::size_t write(const std::string& bytes) override { return bytes.size(); }
    std::size_t bytesWaiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }
    bool waitForBytes(std::uint64_t) override {
        QThread::msleep(5);
        return false;
    }

private:
    bool open_ = false;
};

// Runs `open` and answers the modal dialog it shows by rejecting it; the dialog's class name, or
// empty when none showed.
std::string modalOpenedBy(const std::function<void()>& open) {
    std::string seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = d->metaObject()->className();
            poll.stop();
            d->reject();
        }
    });
    poll.start(10);
    open();
    poll.stop();
    return seen;
}

TEST(MainWindowDialogs, EveryHookOpensItsDialog) {
    test::TempWorkDir dir;
    test::copyDemoWorkDir(dir.path());
    VirtualClock clock{DateTime{2026, 8, 9, 10, 0, 0, 0}};
    RecordingPrompts boxes;
    RecordingShell shell;
    MainWindowOptions o;
    o.workDir = dir.path();
    o.cycleClock = &clock;
    o.dialogScript = &boxes;
    o.shell = &shell;
    o.makePort = [](const std::string&) { return std::make_unique<SilentPort>(); };

    TfrmMain w(o);
    MainWindowDialogs dialogs(w);
    ASSERT_TRUE(w.hooks.installCheck);
    // The test program's folder holds no installation; the check itself is tested on its own.
    auto installCheck = w.hooks.installCheck;
    w.hooks.installCheck = [](Workspace&) { return true; };
    w.show();
    ASSERT_TRUE(
        waitUntil([&] { return w.startupCompleted() || (w.startupBegun() && !w.isVisible()); }));
    ASSERT_TRUE(w.startupCompleted());
    // The real check runs and reports through the window's boxes instead of throwing.
    EXPECT_NO_THROW(installCheck(w.workspace()));

    const struct {
        const char* hook;
        std::function<void()> MainWindowHooks::*open;
        const char* dialog;
    } cases[] = {
        {"openPreferences", &MainWindowHooks::openPreferences, "veltrona::gui::TfrmPref"},
        {"openAbout", &MainWindowHooks::openAbout, "veltrona::gui::TfrmAbout"},
        {"openLogViewer", &MainWindowHooks::openLogViewer, "veltrona::gui::TfrmLogFile"},
        {"openPortDialog", &MainWindowHooks::openPortDialog, "veltrona::gui::TfrmDelay"},
        {"openCheckpoints", &MainWindowHooks::openCheckpoints, "veltrona::gui::Tfrmpoints"},
        {"openIdNumber", &MainWindowHooks::openIdNumber, "veltrona::gui::TfrmIdNum"},
        {"openFailedPatrol", &MainWindowHooks::openFailedPatrol, "veltrona::gui::TfrmFPSetup"},
        {"openReports", &MainWindowHooks::openReports, "veltrona::gui::TfrmNew"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        const auto& hook = w.hooks.*c.open;
        ASSERT_TRUE(hook);
        EXPECT_EQ(modalOpenedBy(hook), c.dialog);
    }

    // Add New Site asks for the name through the window's boxes; cancelled, nothing is added.
    const std::size_t sites = w.workspace().sites.size();
    const std::size_t inputs = boxes.inputs.size();
    ASSERT_TRUE(w.hooks.openAddNewSite);
    w.hooks.openAddNewSite();
    EXPECT_EQ(boxes.inputs.size(), inputs + 1);
    EXPECT_EQ(w.workspace().sites.size(), sites);

    // The demo folder's Raw.txt is processed on close; its unknown checkpoints are asked about in
    // the Unknown Checkpoints dialog.
    EXPECT_EQ(modalOpenedBy([&] { w.close(); }), "veltrona::gui::TfrmUnknownP");
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }));
}

TEST(MainWindowDialogs, PreferencesOkStoresTheReportsDialogsChoices) {
    test::TempWorkDir dir;
    test::copyDemoWorkDir(dir.path());
    VirtualClock clock{DateTime{2026, 8, 9, 10, 0, 0, 0}};
    RecordingPrompts boxes;
    RecordingShell shell;
    MainWindowOptions o;
    o.workDir = dir.path();
    o.cycleClock = &clock;
    o.dialogScript = &boxes;
    o.shell = &shell;
    o.makePort = [](const std::string&) { return std::make_unique<SilentPort>(); };
    TfrmMain w(o);
    MainWindowDialogs dialogs(w);
    w.hooks.installCheck = [](Workspace&) { return true; };
    w.show();
    ASSERT_TRUE(waitUntil([&] { return w.startupCompleted(); }));
    // The demo's defaults: overview, night shift.
    ASSERT_EQ(w.workspace().settings.defaultReport, 3);

    auto* reports = w.findChild<TfrmNew*>();
    auto* pref = w.findChild<TfrmPref*>();
    ASSERT_TRUE(reports && pref);
    reports->findChild<QRadioButton*>("RadioButton2")->click();
    reports->findChild<QRadioButton*>("RadioButton4")->click();
    pref->Button1Click();

    const auto ini = dir.readLines("Veltrona.ini");
    EXPECT_NE(std::find(ini.begin(), ini.end(), "DefaultReport=2"), ini.end());
    EXPECT_NE(std::find(ini.begin(), ini.end(), "DayorNight=Day"), ini.end());
    EXPECT_EQ(w.workspace().settings.defaultReport, 2);
    EXPECT_FALSE(w.workspace().settings.nightShift);

    reports->findChild<QRadioButton*>("RadioButton6")->click();
    pref->Button1Click();
    EXPECT_EQ(w.workspace().settings.defaultReport, 4) << "the exception report";

    boxes.confirmAnswers = {false}; // the demo's Raw.txt stays unprocessed
    w.close();
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }));
}

} // namespace
} // namespace veltrona::gui
