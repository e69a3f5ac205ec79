/*
 * Drives the start-up without windows step by step. It stops at the first step that fails and
 * returns that step's outcome. Between steps it calls the front end's hooks. It also computes the
 * trace stamp of a start and deletes the *.$$$ scratch files; the close uses that deletion too.
 */
#include "app/session/Startup.h"

#include "app/BatonNames.h"
#include "app/LanguageFile.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "processing/StoreUpload.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"

#include <cmath>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// The first-site prompt until a site exists. An empty answer asks again; Cancel gives up.
bool AskFirstSite(Workspace& ws) {
    // Loops until CreateSite has put a site into ws.sites, so a site that could not be created
    // brings the prompt back.
    while (ws.sites.empty()) {
        const auto name =
            ws.prompts.inputBox(ws.messages.Message(2), ws.messages.Message(3), std::string());
        if (!name)
            return false;
        if (name->empty())
            continue;
        CreateSite(ws.workDir, *name, ws.sites, ws.prompts, ws.messages);
    }
    return true;
}

} // namespace

StartupOutcome RunStartup(Workspace& ws, const StartupHooks& hooks) {
    const fs::path& dir = ws.workDir;
    ws.trace.setWorkDir(dir);
    // Settings come first because the language file's name, resolved a few steps later, is one of
    // them.
    LoadSettings(dir, ws.settings, ws.trace);
    ws.messages.SetDefaultMessages(ws.trace);
    if (hooks.defaultsLoaded)
        hooks.defaultsLoaded(ws);

    if (hooks.installCheck && !hooks.installCheck(ws))
        return StartupOutcome::InstallCheckFailed;

    const fs::path language = textfile::resolveName(dir, ws.settings.languageFile);
    if (!textfile::fileExists(language)) {
        ws.prompts.showMessage("Fatal Error: Missing Language File\rPlease re-install the "
                               "application");
        return StartupOutcome::LanguageFileMissing;
    }
    // A file of the wrong length has been refused with its own message.
    if (!LoadLanguageFile(language, ws.messages, ws.captions, ws.prompts, ws.trace))
        return StartupOutcome::LanguageFileRefused;
    ws.trace.Main("language file loaded");
    ws.pdf.SetPdfTexts(ws.messages);

    ws.trace.Main("got current directory " + dir.string());
    ws.trace.Main("filtered out root dir");
    ws.sites = ListSites(dir);
    ws.trace.Main("finished loading all sites liteboxes");
    if (hooks.sitesListed)
        hooks.sitesListed(ws);
    if (!AskFirstSite(ws))
        return StartupOutcome::NoSite;
    ws.trace.Main("finished getting new site");

    ws.batonNames.LoadBatonNames();
    RebuildCheckpointTable(dir, ws.sites, ws.checkpoints, true);
    // Before anything reads or replaces Raw.txt or a day file.
    RecoverInterruptedWork(ws, hooks.uploadCycleFollows);
    ws.trace.Main("finished creating lst files if nesisarry");
    return StartupOutcome::Ready;
}

std::int64_t TraceStampOf(const DateTime& now) {
    // Example: 31 December 1899 at 06:00 is 1 + 0.25 = 1.25 days, giving a stamp of 1.25 * 3600 =
    // 4500.
    const double days =
        static_cast<double>(daysFromCivil(now.year, now.month, now.day) -
                            daysFromCivil(1899, 12, 30)) +
        (now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0) / 86400.0;
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    return static_cast<std::int64_t>(std::nearbyint(days * 3600.0));
}

void RemoveScratchFiles(const fs::path& workDir) {
    std::error_code ec;
    std::vector<fs::path> scratch;
    // An error ends the listing quietly. The paths are collected before any is removed, so the
    // directory is not changed while it is iterated.
    for (fs::directory_iterator it(workDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix test is case-sensitive and needs four characters, so "a.$$$" is collected
        // while a bare "$$$" is not.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".$$$") == 0)
            scratch.push_back(it->path());
    }
    // is_regular_file keeps a directory named *.$$$ from being removed; removal errors are
    // ignored.
    for (const auto& file : scratch)
        if (fs::is_regular_file(file, ec))
            fs::remove(file, ec);
}

} // namespace veltrona
