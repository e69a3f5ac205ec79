// Renders every window of the program in its main states to PNG files, offscreen, so the windows
// can be looked at without a desktop:  render_windows OUTDIR
// A window is added with one line in Shots below: a name and a function that builds it in the
// state to show (the scene gives it a working directory copied from the demo and the language).
#include "app/gui/uMain.h"
#include "baton/gui/QtCycleHost.h"
#include "platform/SerialPort.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace veltrona;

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
    std::vector<std::unique_ptr<QWidget>> keep;

    explicit Scene(const fs::path& source) {
        dir = fs::temp_directory_path() / ("veltrona-shots-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(source / "demo", dir, fs::copy_options::recursive);
        fs::copy_file(source / "app" / "English.lng", dir / "English.lng");
    }
    ~Scene() {
        keep.clear();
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
};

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

struct Shot {
    const char* name;
    std::function<QWidget*(Scene&)> build;
    bool show = true; // false: as built, before it is first shown
};

const Shot Shots[] = {
    {"main-before-startup", [](Scene& s) { return s.mainWindow(false); }, false},
    {"main-idle", [](Scene& s) { return s.mainWindow(); }},
    {"main-downloading",
     [](Scene& s) {
         auto* w = s.mainWindow();
         showBaton(w, false, false);
         s.settle();
         w->Timer2Timer();
         w->lblStatus->setText(QStringLiteral("Downloading Data 2"));
         return w;
     }},
    {"main-clock-warning-empty-baton",
     [](Scene& s) {
         auto* w = s.mainWindow();
         showBaton(w, true, true);
         s.settle();
         w->Timer2Timer();
         w->lblStatus->setText(QStringLiteral("Communicating with Veltrona"));
         return w;
     }},
    {"main-port-permission",
     [](Scene& s) {
         auto* w = s.mainWindow();
         w->cycleHost().setPortNotice(
             "no permission for /dev/ttyUSB0: add your user to the dialout group");
         w->Timer2Timer();
         return w;
     }},
    {"main-key-sequence",
     [](Scene& s) {
         auto* w = s.mainWindow();
         for (const char* k = gui::ServiceKeys::Sequence; *k; ++k)
             w->FormKeyPress(*k);
         return w;
     }},
    {"main-menus-and-trace",
     [](Scene& s) {
         auto* w = s.mainWindow();
         w->FormKeyPress(gui::ServiceKeys::Menu);
         w->FormKeyPress(gui::ServiceKeys::Trace);
         return w;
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
