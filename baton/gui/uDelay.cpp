/*
 * Lets the user pick a port number from 0 to 250 and store it as the CommPort setting. The setting
 * is written to the workspace's settings in memory and to the settings file, with an action-log
 * line. Each programmatic show reloads the spin box from the current setting. OK writes, logs,
 * then closes the dialog as accepted even when writing or logging threw, after showing the error
 * text; Cancel closes it with nothing changed.
 */
#include "baton/gui/uDelay.h"

#include "app/ActionLog.h"
#include "app/Settings.h"
#include "app/gui/Captions.h"
#include "platform/Prompts.h"
#include "processing/Workspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace veltrona::gui {

TfrmDelay::TfrmDelay(Workspace& workspace, QWidget* parent) : QDialog(parent), ws_(workspace) {
    setWindowTitle("Port Setup");
    Label1 = new QLabel("Port number seclection,", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Needs program restart", this);
    Label2->setObjectName("Label2");
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The spin box yields only values in this range, and OK stores the value as decimal text, e.g.
    // 3 becomes "3".
    SpinEdit1->setRange(0, 250);
    Button1 = new QPushButton("Ok", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(SpinEdit1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    setCaptionClass(this, "TfrmDelay");
    applyCaptions(this, ws_.captions);
}

void TfrmDelay::showEvent(QShowEvent* event) {
    // The port the settings name now, not a number left from an earlier showing.
    if (!event->spontaneous())
        SpinEdit1->setValue(PortNumberOf(ws_.settings.commPort));
    QDialog::showEvent(event);
}

void TfrmDelay::Button1Click() {
    // Converted once, before the try, so the settings, the file and the log all get the same text.
    const std::string value = std::to_string(SpinEdit1->value());
    try {
        // Only the settings change: the running cycle keeps the port it has open.
        ws_.settings.commPort = value;
        // Under the settings lock: the cable search may be writing CommPort on its thread.
        UpdateSettingsFile(ws_.workDir, [&value](std::vector<std::string>& lines) {
            SetSetting(lines, "CommPort", value);
            return true;
        });
        AppendActionLog(ws_.workDir, ws_.clock, "unknown", "Set the Port Number to" + value);
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
    // Reached after a failure as well, once the message is shown. If the file update or the log
    // threw, the in-memory setting still holds the new value, since it was assigned first.
    accept();
}

void TfrmDelay::Button2Click() {
    reject();
}

} // namespace veltrona::gui
