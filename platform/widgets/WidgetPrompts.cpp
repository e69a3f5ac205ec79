/*
 * Implements the core's prompts with Qt widgets. Message, confirmation and input boxes go to the
 * dialog script when one is set, and otherwise to modal Qt dialogs over the parent window, with
 * their texts converted by messageText. The busy cursor state is kept in busy_ so the override
 * cursor is pushed and popped in pairs. Progress, LED and status calls are forwarded to the
 * progress display, or dropped when none is set.
 */
#include "platform/widgets/WidgetPrompts.h"

#include "platform/widgets/WinText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace veltrona::widgets {

// CRLF is replaced first so a CR LF pair becomes one LF rather than two, and a lone CR then
// becomes LF: "a\r\nb\rc" gives "a\nb\nc".
QString messageText(const std::string& bytes) {
    QString text = toQt(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// Pops an override cursor still pushed by setBusyCursor(true), so destroying the prompts while
// busy does not leave the wait cursor on.
WidgetPrompts::~WidgetPrompts() {
    if (busy_)
        QGuiApplication::restoreOverrideCursor();
}

void WidgetPrompts::showMessage(const std::string& text) {
    if (script_) {
        script_->showMessage(text);
        return;
    }
    QMessageBox::information(parent_, QCoreApplication::applicationName(), messageText(text));
}

bool WidgetPrompts::confirm(const std::string& text) {
    if (script_)
        return script_->confirm(text);
    return QMessageBox::question(parent_, QCoreApplication::applicationName(), messageText(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> WidgetPrompts::inputBox(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& initial) {
    if (script_)
        return script_->inputBox(caption, prompt, initial);
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, toQt(caption), messageText(prompt),
                                                 QLineEdit::Normal, toQt(initial), &ok);
    // Cancel leaves ok false, and nullopt then tells a cancelled box apart from an empty answer.
    if (!ok)
        return std::nullopt;
    return fromQt(answer);
}

void WidgetPrompts::processEvents() {
    QCoreApplication::processEvents();
}

void WidgetPrompts::setBusyCursor(bool busy) {
    // Only a change pushes or pops; Qt stacks override cursors, so repeated true calls would
    // otherwise each need their own restore.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void WidgetPrompts::showProgress(bool visible) {
    if (display_)
        display_->showProgress(visible);
}

void WidgetPrompts::setProgress(int position, int maximum) {
    if (display_)
        display_->setProgress(position, maximum);
}

void WidgetPrompts::setLed(Led colour) {
    if (display_)
        display_->setLed(colour);
}

void WidgetPrompts::setStatusText(const std::string& text) {
    if (display_)
        display_->setStatusText(text);
}

} // namespace veltrona::widgets
