// Veltrona.ini has three writers in the window program: Preferences, the cable search on the
// cycle's thread and the port dialog. Whatever order they come in, none undoes another's change.
#include "app/gui/uPref.h"
#include "baton/gui/uDelay.h"

#include "app/Settings.h"
#include "platform/TextFile.h"
#include "tests/app/gui/AppWindowWorld.h"
#include "tests/baton/CycleRig.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace veltrona::gui {
namespace {

using test::AppWindowWorld;

enum class Step {
    PreferencesOpened,      // shown with the settings as they are now
    PreferencesOk,          // "Generate Frequency Report" unticked, then OK
    CableSearchFindsPort5,  // the upload cable is found on port 5
    PortDialogChoosesPort7, // the user sets port 7 in the port dialog
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::string commPort; // the CommPort line expected at the end
};

class SettingsWriters : public ::testing::Test {
protected:
    SettingsWriters() { station.setPort(SerialPortDeviceName(5), VirtualPortKind::Cable); }

    void run(Step step) {
        switch (step) {
        case Step::PreferencesOpened:
            pref = std::make_unique<TfrmPref>(world.ws);
            pref->show();
            break;
        case Step::PreferencesOk:
            pref->findChild<QCheckBox*>("CheckBox4")->click();
            pref->findChild<QPushButton*>("Button1")->click();
            break;
        case Step::CableSearchFindsPort5: {
            // The cycle was made at start-up with the CommPort then read.
            TCommsThread cycle(CycleContext{station, world.clock, world.trace, world.ws.messages,
                                            host, shared, failedPatrol, world.dir.path(), "3"});
            ASSERT_TRUE(cycle.CableSearch());
            break;
        }
        case Step::PortDialogChoosesPort7: {
            TfrmDelay port(world.ws);
            port.show();
            port.findChild<QSpinBox*>("SpinEdit1")->setValue(7);
            port.findChild<QPushButton*>("Button1")->click();
            break;
        }
        }
    }

    AppWindowWorld world;
    VirtualStation station{world.clock};
    test::RecordingHost host{world.dir.path()};
    CycleShared shared;
    FailedPatrolStore failedPatrol;
    std::unique_ptr<TfrmPref> pref;
};

TEST_F(SettingsWriters, NoWriterUndoesAnother) {
    using enum Step;
    const Sequence sequences[] = {
        {"cable found while Preferences is open",
         {PreferencesOpened, CableSearchFindsPort5, PreferencesOk},
         "CommPort=5"},
        {"cable found after Preferences saved",
         {PreferencesOpened, PreferencesOk, CableSearchFindsPort5},
         "CommPort=5"},
        {"port chosen while Preferences is open",
         {PreferencesOpened, PortDialogChoosesPort7, PreferencesOk},
         "CommPort=7"},
        {"port chosen after the cable search, Preferences saved last",
         {PreferencesOpened, CableSearchFindsPort5, PortDialogChoosesPort7, PreferencesOk},
         "CommPort=7"},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        world.dir.writeLines("Veltrona.ini", {"LanguageFile=English.lng", "CommPort=3",
                                              "GenerateFrequencyReport=T", "ReportHeader=Acme"});
        world.loadSettings();
        for (Step step : s.steps)
            run(step);

        const std::vector<std::string> expected{"LanguageFile=English.lng", s.commPort,
                                                "GenerateFrequencyReport=F", "ReportHeader=Acme"};
        EXPECT_EQ(world.dir.readLines("Veltrona.ini"), expected);
        // Read back after Preferences' OK (when it came last) or set by the port dialog.
        if (s.steps.back() == PreferencesOk) {
            EXPECT_EQ(world.ws.settings.commPort, s.commPort.substr(9));
        }
        EXPECT_FALSE(world.ws.settings.generateFrequencyReport);
    }
}

} // namespace
} // namespace veltrona::gui
