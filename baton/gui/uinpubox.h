#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrona {
class CaptionStore;
}

namespace veltrona::gui {

// The read-in box: the six-character number of a new Id button, typed or read at the station.
class TfrmInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputBox(const CaptionStore& captions, QWidget* parent = nullptr);

    // The read-in result: empty after Cancel, or when the station read the button itself.
    const std::string& result() const { return result_; }
    void clearResult() { result_.clear(); }

    void Button1Click();
    void Button2Click();

    // The typed text as a button number: i, I, l, L read as 1, o, O as 0, a-f in upper case; the
    // first six characters.
    static std::string correctedId(const std::string& typed);

public slots:
    // A button read at the station: the box closes with no result of its own.
    void abandon();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;
    QLineEdit* MaskEdit1;
    QPushButton* Button1;
    QPushButton* Button2;
    std::string result_;
};

} // namespace veltrona::gui
