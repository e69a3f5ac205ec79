/*
 * Sets up a non-interactive run of the program over one working directory for veltrona-cli.
 * CliPrompts answers dialogs from queues of preset answers and logs each question and its answer
 * as one line on the error stream. CliShell logs document opens and trash requests and passes them
 * on to the desktop. The constructor runs the start-up in a fixed order: settings, default
 * messages, language file, sites, baton names, checkpoint table and recovery of interrupted work.
 * The destructor deletes the run's .$$$ scratch files.
 */
#include "app/cli/CliSession.h"

#include "app/cli/CliCommand.h"

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/LanguageFile.h"
#include "app/MessageTable.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "platform/TextFile.h"
#include "platform/qt/DesktopShell.h"
#include "platform/qt/HaruPdfWriter.h"
#include "platform/qt/SystemClock.h"
#include "platform/qt/SystemLocaleFormats.h"
#include "processing/StoreUpload.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona::cli {

std::string CliPrompts::oneLine(const std::string& text) {
    // Carriage returns and newlines become spaces so each log entry stays on one line; texts such
    // as the fill offer use \r as a line break.
    std::string s = text;
    for (auto& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

void CliPrompts::showMessage(const std::string& text) {
    err_ << "message: " << oneLine(text) << "\n" << std::flush;
}

bool CliPrompts::confirm(const std::string& text) {
    bool answer = false;
    // Answers are used in the order given; once they run out, every confirm answers No.
    if (!confirmAnswers.empty()) {
        answer = confirmAnswers.front();
        confirmAnswers.pop_front();
    }
    err_ << "confirm: " << oneLine(text) << " -> " << (answer ? "Yes" : "No") << "\n" << std::flush;
    return answer;
}

std::optional<std::string> CliPrompts::inputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& /*initial*/) {
    std::optional<std::string> answer;
    // With no answer left the box counts as cancelled (nullopt); the initial text is ignored.
    if (!inputAnswers.empty()) {
        answer = inputAnswers.front();
        inputAnswers.pop_front();
    }
    err_ << "input: " << oneLine(caption) << ": " << oneLine(prompt) << " -> "
         << (answer ? *answer : std::string("(cancelled)")) << "\n"
         << std::flush;
    return answer;
}

void CliShell::open(const fs::path& document) {
    err_ << "open: " << document.string() << "\n" << std::flush;
    // Every open is logged, but a document is only opened with --open and only when a desktop was
    // given.
    if (reallyOpen_ && desktop_)
        desktop_->open(document);
}

bool CliShell::moveToTrash(const fs::path& tree) {
    err_ << "trash: " << tree.string() << "\n" << std::flush;
    // Unlike open, a trash request is always passed on when a desktop exists; without one it
    // reports failure.
    return desktop_ ? desktop_->moveToTrash(tree) : false;
}

CliSessionOptions takeSessionOptions(std::vector<std::string>& args) {
    CliSessionOptions options;
    options.open = takeFlag(args, "--open");
    return options;
}

namespace {

// The trace stamp of the program's start: days since 30 December 1899 times 3600, rounded.
std::int64_t traceStampOf(const DateTime& now) {
    // Whole days between the two dates plus the time as a fraction of a day; at 06:00 one day
    // after the epoch, days = 1.25 and the stamp is 4500.
    const double days =
        static_cast<double>(daysFromCivil(now.year, now.month, now.day) -
                            daysFromCivil(1899, 12, 30)) +
        (now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0) / 86400.0;
    return static_cast<std::int64_t>(std::nearbyint(days * 3600.0));
}

} // namespace

struct CliSession::Impl {
    // Members are built in declaration order, so clock, locale and desktop exist before the
    // prompts, shell, trace and pdf that take them, and workspace comes after everything it refers
    // to; reordering the fields would hand out unbuilt objects.
    Impl(const fs::path& dir, const CliSessionOptions& options, std::ostream& err)
        : prompts(err), shell(err, options.open, &desktop), trace(clock, traceStampOf(clock.now())),
          pdf([] { return std::make_unique<HaruPdfWriter>(); }, clock, locale), batonNames(dir),
          workspace(WorkspaceServices{clock, locale, prompts, shell, trace, pdf}, dir, captions,
                    batonNames, table) {
        prompts.inputAnswers.assign(options.inputAnswers.begin(), options.inputAnswers.end());
        prompts.confirmAnswers.assign(options.confirmAnswers.begin(), options.confirmAnswers.end());
    }

    SystemClock clock;
    SystemLocaleFormats locale;
    DesktopShell desktop;
    CliPrompts prompts;
    CliShell shell;
    Trace trace;
    PdfPrint pdf;
    CaptionStore captions;
    BatonNames batonNames;
    CheckpointTable table;
    Workspace workspace;
};

CliSession::CliSession(const fs::path& workDir, const CliSessionOptions& options,
                       std::ostream& err) {
    if (!fs::is_directory(workDir))
        throw std::runtime_error("not a directory: " + workDir.string());
    // An absolute, normalized path, so every later file name is resolved against the same folder.
    const fs::path dir = fs::absolute(workDir).lexically_normal();
    impl_ = std::make_unique<Impl>(dir, options, err);
    Workspace& ws = impl_->workspace;

    ws.trace.setWorkDir(dir);
    // Settings come first because they name the language file checked next.
    LoadSettings(dir, ws.settings, ws.trace);
    // The message table gets its defaults before the language file loads over them.
    ws.messages.SetDefaultMessages(ws.trace);
    const fs::path language = textfile::resolveName(dir, ws.settings.languageFile);
    if (!textfile::fileExists(language)) {
        ws.prompts.showMessage("Fatal Error: Missing Language File\rPlease re-install the "
                               "application");
        // The message is shown through the prompts, so it appears in the log before start-up
        // stops.
        throw StartupFailed();
    }
    LoadLanguageFile(language, ws.messages, ws.captions, ws.prompts, ws.trace);
    ws.pdf.SetPdfTexts(ws.messages);

    ws.sites = ListSites(dir);
    // As the program does, a working directory needs a first site; here the name can only come
    // from a preset answer.
    while (ws.sites.empty()) {
        // Each round uses the next preset input answer; when none is left, the session fails.
        // Creation that adds no site asks again.
        const auto name = AskSiteName(ws.prompts, ws.messages);
        if (!name)
            throw std::runtime_error("the working directory has no site");
        CreateSite(dir, *name, ws.sites, ws.prompts, ws.messages);
    }
    ws.batonNames.LoadBatonNames();
    RebuildCheckpointTable(dir, ws.sites, ws.checkpoints, true);
    // Before anything reads or replaces Raw.txt or a day file: finish what a crash, a full disk
    // or a killed process left half done.
    RecoverInterruptedWork(ws, options.runsUploadCycle);
}

CliSession::~CliSession() {
    if (!impl_)
        return;
    // The scratch files of the run; the reports stay.
    std::error_code ec;
    // Paths are collected first and removed afterwards, so the folder is not changed during
    // iteration; every error is ignored.
    std::vector<fs::path> scratch;
    for (fs::directory_iterator it(impl_->workspace.workDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only names ending in .$$$ are taken, and of those only regular files are removed.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".$$$") == 0)
            scratch.push_back(it->path());
    }
    for (const auto& file : scratch)
        if (fs::is_regular_file(file, ec))
            fs::remove(file, ec);
}

Workspace& CliSession::workspace() {
    return impl_->workspace;
}

CliPrompts& CliSession::prompts() {
    return impl_->prompts;
}

} // namespace veltrona::cli
