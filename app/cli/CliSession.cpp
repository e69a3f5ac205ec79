#include "app/cli/CliSession.h"

#include "app/cli/CliCommand.h"

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/Trace.h"
#include "app/session/Startup.h"
#include "platform/qt/DesktopShell.h"
#include "platform/qt/HaruPdfWriter.h"
#include "platform/qt/SystemClock.h"
#include "platform/qt/SystemLocaleFormats.h"
#include "processing/StoreUpload.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"

#include <ostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltrona::cli {

std::string CliPrompts::oneLine(const std::string& text) {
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
    if (reallyOpen_ && desktop_)
        desktop_->open(document);
}

bool CliShell::moveToTrash(const fs::path& tree) {
    err_ << "trash: " << tree.string() << "\n" << std::flush;
    return desktop_ ? desktop_->moveToTrash(tree) : false;
}

CliSessionOptions takeSessionOptions(std::vector<std::string>& args) {
    CliSessionOptions options;
    options.open = takeFlag(args, "--open");
    return options;
}

struct CliSession::Impl {
    Impl(const fs::path& dir, const CliSessionOptions& options, std::ostream& err)
        : prompts(err), shell(err, options.open, &desktop), trace(clock, TraceStampOf(clock.now())),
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
    const fs::path dir = fs::absolute(workDir).lexically_normal();
    impl_ = std::make_unique<Impl>(dir, options, err);
    Workspace& ws = impl_->workspace;

    StartupHooks hooks;
    hooks.uploadCycleFollows = options.runsUploadCycle;
    switch (RunStartup(ws, hooks)) {
    case StartupOutcome::Ready:
        break;
    case StartupOutcome::NoSite:
        // As the program does, a working directory needs a first site; here the name can only
        // come from a preset answer.
        throw std::runtime_error("the working directory has no site");
    default:
        throw StartupFailed(); // its message has been shown
    }
}

CliSession::~CliSession() {
    if (!impl_)
        return;
    // The scratch files of the run; the reports stay.
    RemoveScratchFiles(impl_->workspace.workDir);
}

Workspace& CliSession::workspace() {
    return impl_->workspace;
}

CliPrompts& CliSession::prompts() {
    return impl_->prompts;
}

} // namespace veltrona::cli
