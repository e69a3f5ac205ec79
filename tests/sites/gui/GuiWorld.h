/*
 * Gives the sites GUI tests a fixture over a temporary working directory. addSite writes a site's
 * checkpt.lst and Raw folder, and startUp then lists the sites, builds the checkpoint table and
 * makes the one SiteListModel that the dialogs under test share; sites added after startUp must
 * also be pushed onto ws.sites and announced to the model by the test. The remaining helpers find
 * a window's own controls, drive modal dialogs from a timer, and read back a site's list and the
 * month's log. Members are declared in the order the constructor's initialisers need: clock before
 * trace and pdf, dir before batonNames, and every service before ws.
 */
#pragma once

// A working directory with sites and the workspace the windows run on: virtual clock, fixed
// locale formats, scripted prompts, the English captions, and a shell that trashes for real
// (QFile::moveToTrash) into a trash folder under a temporary XDG_DATA_HOME.

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/LanguageFile.h"
#include "app/Trace.h"
#include "platform/LocaleFormats.h"
#include "platform/qt/DesktopShell.h"
#include "platform/virtual/RecordingPdfWriter.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/VirtualClock.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"
#include "sites/FailedPatrolProgramme.h"
#include "sites/SiteList.h"
#include "sites/gui/SiteListModel.h"
#include "tests/support/TempWorkDir.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veltrona::test {

// Opening is recorded; trashing goes to the desktop trash.
class TrashShell : public Shell {
public:
    // Opening is only recorded, so tests can check which document would have been shown without
    // anything being launched.
    void open(const std::filesystem::path& document) override { opened.push_back(document); }
    // The attempt is recorded before the real trash call, so a refused trash still appears in
    // `trashed`, and the desktop's answer is passed back unchanged.
    bool moveToTrash(const std::filesystem::path& tree) override {
        trashed.push_back(tree);
        return desktop.moveToTrash(tree);
    }
    DesktopShell desktop;
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> trashed;
};

// Lines come out in a fixed order: header, blank, the checkpoints, blank, four settings, fourteen
// times, blank, end line; with one checkpoint the Round Time line is index 4 and the first time
// line index 8.
inline std::vector<std::string> SiteFile(const std::string& site,
                                         const std::vector<std::string>& checkpoints,
                                         const std::string& fpType = "0") {
    std::vector<std::string> lines = {"//Checkpoint list for " + site, ""};
    lines.insert(lines.end(), checkpoints.begin(), checkpoints.end());
    lines.push_back("");
    for (const std::string& l : {std::string("Round Time  = 030"), std::string("Rest Time   = 000"),
                                 std::string("Num Batons  = 1"), "FP Type     = " + fpType})
        lines.push_back(l);
    // Even i gives an ST line at 06h00 and odd i an FT line at 18h00, so the fourteen lines form
    // seven start/finish pairs.
    for (int i = 0; i < 14; ++i)
        lines.push_back(std::string(i % 2 ? "FT" : "ST") +
                        " Mon      = " + (i % 2 ? "18h00" : "06h00"));
    lines.push_back("");
    lines.push_back("//End of File");
    return lines;
}

class GuiWorld : public ::testing::Test {
protected:
    GuiWorld()
        : clock(DateTime{2011, 8, 9, 14, 5, 0, 0}), trace(clock, 0),
          pdf(RecordingPdfWriter::factory(std::make_shared<PdfRecording>()), clock, locale),
          batonNames(dir.path()), ws(WorkspaceServices{clock, locale, prompts, shell, trace, pdf},
                                     dir.path(), captions, batonNames, table) {
        // The old value is kept for the destructor; pointing XDG_DATA_HOME at dataHome makes the
        // real trash land in dataHome/Trash, where the deletion tests look for it.
        oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.path().string()));
        // The default messages go into the table first, and the English language file is then read
        // into the same table and into the captions and prompts.
        ws.messages.SetDefaultMessages(trace);
        LoadLanguageFile(std::filesystem::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng",
                         ws.messages, captions, prompts, trace);
    }
    ~GuiWorld() override { qputenv("XDG_DATA_HOME", oldDataHome); }

    // Only the files are made; ws.sites and the model are left alone, which is why startUp must
    // follow or the test must append the site itself.
    void addSite(const std::string& site, const std::vector<std::string>& checkpoints,
                 const std::string& fpType = "0") {
        dir.writeLines(site + "/checkpt.lst", SiteFile(site, checkpoints, fpType));
        std::filesystem::create_directories(dir / (site + "/Raw"));
    }
    // Lists the sites and builds the table, as start-up does; then the shared model.
    void startUp() {
        ws.sites = ListSites(dir.path());
        RebuildCheckpointTable(dir.path(), ws.sites, table, true);
        model = std::make_unique<gui::SiteListModel>(ws.sites);
    }
    std::vector<std::string> list(const std::string& site) const {
        return dir.readLines(site + "/checkpt.lst");
    }
    // Gives an empty string when no log file exists yet, so EXPECT_EQ(log(), "") means nothing was
    // logged.
    std::string log() const {
        const auto file = dir / "LG201108.txt";
        return std::filesystem::exists(file) ? dir.readBytes("LG201108.txt") : std::string();
    }
    // The control `name` of `window` itself, not of a dialog it owns (those reuse the names).
    template <typename T> static T* control(QWidget* window, const char* name) {
        for (T* w : window->findChildren<T*>(name))
            if (w->window() == window)
                return w;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    // Runs `work` once `window` is shown (a modal dialog that a handler is about to open).
    template <typename F> static void whenShown(QWidget* window, F work) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, window, work] {
            if (!window->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            work();
        });
        timer->start(1);
    }
    // Processes events repeatedly so that events posted while handling others are delivered as
    // well.
    static void pump() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    // The working directory holding the sites, the log and the scratch files.
    TempWorkDir dir;
    TempWorkDir dataHome;
    QByteArray oldDataHome;
    VirtualClock clock;
    FixedLocaleFormats locale;
    RecordingPrompts prompts;
    TrashShell shell;
    Trace trace;
    PdfPrint pdf;
    CaptionStore captions;
    BatonNames batonNames;
    CheckpointTable table;
    Workspace ws;
    // Where the editor and the failed-patrol dialog leave a prepared programme; tests read it with
    // Pending and Take.
    FailedPatrolStore failedPatrol;
    // Built by startUp; null until then.
    std::unique_ptr<gui::SiteListModel> model;
};

} // namespace veltrona::test
