// Every window of the sites, baton and unknown-checkpoint dialogs in its main state: each fits
// its content, and with VELTRONA_SCREENSHOT_DIR set it is saved there as PNG to look at.

#include "baton/CycleShared.h"
#include "baton/gui/uDelay.h"
#include "baton/gui/uIdNum.h"
#include "baton/gui/uinpubox.h"
#include "processing/gui/uUnknownP.h"
#include "sites/gui/uSiteDel.h"
#include "sites/gui/ufpsetup.h"
#include "sites/gui/upoints.h"
#include "tests/sites/gui/GuiWorld.h"

#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

namespace veltrona::test {
namespace {

class ScreensTest : public GuiWorld {
protected:
    ScreensTest() {
        // Gives the windows varied content: a separator mark, an unknown-checkpoint line,
        // failed-patrol type 1, a site with no checkpoints and a name with a space.
        addSite("Alpha",
                {"111111 = Main gate", "222222 # Store room", "333333 = Yard",
                 "0FA501 = 7 Unknown checkpoint"},
                "1");
        addSite("Bravo", {});
        addSite("North Gate", {"AAAAAA = Office"});
        startUp();
    }
    // The window is shown and events are pumped so its layout has settled before its size is
    // compared with its minimum size hint; it is hidden again so the next window starts alone.
    void check(QWidget& w, const char* name) {
        w.show();
        pump();
        const QSize hint = w.minimumSizeHint();
        EXPECT_GE(w.width(), hint.width()) << name;
        EXPECT_GE(w.height(), hint.height()) << name;
        const QByteArray out = qgetenv("VELTRONA_SCREENSHOT_DIR");
        // Screenshots are written only when VELTRONA_SCREENSHOT_DIR is set, so a normal run leaves
        // no files.
        if (!out.isEmpty()) {
            EXPECT_TRUE(w.grab().save(QString::fromUtf8(out) + "/" + name + ".png")) << name;
        }
        w.hide();
    }
};

TEST_F(ScreensTest, EveryWindowFitsItsContent) {
    gui::Tfrmpoints points(ws, *model, failedPatrol);
    points.show();
    // Clearing the current row captures the editor with no checkpoint chosen.
    points.findChild<QTreeWidget*>("ListView")->setCurrentItem(nullptr);
    check(points, "Tfrmpoints");
    // A red field shows the warning and AutoCorrect.
    points.show();
    auto* start = control<QLineEdit>(&points, "MaskEdit2");
    start->setFocus();
    start->home(false);
    // Typing 0630 into Monday's start puts the editor in its warning state, which the second
    // capture records.
    QTest::keyClicks(start, "0630");
    check(points, "Tfrmpoints-warning");

    gui::TfrmSiteDel del(ws);
    check(del, "TfrmSiteDel");
    gui::TfrmFPSetup fp(ws, *model, failedPatrol);
    check(fp, "TfrmFPSetup");
    CycleShared shared;
    gui::TfrmIdNum idNum(ws, shared);
    check(idNum, "TfrmIdNum");
    gui::TfrmInputBox box(captions);
    check(box, "TfrmInputBox");
    gui::TfrmDelay delay(ws);
    check(delay, "TfrmDelay");
    gui::TfrmUnknownP unknown(ws, *model);
    check(unknown, "TfrmUnknownP");
}

} // namespace
} // namespace veltrona::test
