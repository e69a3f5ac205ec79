// Renders every window of the program in its main states to PNG files, offscreen, so the windows
// can be looked at without a desktop:  render_windows OUTDIR
// A window is added with one line in Shots below: a name and a function that builds it in the
// state to show (the scene gives it a working directory copied from the demo and the language).
// Dialogs are shown without exec(), so nothing waits for a user.
#include "app/gui/uAbout.h"
#include "app/gui/uLogfile.h"
#include "app/gui/uMain.h"
#include "app/gui/uPref.h"
#include "baton/gui/QtCycleHost.h"
#include "baton/gui/uDelay.h"
#include "baton/gui/uIdNum.h"
#include "baton/gui/uinpubox.h"
#include "platform/SerialPort.h"
#include "platform/virtual/FakeDownloader.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "processing/Workspace.h"
#include "processing/gui/uUnknownP.h"
#include "reports/gui/uNew.h"
#include "sites/gui/SiteListModel.h"
#include "sites/gui/uSiteDel.h"
#include "sites/gui/ufpsetup.h"
#include "sites/gui/upoints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace veltrona;
using gui::SiteListModel;

namespace {

// A line with no upload station on it: every port fails to open, so the cycle searches and never
// changes the indicators a shot has set.
class NoStationPort : public SerialPort {
public:
    void open(const std::string& name) override { throw SerialError("no device " + name); }
    void close() override {}
    bool isOpen() const override { return false; }
    void setDtr(bool) override {}
    void setBreak(bool) override {}
    std::size_t write(const std::string& bytes) override { return bytes.size(); }
    std::size_t bytesWaiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }
    bool waitForBytes(std::uint64_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint64_t>(ms, 50)));
        return false;
    }
};

// What every shot gets: a fresh working directory with the demo's sites and the language file.
struct Scene {
    fs::path dir;
    RecordingPrompts boxes;
    RecordingShell shell;
    // The About dialog's update check: answered only when a shot says so.
    FakeDownloader downloader;
    std::vector<std::unique_ptr<QObject>> keep;

    explicit Scene(const fs::path& source) {
        dir = fs::temp_directory_path() / ("veltrona-shots-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(source / "demo", dir, fs::copy_options::recursive);
        // What the demo-dir target puts beside the demo: the language and the logos.
        fs::copy_file(source / "app" / "English.lng", dir / "English.lng");
        for (const char* logo : {"logo.gif", "logobig.gif"})
            fs::copy_file(source / "app" / "resources" / logo, dir / logo);
    }
    ~Scene() {
        // Latest first: a dialog goes before the main window whose workspace it uses.
        while (!keep.empty())
            keep.pop_back();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void settle(int ms = 80) { QTest::qWait(ms); }

    // The main window, started up against a line without a station.
    gui::TfrmMain* mainWindow(bool startUp = true) {
        gui::MainWindowOptions o;
        o.workDir = dir;
        o.dialogScript = &boxes;
        o.shell = &shell;
        o.makePort = [](const std::string&) { return std::make_unique<NoStationPort>(); };
        auto w = std::make_unique<gui::TfrmMain>(o);
        gui::TfrmMain* p = w.get();
        keep.push_back(std::move(w));
        if (startUp) {
            p->show();
            for (int i = 0; i < 400 && !p->startupCompleted(); ++i)
                QTest::qWait(10);
        }
        return p;
    }

    template <typename T> T* own(std::unique_ptr<T> object) {
        T* p = object.get();
        keep.push_back(std::move(object));
        return p;
    }

    // The site list every site dialog shares, over the started main window's sites.
    SiteListModel& siteModel(gui::TfrmMain* w) {
        if (!sites)
            sites = own(std::make_unique<SiteListModel>(w->workspace().sites));
        return *sites;
    }

    // The demo's Raw.txt stored as the Import menu item does: the sites get a stored download
    // and the month's log a line.
    void importDemoDownload(gui::TfrmMain* w) {
        w->Import1Click();
        settle();
    }

    SiteListModel* sites = nullptr;
};

int siteIndex(const Workspace& ws, const std::string& name) {
    const auto it = std::find(ws.sites.begin(), ws.sites.end(), name);
    return it == ws.sites.end() ? 0 : static_cast<int>(it - ws.sites.begin());
}

// Clicks a control where the user would: near its left edge, where a radio button takes clicks.
void click(QWidget* window, const char* name) {
    QCoreApplication::processEvents();
    auto* target = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (!target) {
        std::cerr << "no control " << name << "\n";
        return;
    }
    QTest::mouseClick(target, Qt::LeftButton, {},
                      QPoint(std::min(8, target->width() / 2), target->height() / 2));
    QCoreApplication::processEvents();
}

// The Reports dialog as the main window's start-up leaves it, showing the report type whose radio
// button is `type`, in the advanced layout or not.
QWidget* reports(Scene& s, const char* type, bool advanced, bool withDownload = false) {
    auto* w = s.mainWindow();
    if (withDownload)
        s.importDemoDownload(w);
    Workspace& ws = w->workspace();
    auto* dlg = s.own(std::make_unique<gui::TfrmNew>(ws, w->rawFileGuard()));
    dlg->FillSites();
    dlg->RestoreDefaults();
    dlg->SetStartupComplete(true);
    dlg->show();
    auto* site = dlg->findChild<QComboBox*>(QStringLiteral("Listbox1"));
    if (withDownload && site) {
        const int alpha = site->findText(QStringLiteral("Alpha"));
        site->setCurrentIndex(std::max(alpha, 0));
        emit site->activated(site->currentIndex());
    }
    if (advanced)
        click(dlg, "Button1");
    click(dlg, type);
    return dlg;
}

// The main window as the upload cycle shows a baton on the station.
void showBaton(gui::TfrmMain* w, bool clockMismatch, bool empty) {
    QtCycleHost& h = w->cycleHost();
    h.SetLed(IndicatorColour::Lime);
    h.SetIdLabel("Id : Brin0042");
    h.SetVersionLabel("Version : 1627");
    const IndicatorColour c = clockMismatch ? IndicatorColour::Red : IndicatorColour::WindowText;
    h.SetDateLabel("Date : 09/08/2026", c);
    h.SetTimeLabel("Time : 10:41:07", c);
    h.SetClockWarningVisible(clockMismatch);
    h.SetNoDataVisible(empty);
    h.SetGaugeColour(IndicatorColour::Blue);
    h.SetGauge(empty ? 0 : 57, 100);
    h.SetCaption(empty ? "Veltrona" : "Veltrona  -  Download Complete");
    h.SetStatusText(empty ? "Communicating with Veltrona" : "Downloading Data 2");
    h.setPortNotice("");
}

// The failed patrol setup on its tab `tab` with the first site clicked, ready for Ok.
QWidget* failedPatrolSetup(Scene& s, int tab) {
    auto* w = s.mainWindow();
    auto* fp = s.own(
        std::make_unique<gui::TfrmFPSetup>(w->workspace(), s.siteModel(w), w->failedPatrol()));
    fp->show();
    s.settle();
    if (auto* tabs = fp->findChild<QTabBar*>(QStringLiteral("TabControl1")))
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    if (auto* list = fp->findChild<QListView*>(QStringLiteral("ListBox1"))) {
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    }
    return fp;
}

// The checkpoint editor on the demo's Alpha site; with `singleBaton`, that failed patrol unit
// chosen, which cannot take the demo's settings: the editor marks them red and offers to correct.
QWidget* checkpointEditor(Scene& s, bool singleBaton) {
    auto* w = s.mainWindow();
    Workspace& ws = w->workspace();
    auto* points = s.own(std::make_unique<gui::Tfrmpoints>(ws, s.siteModel(w), w->failedPatrol()));
    points->selectSite(siteIndex(ws, "Alpha"));
    if (singleBaton) {
        points->show(); // a showing reads the site again
        s.settle();
        if (auto* unit = points->findChild<QComboBox*>(QStringLiteral("ComboBox2"))) {
            unit->setCurrentIndex(1);
            emit unit->activated(1);
        }
    }
    return points;
}

struct Shot {
    const char* name;
    std::function<QWidget*(Scene&)> build;
    bool show = true; // false: as built, before it is first shown
};

const Shot Shots[] = {
    {"TfrmMain-before-startup", [](Scene& s) { return s.mainWindow(false); }, false},
    {"TfrmMain",
     [](Scene& s) {
         auto* w = s.mainWindow();
         // A second on, as the user first sees it: the cycle's status in place of the start-up's.
         s.settle(1100);
         w->Timer2Timer();
         return w;
     }},
    {"TfrmMain-downloading",
     [](Scene& s) {
         auto* w = s.mainWindow();
         showBaton(w, false, false);
         s.settle();
         w->Timer2Timer();
         w->lblStatus->setText(QStringLiteral("Downloading Data 2"));
         return w;
     }},
    {"TfrmMain-clock-warning-empty-baton",
     [](Scene& s) {
         auto* w = s.mainWindow();
         showBaton(w, true, true);
         s.settle();
         w->Timer2Timer();
         w->lblStatus->setText(QStringLiteral("Communicating with Veltrona"));
         return w;
     }},
    {"TfrmMain-port-permission",
     [](Scene& s) {
         auto* w = s.mainWindow();
         w->cycleHost().setPortNotice(
             "no permission for /dev/ttyUSB0: add your user to the dialout group");
         w->Timer2Timer();
         return w;
     }},
    {"TfrmMain-key-sequence",
     [](Scene& s) {
         auto* w = s.mainWindow();
         for (const char* k = gui::ServiceKeys::Sequence; *k; ++k)
             w->FormKeyPress(*k);
         return w;
     }},
    {"TfrmMain-menus-and-trace",
     [](Scene& s) {
         auto* w = s.mainWindow();
         w->FormKeyPress(gui::ServiceKeys::Menu);
         w->FormKeyPress(gui::ServiceKeys::Trace);
         return w;
     }},
    {"TfrmNew", [](Scene& s) { return reports(s, "RadioButton3", false); }},
    {"TfrmNew-overview", [](Scene& s) { return reports(s, "RadioButton3", true); }},
    {"TfrmNew-list-simple", [](Scene& s) { return reports(s, "RadioButton2", false); }},
    {"TfrmNew-list", [](Scene& s) { return reports(s, "RadioButton2", true); }},
    {"TfrmNew-download", [](Scene& s) { return reports(s, "RadioButton1", false, true); }},
    {"TfrmNew-exceptions-simple", [](Scene& s) { return reports(s, "RadioButton6", false); }},
    {"TfrmNew-exceptions", [](Scene& s) { return reports(s, "RadioButton6", true); }},
    {"TfrmPref",
     [](Scene& s) {
         auto* w = s.mainWindow();
         s.importDemoDownload(w); // its baton joins the baton list
         auto* pref = s.own(std::make_unique<gui::TfrmPref>(w->workspace()));
         pref->FormShow();
         return pref;
     }},
    {"TfrmAbout",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmAbout>(w->workspace(), s.downloader));
     }},
    {"TfrmAbout-check",
     [](Scene& s) {
         auto* w = s.mainWindow();
         auto* about = s.own(std::make_unique<gui::TfrmAbout>(w->workspace(), s.downloader));
         about->show();
         s.settle();
         click(about, "Button2");
         // The update server stays silent until its time-out: the check reports it and goes on.
         if (s.downloader.running())
             s.downloader.finish(std::nullopt);
         return about;
     }},
    {"TfrmLogFile",
     [](Scene& s) {
         auto* w = s.mainWindow();
         s.importDemoDownload(w);
         auto* log = s.own(std::make_unique<gui::TfrmLogFile>(w->workspace()));
         log->show();
         s.settle();
         // The latest month shown.
         auto* months = log->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
         if (months && months->topLevelItemCount() > 0) {
             QTreeWidgetItem* last = months->topLevelItem(months->topLevelItemCount() - 1);
             QTest::mouseClick(months->viewport(), Qt::LeftButton, {},
                               months->visualItemRect(last).center());
         }
         return log;
     }},
    {"TfrmDelay",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmDelay>(w->workspace()));
     }},
    {"TfrmIdNum",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmIdNum>(w->workspace(), w->cycleShared()));
     }},
    {"TfrmInputBox",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmInputBox>(w->workspace().captions));
     }},
    {"Tfrmpoints", [](Scene& s) { return checkpointEditor(s, false); }},
    {"Tfrmpoints-warning", [](Scene& s) { return checkpointEditor(s, true); }},
    {"TfrmSiteDel",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmSiteDel>(w->workspace()));
     }},
    {"TfrmFPSetup", [](Scene& s) { return failedPatrolSetup(s, 0); }},
    {"TfrmFPSetup-multiple", [](Scene& s) { return failedPatrolSetup(s, 1); }},
    {"TfrmUnknownP",
     [](Scene& s) {
         auto* w = s.mainWindow();
         return s.own(std::make_unique<gui::TfrmUnknownP>(w->workspace(), s.siteModel(w)));
     }},
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrona"));
    if (argc != 2) {
        std::cerr << "usage: render_windows OUTDIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    int failures = 0;
    for (const Shot& shot : Shots) {
        Scene scene{fs::path(VELTRONA_SOURCE_DIR)};
        QWidget* w = shot.build(scene);
        if (shot.show) {
            if (!w->isVisible())
                w->show();
            scene.settle();
        }
        const QString file =
            out + QStringLiteral("/") + QString::fromLatin1(shot.name) + QStringLiteral(".png");
        if (!w->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << "\n";
            ++failures;
            continue;
        }
        std::cout << file.toStdString() << "\n";
    }
    return failures ? 1 : 0;
}
