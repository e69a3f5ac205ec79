#include "reports/gui/ReportRun.h"

#include "processing/DoRaw.h"
#include "processing/ProcessRawFile.h"
#include "processing/Workspace.h"
#include "processing/gui/WindowThreadServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace veltrona::gui {

namespace {

void postTo(QObject* context, std::function<void()> f) {
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

} // namespace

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

Workspace& ReportRun::prepareRunWorkspace() {
    // The run's own copy of what the report reads; the shared tables stay shared, the window
    // thread does not touch them while the dialog waits for the run.
    runWs_ = CopyWorkspaceForWorker(ws_, *prompts_, *shell_, this, abandoned_);
    return *runWs_;
}

bool ReportRun::start(const ReportRequest& request) {
    if (thread_)
        return false;
    Workspace& run = prepareRunWorkspace();
    ReportHooks hooks;
    // A site made while storing it is made through the window with the real workspace.
    hooks.processUnprocessedUpload = [&run] { DoRaw(run); };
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
