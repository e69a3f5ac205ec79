#pragma once

#include "app/MessageTable.h"
#include "app/Preferences.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// The Preferences dialog: the switches of the upload cycle and of report production, the report
// header, the language and the baton names. OK writes the changed settings, logs each change once
// the file is saved and loads a newly chosen language; Cancel, Escape and the close box put the
// controls back to the settings, so abandoned edits are never saved later.
class TfrmPref : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPref(Workspace& ws, QWidget* parent = nullptr);

    // Loads the controls from the settings record (also run once by start-up).
    void FormShow();
    // Shows the selected baton's serial and name.
    void ListViewSelectItem();
    // The user edited the selected baton's name: renamed once it has two characters or more.
    void Edit2Change(const QString& text);
    // The user checked or unchecked "Discard Unknown checkpoints".
    void CheckBox6Click(bool checked);
    // OK; also run by the Reports dialog when it is left, to store its choices.
    void Button1Click();
    void Button2Click();

    void reject() override;

    // The Reports dialog's current choices, compared on OK; unset: not compared.
    std::function<std::optional<ReportDialogChoices>()> reportDefaults;
    // A language was loaded: the new message table, to be published to every reader (the upload
    // cycle included). Unset: the workspace's table is replaced.
    std::function<void(MessageTable)> languageLoaded;
    // The settings record was reloaded from the file after OK.
    std::function<void()> settingsReloaded;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PreferenceValues controlValues() const;
    void loadLanguage(const std::string& fileName);
    void fillBatonList();

    Workspace& ws_;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;
    QLabel* Label2;
    QListWidget* ListBox1;
    QTreeWidget* ListView;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace veltrona::gui
