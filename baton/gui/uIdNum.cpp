/*
 * Collects the Id to be written into the next baton and hands it over through the shared cycle
 * state. OK, Enter in the field and the increment key all go through setPending. setPending checks
 * the field, updates the Id label text in the workspace and by signal, and records the Id as both
 * the dialog text and the pending Id, together with whether automatic numbering is on. Only OK
 * writes an action-log line. Cancel empties the pending Id, and SetIdDialogNumber lets a new
 * number be pushed into the field from outside.
 */
#include "baton/gui/uIdNum.h"

#include "app/ActionLog.h"
#include "app/gui/Captions.h"
#include "baton/CycleShared.h"
#include "platform/Prompts.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "sites/gui/EditMask.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace veltrona::gui {

TfrmIdNum::TfrmIdNum(Workspace& workspace, CycleShared& shared, QWidget* parent)
    : QDialog(parent), ws_(workspace), shared_(shared) {
    setWindowTitle("Enter in Id Number to set");
    Label1 = new QLabel("The New Id Number must be four digits", this);
    Label1->setObjectName("Label1");
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    setEditMask(MaskEdit1, "A000;1;_");
    // Opens with the last Id set or advanced, as the shared state keeps it, so the next use starts
    // from that number.
    MaskEdit1->setText(widgets::toQt(shared_.IdDialogText()));
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    Button1 = new QPushButton("&Cancel", this);
    Button1->setObjectName("Button1");
    // Enter belongs to the field (no log line), never to a default button.
    for (QPushButton* b : {btnOk, Button1}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MaskEdit1);
    layout->addLayout(buttons);
    // Enter and the increment key are caught here before the field handles them; see eventFilter.
    MaskEdit1->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setCaptionClass(this, "TfrmIdNum");
    applyCaptions(this, ws_.captions);
}

void TfrmIdNum::SetIdDialogNumber(const std::string& text) {
    MaskEdit1->setText(widgets::toQt(text));
}

bool TfrmIdNum::setPending(bool log, bool autoIncrement) {
    // An incomplete field changes nothing and leaves the dialog open; every caller ignores the
    // false.
    if (!MaskEdit1->hasAcceptableInput())
        return false;
    const std::string id = widgets::fromQt(MaskEdit1->text());
    try {
        if (log)
            AppendActionLog(ws_.workDir, ws_.clock, "unknown", "Id of Baton changed to " + id);
    } catch (const std::exception& e) {
        // A failed log write is reported but does not stop the Id from being set.
        ws_.prompts.showMessage(e.what());
    }
    // E.g. Id "B042" gives the text of message 10, a space, then "B042".
    const std::string label = ws_.messages.Message(10) + " " + id;
    ws_.idLabelText = label;
    emit idLabelChanged(widgets::toQt(label));
    // Dialog text, pending Id and increment flag are set together before the dialog closes; the
    // pending Id is the one a waiting Id write takes.
    shared_.SetIdDialogText(id);
    shared_.SetPendingId(id);
    shared_.SetAutoIncrementId(autoIncrement);
    accept();
    return true;
}

void TfrmIdNum::btnOkClick() {
    setPending(true, false);
}

void TfrmIdNum::Button1Click() {
    // Cancel withdraws a waiting Id and stops automatic numbering.
    shared_.SetPendingId("");
    shared_.SetAutoIncrementId(false);
    reject();
}

bool TfrmIdNum::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MaskEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter sets the Id with no log line and is consumed, so the field never handles it.
            setPending(false, false);
            return true;
        }
        // Matched by the character the key produces rather than its key code, so any key that
        // types '+' counts; it is consumed so the field never takes it.
        if (key->text() == QString(QChar(AutoIncrementKey))) {
            setPending(false, true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace veltrona::gui
