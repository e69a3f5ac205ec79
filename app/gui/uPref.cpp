/*
 * The Preferences dialog builds its controls in code, fills them from the workspace's settings,
 * baton names and language files whenever it is shown, and on OK turns the controls into a change
 * set that is saved, reloaded, logged and, for a new language, applied to every window. Controls
 * are always filled with their signals blocked, so the handlers only run for what the user does. A
 * baton rename goes to the workspace's baton list as it is typed, apart from OK and Cancel. Cancel
 * refills the controls from the settings, and the optional reportDefaults, settingsReloaded and
 * languageLoaded callbacks let the dialog's builder join in.
 */
#include "app/gui/uPref.h"

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/Settings.h"
#include "app/gui/Captions.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace veltrona::gui {

using widgets::fromQt;
using widgets::toQt;

namespace {

// Sets the Qt object name and hands back the same widget, so creating and naming a control fit in
// one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Ticks or clears the box with its signals blocked, so a fill from the settings emits no toggled
// or stateChanged signal.
void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker blocker(box);
    box->setChecked(on);
}

// A baton-control option that is on cannot be switched off here.
void setBatonOption(QCheckBox* box, bool on) {
    // An option that is on is ticked and greyed out; one that is off stays enabled, so the user
    // can only switch it on.
    setChecked(box, on);
    box->setEnabled(!on);
}

} // namespace

// Builds the grouped option boxes on the left, the language and baton lists on the right and the
// report header and buttons below, then fills everything before the first show.
TfrmPref::TfrmPref(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("frmPref"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    GroupBox1 =
        named(new QGroupBox(QStringLiteral("Brinvale Uploader Control"), this), "GroupBox1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Update Brinvale Date/Time Automatically")),
                      "CheckBox1");
    CheckBox2 =
        named(new QCheckBox(QStringLiteral("Upload Data from Brinvale Baton")), "CheckBox2");
    CheckBox3 =
        named(new QCheckBox(QStringLiteral("Clear Brinvale Memory after upload")), "CheckBox3");
    auto* group1 = new QVBoxLayout(GroupBox1);
    group1->addWidget(CheckBox1);
    group1->addWidget(CheckBox2);
    group1->addWidget(CheckBox3);

    GroupBox2 = named(new QGroupBox(QStringLiteral("Reporting features"), this), "GroupBox2");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Generate Frequency Report")), "CheckBox4");
    CheckBox5 = named(new QCheckBox(QStringLiteral("Open Reports after processing")), "CheckBox5");
    ComboBox1 = named(new QComboBox, "ComboBox1");
    CheckBox6 = named(new QCheckBox(QStringLiteral("Discard Unknown checkpoints")), "CheckBox6");
    CheckBox7 = named(new QCheckBox(QStringLiteral("Remove Duplicate Checkpoints")), "CheckBox7");
    CheckBox8 = named(new QCheckBox(QStringLiteral("Create Secure Reports")), "CheckBox8");
    auto* group2 = new QVBoxLayout(GroupBox2);
    group2->addWidget(CheckBox4);
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(CheckBox5, 1);
    openRow->addWidget(ComboBox1);
    group2->addLayout(openRow);
    group2->addWidget(CheckBox6);
    group2->addWidget(CheckBox7);
    group2->addWidget(CheckBox8);

    Label2 = named(new QLabel(QStringLiteral("Change Language"), this), "Label2");
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setMinimumHeight(60);

    ListView = named(new QTreeWidget(this), "ListView");
    ListView->setColumnCount(2);
    ListView->setHeaderLabels({QStringLiteral("Serial"), QStringLiteral("Name")});
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->header()->resizeSection(0, 70);
    ListView->header()->setStretchLastSection(true);
    Label3 = named(new QLabel(this), "Label3");
    Label3->setMinimumWidth(40);
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setEnabled(false);

    Label1 = named(new QLabel(QStringLiteral("Report Header / Company Name"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");

    Button1 = named(new QPushButton(QStringLiteral("&Ok"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("&Cancel"), this), "Button2");
    // Enter in the dialog presses OK.
    Button1->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(Label2);
    right->addWidget(ListBox1, 1);
    right->addWidget(ListView, 2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label3);
    nameRow->addWidget(Edit2, 1);
    right->addLayout(nameRow);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addWidget(Label1);
    root->addWidget(Edit1);
    root->addLayout(buttons);

    // Only the user's own actions save, log or rename: filling the controls from code never does.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TfrmPref::ListViewSelectItem);
    connect(Edit2, &QLineEdit::textEdited, this, &TfrmPref::Edit2Change);
    // clicked rather than toggled, so setChecked during a fill never raises the data-loss warning.
    connect(CheckBox6, &QCheckBox::clicked, this, &TfrmPref::CheckBox6Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmPref::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmPref::Button2Click);

    setCaptionClass(this, "TfrmPref");
    applyCaptions(this, ws_.captions);
    // Fills the controls once here, and showEvent fills them again on every show, so a reused
    // dialog reflects the current settings.
    FormShow();
}

void TfrmPref::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmPref::FormShow() {
    const Settings& s = ws_.settings;
    setBatonOption(CheckBox1, s.updateDateTimeAutomatically);
    setBatonOption(CheckBox2, s.uploadVeltronaData);
    setBatonOption(CheckBox3, s.clearVeltronaMemory);
    setChecked(CheckBox4, s.generateFrequencyReport);
    setChecked(CheckBox5, s.openReportAfterProcessing);
    setChecked(CheckBox6, s.discardUnknownCheckpoints);
    setChecked(CheckBox7, s.removeDuplicatePoints);
    setChecked(CheckBox8, s.secureReports);
    {
        const QSignalBlocker blocker(Edit1);
        Edit1->setText(toQt(s.reportHeader));
    }
    {
        // A file type outside the list is kept as an extra entry, so OK cannot change it unasked.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems({QStringLiteral("txt"), QStringLiteral("csv")});
        const QString type = toQt(s.filetype);
        // The match is exact and case-sensitive: a stored type "CSV" finds no entry and becomes a
        // third item, "CSV", which is then selected.
        int index = ComboBox1->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            ComboBox1->addItem(type);
            index = ComboBox1->count() - 1;
        }
        ComboBox1->setCurrentIndex(index);
    }
    {
        const QSignalBlocker blocker(ListBox1);
        ListBox1->clear();
        // A row is only selected when a listed name equals the current language's name; with no
        // match no row is selected and OK reports no language.
        const std::string current = LanguageNameOf(s.languageFile);
        for (const auto& name : ListLanguageNames(ws_.workDir)) {
            ListBox1->addItem(toQt(name));
            if (name == current)
                ListBox1->setCurrentRow(ListBox1->count() - 1);
        }
    }
    fillBatonList();
}

void TfrmPref::fillBatonList() {
    const QSignalBlocker blocker(ListView);
    // Clearing the list drops any selection, so the serial label and name box are blanked and the
    // box is disabled until a row is picked again.
    ListView->clear();
    for (const auto& item : ws_.batonNames.list())
        new QTreeWidgetItem(ListView, {toQt(item.caption), toQt(item.name)});
    Label3->clear();
    {
        const QSignalBlocker editBlocker(Edit2);
        Edit2->clear();
    }
    Edit2->setEnabled(false);
}

void TfrmPref::ListViewSelectItem() {
    const auto selected = ListView->selectedItems();
    if (selected.isEmpty())
        return;
    // The serial column goes to Label3, which Edit2Change later uses as the caption to rename, and
    // the name column goes to Edit2.
    Label3->setText(selected.front()->text(0));
    const QSignalBlocker blocker(Edit2);
    Edit2->setText(selected.front()->text(1));
    Edit2->setEnabled(true);
}

void TfrmPref::Edit2Change(const QString& text) {
    const auto selected = ListView->selectedItems();
    // An empty or one-letter name is a name being typed, not one to store.
    if (selected.isEmpty() || text.size() < 2)
        return;
    // If RenameBaton throws, the message is shown and the rows on screen keep their old names.
    try {
        const std::string caption = fromQt(Label3->text());
        ws_.batonNames.RenameBaton(caption, fromQt(text));
        // Every entry sharing the four characters shown was renamed.
        for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
            auto* item = ListView->topLevelItem(i);
            // Rows are matched on the serial text in Label3, so every row showing that same serial
            // gets the new name.
            if (item->text(0) == Label3->text())
                item->setText(1, text);
        }
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmPref::CheckBox6Click(bool checked) {
    // Only ticking the box warns; unticking it is silent.
    if (checked)
        ws_.prompts.showMessage("Warning this could result in loss of Data");
}

// Reads every control into a PreferenceValues; the language is set only when the current row is
// also selected, otherwise it stays at its default so no language change follows.
PreferenceValues TfrmPref::controlValues() const {
    PreferenceValues v;
    v.updateDateTimeAutomatically = CheckBox1->isChecked();
    v.uploadVeltronaData = CheckBox2->isChecked();
    v.clearVeltronaMemory = CheckBox3->isChecked();
    v.generateFrequencyReport = CheckBox4->isChecked();
    v.openReportAfterProcessing = CheckBox5->isChecked();
    v.discardUnknownCheckpoints = CheckBox6->isChecked();
    v.removeDuplicatePoints = CheckBox7->isChecked();
    v.secureReports = CheckBox8->isChecked();
    v.reportHeader = fromQt(Edit1->text());
    v.filetype = fromQt(ComboBox1->currentText());
    if (const auto* item = ListBox1->currentItem(); item && item->isSelected())
        v.language = fromQt(item->text());
    return v;
}

void TfrmPref::Button1Click() {
    try {
        // With no reportDefaults callback the report defaults are passed as nullopt.
        const auto reports = reportDefaults ? reportDefaults() : std::nullopt;
        // The changes are worked out against the current settings, then saved, the reload callback
        // run, the changes logged and the language loaded, in that order; if a later step throws,
        // the earlier ones stay done.
        const auto changes = PreferenceChanges(ws_.settings, controlValues(), reports);
        SavePreferenceChanges(ws_.workDir, changes, ws_.settings, ws_.trace);
        if (settingsReloaded)
            settingsReloaded();
        LogPreferenceChanges(ws_.workDir, ws_.clock, changes);
        if (const auto language = LanguageChangeOf(changes))
            loadLanguage(*language);
        // accept is reached only when every step before it succeeded.
        accept();
    } catch (const std::exception& e) {
        // The dialog stays open with the user's choices.
        ws_.prompts.showMessage(e.what());
    }
}

// Loads a language table from the named file under the work directory; the workspace's messages,
// captions, prompts and trace are passed in for the load to use.
void TfrmPref::loadLanguage(const std::string& fileName) {
    auto table = LoadLanguageCopy(textfile::resolveName(ws_.workDir, fileName), ws_.messages,
                                  ws_.captions, ws_.prompts, ws_.trace);
    // With no table nothing is changed: the PDF texts, messages and window captions stay as they
    // were.
    if (!table)
        return;
    // The PDF texts are taken from the table before it is moved on below.
    ws_.pdf.SetPdfTexts(*table);
    // With a languageLoaded callback the table is handed to it; otherwise it replaces the
    // workspace's messages directly.
    if (languageLoaded)
        languageLoaded(std::move(*table));
    else
        ws_.messages = std::move(*table);
    // Re-captions every open window from the workspace's captions, not only this dialog.
    applyCaptionsToAllWindows(ws_.captions);
}

void TfrmPref::Button2Click() {
    reject();
}

void TfrmPref::reject() {
    // Cancel, Escape and the close box all end here: what was edited is dropped.
    FormShow();
    QDialog::reject();
}

} // namespace veltrona::gui
