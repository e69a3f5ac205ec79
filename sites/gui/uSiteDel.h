#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

// "Delete a Site": a site that still has checkpoints is deleted only when its name is typed.
class TfrmSiteDel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSiteDel(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the dialog modally for `site`; true when the site was deleted (the program must then
    // close).
    bool confirmDeletion(const std::string& site);
    bool siteDeleted() const { return deleted_; }

    void Edit1KeyPress();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Workspace& ws_;
    std::string site_;
    bool deleted_ = false;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QLineEdit* Edit1;
    QPushButton* Button1;
};

} // namespace veltrona::gui
