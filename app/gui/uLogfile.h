#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class QPushButton;
class QToolBar;
class QTreeWidget;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// The log viewer: the monthly action logs on the right, the lines of the chosen months in a table,
// and a report of the shown (or selected) lines saved as comma-separated text. Made afresh for
// every showing.
class TfrmLogFile : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogFile(Workspace& ws, QWidget* parent = nullptr);

    // Lists the monthly log files.
    void FormShow();
    // Shows the lines of every selected month, in list order, and deselects them.
    void ListView1MouseUp();
    // Saves the selected rows, or every row when none is selected, and opens the report.
    void Button1Click();

    // Asks where to save the report; nullopt when cancelled. Unset: the save dialog.
    std::function<std::optional<std::filesystem::path>()> chooseSaveFile;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::filesystem::path> askSaveFile();

    Workspace& ws_;
    QToolBar* ToolBar1;
    QPushButton* Button1;
    QTreeWidget* ListView1;
    QTreeWidget* ListView2;
};

} // namespace veltrona::gui
