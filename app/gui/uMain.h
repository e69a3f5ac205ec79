#pragma once

#include "baton/CycleShared.h"
#include "platform/widgets/WidgetPrompts.h"
#include "sites/FailedPatrolProgramme.h"

#include <QFont>
#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace veltrona {
class Clock;
class Prompts;
class QtCycleHost;
class RawFileGuard;
class SerialPort;
class Shell;
class Workspace;
struct CycleIndicators;
} // namespace veltrona

namespace veltrona::gui {

class LedShape;
class PictureButton;

// How the main window runs: where, against which port, and (for tests) with which clock and
// scripted dialogs.
struct MainWindowOptions {
    std::filesystem::path workDir;
    // The port the upload cycle talks through, made on the window thread when the settings are
    // loaded (given their CommPort text); empty: the real serial port, created on the cycle
    // thread at its first use.
    std::function<std::unique_ptr<SerialPort>(const std::string& commPort)> makePort;
    // Records the serial line in the wire-log format when not empty.
    std::filesystem::path wireLog;
    // The cycle's clock (the virtual one in tests); nullptr: the system clock.
    Clock* cycleClock = nullptr;
    // Message, confirmation and input boxes go here instead of on screen (tests).
    Prompts* dialogScript = nullptr;
    // Opens documents in their viewers; nullptr: the desktop's.
    Shell* shell = nullptr;
    // The open-file dialog (tests script it); empty: the real OpenDialog1.
    std::function<std::optional<std::filesystem::path>()> chooseFile;
};

// What the main window opens in other windows, set by whoever builds them. An empty hook does
// nothing.
struct MainWindowHooks {
    // The installation check of the start-up: false closes the program. Empty: passes.
    std::function<bool(Workspace&)> installCheck;
    // The site list is known and the first site exists: the dialogs' site lists, the default
    // site and report choices, the Preferences dialog's show operation.
    std::function<void(Workspace&)> sitesReady;
    std::function<void()> openReports;      // File: New Report, Open Report; Reports buttons
    std::function<void()> openCheckpoints;  // Setup: Checkpoints; Checkpoints buttons
    std::function<void()> openPreferences;  // Setup: Preferences; Options buttons
    std::function<void()> openAbout;        // Help: About; Help buttons; Image1
    std::function<void()> openAddNewSite;   // Setup: Add New Site
    std::function<void()> openIdNumber;     // Setup: Id Number
    std::function<void()> openFailedPatrol; // Setup: Failed Patrol
    std::function<void()> openHelp;         // Help: Index, Topics (empty: Veltrona.html via shell)
    std::function<void()> openPortDialog;   // the port key
    std::function<void()> openLogViewer;    // the log key
};

// The keys the main window reacts to (typed while it or its trace box has the focus).
struct ServiceKeys {
    static constexpr char Menu = '#';
    static constexpr char Trace = '!';
    static constexpr char Port = '%';
    static constexpr char OpenFile = '^';
    static constexpr char Log = '~';
    static constexpr const char* Sequence = "1313";
};

// The main window: the upload cycle's indicator panel, the start-up and close of the program,
// the hidden menus, the picture buttons and the service keys.
class TfrmMain : public QMainWindow, private widgets::ProgressDisplay {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    MainWindowHooks hooks;

    Workspace& workspace();
    QtCycleHost& cycleHost();
    CycleShared& cycleShared();
    FailedPatrolStore& failedPatrol();
    // Raw.txt's guard: the upload cycle, report runs and the close take turns on the file.
    RawFileGuard& rawFileGuard();

    // Start-up state.
    bool startupBegun() const { return activated_; }
    bool startupCompleted() const { return startupDone_; }
    bool cycleRunning() const;
    // Asks the window to close at the next timer tick (site deletion, About).
    void requestClose() { closeRequested_ = true; }
    // The settings record changed (Preferences): the cycle gets a fresh copy of its switches.
    void publishSettings();
    // Brings the window up from a second start of the program.
    void restoreFromSecondInstance();

    // Handlers.
    void FormCreate();
    void FormActivate();
    void Timer2Timer();
    void FormKeyPress(char key);
    void DoRaw();
    void Import1Click();
    void OpenFileKey();

signals:
    // The upload cycle has handed a download over and it has been processed.
    void downloadProcessed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Session;

    void buildControls();
    void buildMenus();
    void applyIndicators(const CycleIndicators& s);
    void startCycle();
    bool FormClose();
    // Runs window work that may process a download: refused while another runs, errors shown.
    bool runWork(const std::function<void()>& work);
    bool processFile(const std::filesystem::path& file);
    void mainTrace(const std::string& text);
    void appendTrace(const QString& line);
    void showStatus(const QString& text);
    void toggleMenus();
    void toggleTrace();
    void openDialog(const std::function<void()>& hook);

    // ProgressDisplay: the core's progress while it processes.
    void showProgress(bool visible) override;
    void setProgress(int position, int maximum) override;
    void setLed(IndicatorColour colour) override;
    void setStatusText(const std::string& text) override;

    MainWindowOptions options_;
    std::unique_ptr<Session> session_;

    bool activated_ = false;   // the start-up has begun (it runs once)
    bool startupDone_ = false; // ... and finished: the cycle runs
    bool closing_ = false;
    bool closeRequested_ = false;
    int keySequencePos_ = 1;
    bool menusVisible_ = false;
    QFont statusFont_; // the status line's own type, before a long text shrinks it

public:
    // Controls, named as the window's captions are stored.
    QLabel* lblDateTime = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* Image1 = nullptr;
    LedShape* Led = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblExtra = nullptr;
    QLabel* USBEn = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    PictureButton* ReportsButton = nullptr;     // Image6/Image9 + Label8
    PictureButton* CheckpointsButton = nullptr; // Image4/Image8 + Label7
    PictureButton* OptionsButton = nullptr;     // Image5/Image7 + Label6
    PictureButton* HelpButton = nullptr;        // Image2/Image3 + Label2
    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Setup1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* NewReport1 = nullptr;
    QAction* Open1 = nullptr; // Open Report
    QAction* Import1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* Checkpoints1 = nullptr;
    QAction* SiteSetup1 = nullptr; // Add New Site
    QAction* IdNumber1 = nullptr;
    QAction* FailedPatrol1 = nullptr;
    QAction* Index1 = nullptr;
    QAction* search1 = nullptr; // Topics
    QAction* About1 = nullptr;
    QTimer* Timer2 = nullptr;
};

} // namespace veltrona::gui
