/*
 * Builds the confirmation dialog for deleting a site and runs the deletion from it.
 * confirmDeletion stores the site, runs the dialog modally and returns whether DeleteSite
 * succeeded. showEvent empties the box each time, and the event filter turns Enter in the box into
 * the single attempt, after which the dialog always closes.
 */
#include "sites/gui/uSiteDel.h"

#include "app/gui/Captions.h"
#include "platform/Prompts.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "sites/SiteDeletion.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace veltrona::gui {

TfrmSiteDel::TfrmSiteDel(Workspace& workspace, QWidget* parent) : QDialog(parent), ws_(workspace) {
    setWindowTitle("Delete a Site");
    Label1 = new QLabel("!!! WARNING !!!", this);
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Label1->setFont(big);
    Label1->setStyleSheet("color: red");
    Label1->setAlignment(Qt::AlignCenter);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setPlainText(
        "You are atempting to remove a site \nwhich has valid data. If you are sure "
        "\nyou want to do this please type the \nname of the site you wish to "
        "delete in \nthe box below and press Enter.");
    const QFontMetrics fm(Memo1->font());
    // Five text lines plus a margin, and a width that fits the widest line of the warning.
    Memo1->setFixedHeight(fm.lineSpacing() * 5 + 16);
    Memo1->setMinimumWidth(fm.horizontalAdvance("name of the site you wish to delete in ") + 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Button1 = new QPushButton("&Cancel", this);
    Button1->setObjectName("Button1");
    // Otherwise the dialog could make Cancel its default button and press it on Enter.
    Button1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    Edit1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setCaptionClass(this, "TfrmSiteDel");
    applyCaptions(this, ws_.captions);
}

bool TfrmSiteDel::confirmDeletion(const std::string& site) {
    site_ = site;
    // Reset first, so a dialog shown again reports false unless this showing deletes the site.
    deleted_ = false;
    exec();
    return deleted_;
}

void TfrmSiteDel::showEvent(QShowEvent* event) {
    // Every showing starts empty: a name typed for another site must not confirm this one.
    if (!event->spontaneous()) {
        Edit1->clear();
        Edit1->setFocus();
    }
    QDialog::showEvent(event);
}

void TfrmSiteDel::Edit1KeyPress() {
    // A wrong name shows message 113, as a failed deletion does. An exception is shown by its
    // text, and deleted_ stays false.
    try {
        if (DeletionConfirmed(site_, widgets::fromQt(Edit1->text())))
            deleted_ =
                DeleteSite(ws_.workDir, site_, ws_.shell, ws_.prompts, ws_.messages, ws_.clock);
        else
            ws_.prompts.showMessage(ws_.messages.Message(113));
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
    // Either way the dialog closes, so one Enter is one attempt.
    if (deleted_)
        accept();
    else
        reject();
}

void TfrmSiteDel::Button1Click() {
    reject();
}

bool TfrmSiteDel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1KeyPress();
            // Consuming the key keeps it from reaching the line edit and the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace veltrona::gui
