#pragma once

#include "reports/ExceptionReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportRequest.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

class WindowThreadPrompts;
class WindowThreadShell;

// How a report run ended: the builder's outcome, or the text of the error that stopped it.
struct ReportRunResult {
    ReportOutcome outcome = ReportOutcome::Refused;
    std::string error; // empty unless the run stopped on an error
};

// Runs a clocking list or an overview on a worker thread so the windows keep painting through a
// year-long range. The worker works on its own copy of the workspace's values whose prompts and
// shell hand every call to the window thread: message boxes and confirmations wait there for the
// user, progress and status updates are posted. An upload left unprocessed in Raw.txt is stored
// on the worker too; the unknown-checkpoints question runs on the window thread with the real
// workspace while the worker waits. The caller keeps the workspace and the dialog's inputs still
// until `onFinished` runs.
// An exception report runs the same way.
class ReportRun : public QObject {
    Q_OBJECT
public:
    explicit ReportRun(Workspace& ws, QObject* parent = nullptr);
    // Waits for a run still under way, answering its questions with their defaults.
    ~ReportRun() override;

    // Starts `request` on the worker; false when a run is already under way.
    bool start(const ReportRequest& request);
    // The exception report: a refused request ends the run as Refused, after its message.
    bool start(const ExceptionRequest& request);
    bool running() const { return thread_ != nullptr; }

    // Called on the window thread when the run has ended.
    std::function<void(const ReportRunResult&)> onFinished;
    // Replaces the clocking list's processing step (benchmarks, tests); empty: ProcessRawFile.
    std::function<void(Workspace& runWorkspace, const std::filesystem::path& rawFile)>
        processRawFile;

private:
    // The run's own workspace, made fresh for each run.
    Workspace& prepareRunWorkspace();
    void launch(std::function<ReportRunResult()> job);
    void finish(const ReportRunResult& result);

    Workspace& ws_;
    std::unique_ptr<WindowThreadPrompts> prompts_;
    std::unique_ptr<WindowThreadShell> shell_;
    std::unique_ptr<Workspace> runWs_;
    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> abandoned_;
};

} // namespace veltrona::gui
