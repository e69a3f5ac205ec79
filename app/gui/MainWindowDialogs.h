#pragma once

#include <memory>

namespace veltrona::gui {

class TfrmMain;

// The dialogs the main window opens, built and connected to its hooks, its cycle and each other.
// Made after the window and destroyed before it; the site dialogs appear when the start-up has
// listed the sites.
class MainWindowDialogs {
public:
    explicit MainWindowDialogs(TfrmMain& window);
    ~MainWindowDialogs();
    MainWindowDialogs(const MainWindowDialogs&) = delete;
    MainWindowDialogs& operator=(const MainWindowDialogs&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

} // namespace veltrona::gui
