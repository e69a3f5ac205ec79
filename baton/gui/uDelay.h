#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// "Port Setup": the serial port number for the next program start.
class TfrmDelay : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDelay(Workspace& workspace, QWidget* parent = nullptr);

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace& ws_;
    QLabel* Label1;
    QLabel* Label2;
    QSpinBox* SpinEdit1;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace veltrona::gui
