/*
 * Checks that applyCaptions copies CaptionStore entries onto a dialog's widgets by object name,
 * for the class the dialog was marked with through setCaptionClass. It also checks that entries
 * stored for another class are ignored, and that applyCaptionsToAllWindows reaches every live
 * marked window.
 */
#include "app/gui/Captions.h"

#include "app/CaptionStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrona::gui {
namespace {

// Each child is owned by the dialog through its Qt parent. Each object name is the key that the
// store's entries use.
struct Window {
    QDialog dialog;
    QLabel* label = new QLabel(&dialog);
    QCheckBox* check = new QCheckBox(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QTreeWidget* list = new QTreeWidget(&dialog);
    QAction* item = new QAction(&dialog);
    Window() {
        label->setObjectName("Label1");
        check->setObjectName("CheckBox1");
        combo->setObjectName("ComboBox1");
        list->setObjectName("ListView1");
        // Two columns exist, so the header entry stored for column 2 has a place at header index
        // 1.
        list->setColumnCount(2);
        item->setObjectName("Exit1");
        // Without this mark, applyCaptions has no class to select the store's entries by.
        setCaptionClass(&dialog, "TfrmTest");
    }
};

TEST(Captions, AppliesEveryKindOfEntryOfItsOwnClassOnly) {
    CaptionStore store;
    store.setCaption("TfrmTest", CaptionStore::WindowCaption, "&Prefer&&ences");
    // The literal is split because a hex escape takes every hex digit that follows it, and 'A'
    // would otherwise join the escape.
    store.setCaption("TfrmTest", "Label1",
                     "Site \x93"
                     "A\x94");
    // Stored for another class; the expected "Clear" shows that this entry is skipped.
    store.setCaption("TfrmOther", "CheckBox1", "not mine");
    store.setCaption("TfrmTest", "CheckBox1", "Clear");
    store.setChecked("TfrmTest", "CheckBox1", true);
    store.appendItem("TfrmTest", "ComboBox1", "Day");
    store.appendItem("TfrmTest", "ComboBox1", "Night");
    // Stored as column 2 and read back from header index 1, so column numbers in the store start
    // at one.
    store.setColumn("TfrmTest", "ListView1", 2, "Location Name");
    store.setMenuItem("TfrmTest", "Exit1", "E&xit");
    store.setVisible("TfrmTest", "Exit1", false);

    Window w;
    QSignalSpy toggled(w.check, &QCheckBox::toggled);
    QSignalSpy indexChanged(w.combo, &QComboBox::currentIndexChanged);
    applyCaptions(&w.dialog, store);

    // The single & marks an accelerator and is dropped; && becomes a literal &.
    EXPECT_EQ(w.dialog.windowTitle(), QString("Prefer&ences"));
    EXPECT_EQ(w.label->text(), QString::fromUtf8("Site \u201cA\u201d"));
    EXPECT_EQ(w.check->text(), QString("Clear"));
    EXPECT_TRUE(w.check->isChecked());
    EXPECT_EQ(w.combo->count(), 2);
    EXPECT_EQ(w.list->headerItem()->text(1), QString("Location Name"));
    EXPECT_EQ(w.item->text(), QString("E&xit"));
    EXPECT_FALSE(w.item->isVisible());
    // Filling from code must not reach handlers connected to the change signals.
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(indexChanged.count(), 0);
}

TEST(Captions, AppliesToEveryMarkedLiveWindow) {
    CaptionStore store;
    store.setCaption("TfrmTest", "Label1", "Loaded");
    Window a;
    Window b;
    applyCaptionsToAllWindows(store);
    EXPECT_EQ(a.label->text(), QString("Loaded"));
    EXPECT_EQ(b.label->text(), QString("Loaded"));
}

} // namespace
} // namespace veltrona::gui
