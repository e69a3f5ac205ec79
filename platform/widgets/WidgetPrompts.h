#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace veltrona::widgets {

// Where the core's progress shows: the main window's Panel1, gauge, LED and status line.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void showProgress(bool visible) = 0;
    virtual void setProgress(int position, int maximum) = 0;
    virtual void setLed(IndicatorColour colour) = 0;
    virtual void setStatusText(const std::string& text) = 0;
};

// The core's prompts as widgets: message and confirmation boxes, the input box, the busy cursor,
// event processing during long work and progress on a ProgressDisplay. Texts are Windows-1252
// bytes. A test hands in scripted dialogs (setDialogScript) and the boxes are not shown.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    ~WidgetPrompts() override;

    void setParentWindow(QWidget* parent) { parent_ = parent; }
    void setProgressDisplay(ProgressDisplay* display) { display_ = display; }
    // Message, confirmation and input boxes go to `script` instead (nullptr: real boxes).
    void setDialogScript(Prompts* script) { script_ = script; }

    void showMessage(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    void processEvents() override;
    void setBusyCursor(bool busy) override;
    void showProgress(bool visible) override;
    void setProgress(int position, int maximum) override;
    void setLed(Led colour) override;
    void setStatusText(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
    ProgressDisplay* display_ = nullptr;
    Prompts* script_ = nullptr;
    bool busy_ = false;
};

// The message texts separate lines with CR; widgets want LF.
QString messageText(const std::string& bytes);

} // namespace veltrona::widgets
