/*
 * Runs the main window. A Session owns the workspace and its services, the values shared with the
 * upload cycle, the cycle host and the serial port chain, and it exists before any widget. The
 * constructor builds controls at fixed pixel positions and hidden menus, and routes trace lines
 * and cycle indicators to the window thread. The first show queues FormActivate, which runs the
 * start-up steps, publishes the settings and starts the cycle. After that, Timer2 refreshes the
 * status and clock every second, while downloads and imported files are processed on a worker,
 * kept apart by runWork and the raw-file guard. Closing goes through FormClose, which waits while
 * work runs and otherwise stops the cycle and runs the close steps.
 */
#include "app/gui/uMain.h"

#include "app/ActionLog.h"
#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/Trace.h"
#include "app/gui/Captions.h"
#include "app/gui/LedShape.h"
#include "app/gui/PictureButton.h"
#include "app/session/CloseSession.h"
#include "app/session/HandOver.h"
#include "app/session/Startup.h"
#include "baton/PortPermissionWatch.h"
#include "baton/RawUploadFile.h"
#include "baton/WireLogPort.h"
#include "baton/gui/QtCycleHost.h"
#include "baton/uThread.h"
#include "platform/FileError.h"
#include "platform/LazySerialPort.h"
#include "platform/TextFile.h"
#include "platform/qt/DesktopShell.h"
#include "platform/qt/HaruPdfWriter.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/SystemClock.h"
#include "platform/qt/SystemLocaleFormats.h"
#include "platform/widgets/WinText.h"
#include "processing/ProcessRawFile.h"
#include "processing/Workspace.h"
#include "processing/gui/WorkerRun.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltrona::gui {

using widgets::fromQt;
using widgets::toQt;

namespace {

// The left part of the window: the classic form's client area.
constexpr int ClientWidth = 423;
constexpr int ClientHeight = 215;
// NarrowWidth shows only the client area. WideWidth also shows the trace memo, which starts at x =
// NarrowWidth.
constexpr int NarrowWidth = 429;
constexpr int WideWidth = 663;
// Height added to the window while the menu bar is shown.
constexpr int MenuHeight = 20;

QString dateTimeText() {
    // Made once: the label is rewritten every second for as long as the program runs.
    static const QLocale locale;
    static const QString format = QStringLiteral("ddd dd MMMM yyyy  hh:mm.ss");
    return locale.toString(QDateTime::currentDateTime(), format);
}

// Changes only the text colour, through the palette, and leaves style sheets and background fill
// as they are.
void setFontColour(QLabel* label, IndicatorColour colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, toColor(colour));
    label->setPalette(p);
}

} // namespace

// The state that lives in the main window: the workspace with its services, the values shared
// with the cycle, the cycle itself and the port it talks through.
struct TfrmMain::Session {
    // Members are built in declaration order: clock and locale exist before trace, pdf and
    // workspace use them, and captions, batonNames and table exist before workspace. shell falls
    // back to the member desktop when the options give none, and the cycle clock falls back to the
    // system clock.
    Session(const MainWindowOptions& o, TfrmMain& window)
        : shell(o.shell ? o.shell : &desktop), trace(clock, TraceStampOf(clock.now())),
          pdf([] { return std::make_unique<HaruPdfWriter>(); }, clock, locale),
          batonNames(o.workDir),
          workspace(WorkspaceServices{clock, locale, prompts, *shell, trace, pdf}, o.workDir,
                    captions, batonNames, table),
          cycleClock(o.cycleClock ? o.cycleClock : &clock) {
        // Message boxes and dialogs are parented to the main window; the options' dialog script is
        // passed on as given.
        prompts.setParentWindow(&window);
        prompts.setDialogScript(o.dialogScript);
    }

    SystemClock clock;
    SystemLocaleFormats locale;
    DesktopShell desktop;
    Shell* shell;
    widgets::WidgetPrompts prompts;
    Trace trace;
    PdfPrint pdf;
    CaptionStore captions;
    BatonNames batonNames;
    CheckpointTable table;
    Workspace workspace;
    Clock* cycleClock;

    CycleShared shared;
    FailedPatrolStore failedPatrol;
    QtCycleHost host;
    RawFileGuard rawFile; // outlives the cycle, which may hold it

    // The port chain of the cycle: device, permission watch, wire log.
    std::unique_ptr<SerialPort> device;
    std::unique_ptr<PortPermissionWatch> watched;
    std::ofstream wireOut;
    std::unique_ptr<WireLogPort> logged;
    // Declared last, so it is destroyed first. The chain then goes in reverse: wire log, its
    // stream, permission watch, device. No layer outlives the one it wraps.
    std::unique_ptr<TCommsThread> cycle;
};

TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    // Made absolute and normalised before the Session reads the options, so every later path in
    // the workspace, trace and cycle builds on the same full directory.
    options_.workDir = fs::absolute(options_.workDir).lexically_normal();
    session_ = std::make_unique<Session>(options_, *this);
    // The window is the progress display for prompts, so core steps reach showProgress,
    // setProgress, setLed and setStatusText.
    session_->prompts.setProgressDisplay(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Veltrona"));
    buildControls();
    buildMenus();
    setCaptionClass(this, "TfrmMain");
    applyCaptions(this, session_->captions);

    QtCycleHost& host = session_->host;
    connect(&host, &QtCycleHost::indicatorsChanged, this, &TfrmMain::applyIndicators);
    // The host's raw-file request runs DoRaw. A baton cleared without upload is written to the
    // action log; if that write fails, the error is shown here instead of reaching the host.
    host.onDoRaw = [this] { DoRaw(); };
    host.onClearedWithoutUpload = [this](const std::string& idLabel) {
        try {
            LogClearedWithoutUpload(session_->workspace, idLabel);
        } catch (const std::exception& e) {
            session_->prompts.showMessage(e.what());
        }
    };

    // Trace lines reach the trace box on the window thread, whichever thread wrote them.
    session_->trace.setSink([this](const std::string& line) {
        const QString text = toQt(line);
        // On the window thread the line is appended at once. From any other thread it is queued
        // with its own copy of the text, because the caller's string may be gone by the time the
        // slot runs.
        if (QThread::currentThread() == thread())
            appendTrace(text);
        else
            QMetaObject::invokeMethod(
                this, [this, text] { appendTrace(text); }, Qt::QueuedConnection);
    });

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Once a second. It is started only at the end of a successful FormActivate.
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // A window destroyed without being closed still stops its cycle before the host goes.
    session_->host.shutDown();
    if (session_->cycle)
        session_->cycle->Stop();
    // The sink captures this window, so it is emptied to keep a late trace line from reaching a
    // destroyed window.
    session_->trace.setSink({});
}

Workspace& TfrmMain::workspace() {
    return session_->workspace;
}
QtCycleHost& TfrmMain::cycleHost() {
    return session_->host;
}
CycleShared& TfrmMain::cycleShared() {
    return session_->shared;
}
FailedPatrolStore& TfrmMain::failedPatrol() {
    return session_->failedPatrol;
}
RawFileGuard& TfrmMain::rawFileGuard() {
    return session_->rawFile;
}
// True from startCycle until the close step resets the cycle.
bool TfrmMain::cycleRunning() const {
    return session_->cycle != nullptr;
}

// Every control sits at a fixed rectangle inside a client of WideWidth by ClientHeight pixels. The
// window itself starts narrower, so the trace memo on the right stays outside it until toggleTrace
// widens it.
void TfrmMain::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->setFixedSize(WideWidth, ClientHeight);

    // Makes a label at a fixed geometry, inside the client unless a parent is given.
    const auto label = [client](const char* name, const char* text, QRect geometry,
                                QWidget* parent = nullptr) {
        auto* l = new QLabel(QString::fromLatin1(text), parent ? parent : client);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        return l;
    };

    // The yellow labels lie under the date-time label and the status group.
    Label1 = label("Label1", "Its bad luck to", QRect(8, 2, 407, 18));
    Label3 = label("Label3", "be superstitious", QRect(8, 140, 407, 18));
    for (QLabel* l : {Label1, Label3}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral(
            "background: yellow; color: black; font-weight: bold; font-size: 13px;"));
    }
    // Label1 appears only after the key sequence in FormKeyPress. Label3 stays shown, but the
    // status group made after it has a filled background and covers it until FormKeyPress hides
    // the group.
    Label1->hide();

    lblDateTime = label("lblDateTime", "Welcome to Brinvale Uploader", QRect(8, 2, 407, 18));
    lblDateTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblDateTime->font();
    bold.setBold(true);
    lblDateTime->setFont(bold);
    // Filled so that it covers Label1, which lies at the same rectangle.
    lblDateTime->setAutoFillBackground(true);
    setFontColour(lblDateTime, IndicatorColour::Blue);

    GroupBox1 = new QGroupBox(QStringLiteral("Baton Information"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 22, 214, 90);
    lblID = label("lblID", "Id : ", QRect(10, 18, 196, 16), GroupBox1);
    lblVer = label("lblVer", "Version : ", QRect(10, 35, 196, 16), GroupBox1);
    lblDate = label("lblDate", "Date : ", QRect(10, 52, 196, 16), GroupBox1);
    lblTime = label("lblTime", "Time : ", QRect(10, 69, 196, 16), GroupBox1);

    Image1 = label("Image1", "", QRect(230, 26, 148, 52));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    // A click on the logo reaches eventFilter, which opens the About dialog.
    Image1->installEventFilter(this);

    Led = new LedShape(client);
    Led->setObjectName(QStringLiteral("Led"));
    Led->setGeometry(388, 38, 24, 24);

    Label4 = label("Label4", "No Data in Brinvale", QRect(230, 80, 185, 16));
    Label4->setFont(bold);
    setFontColour(Label4, IndicatorColour::Red);
    Label4->hide();
    USBEn = label("USBEn", "USB", QRect(388, 64, 27, 14));
    USBEn->hide();
    lblExtra = label("lblExtra", "Time in Baton is not the same as PC!!", QRect(8, 112, 407, 16));
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    lblExtra->setFont(boldItalic);
    lblExtra->hide();

    GroupBox3 = new QGroupBox(QStringLiteral("Status"), client);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(8, 128, 407, 50);
    GroupBox3->setAutoFillBackground(true);
    lblStatus = label("lblStatus", "Initializing please wait...", QRect(8, 13, 391, 27), GroupBox3);
    // Room for a second line: a port problem is said in full.
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The designed font is kept, and showStatus shrinks afresh from it for each new text, so a
    // short text after a long one returns to full size.
    statusFont_ = lblStatus->font();
    Gauge1 = new QProgressBar(GroupBox3);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 40, 391, 7);
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar { background: black; border: none; }"
                                         "QProgressBar::chunk { background: blue; }"));

    // The large buttons: the classic picture buttons in front, the plain ones behind them.
    const char* captions[] = {"Reports", "CheckPoints", "Options", "Help"};
    const char* names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"};
    QPushButton** buttons[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), client);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setGeometry(8 + i * 103, 180, 98, 32);
        // The plain buttons lie hidden under the picture buttons at the same geometry, and both
        // sets lead to the same hooks.
        b->hide();
        *buttons[i] = b;
    }
    ReportsButton = new PictureButton(QStringLiteral("Image6"), QStringLiteral("Image9"),
                                      QStringLiteral("Label8"), QStringLiteral("Reports"), client);
    CheckpointsButton =
        new PictureButton(QStringLiteral("Image4"), QStringLiteral("Image8"),
                          QStringLiteral("Label7"), QStringLiteral("Checkpoints"), client);
    OptionsButton = new PictureButton(QStringLiteral("Image5"), QStringLiteral("Image7"),
                                      QStringLiteral("Label6"), QStringLiteral("Options"), client);
    HelpButton = new PictureButton(QStringLiteral("Image2"), QStringLiteral("Image3"),
                                   QStringLiteral("Label2"), QStringLiteral("Help"), client);
    PictureButton* pictures[] = {ReportsButton, CheckpointsButton, OptionsButton, HelpButton};
    for (int i = 0; i < 4; ++i)
        pictures[i]->setGeometry(8 + i * 103, 180, 98, 32);

    // Builds a slot that reads the hook through a member pointer at click time, so hooks set after
    // the window was built are still used.
    const auto open = [this](std::function<void()> MainWindowHooks::*hook) {
        return [this, hook] { openDialog(hooks.*hook); };
    };
    connect(BitBtn1, &QPushButton::clicked, this, open(&MainWindowHooks::openReports));
    connect(ReportsButton, &PictureButton::clicked, this, open(&MainWindowHooks::openReports));
    connect(BitBtn2, &QPushButton::clicked, this, open(&MainWindowHooks::openCheckpoints));
    connect(CheckpointsButton, &PictureButton::clicked, this,
            open(&MainWindowHooks::openCheckpoints));
    connect(BitBtn3, &QPushButton::clicked, this, open(&MainWindowHooks::openPreferences));
    connect(OptionsButton, &PictureButton::clicked, this, open(&MainWindowHooks::openPreferences));
    connect(BitBtn4, &QPushButton::clicked, this, open(&MainWindowHooks::openAbout));
    connect(HelpButton, &PictureButton::clicked, this, open(&MainWindowHooks::openAbout));

    // Made after the buttons, so it lies over them when shown; showProgress also raises it.
    Panel1 = label("Panel1", "Working please wait...", QRect(8, 178, 407, 36));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(bold);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setGeometry(NarrowWidth, 2, WideWidth - NarrowWidth - 6, ClientHeight - 4);
    // Keeps at most 5000 lines; the oldest are dropped as the trace grows.
    Memo1->setMaximumBlockCount(5000);
    // Printable keys typed in the trace box are taken as window keys; see eventFilter.
    Memo1->installEventFilter(this);
    // Panel1 covers the buttons until the start-up has ended.
    showProgress(true);

    // Starts narrow, with the trace memo outside the visible width and no room for the menu bar.
    setFixedSize(NarrowWidth, ClientHeight);
}

// All three menus and the bar itself start hidden until toggleMenus shows them. Setup stays
// disabled until start-up has finished.
void TfrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFixedHeight(MenuHeight);
    const auto menu = [bar](const char* name, const char* title) {
        QMenu* m = bar->addMenu(QString::fromLatin1(title));
        m->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setVisible(false);
        return m;
    };
    const auto item = [this](QMenu* m, const char* name, const char* text,
                             std::function<void()> handler) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        // The handler is copied into the slot, so each lambda lives as long as its action.
        connect(a, &QAction::triggered, this, [handler] { handler(); });
        return a;
    };
    File1 = menu("File1", "&File");
    NewReport1 =
        item(File1, "NewReport1", "&New Report", [this] { openDialog(hooks.openReports); });
    Open1 = item(File1, "Open1", "&Open Report", [this] { openDialog(hooks.openReports); });
    Import1 = item(File1, "Import1", "&Import", [this] { Import1Click(); });
    Exit1 = item(File1, "Exit1", "E&xit", [this] { close(); });
    Setup1 = menu("Setup1", "&Setup");
    Setup1->setEnabled(false);
    Setup1->menuAction()->setEnabled(false);
    Preferences1 =
        item(Setup1, "Preferences1", "&Preferences", [this] { openDialog(hooks.openPreferences); });
    Checkpoints1 =
        item(Setup1, "Checkpoints1", "&Checkpoints", [this] { openDialog(hooks.openCheckpoints); });
    SiteSetup1 =
        item(Setup1, "SiteSetup1", "&Add New Site", [this] { openDialog(hooks.openAddNewSite); });
    IdNumber1 = item(Setup1, "IdNumber1", "&Id Number", [this] { openDialog(hooks.openIdNumber); });
    FailedPatrol1 = item(Setup1, "FailedPatrol1", "Failed Patrol",
                         [this] { openDialog(hooks.openFailedPatrol); });
    Help1 = menu("Help1", "&Help");
    bar->hide();
    // Index and Topics share one handler: the openHelp hook when set, otherwise the HTML help file
    // in the work directory. An error opening it is shown as a message.
    const auto help = [this] {
        if (hooks.openHelp) {
            hooks.openHelp();
            return;
        }
        // The project's HTML help stands where the compiled help file would on another system.
        try {
            session_->shell->open(
                textfile::resolveName(session_->workspace.workDir, "Veltrona.html"));
        } catch (const std::exception& e) {
            session_->prompts.showMessage(e.what());
        }
    };
    Index1 = item(Help1, "Index1", "&Index", help);
    search1 = item(Help1, "search1", "&Topics", help);
    About1 = item(Help1, "About1", "&About", [this] { openDialog(hooks.openAbout); });
}

// A missing hook does nothing. An exception from the dialog is shown as a message instead of
// propagating out of the slot.
void TfrmMain::openDialog(const std::function<void()>& hook) {
    if (!hook)
        return;
    try {
        hook();
    } catch (const std::exception& e) {
        session_->prompts.showMessage(e.what());
    }
}

void TfrmMain::FormCreate() {
    // The trace stamp was taken when the trace was made, with the window.
    activated_ = false;
}

// Queued through a zero-length timer, so FormActivate runs after the show event has returned, not
// inside it.
void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmMain::mainTrace(const std::string& text) {
    session_->trace.Main(text);
}

void TfrmMain::appendTrace(const QString& line) {
    Memo1->appendPlainText(line);
}

void TfrmMain::FormActivate() {
    // Once: the guard is set before anything can show a box and re-activate the window.
    if (activated_ || closing_)
        return;
    activated_ = true;
    Workspace& ws = session_->workspace;
    try {
        // The logo is optional; when present it is scaled to the label, keeping its aspect ratio.
        const fs::path logo = textfile::resolveName(ws.workDir, "logo.gif");
        QPixmap picture;
        if (textfile::fileExists(logo) && picture.load(QString::fromStdString(logo.string())))
            Image1->setPixmap(
                picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The trace gets the work directory before its first line is written.
        session_->trace.setWorkDir(ws.workDir);
        mainTrace("form activated");
        ws.failedPatrolPending = false;
        closeRequested_ = false;
        // The service-key position is 1-based, so 1 means the next key must match the sequence's
        // first key.
        keySequencePos_ = 1;

        StartupHooks steps;
        // RunStartup calls this once the defaults are loaded, so the date and the checksum status
        // show while the remaining start-up steps run.
        steps.defaultsLoaded = [this](Workspace&) {
            lblDateTime->setText(dateTimeText());
            showStatus(QStringLiteral("Initializing please wait  (Checking MD5 checksums)"));
        };
        steps.installCheck = hooks.installCheck;
        steps.uploadCycleFollows = true;
        const StartupOutcome outcome = RunStartup(ws, steps);
        // Any outcome other than Ready closes the window. No cycle has been started, and
        // startupDone_ is still false for the close steps.
        if (outcome != StartupOutcome::Ready) {
            close();
            return;
        }
        applyCaptionsToAllWindows(session_->captions);
        // The captions of labels come from menu texts; a label shows no accelerator.
        for (QLabel* l : findChildren<QLabel*>())
            if (l->text().contains(QChar('&')))
                l->setText(toQt(withoutAccelerator(fromQt(l->text()))));
        session_->host.SetStatusText(ws.messages.Message(1));
        session_->shared.SetPendingId("");
        if (hooks.sitesReady)
            hooks.sitesReady(ws);
        setWindowTitle(toQt(withoutAccelerator(ws.messages.Message(4))));
        mainTrace("make menu invisible");
        session_->shared.SetAutoIncrementId(false);
        // Settings are published to the host before the cycle is started.
        publishSettings();
        mainTrace("started second thread");
        startCycle();
    } catch (const std::exception& e) {
        // Shown once; the program cannot go on without its files.
        session_->prompts.showMessage(e.what());
        close();
        return;
    }
    // Reached only when start-up and the cycle's start both succeeded. Setup is enabled, the panel
    // is lifted and the first tick runs at once rather than a second later.
    Setup1->setEnabled(true);
    Setup1->menuAction()->setEnabled(true);
    startupDone_ = true;
    mainTrace("setup compleated");
    showProgress(false);
    Timer2Timer();
    Timer2->start();
}

void TfrmMain::publishSettings() {
    const Settings& s = session_->workspace.settings;
    session_->host.publishBatonSettings(
        {s.updateDateTimeAutomatically, s.uploadVeltronaData, s.clearVeltronaMemory});
}

// Builds the port chain from the inside out: first the device, from the options' factory or as a
// lazily created Qt port; then the permission watch; then, when a wire log is requested, the
// logging layer. The cycle gets the outermost layer.
void TfrmMain::startCycle() {
    Session& s = *session_;
    Workspace& ws = s.workspace;
    if (options_.makePort)
        s.device = options_.makePort(ws.settings.commPort);
    else
        s.device =
            std::make_unique<LazySerialPort>([] { return std::make_unique<QtSerialPort>(); });
    QtCycleHost* host = &s.host;
    Trace* trace = &s.trace;
    s.watched =
        std::make_unique<PortPermissionWatch>(*s.device, [host, trace](const std::string& notice) {
            host->setPortNotice(notice);
            trace->Main(notice);
        });
    SerialPort* port = s.watched.get();
    if (!options_.wireLog.empty()) {
        const fs::path log =
            options_.wireLog.is_absolute() ? options_.wireLog : ws.workDir / options_.wireLog;
        s.wireOut.open(log, std::ios::binary | std::ios::trunc);
        // The exception stops start-up; FormActivate shows it and closes the window.
        if (!s.wireOut)
            throw FileError(log, "cannot be written");
        s.logged = std::make_unique<WireLogPort>(*port, *s.cycleClock, s.wireOut);
        port = s.logged.get();
    }
    s.cycle = std::make_unique<TCommsThread>(
        CycleContext{*port, *s.cycleClock, s.trace, ws.messages, s.host, s.shared, s.failedPatrol,
                     ws.workDir, ws.settings.commPort, &s.rawFile});
    s.cycle->Start();
}

// When a port notice is present it replaces the status text; showStatus does nothing when the text
// has not changed.
void TfrmMain::Timer2Timer() {
    std::string status = session_->host.statusText();
    const std::string notice = session_->host.portNotice();
    if (!notice.empty())
        status = notice;
    showStatus(toQt(status));
    lblDateTime->setText(dateTimeText());
    setFontColour(lblDateTime,
                  session_->failedPatrol.Pending() ? IndicatorColour::Red : IndicatorColour::Blue);
    // A close that FormClose put off while work was running is retried here every second.
    if (closeRequested_)
        close();
}

void TfrmMain::applyIndicators(const CycleIndicators& s) {
    Led->setColour(s.led);
    lblID->setText(toQt(s.idLabel));
    setFontColour(lblID, s.idColour);
    lblVer->setText(toQt(s.versionLabel));
    lblDate->setText(toQt(s.dateLabel));
    setFontColour(lblDate, s.dateColour);
    lblTime->setText(toQt(s.timeLabel));
    setFontColour(lblTime, s.timeColour);
    lblExtra->setVisible(s.clockWarning);
    Label4->setVisible(s.noData);
    // Guarded against a zero or negative maximum; for example, maximum 0 with position 5 gives a
    // bar with maximum 1 at value 1.
    Gauge1->setMaximum(std::max(1, s.gaugeMaximum));
    Gauge1->setValue(std::clamp(s.gaugePosition, 0, std::max(1, s.gaugeMaximum)));
    if (!s.caption.empty())
        setWindowTitle(toQt(s.caption));
    // One system beep per count; zero or a negative count gives none.
    for (int i = 0; i < s.beeps; ++i)
        QApplication::beep();
    // A minimised window is restored before it is raised.
    if (s.bringToFront) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
}

void TfrmMain::restoreFromSecondInstance() {
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
}

// Returns false when work is already running or the window is closing, so two runWork calls cannot
// overlap. Otherwise the host is marked working around the call, any error is shown, and the panel
// is lifted before endWork.
bool TfrmMain::runWork(const std::function<void()>& work) {
    QtCycleHost& host = session_->host;
    if (host.working() || closing_)
        return false;
    host.beginWork();
    try {
        work();
    } catch (const std::exception& e) {
        session_->prompts.showMessage(e.what());
    }
    showProgress(false);
    host.endWork();
    return true;
}

void TfrmMain::DoRaw() {
    Session& s = *session_;
    s.prompts.setBusyCursor(true);
    // The store and reports of a full baton take seconds: they run on a worker while the window
    // keeps painting and the cycle waits for this call to return.
    const std::string error = RunOffWindowThread(
        s.workspace, [&s](Workspace& run) { HandOverDownload(run, s.shared, s.failedPatrol); });
    // The cursor and the panel are restored whether the handover failed or not.
    s.prompts.setBusyCursor(false);
    showProgress(false);
    if (!error.empty()) {
        // Raw.txt stays unprocessed; the next start or the close stores it.
        s.prompts.showMessage(error);
        return;
    }
    // Emitted only after a handover without error.
    emit downloadProcessed();
}

// A download on its way in or waiting to be processed: the file may not be touched.
static bool downloadInProgress(QtCycleHost& host) {
    return host.working() || host.indicators().led == IndicatorColour::Lime;
}

// Processes `file` on a worker while the window keeps painting. Raw.txt is held meanwhile, so a
// baton placed now waits before its download rewrites the file. False when it was not processed
// (a download has the file, or an error was shown).
bool TfrmMain::processFile(const fs::path& file) {
    Session& s = *session_;
    // Held for the whole processing. A failed acquire means another holder has Raw.txt, and
    // nothing is done.
    RawFileGuard::Hold hold = s.rawFile.tryAcquire(RawFileGuard::Holder::Report);
    if (!hold)
        return false;
    bool processed = false;
    // runWork may refuse to run; processed then stays false.
    runWork([&] {
        const std::string error =
            RunOffWindowThread(s.workspace, [&file](Workspace& run) { ProcessRawFile(run, file); });
        // The worker's error becomes an exception so that runWork shows it.
        if (!error.empty())
            throw std::runtime_error(error);
        processed = true;
    });
    return processed;
}

void TfrmMain::Import1Click() {
    Session& s = *session_;
    // Refused before start-up has ended or while a download is in progress.
    if (!startupDone_ || downloadInProgress(s.host))
        return;
    // Logged only when the file was actually processed.
    if (processFile(RawUploadFile::InWorkDir(s.workspace.workDir).path()))
        AppendActionLog(s.workspace.workDir, s.workspace.clock, "unknown", "Raw.txt imported");
}

void TfrmMain::OpenFileKey() {
    Session& s = *session_;
    if (!startupDone_ || downloadInProgress(s.host))
        return;
    std::optional<fs::path> file;
    if (options_.chooseFile) {
        file = options_.chooseFile();
    } else {
        QFileDialog dialog(this, QStringLiteral("Open file to be processed"),
                           QString::fromStdString(s.workspace.workDir.string()),
                           QStringLiteral("*.txt"));
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(QStringLiteral("Raw"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = fs::path(dialog.selectedFiles().front().toStdString());
    }
    if (!file)
        return;
    // A relative choice is taken as relative to the work directory.
    processFile(file->is_absolute() ? *file : s.workspace.workDir / *file);
}

void TfrmMain::toggleMenus() {
    // The new state is the opposite of the File menu's current visibility, and all three menus
    // follow it. The height grows by MenuHeight, so 215 becomes 235.
    menusVisible_ = !File1->menuAction()->isVisible();
    for (QMenu* m : {File1, Setup1, Help1})
        m->menuAction()->setVisible(menusVisible_);
    menuBar()->setVisible(menusVisible_);
    setFixedSize(width(), ClientHeight + (menusVisible_ ? MenuHeight : 0));
}

void TfrmMain::toggleTrace() {
    // Any width below 501 counts as narrow, so the window switches between 429 and 663.
    setFixedSize(width() < 501 ? WideWidth : NarrowWidth, height());
}

// Each key first acts as a service key, then advances or resets the hidden key sequence. Port,
// OpenFile and Log are ignored before start-up has finished and while Panel1 covers the buttons.
void TfrmMain::FormKeyPress(char key) {
    switch (key) {
    case ServiceKeys::Menu:
        toggleMenus();
        break;
    case ServiceKeys::Trace:
        toggleTrace();
        break;
    case ServiceKeys::Port:
        if (startupDone_ && !Panel1->isVisible())
            openDialog(hooks.openPortDialog);
        break;
    case ServiceKeys::OpenFile:
        if (startupDone_ && !Panel1->isVisible())
            OpenFileKey();
        break;
    case ServiceKeys::Log:
        if (startupDone_ && !Panel1->isVisible())
            openDialog(hooks.openLogViewer);
        break;
    default:
        break;
    }
    const char* sequence = ServiceKeys::Sequence;
    // keySequencePos_ runs from 1 to 4 and indexes sequence[0..3]. After the fourth matching key
    // it passes 4 and resets, and Label1 replaces the date and status. Any other key restores them
    // and is not counted, even if it is the sequence's first key.
    if (key == sequence[keySequencePos_ - 1]) {
        ++keySequencePos_;
        if (keySequencePos_ > 4) {
            keySequencePos_ = 1;
            Label1->show();
            GroupBox3->hide();
            lblDateTime->hide();
        }
    } else {
        keySequencePos_ = 1;
        Label1->hide();
        GroupBox3->show();
        lblDateTime->show();
    }
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Only a single printable ASCII character becomes a form key press; other keys, such as arrows
    // or function keys, go to the base handler.
    if (text.size() == 1 && text.at(0).isPrint() && text.at(0).unicode() < 0x80) {
        FormKeyPress(static_cast<char>(text.at(0).unicode()));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The read-only memo would otherwise take printable keys itself, so they are passed to
    // FormKeyPress and consumed here.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && text.at(0).unicode() < 0x80) {
            FormKeyPress(static_cast<char>(text.at(0).unicode()));
            return true;
        }
    }
    // A mouse release anywhere on the logo opens About and is consumed.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        openDialog(hooks.openAbout);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ProgressDisplay: Panel1 covers the buttons while the core works, the gauge shows its steps.
void TfrmMain::showProgress(bool visible) {
    Panel1->setVisible(visible);
    // The picture buttons and the hidden plain buttons are all disabled while the panel is up, so
    // neither set can open a dialog during work.
    for (QWidget* b :
         std::initializer_list<QWidget*>{ReportsButton, CheckpointsButton, OptionsButton,
                                         HelpButton, BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        b->setEnabled(!visible);
    if (visible)
        Panel1->raise();
}

void TfrmMain::setProgress(int position, int maximum) {
    Gauge1->setMaximum(std::max(1, maximum));
    Gauge1->setValue(std::clamp(position, 0, std::max(1, maximum)));
}

void TfrmMain::setLed(IndicatorColour colour) {
    Led->setColour(colour);
}

// The text is also stored in the host, so the next Timer2 tick shows it again instead of an older
// status.
void TfrmMain::setStatusText(const std::string& text) {
    session_->host.SetStatusText(text);
    showStatus(toQt(text));
}

// A status too long for the label (the port notice with its device and advice) is set in a
// smaller type rather than run into the gauge below it.
void TfrmMain::showStatus(const QString& text) {
    // An unchanged text keeps its current font and skips the measuring.
    if (lblStatus->text() == text)
        return;
    lblStatus->setText(text);
    QFont font = statusFont_;
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    // Shrinks by half a point until the wrapped text fits the label's height, stopping at 6
    // points. For example, a 9-point text that first fits at 7.5 points takes three steps.
    while (font.pointSizeF() > 6.0 &&
           QFontMetrics(font).boundingRect(lblStatus->contentsRect(), flags, text).height() >
               lblStatus->contentsRect().height())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    lblStatus->setFont(font);
}

// Returns false, leaving the close for the next tick, while work is running. Otherwise the window
// is marked closing, the timer and host stop, and RunClose runs with the host marked working.
bool TfrmMain::FormClose() {
    Session& s = *session_;
    // Not in the middle of processing: the close comes back at the next tick.
    if (s.host.working()) {
        closeRequested_ = true;
        return false;
    }
    closing_ = true;
    Timer2->stop();
    s.host.shutDown();
    CloseSteps steps;
    // A window closed during start-up passes false here.
    steps.startupCompleted = startupDone_;
    steps.rawFile = &s.rawFile;
    // Stops and destroys the cycle; RunClose decides at which point in its steps to call it.
    steps.stopCycle = [&s] {
        if (s.cycle)
            s.cycle->Stop();
        s.cycle.reset();
    };
    s.host.beginWork();
    RunClose(s.workspace, steps);
    s.host.endWork();
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A later close event after FormClose has run is accepted without repeating the close steps.
    if (closing_) {
        event->accept();
        return;
    }
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace veltrona::gui
