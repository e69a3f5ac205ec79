#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrona {
class CycleShared;
class Workspace;
} // namespace veltrona

namespace veltrona::gui {

// "Enter in Id Number to set": the four-character Id the cycle writes into the next baton.
class TfrmIdNum : public QDialog {
    Q_OBJECT
public:
    // The key that sets the Id and numbers every further baton on from it: not a letter or digit,
    // so the field never takes it as part of the number.
    static constexpr char AutoIncrementKey = '+';

    TfrmIdNum(Workspace& workspace, CycleShared& shared, QWidget* parent = nullptr);

public slots:
    // The cycle's automatic increment advanced the number.
    void SetIdDialogNumber(const std::string& text);

signals:
    // The main window's Id label text (message 10 + " " + Id).
    void idLabelChanged(const QString& text);

public:
    void btnOkClick();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // OK, Enter and the increment key act only on a complete field.
    bool setPending(bool log, bool autoIncrement);

    Workspace& ws_;
    CycleShared& shared_;
    QLabel* Label1;
    QLineEdit* MaskEdit1;
    QPushButton* btnOk;
    QPushButton* Button1;
};

} // namespace veltrona::gui
