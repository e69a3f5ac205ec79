// veltrona: the window program. Options (beyond the classic program, for trials and support):
//   -C DIR                   start in the working directory DIR instead of the current one
//   --virtual-station FILE   the upload station is a virtual one holding the baton FILE describes
//   --wire-log FILE          record the serial line in the wire-log format
//   --user-dir               start in ~/Veltrona, made and filled from the installed data (menu)
//   --quit-after-start       close normally once started: exit 0, or 1 when the start-up failed
#include "app/Settings.h"
#include "app/UserWorkDir.h"
#include "app/gui/MainWindowDialogs.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/uMain.h"
#include "platform/SerialPort.h"
#include "platform/qt/SystemClock.h"
#include "platform/virtual/SharedStationPort.h"
#include "platform/virtual/VirtualStation.h"
#include "platform/virtual/VirtualStationFile.h"
#include "platform/widgets/WidgetPrompts.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrona;

namespace {

const char* const Usage =
    "usage: veltrona [-C DIR] [--user-dir] [--virtual-station FILE] [--wire-log FILE] "
    "[--quit-after-start]\n";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrona"));

    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<fs::path> givenDir;
    bool userDir = false, quitAfterStart = false;
    std::string batonFile, wireLog;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-h" || a == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (a == "-C" && hasValue)
            givenDir = args[++i];
        else if (a == "--user-dir")
            userDir = true;
        else if (a == "--quit-after-start")
            quitAfterStart = true;
        else if (a == "--virtual-station" && hasValue)
            batonFile = args[++i];
        else if (a == "--wire-log" && hasValue)
            wireLog = args[++i];
        else {
            std::cerr << "veltrona: unexpected argument " << a << "\n" << Usage;
            return 2;
        }
    }
    std::error_code ec;
    if (givenDir && !fs::is_directory(*givenDir, ec)) {
        std::cerr << "veltrona: not a directory: " << givenDir->string() << "\n";
        return 1;
    }

    gui::SingleInstance instance;
    if (!instance.claim())
        return 0; // the running program has been brought to the front

    // Before anything loads the settings: loading them would leave an empty Veltrona.ini that the
    // filling would then keep.
    fs::path workDir = givenDir ? *givenDir : fs::current_path();
    {
        StartDirRequest request;
        request.userDir = userDir;
        request.dir = givenDir;
        request.currentDir = fs::current_path();
        request.home = QDir::homePath().toStdString();
        request.dataDir = SharedDataDir(QCoreApplication::applicationDirPath().toStdString());
        widgets::WidgetPrompts prompts;
        try {
            const StartDir start = PrepareStartDir(request, prompts);
            workDir = start.workDir;
            if (start.fill)
                std::clog << DescribeFill(*start.fill, start.workDir) << "\n";
        } catch (const std::exception& e) {
            // Start-up goes on and stops where the missing files are needed.
            prompts.showMessage(e.what());
        }
    }
    workDir = fs::absolute(workDir).lexically_normal();

    gui::MainWindowOptions options;
    options.workDir = workDir;
    options.wireLog = wireLog;

    SystemClock clock;
    std::unique_ptr<VirtualStation> station;
    if (!batonFile.empty()) {
        const fs::path file =
            fs::path(batonFile).is_absolute() ? fs::path(batonFile) : workDir / batonFile;
        try {
            VirtualBaton baton = LoadVirtualBatonFile(file);
            station = std::make_unique<VirtualStation>(clock);
            station->placeBaton(std::move(baton));
        } catch (const std::exception& e) {
            std::cerr << "veltrona: " << e.what() << "\n";
            return 1;
        }
        VirtualStation* s = station.get();
        options.makePort = [s](const std::string& commPort) {
            // The station answers on the port the settings name.
            const int n = PortNumberOf(commPort);
            s->setPort(SerialPortDeviceName(n == 0 ? 1 : n), VirtualPortKind::Cable);
            return std::make_unique<SharedStationPort>(*s);
        };
    }

    gui::TfrmMain window(options);
    gui::MainWindowDialogs dialogs(window);
    if (station) {
        VirtualStation* s = station.get();
        QObject::connect(&window, &gui::TfrmMain::downloadProcessed, &window, [s] {
            // Left on the station a while, so the flashing caption can be seen; then taken off.
            QTimer::singleShot(8000, [s] { s->removeBaton(); });
        });
    }
    QObject::connect(&instance, &gui::SingleInstance::activationRequested, &window,
                     &gui::TfrmMain::restoreFromSecondInstance);
    if (quitAfterStart) {
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, &window, [&window, watch] {
            if (window.startupCompleted()) {
                watch->stop();
                window.close();
            } else if (window.startupBegun() && !window.isVisible()) {
                watch->stop();
                QApplication::exit(1);
            }
        });
        watch->start(50);
    }
    window.show();
    const int rc = QApplication::exec();
    if (quitAfterStart && !window.startupCompleted())
        return 1;
    return rc;
}
