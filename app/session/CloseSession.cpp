/*
 * Carries out the close in a fixed order: the cycle is stopped first, then Processed.txt and the
 * scratch files are deleted, and only after a completed start-up is an unprocessed Raw.txt offered
 * for processing under the raw-file guard. Each step runs through closeStep, so a step that throws
 * shows its error and the remaining steps still run.
 */
#include "app/session/CloseSession.h"

#include "app/Trace.h"
#include "app/session/Startup.h"
#include "baton/RawFileGuard.h"
#include "baton/RawUploadFile.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "processing/DoRaw.h"
#include "processing/Workspace.h"

#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// Runs one close step; an error is shown and the close goes on.
template <typename Step> void closeStep(Workspace& ws, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // Showing the message may itself throw; that is swallowed so that reporting an error can
        // never stop the close.
        try {
            ws.prompts.showMessage(e.what());
        } catch (...) {
        }
    }
}

} // namespace

bool RunClose(Workspace& ws, const CloseSteps& steps) {
    if (steps.stopCycle)
        closeStep(ws, steps.stopCycle);
    closeStep(ws, [&] {
        std::error_code ec;
        fs::remove(textfile::resolveName(ws.workDir, "Processed.txt"), ec);
        RemoveScratchFiles(ws.workDir);
    });
    bool processed = false;
    if (steps.startupCompleted) {
        closeStep(ws, [&] {
            const RawUploadFile raw = RawUploadFile::InWorkDir(ws.workDir);
            // A missing Raw.txt or one already marked processed has nothing to offer, so no
            // question is asked.
            if (!textfile::fileExists(raw.path()) || raw.isProcessed())
                return;
            RawFileGuard::Hold hold;
            if (steps.rawFile) {
                hold = steps.rawFile->tryAcquire(RawFileGuard::Holder::Download);
                if (!hold) {
                    // A report run is rewriting the file: the start-up recovery takes it up.
                    ws.trace.Main("Raw.txt is in use by a report: the download is kept");
                    return;
                }
            }
            if (!ws.prompts.confirm(ws.messages.Message(18) + "\r" + ws.messages.Message(19)))
                return;
            // Only reached on Yes; processed is set after DoRaw returns, so a DoRaw that throws
            // leaves the result false.
            DoRaw(ws);
            processed = true;
        });
        // The processing's own scratch files.
        closeStep(ws, [&] { RemoveScratchFiles(ws.workDir); });
    }
    return processed;
}

} // namespace veltrona
