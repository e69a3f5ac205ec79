#pragma once

#include "sites/CheckpointList.h"

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltrona {
class FailedPatrolStore;
class Workspace;
} // namespace veltrona

namespace veltrona::gui {

class EditorSiteList;
class SiteListModel;
class TfrmInputBox;
class TfrmSiteDel;

// "Setup the check points": a site's checkpoints in patrol order and its patrol settings. Every
// change is written to the site's checkpt.lst at once, and only to the site whose list is shown.
class Tfrmpoints : public QDialog {
    Q_OBJECT
public:
    Tfrmpoints(Workspace& workspace, SiteListModel& sites, FailedPatrolStore& failedPatrol,
               QWidget* parent = nullptr);
    ~Tfrmpoints() override;

    // Selects and loads the site with this site index (start-up's default site, the Reports
    // dialog's selection); nothing is saved.
    void selectSite(int siteIndex);
    // The site whose list the editor holds; empty when none.
    const std::string& loadedSite() const { return loadedSite_; }

    // Around a download processed while the editor is open (processing adds Ids to the lists):
    // the field being edited is saved first, the site is read again after.
    void commitPendingEdit();
    void reloadSite();

    TfrmInputBox& inputBox() { return *inputBox_; }
    TfrmSiteDel& siteDeletion() { return *siteDel_; }

public slots:
    // An Id button touched to the station (frame 24), delivered on the window thread.
    void IdButtonRead(const std::string& id);

signals:
    // A site was deleted: the program must close and restart.
    void closeRequested();

public:
    // Handlers, named for the controls and events that run them.
    void ListBox1Click();
    void ListViewClick();
    void ListViewSelectItem();
    void edtLocationChange();
    void edtLocationExit();
    void btnAddClick();
    void btnDeleateClick();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button6Click();
    void Button8Click();
    void Button9Click();
    void Button5Click();
    void Button2Click();
    void Delete1Click();
    void Button10Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename F> void guarded(F&& work);
    void buildWindow();
    void loadSite(int siteIndex);
    void save();
    void commitField(QObject* field);
    SiteSettings gatherSettings();
    void showSettings(const SiteSettings& settings);
    void showCurrentRow(int row);
    void appendRow(const Checkpoint& checkpoint);
    void moveRow(int delta);
    int selectedRow() const;
    Checkpoint rowCheckpoint(int row) const;
    std::string cutMessage() const;
    QLineEdit* timeField(int index) const { return times_[static_cast<std::size_t>(index)]; }

    Workspace& ws_;
    SiteListModel& sites_;
    FailedPatrolStore& failedPatrol_;
    EditorSiteList* editorSites_;
    TfrmInputBox* inputBox_;
    TfrmSiteDel* siteDel_;

    std::string loadedSite_;
    int loadedIndex_ = -1;
    bool cut_ = false;
    int currentRow_ = -1;
    bool filling_ = false;
    QObject* pendingField_ = nullptr;
    SiteSettings saved_;

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QLabel* Label1;
    QLabel* Label3;
    QListView* ListBox1;
    QMenu* PopupMenu1;
    QAction* Delete1;
    QAction* Add1;
    QLabel* Label2;
    QPushButton* Button2;
    QLabel* Label4;
    QTreeWidget* ListView;
    QMenu* PopupMenu2;
    QAction* Add2;
    QAction* Delete2;
    QAction* ViewList1;
    QAction* MoveUp1;
    QAction* MoveDown1;
    QLabel* lblIdNum;
    QLineEdit* edtLocation;
    QPushButton* btnAdd;
    QPushButton* btnDeleate;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button10;
    QLabel* Label6;
    QComboBox* ComboBox1;
    QLabel* Label5;
    QLabel* Label7;
    QLineEdit* MaskEdit1;
    QLabel* Label11;
    QLineEdit* MaskEdit4;
    QLabel* Label10;
    QLineEdit* MaskEdit5;
    QLabel* Label12;
    QComboBox* ComboBox2;
    QLabel* Label13;
    QLabel* Label14;
    std::array<QLabel*, 7> dayLabels_{};
    QLabel* Label8;
    QLabel* Label9;
    // Start and finish per day in file order: MaskEdit2, MaskEdit3, MaskEdit6 ... MaskEdit17.
    std::array<QLineEdit*, 14> times_{};
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button5;
    QPushButton* Button6;
};

} // namespace veltrona::gui
