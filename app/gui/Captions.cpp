/*
 * Copies the texts, item lists, check states, visibility and widths a CaptionStore holds onto the
 * widgets of marked windows. setCaptionClass stores the window's class name as a dynamic property,
 * and applyCaptions reads it back to pick the store entries keyed by that class. Each entry's
 * second key part is a control's objectName, looked up under the window. So setCaptionClass must
 * run before applyCaptions, or the window is skipped. Entries naming a control that is missing or
 * of an unhandled widget type change nothing.
 */
#include "app/gui/Captions.h"

#include "app/CaptionStore.h"
#include "platform/widgets/WinText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

namespace veltrona::gui {

namespace {

// The dynamic property's name. A widget that has this property is a marked window; its value is
// the class name that store keys are matched against.
constexpr const char* classProperty = "veltronaCaptionClass";

// findChild searches all descendants, not just direct children. It returns null when no object has
// the name, and every caller skips that case.
QWidget* control(QWidget* window, const std::string& name) {
    return window->findChild<QWidget*>(QString::fromStdString(name));
}

// Only buttons, labels and group boxes take a caption. The text keeps its "&" so buttons and group
// boxes still show their accelerators.
void setControlText(QWidget* w, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
}

// The index is zero-based here. A column at or past the current column count is ignored, not
// added.
void setColumn(QWidget* w, int index, const QString& text) {
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        if (index < tree->columnCount())
            tree->headerItem()->setText(index, text);
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        // A table may have no header item yet for a column, so one is created; the table takes
        // ownership of it.
        if (index < table->columnCount()) {
            if (auto* item = table->horizontalHeaderItem(index))
                item->setText(text);
            else
                table->setHorizontalHeaderItem(index, new QTableWidgetItem(text));
        }
    }
}

void setTab(QWidget* w, int index, const QString& text) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        if (index < tabs->count())
            tabs->setTabText(index, text);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        if (index < bar->count())
            bar->setTabText(index, text);
    }
}

// The blocker stops signals from w while it is refilled, so clearing and adding items does not
// fire selection or text-change handlers.
void setItems(QWidget* w, const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items)
        list << widgets::toQt(item);
    const QSignalBlocker blocker(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The combo keeps its selected position, not its selected text. For example, index 2 stays
        // 2 when the new list has 5 items. If the new list has only 2, it keeps whatever index
        // addItems left.
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(list);
        if (current >= 0 && current < combo->count())
            combo->setCurrentIndex(current);
    } else if (auto* listBox = qobject_cast<QListWidget*>(w)) {
        listBox->clear();
        listBox->addItems(list);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(list.join(QLatin1Char('\n')));
    }
}

} // namespace

// A double "&&" becomes one "&", and any other "&" is dropped, including a trailing one. For
// example, "Save && E&xit" becomes "Save & Exit".
std::string withoutAccelerator(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.push_back('&');
                ++i;
            }
            continue;
        }
        out.push_back(caption[i]);
    }
    return out;
}

void setCaptionClass(QWidget* window, const std::string& windowClass) {
    window->setProperty(classProperty, QString::fromStdString(windowClass));
}

void applyCaptions(QWidget* window, const CaptionStore& store) {
    // A window without the property yields an empty class name and is left untouched.
    const std::string cls = window->property(classProperty).toString().toStdString();
    if (cls.empty())
        return;

    for (const auto& [key, text] : store.captions()) {
        if (key.first != cls)
            continue;
        if (key.second == CaptionStore::WindowCaption)
            window->setWindowTitle(widgets::toQt(withoutAccelerator(text)));
        else if (auto* w = control(window, key.second))
            setControlText(w, widgets::toQt(text));
    }
    // The actions are collected once and reused by both the menu-item loop and the visibility
    // loop. Every action whose objectName matches gets the change, not only the first.
    const auto actions = window->findChildren<QAction*>();
    for (const auto& [key, text] : store.menuItems()) {
        if (key.first != cls)
            continue;
        for (auto* action : actions)
            if (action->objectName().toStdString() == key.second)
                action->setText(widgets::toQt(text));
    }
    // Column and tab numbers are stored from 1, so 1 is subtracted before calling setColumn and
    // setTab.
    for (const auto& [key, text] : store.columns())
        if (std::get<0>(key) == cls)
            if (auto* w = control(window, std::get<1>(key)))
                setColumn(w, std::get<2>(key) - 1, widgets::toQt(text));
    for (const auto& [key, text] : store.tabs())
        if (std::get<0>(key) == cls)
            if (auto* w = control(window, std::get<1>(key)))
                setTab(w, std::get<2>(key) - 1, widgets::toQt(text));
    for (const auto& [key, items] : store.itemLists())
        if (key.first == cls)
            if (auto* w = control(window, key.second))
                setItems(w, items);
    // qobject_cast returns null for a missing control or one that is not a button, so such entries
    // are skipped.
    for (const auto& [key, isChecked] : store.checkedStates())
        if (key.first == cls)
            if (auto* button = qobject_cast<QAbstractButton*>(control(window, key.second))) {
                const QSignalBlocker blocker(button);
                button->setChecked(isChecked);
            }
    // A visibility entry applies to the matching widget and also to any menu action with the same
    // name.
    for (const auto& [key, isVisible] : store.visibility()) {
        if (key.first != cls)
            continue;
        if (auto* w = control(window, key.second))
            w->setVisible(isVisible);
        for (auto* action : actions)
            if (action->objectName().toStdString() == key.second)
                action->setVisible(isVisible);
    }
    // The stored width sets only a minimum, so the layout can still make the control wider.
    for (const auto& [key, pixels] : store.widths())
        if (key.first == cls)
            if (auto* w = control(window, key.second))
                w->setMinimumWidth(pixels);
}

// allWidgets returns every widget, hidden ones included. Only widgets that carry the class
// property are filled.
void applyCaptionsToAllWindows(const CaptionStore& store) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->property(classProperty).isValid())
            applyCaptions(w, store);
}

} // namespace veltrona::gui
