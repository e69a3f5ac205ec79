#pragma once

#include "platform/Prompts.h"
#include "platform/Shell.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// Runs `f` on `context`'s thread and waits for it; directly when already there. Once the run is
// abandoned (its window goes away under it) nothing is run and the caller gets its default.
void callOn(QObject* context, const std::shared_ptr<std::atomic<bool>>& abandoned,
            const std::function<void()>& f);

// The prompts a worker thread sees: questions wait for the window thread's answer; progress, LED,
// cursor and status are posted, the gauge position coalesced to its latest value.
class WindowThreadPrompts : public Prompts {
public:
    WindowThreadPrompts(Prompts& target, QObject* context,
                        std::shared_ptr<std::atomic<bool>> abandoned);

    void showMessage(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    // The window thread runs its own event loop: nothing to do here.
    void processEvents() override {}
    void setBusyCursor(bool busy) override;
    void showProgress(bool visible) override;
    void setProgress(int position, int maximum) override;
    void setLed(Led colour) override;
    void setStatusText(const std::string& text) override;

private:
    void post(std::function<void()> f);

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
    WindowThreadShell(Shell& target, QObject* context,
                      std::shared_ptr<std::atomic<bool>> abandoned);
    void open(const std::filesystem::path& document) override;
    bool moveToTrash(const std::filesystem::path& tree) override;

private:
    Shell& target_;
    QObject* context_;
    std::shared_ptr<std::atomic<bool>> abandoned_;
};

// A worker's own copy of the workspace's values, with `prompts` and `shell` in place of the
// window's. The caption store, baton names and checkpoint table stay shared: the window thread
// leaves them alone while it waits for the worker. Questions about unknown checkpoints are asked
// on the window thread with the real workspace (through `context`); a site they create reaches
// the copy's site list.
std::unique_ptr<Workspace> CopyWorkspaceForWorker(Workspace& ws, Prompts& prompts, Shell& shell,
                                                  QObject* context,
                                                  std::shared_ptr<std::atomic<bool>> abandoned);

} // namespace veltrona::gui
