/*
 * Lets a worker thread use the window thread's prompts and shell. Questions and shell calls run on
 * the context object's thread through a blocking queued call, and their answers are written back
 * into the caller's locals. Display changes are posted without waiting. A shared abandoned flag
 * makes blocking calls return their defaults once the window is gone. Progress updates are
 * coalesced under a mutex, so at most one queued setProgress is pending at a time.
 */
#include "processing/gui/WindowThreadServices.h"

#include "processing/Workspace.h"

#include <QMetaObject>
#include <QThread>

namespace veltrona::gui {

void callOn(QObject* context, const std::shared_ptr<std::atomic<bool>>& abandoned,
            const std::function<void()>& f) {
    // A blocking queued call to the caller's own thread would deadlock, so f runs directly there.
    if (QThread::currentThread() == context->thread()) {
        f();
        return;
    }
    if (*abandoned)
        return;
    QMetaObject::invokeMethod(
        context,
        [&f, abandoned] {
            if (!*abandoned)
                f();
        },
        Qt::BlockingQueuedConnection);
}

WindowThreadPrompts::WindowThreadPrompts(Prompts& target, QObject* context,
                                         std::shared_ptr<std::atomic<bool>> abandoned)
    : target_(target), context_(context), abandoned_(std::move(abandoned)) {}

void WindowThreadPrompts::showMessage(const std::string& text) {
    callOn(context_, abandoned_, [&] { target_.showMessage(text); });
}

bool WindowThreadPrompts::confirm(const std::string& text) {
    // Stays false when the run is abandoned.
    bool answer = false;
    callOn(context_, abandoned_, [&] { answer = target_.confirm(text); });
    return answer;
}

std::optional<std::string> WindowThreadPrompts::inputBox(const std::string& caption,
                                                         const std::string& prompt,
                                                         const std::string& initial) {
    // Stays nullopt when the run is abandoned.
    std::optional<std::string> answer;
    callOn(context_, abandoned_, [&] { answer = target_.inputBox(caption, prompt, initial); });
    return answer;
}

void WindowThreadPrompts::setBusyCursor(bool busy) {
    post([this, busy] { target_.setBusyCursor(busy); });
}

void WindowThreadPrompts::showProgress(bool visible) {
    post([this, visible] { target_.showProgress(visible); });
}

void WindowThreadPrompts::setProgress(int position, int maximum) {
    {
        std::lock_guard lock(mutex_);
        position_ = position;
        maximum_ = maximum;
        // If a worker calls (1,4000), (2,4000) and (3,4000) before the window thread gets to it,
        // only the first call posts. The later two just update the fields, and the posted call
        // shows (3,4000).
        if (progressPosted_)
            return;
        progressPosted_ = true;
    }
    post([this] {
        int p = 0, m = 0;
        {
            std::lock_guard lock(mutex_);
            p = position_;
            m = maximum_;
            // The flag is cleared under the same lock as the read, so a later setProgress is
            // either picked up by this read or posts a fresh call.
            progressPosted_ = false;
        }
        target_.setProgress(p, m);
    });
}

void WindowThreadPrompts::setLed(Led colour) {
    post([this, colour] { target_.setLed(colour); });
}

void WindowThreadPrompts::setStatusText(const std::string& text) {
    post([this, text] { target_.setStatusText(text); });
}

void WindowThreadPrompts::post(std::function<void()> f) {
    // Posted calls on the window thread run at once, in order with the direct calls.
    if (QThread::currentThread() == context_->thread())
        f();
    else
        QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
}

WindowThreadShell::WindowThreadShell(Shell& target, QObject* context,
                                     std::shared_ptr<std::atomic<bool>> abandoned)
    : target_(target), context_(context), abandoned_(std::move(abandoned)) {}

void WindowThreadShell::open(const std::filesystem::path& document) {
    callOn(context_, abandoned_, [&] { target_.open(document); });
}

bool WindowThreadShell::moveToTrash(const std::filesystem::path& tree) {
    bool moved = false;
    callOn(context_, abandoned_, [&] { moved = target_.moveToTrash(tree); });
    return moved;
}

std::unique_ptr<Workspace> CopyWorkspaceForWorker(Workspace& ws, Prompts& prompts, Shell& shell,
                                                  QObject* context,
                                                  std::shared_ptr<std::atomic<bool>> abandoned) {
    auto run = std::make_unique<Workspace>(
        WorkspaceServices{ws.clock, ws.locale, prompts, shell, ws.trace, ws.pdf}, ws.workDir,
        ws.captions, ws.batonNames, ws.checkpoints);
    run->settings = ws.settings;
    run->messages = ws.messages;
    run->sites = ws.sites;
    run->idLabelText = ws.idLabelText;
    run->batonIdentity = ws.batonIdentity;
    run->versionCode = ws.versionCode;
    run->failedPatrolPending = ws.failedPatrolPending;
    if (ws.askUnknownCheckpoints)
        run->askUnknownCheckpoints = [&ws, context, abandoned](Workspace& w) {
            callOn(context, abandoned, [&ws, &w] {
                ws.askUnknownCheckpoints(ws);
                w.sites = ws.sites;
            });
        };
    return run;
}

} // namespace veltrona::gui
