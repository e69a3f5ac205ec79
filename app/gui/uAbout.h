#pragma once

#include "app/SystemCheck.h"

#include <QDialog>

#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrona {
class Downloader;
class Workspace;
} // namespace veltrona

namespace veltrona::gui {

class LinkLabel;

// The About dialog: version and build date, the local help documents, the web pages, and the
// system check (update file, write access, language files, help and logo files, the station).
// The update download runs in the background with a time-out; the dialog stays usable meanwhile.
// Made for one showing and destroyed when it closes.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(Workspace& ws, Downloader& downloader, QWidget* parent = nullptr);
    ~TfrmAbout() override;

    // The opening steps: texts, logo, the action-log entry. Run once per showing.
    void FormActivate();
    // Runs the system check; its update part finishes when the download has.
    void Button2Click();
    // Whether a system check is waiting for its update download.
    bool checkRunning() const { return checkRunning_; }

    // The main window's station lamp and port. Unset: no station.
    std::function<StationState()> station;
    // Opens a web address in the browser. Unset: the desktop's browser.
    std::function<void(const std::string&)> openAddress;
    // The user's language in English, for the check's first line. Unset: the system locale's.
    std::function<std::string()> localeLanguage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadTexts();
    void updateDownloaded(bool ok);
    void openDocument(const char* name);
    void openWeb(const std::string& address);
    void driverReinstall();
    void addLines(const std::vector<std::string>& lines);

    Workspace& ws_;
    Downloader& downloader_;
    bool checkRunning_ = false;
    LinkLabel* Image1;
    QLabel* Label1;
    QLabel* lblVer;
    QLabel* Label11;
    QLabel* Label4;
    QLabel* Label8;
    LinkLabel* Label9;
    QLabel* Label16;
    LinkLabel* Label17;
    QLabel* Label14;
    LinkLabel* Label15;
    QLabel* Label13;
    LinkLabel* Label3;
    LinkLabel* Label2;
    QGroupBox* GroupBox1;
    QPushButton* Button2;
    LinkLabel* Label5;
    QPlainTextEdit* Memo1;
};

} // namespace veltrona::gui
