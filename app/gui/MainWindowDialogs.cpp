#include "app/gui/MainWindowDialogs.h"

#include "app/InstallCheck.h"
#include "app/Settings.h"
#include "app/SystemCheck.h"
#include "app/gui/Captions.h"
#include "app/gui/uAbout.h"
#include "app/gui/uLogfile.h"
#include "app/gui/uMain.h"
#include "app/gui/uPref.h"
#include "baton/gui/QtCycleHost.h"
#include "baton/gui/uDelay.h"
#include "baton/gui/uIdNum.h"
#include "platform/SerialPort.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtMd5.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "processing/gui/uUnknownP.h"
#include "reports/gui/uNew.h"
#include "sites/gui/SiteCreation.h"
#include "sites/gui/SiteListModel.h"
#include "sites/gui/ufpsetup.h"
#include "sites/gui/upoints.h"

#include <QCoreApplication>
#include <QLabel>

#include <filesystem>
#include <functional>
#include <optional>

namespace veltrona::gui {

namespace {

// The Reports dialog's site, report type and shift as Preferences' OK compares them with the
// stored defaults.
std::optional<ReportDialogChoices> reportChoices(const TfrmNew& reports) {
    const ReportDefaults chosen = reports.Choices();
    ReportDialogChoices d;
    d.siteIndex = chosen.siteIndex;
    d.reportType = static_cast<int>(chosen.type);
    d.nightShift = chosen.nightShift;
    return d;
}

} // namespace

struct MainWindowDialogs::Parts {
    explicit Parts(TfrmMain& w)
        : window(w), ws(w.workspace()), pref(ws, &w), idNum(ws, w.cycleShared(), &w),
          reports(ws, w.rawFileGuard(), &w) {}

    TfrmMain& window;
    Workspace& ws;
    QtMd5 md5;
    QtDownloader downloader;
    TfrmPref pref;
    TfrmIdNum idNum;
    TfrmNew reports;
    // Made once the site list is known.
    std::unique_ptr<SiteListModel> sites;
    std::unique_ptr<Tfrmpoints> points;
    std::unique_ptr<TfrmFPSetup> failedPatrol;
    std::unique_ptr<TfrmUnknownP> unknownP;
    std::function<void()> windowDoRaw; // the window's own, put back when the dialogs go

    void sitesReady();
    void languageLoaded(const MessageTable& table);
};

void MainWindowDialogs::Parts::sitesReady() {
    TfrmMain* w = &window;
    sites = std::make_unique<SiteListModel>(ws.sites);
    points = std::make_unique<Tfrmpoints>(ws, *sites, w->failedPatrol(), w);
    failedPatrol = std::make_unique<TfrmFPSetup>(ws, *sites, w->failedPatrol(), w);
    unknownP = std::make_unique<TfrmUnknownP>(ws, *sites, w);
    // The editor holds a site while hidden, so Id buttons read meanwhile have a list to go to.
    points->selectSite(ws.settings.defaultSite);
    QObject::connect(points.get(), &Tfrmpoints::closeRequested, w, [w] { w->requestClose(); });
    Tfrmpoints* editor = points.get();
    QObject::connect(&w->cycleHost(), &QtCycleHost::idButtonRead, editor,
                     [editor](const QString& id) { editor->IdButtonRead(widgets::fromQt(id)); });
    TfrmUnknownP* unknown = unknownP.get();
    ws.askUnknownCheckpoints = [unknown](Workspace&) { unknown->exec(); };

    // A download processed while the editor is open adds Ids to its lists: the field being edited
    // is saved first and the site read again after.
    windowDoRaw = w->cycleHost().onDoRaw;
    w->cycleHost().onDoRaw = [editor, doRaw = windowDoRaw] {
        editor->commitPendingEdit();
        if (doRaw)
            doRaw();
        editor->reloadSite();
    };

    pref.FormShow();
    reports.FillSites();
    reports.RestoreDefaults();
}

void MainWindowDialogs::Parts::languageLoaded(const MessageTable& table) {
    // The cycle reads the texts on its own thread: they are replaced in one step.
    ws.messages.Publish(table);
    applyCaptionsToAllWindows(ws.captions);
    window.setWindowTitle(widgets::toQt(withoutAccelerator(ws.messages.Message(4))));
}

MainWindowDialogs::MainWindowDialogs(TfrmMain& window) : p_(std::make_unique<Parts>(window)) {
    Parts* p = p_.get();
    TfrmMain* w = &window;
    MainWindowHooks& h = window.hooks;

    h.installCheck = [p](Workspace& ws) {
        const std::filesystem::path programDir =
            QCoreApplication::applicationDirPath().toStdString();
        return RunInstallationCheck({programDir, ws.workDir}, p->md5, ws.prompts);
    };
    h.sitesReady = [p](Workspace&) { p->sitesReady(); };

    p->pref.settingsReloaded = [w] { w->publishSettings(); };
    p->pref.reportDefaults = [p] { return reportChoices(p->reports); };
    p->pref.languageLoaded = [p](MessageTable t) { p->languageLoaded(t); };
    h.openPreferences = [p] { p->pref.exec(); };
    h.openAbout = [p, w] {
        TfrmAbout about(p->ws, p->downloader, w);
        about.station = [p, w] {
            return StationState{w->cycleHost().indicators().led != IndicatorColour::Red,
                                PortNumberOf(p->ws.settings.commPort)};
        };
        about.exec();
    };
    h.openLogViewer = [p, w] {
        TfrmLogFile log(p->ws, w);
        log.exec();
    };
    h.openPortDialog = [p, w] {
        TfrmDelay port(p->ws, w);
        port.exec();
    };

    h.openIdNumber = [p] { p->idNum.exec(); };
    QObject::connect(
        &window.cycleHost(), &QtCycleHost::idDialogNumberChanged, &p->idNum,
        [p](const QString& text) { p->idNum.SetIdDialogNumber(widgets::fromQt(text)); });
    QObject::connect(&p->idNum, &TfrmIdNum::idLabelChanged, w->lblID, &QLabel::setText);

    h.openCheckpoints = [p] {
        if (p->points)
            p->points->exec();
    };
    h.openFailedPatrol = [p] {
        if (p->failedPatrol)
            p->failedPatrol->exec();
    };
    h.openAddNewSite = [p] {
        if (p->sites && AddNewSite(p->ws, *p->sites, false))
            p->reports.AddSite(p->ws.sites.back());
    };
    h.openReports = [p, w] {
        p->reports.SetStartupComplete(w->startupCompleted());
        p->reports.exec();
    };
}

MainWindowDialogs::~MainWindowDialogs() {
    // The cycle host outlives these dialogs: nothing may reach them after this.
    if (!p_->points)
        return;
    p_->ws.askUnknownCheckpoints = nullptr;
    p_->window.cycleHost().onDoRaw = p_->windowDoRaw;
}

} // namespace veltrona::gui
