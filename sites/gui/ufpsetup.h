#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabBar;

namespace veltrona {
class FailedPatrolStore;
class Workspace;
} // namespace veltrona

namespace veltrona::gui {

class SiteListModel;

// The fields a failed-patrol programme is prepared from, as the front end shows them.
struct FailedPatrolFields {
    std::string roundTime;
    std::string startTime;
    std::string finishTime;
    std::string restTime;
    std::string numBatons;
    bool multiple = false;
    std::string typeText; // "0"/"1" in the dialog, the type's item text in the editor
};

// Prepares the programme of `site` for the next baton, as both front ends do: message 43 for a
// round time that is not a multiple of 15 (false: the window stays open); otherwise the
// programme is built, the action log line written when it is pending, and a refusal (message
// 42, too many entries, a field that is not a number) shown. True when the window closes.
bool PrepareFailedPatrol(Workspace& workspace, FailedPatrolStore& store, const std::string& site,
                         FailedPatrolFields fields);

// "Setup the failed patrol".
class TfrmFPSetup : public QDialog {
    Q_OBJECT
public:
    TfrmFPSetup(Workspace& workspace, SiteListModel& sites, FailedPatrolStore& store,
                QWidget* parent = nullptr);

    void TabControl1Change();
    void ListBox1Click();
    void MaskEdit1Exit();
    void MaskEdit2Exit();
    void MaskEdit3Exit();
    void MaskEdit4Exit();
    void MaskEdit5Exit();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exitField(QObject* field);

    Workspace& ws_;
    SiteListModel& sites_;
    FailedPatrolStore& store_;
    QLabel* Label5;
    QTabBar* TabControl1;
    QLabel* Label3;
    QListView* ListBox1;
    QLabel* Label1;
    QLineEdit* MaskEdit1;
    QLabel* Label2;
    QLineEdit* MaskEdit2;
    QLineEdit* MaskEdit4;
    QLabel* Label4;
    QLineEdit* MaskEdit3;
    QLineEdit* MaskEdit5;
    QLabel* Label6;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace veltrona::gui
