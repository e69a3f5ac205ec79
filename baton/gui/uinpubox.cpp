/*
 * Reads in the six-character number of an Id button typed by the user; the caller fetches it with
 * result() once the dialog closes. OK and Enter in the field both store the text after correctedId
 * has normalised it, then accept. Cancel and abandon leave the result empty and reject; abandon
 * also clears the field and rejects only a visible dialog. Each programmatic show starts from an
 * empty, focused field.
 */
#include "baton/gui/uinpubox.h"

#include "app/gui/Captions.h"
#include "platform/widgets/WinText.h"
#include "sites/gui/EditMask.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace veltrona::gui {

TfrmInputBox::TfrmInputBox(const CaptionStore& captions, QWidget* parent) : QDialog(parent) {
    setWindowTitle("frmInputBox");
    Label1 = new QLabel("ReadIn Id Button", this);
    Label1->setObjectName("Label1");
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    setEditMask(MaskEdit1, ">AAAAAA;1;?");
    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    // Neither button takes Enter; the event filter on the field turns Enter into OK instead.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MaskEdit1);
    layout->addLayout(buttons);
    MaskEdit1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    setCaptionClass(this, "TfrmInputBox");
    applyCaptions(this, captions);
}

std::string TfrmInputBox::correctedId(const std::string& typed) {
    std::string id = typed;
    for (char& c : id) {
        // Example: "lOa2bz" becomes "10A2Bz": l to 1, O to 0, a and b raised to upper case, while
        // z lies outside a-f and stays.
        if (c == 'i' || c == 'I' || c == 'l' || c == 'L')
            c = '1';
        else if (c == 'o' || c == 'O')
            c = '0';
        else if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    // Shorter text is kept whole, e.g. "A1" stays "A1"; longer text loses everything after the
    // sixth character.
    return id.substr(0, 6);
}

void TfrmInputBox::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        MaskEdit1->clear();
        Label1->setMinimumWidth(100);
        MaskEdit1->setFocus();
    }
    QDialog::showEvent(event);
}

void TfrmInputBox::Button1Click() {
    // After OK the result holds no i, I, l, L, o or O, and no lower-case a-f, since the whole kept
    // text has been corrected.
    result_ = correctedId(widgets::fromQt(MaskEdit1->text()));
    accept();
}

void TfrmInputBox::Button2Click() {
    result_.clear();
    reject();
}

void TfrmInputBox::abandon() {
    MaskEdit1->clear();
    result_.clear();
    // A dialog that is already closed is not rejected again, so its result code stays as it was.
    if (isVisible())
        reject();
}

bool TfrmInputBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MaskEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter takes the same path as OK and is consumed.
            Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace veltrona::gui
