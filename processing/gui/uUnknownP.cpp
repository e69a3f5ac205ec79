/*
 * Asks where clockings of unknown checkpoints go: three radio buttons pick the choice, and a combo
 * box backed by the shared site list model picks an existing site. OK hands the choice and the
 * selected site's name to PlaceUnknownCheckpoints and closes the dialog only when that returns
 * true. An exception is shown through the workspace prompts and leaves the dialog open. Each
 * showing from code refreshes the model and selects its first row.
 */
#include "processing/gui/uUnknownP.h"

#include "app/gui/Captions.h"
#include "platform/Prompts.h"
#include "platform/widgets/WinText.h"
#include "processing/UnknownCheckpoints.h"
#include "processing/Workspace.h"
#include "sites/gui/SiteListModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace veltrona::gui {

TfrmUnknownP::TfrmUnknownP(Workspace& workspace, SiteListModel& sites, QWidget* parent)
    : QDialog(parent), ws_(workspace), sites_(sites) {
    setWindowTitle("Unknown checkpoints");
    // The flags are listed explicitly, so the title bar gets only the buttons named here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Label1 = new QLabel("Unknown checkpoints have been found", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("What must be done with them?", this);
    Label2->setObjectName("Label2");
    RadioButton1 = new QRadioButton("Place in existing site", this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setModel(&sites_);
    ComboBox1->setEditable(false);
    RadioButton2 = new QRadioButton("Place unknown checkpoints in new site", this);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3 = new QRadioButton("Ignore unknown checkpoints", this);
    RadioButton3->setObjectName("RadioButton3");
    Button1 = new QPushButton("&Ok ", this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(ComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(6);
    layout->addWidget(RadioButton1);
    layout->addLayout(indented);
    layout->addWidget(RadioButton2);
    layout->addWidget(RadioButton3);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setCaptionClass(this, "TfrmUnknownP");
    applyCaptions(this, ws_.captions);
}

void TfrmUnknownP::showEvent(QShowEvent* event) {
    // A spontaneous show, such as a restore from minimised, comes from the window system and skips
    // the refill.
    if (!event->spontaneous()) {
        sites_.sitesAppended();
        // Row 0 is selected when the model has sites, and none (-1) when it is empty.
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
        ComboBox1->setEnabled(RadioButton1->isChecked());
    }
    QDialog::showEvent(event);
}

void TfrmUnknownP::RadioButton2Click() {
    ComboBox1->setEnabled(RadioButton1->isChecked());
}

void TfrmUnknownP::Button1Click() {
    // Ignore is the fallback when neither of the first two buttons is checked.
    UnknownCheckpointsChoice choice = UnknownCheckpointsChoice::Ignore;
    if (RadioButton1->isChecked())
        choice = UnknownCheckpointsChoice::ExistingSite;
    else if (RadioButton2->isChecked())
        choice = UnknownCheckpointsChoice::NewSite;
    const int row = ComboBox1->currentIndex();
    // With no selected row, an empty site name is passed.
    const std::string selected = row >= 0 ? sites_.siteAt(row) : std::string();
    bool close = false;
    try {
        // An exception leaves close false, so after the message the dialog stays open for another
        // choice.
        close = PlaceUnknownCheckpoints(ws_, choice, selected);
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
    // A site created here shows in every site list at once.
    sites_.sitesAppended();
    if (close)
        accept();
}

} // namespace veltrona::gui
