#include "reports/gui/ReportRun.h"

#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "processing/DoRaw.h"
#include "processing/ProcessRawFile.h"
#include "processing/Workspace.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <mutex>

namespace veltrona::gui {

namespace {

// Runs `f` on `context`'s thread and waits for it; directly when already there. Once the run is
// abandoned (the dialog goes away under it) nothing is run and the caller gets its default.
void callOn(QObject* context, const std::shared_ptr<std::atomic<bool>>& abandoned,
            const std::function<void()>& f) {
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

void postTo(QObject* context, std::function<void()> f) {
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

} // namespace

// The prompts the worker sees: questions wait for the window thread's answer; progress, LED,
// cursor and status are posted, the gauge position coalesced to its latest value.
class WindowThreadPrompts : public Prompts {
public:
    WindowThreadPrompts(Prompts& target, QObject* context,
                        std::shared_ptr<std::atomic<bool>> abandoned)
        : target_(target), context_(context), abandoned_(std::move(abandoned)) {}

    void showMessage(const std::string& text) override {
        callOn(context_, abandoned_, [&] { target_.showMessage(text); });
    }
    bool confirm(const std::string& text) override {
        bool answer = false;
        callOn(context_, abandoned_, [&] { answer = target_.confirm(text); });
        return answer;
    }
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override {
        std::optional<std::string> answer;
        callOn(context_, abandoned_, [&] { answer = target_.inputBox(caption, prompt, initial); });
        return answer;
    }
    // The window thread runs its own event loop: nothing to do here.
    void processEvents() override {}
    void setBusyCursor(bool busy) override {
        post([this, busy] { target_.setBusyCursor(busy); });
    }
    void showProgress(bool visible) override {
        post([this, visible] { target_.showProgress(visible); });
    }
    void setProgress(int position, int maximum) override {
        {
            std::lock_guard lock(mutex_);
            position_ = position;
            maximum_ = maximum;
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
                progressPosted_ = false;
            }
            target_.setProgress(p, m);
        });
    }
    void setLed(Led colour) override {
        post([this, colour] { target_.setLed(colour); });
    }
    void setStatusText(const std::string& text) override {
        post([this, text] { target_.setStatusText(text); });
    }

private:
    void post(std::function<void()> f) {
        if (QThread::currentThread() == context_->thread())
            f();
        else
            postTo(context_, std::move(f));
    }

    Prompts& target_;
    QObject* context_;
    std::shared_ptr<std::atomic<bool>> abandoned_;
    std::mutex mutex_;
    int position_ = 0;
    int maximum_ = 0;
    bool progressPosted_ = false;
};

// Opens documents through the window thread's shell.
class WindowThreadShell : public Shell {
public:
    WindowThreadShell(Shell& target, QObject* context, std::shared_ptr<std::atomic<bool>> abandoned)
        : target_(target), context_(context), abandoned_(std::move(abandoned)) {}
    void open(const std::filesystem::path& document) override {
        callOn(context_, abandoned_, [&] { target_.open(document); });
    }
    bool moveToTrash(const std::filesystem::path& tree) override {
        bool moved = false;
        callOn(context_, abandoned_, [&] { moved = target_.moveToTrash(tree); });
        return moved;
    }

private:
    Shell& target_;
    QObject* context_;
    std::shared_ptr<std::atomic<bool>> abandoned_;
};

ReportRun::ReportRun(Workspace& ws, QObject* parent)
    : QObject(parent), ws_(ws), abandoned_(std::make_shared<std::atomic<bool>>(false)) {
    prompts_ = std::make_unique<WindowThreadPrompts>(ws.prompts, this, abandoned_);
    shell_ = std::make_unique<WindowThreadShell>(ws.shell, this, abandoned_);
}

ReportRun::~ReportRun() {
    if (!thread_)
        return;
    *abandoned_ = true;
    // The worker may be waiting on a question posted before it was abandoned: keep delivering.
    while (!thread_->wait(20))
        QCoreApplication::processEvents();
    delete thread_;
}

void ReportRun::onWindowThread(const std::function<void()>& f) {
    callOn(this, abandoned_, f);
}

Workspace& ReportRun::prepareRunWorkspace() {
    // The run's own copy of what the report reads; the shared tables stay shared, the window
    // thread does not touch them while the dialog waits for the run.
    runWs_ = std::make_unique<Workspace>(
        WorkspaceServices{ws_.clock, ws_.locale, *prompts_, *shell_, ws_.trace, ws_.pdf},
        ws_.workDir, ws_.captions, ws_.batonNames, ws_.checkpoints);
    Workspace& run = *runWs_;
    run.settings = ws_.settings;
    run.messages = ws_.messages;
    run.sites = ws_.sites;
    run.idLabelText = ws_.idLabelText;
    run.batonIdentity = ws_.batonIdentity;
    run.versionCode = ws_.versionCode;
    run.failedPatrolPending = ws_.failedPatrolPending;
    // Questions about unknown checkpoints are asked by the window with the real workspace; a
    // site it creates reaches the run's site list.
    if (ws_.askUnknownCheckpoints)
        run.askUnknownCheckpoints = [this](Workspace& w) {
            onWindowThread([this, &w] {
                ws_.askUnknownCheckpoints(ws_);
                w.sites = ws_.sites;
            });
        };
    return run;
}

bool ReportRun::start(const ReportRequest& request) {
    if (thread_)
        return false;
    Workspace& run = prepareRunWorkspace();
    ReportHooks hooks;
    hooks.processUnprocessedUpload = [this, &run] {
        onWindowThread([this, &run] {
            DoRaw(ws_);
            run.sites = ws_.sites;
        });
    };
    if (processRawFile)
        hooks.processRawFile = [this, &run](const std::filesystem::path& raw) {
            processRawFile(run, raw);
        };
    launch([this, request, hooks] {
        ReportBuilder builder(*runWs_, hooks);
        ReportRequest r = request;
        return ReportRunResult{builder.CreateOpen(r), {}};
    });
    return true;
}

bool ReportRun::start(const ExceptionRequest& request) {
    if (thread_)
        return false;
    prepareRunWorkspace();
    launch([this, request] {
        const ExceptionResult r = CreateExceptionReport(*runWs_, request);
        return ReportRunResult{r.outcome == ExceptionOutcome::Completed ? ReportOutcome::Completed
                                                                        : ReportOutcome::Refused,
                               {}};
    });
    return true;
}

void ReportRun::launch(std::function<ReportRunResult()> job) {
    thread_ = QThread::create([this, job = std::move(job)] {
        ReportRunResult result;
        try {
            result = job();
        } catch (const std::exception& e) {
            result.outcome = ReportOutcome::Refused;
            result.error = e.what();
        }
        postTo(this, [this, result] { finish(result); });
    });
    thread_->start();
}

void ReportRun::finish(const ReportRunResult& result) {
    if (thread_) {
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    runWs_.reset();
    if (onFinished)
        onFinished(result);
}

} // namespace veltrona::gui
