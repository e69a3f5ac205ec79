#pragma once

#include <string>

class QWidget;

namespace veltrona {
class CaptionStore;
}

namespace veltrona::gui {

// Marks a window with the class name its captions are stored under ("TfrmMain", "TfrmPref").
void setCaptionClass(QWidget* window, const std::string& windowClass);

// Sets the texts, items, states, visibility and widths the store holds for the window's class on
// its controls, found by objectName (menu items: QAction objectName; list-view columns and tabs by
// index from 1). Filling happens with signals blocked, so no handler that saves or logs runs.
// A window title never shows the accelerator "&".
void applyCaptions(QWidget* window, const CaptionStore& store);

// The same for every live window marked with setCaptionClass: called after each language load.
void applyCaptionsToAllWindows(const CaptionStore& store);

// A caption without its accelerator marks ("E&xit" -> "Exit", "&&" -> "&").
std::string withoutAccelerator(const std::string& caption);

} // namespace veltrona::gui
