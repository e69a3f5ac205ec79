/*
 * Runs a job on a worker thread against a copy of the workspace while the window thread spins a
 * local event loop, then copies chosen results back. The copy's prompts and shell report to a
 * local QObject context on the window thread and share one abandoned flag with it. For the whole
 * call, InputHold filters events application-wide: it swallows user input aimed at windows that
 * were visible when the call began, while paints, timers and input to windows opened later pass.
 */
#include "processing/gui/WorkerRun.h"

#include "processing/Workspace.h"
#include "processing/gui/WindowThreadServices.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace veltrona::gui {

namespace {

// Only these event types count as input; paint, resize and timer events never match, so held
// windows keep repainting.
bool isUserInput(const QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    case QEvent::Close:
        return e->spontaneous(); // the close box; a close from code goes through
    default:
        return false;
    }
}

// Holds back user input to the windows open when it was made.
class InputHold : public QObject {
public:
    // Windows opened after this point, such as a dialog the run asks, are not in the list, so
    // their input passes.
    InputHold() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                held_.emplace_back(w);
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isUserInput(event))
            return false;
        QObject* owner = watched;
        // A shortcut or action belongs to the widget above it.
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        // With no widget above it, an action's event is swallowed and any other object's event
        // passes.
        if (!owner)
            return qobject_cast<QAction*>(watched) != nullptr;
        const QWidget* window = static_cast<QWidget*>(owner)->window();
        return std::any_of(held_.begin(), held_.end(),
                           [window](const QPointer<QWidget>& w) { return w == window; });
    }

private:
    std::vector<QPointer<QWidget>> held_;
};

} // namespace

std::string RunOffWindowThread(Workspace& ws, const std::function<void(Workspace& run)>& job) {
    QObject context; // the window thread's side of the run's questions and updates
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    WindowThreadPrompts prompts(ws.prompts, &context, abandoned);
    WindowThreadShell shell(ws.shell, &context, abandoned);
    std::unique_ptr<Workspace> run =
        CopyWorkspaceForWorker(ws, prompts, shell, &context, abandoned);

    std::string error;
    InputHold hold;
    QEventLoop loop;
    QThread* thread = QThread::create([&] {
        try {
            job(*run);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unexpected error";
        }
    });
    // The connection is queued, so quit runs in this thread's loop; a job that ends before exec()
    // still ends the loop once it starts.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // The finished signal can arrive before the thread has fully ended; waiting first keeps the
    // delete from hitting a running thread.
    thread->wait();
    delete thread;
    // The run's last progress and status updates reach the window before it goes on.
    QCoreApplication::sendPostedEvents(&context);

    // Only these fields come back; anything else the job changed in the copy is dropped with it.
    ws.sites = run->sites;
    ws.idLabelText = run->idLabelText;
    ws.batonIdentity = run->batonIdentity;
    ws.versionCode = run->versionCode;
    ws.failedPatrolPending = run->failedPatrolPending;
    return error;
}

} // namespace veltrona::gui
