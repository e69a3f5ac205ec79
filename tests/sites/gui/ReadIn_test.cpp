// An Id button touched to the virtual station while the checkpoint editor is open: the upload
// cycle runs on its own thread and hands the report to the window thread, as the program's host
// does, and the button ends up in the open site's checkpt.lst and on screen.

#include "baton/gui/uinpubox.h"
#include "sites/gui/upoints.h"
#include "tests/baton/CycleRig.h"
#include "tests/sites/gui/GuiWorld.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace veltrona::test {
namespace {

// Forwards the report to the editor on the window thread, never touching it from the cycle.
class WindowHost : public RecordingHost {
public:
    WindowHost(std::filesystem::path workDir, gui::Tfrmpoints* editor)
        : RecordingHost(std::move(workDir)), editor_(editor) {}
    void IdButtonRead(const std::string& id) override {
        QPointer<gui::Tfrmpoints> editor = editor_;
        QMetaObject::invokeMethod(
            editor_,
            [editor, id] {
                if (editor)
                    editor->IdButtonRead(id);
            },
            Qt::QueuedConnection);
    }

private:
    gui::Tfrmpoints* editor_;
};

class ReadInTest : public GuiWorld {
protected:
    ReadInTest() {
        addSite("Alpha", {"111111 = Gate"});
        addSite("Bravo", {"222222 = Store"});
        startUp();
    }
};

TEST_F(ReadInTest, AButtonTouchedWhileTheEditorIsOpenJoinsTheOpenSite) {
    gui::Tfrmpoints editor(ws, *model, failedPatrol);
    editor.show();
    editor.selectSite(1); // Bravo

    TempWorkDir cycleDir;
    VirtualClock cycleClock{DateTime{2011, 8, 9, 10, 0, 0, 0}};
    VirtualStation station{cycleClock};
    station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
    Trace cycleTrace{cycleClock, 1};
    MessageTable cycleMessages;
    cycleMessages.SetDefaultMessages(cycleTrace);
    WindowHost host(cycleDir.path(), &editor);
    CycleShared shared;
    FailedPatrolStore cycleProgramme;
    TCommsThread cycle(CycleContext{station, cycleClock, cycleTrace, cycleMessages, host, shared,
                                    cycleProgramme, cycleDir.path(), "1"});
    ASSERT_TRUE(cycle.CableSearch());
    cycle.StartCycle();

    std::atomic<bool> stop{false};
    std::thread cycleThread([&] {
        while (!stop) {
            cycle.RunPass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The user has the read-in box open when the button is touched.
    whenShown(&editor.inputBox(), [&] { station.touchIdButton("0FA501"); });
    control<QPushButton>(&editor, "btnAdd")->click(); // returns when the report closes the box
    for (int i = 0; i < 2000 && ReadCheckpoints(dir.path(), "Bravo").size() < 2; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    cycleThread.join();

    EXPECT_EQ(editor.inputBox().result(), "");
    EXPECT_EQ(list("Bravo")[3], "0FA501 = Unknown checkpoint");
    EXPECT_EQ(list("Bravo")[4], "");
    EXPECT_EQ(ReadCheckpoints(dir.path(), "Alpha").size(), 1u);
    auto* rows = control<QTreeWidget>(&editor, "ListView");
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(1)->text(1), QString("0FA501"));
    EXPECT_NE(log().find("\"Bravo\",\"New Id Button Added (0FA501) Unknown checkpoint\""),
              std::string::npos);
    EXPECT_GE(host.beeps, 1);
}

} // namespace
} // namespace veltrona::test
