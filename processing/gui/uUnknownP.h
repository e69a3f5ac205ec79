#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

class SiteListModel;

// "Unknown checkpoints": where the clockings of checkpoints no site knows go while processing
// waits.
class TfrmUnknownP : public QDialog {
    Q_OBJECT
public:
    TfrmUnknownP(Workspace& workspace, SiteListModel& sites, QWidget* parent = nullptr);

    void RadioButton2Click();
    void Button1Click();

protected:
    // The list is filled once per showing: a message box closing re-activates the window and
    // must not reset the site the user chose.
    void showEvent(QShowEvent* event) override;

private:
    Workspace& ws_;
    SiteListModel& sites_;
    QLabel* Label1;
    QLabel* Label2;
    QRadioButton* RadioButton1;
    QComboBox* ComboBox1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
};

} // namespace veltrona::gui
