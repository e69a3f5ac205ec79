#pragma once

#include "baton/RawFileGuard.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportDefaults.h"
#include "reports/ReportRequest.h"

#include <QDialog>

#include <memory>
#include <string>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

class HelpCircle;
class ReportRun;
struct ReportRunResult;

// The Reports dialog: site, report type, range and options; Create/Open builds the clocking list,
// the overview or the exception report, or opens stored download reports.
//
// Wiring by the main window: create it at start-up, FillSites() when the site list is known,
// RestoreDefaults(), SetStartupComplete(true) when the start-up sequence has run, AddSite() for a
// site created later, exec() from the Reports button and the File menu. The upload cycle takes
// the same RawFileGuard before a download starts reading the baton.
class TfrmNew : public QDialog {
    Q_OBJECT
public:
    TfrmNew(Workspace& ws, RawFileGuard& rawFile, QWidget* parent = nullptr);
    ~TfrmNew() override;

    // Listbox1 := the master site list (a selection is kept); AddSite appends one site.
    void FillSites();
    void AddSite(const std::string& name);
    // The start-up's choice of site, report type and shift from DefaultSite, DefaultReport and
    // DayorNight.
    void RestoreDefaults();
    // The main window's "start-up has run" flag: the report-type handler does nothing before.
    void SetStartupComplete(bool done) { startupComplete_ = done; }

    // The site, report type and shift as the dialog shows them now.
    ReportDefaults Choices() const;
    // True while a clocking list, overview or exception report is being built.
    bool Running() const;
    // The last run's outcome (ReportOutcome::Refused before any run).
    ReportOutcome LastOutcome() const { return lastOutcome_; }

    // Handlers, as the controls run them.
    void FormShow();
    void ListBox1tClick();
    void Listbox1Change();
    void RadioButton1Click();
    void RadioButton5Click();
    void Button1Click();
    void Button2Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void MaskEdit1Change();
    void MaskEdit2Change();
    void CheckBox2Click();
    void CheckBox4Click();
    void ComboBox2Change();
    void ComboBox2Exit();
    void Shape1MouseUp();
    void Shape2MouseUp();
    void Shape3MouseUp();

    // Benchmarks and tests: replaces the clocking list's processing step of a run.
    ReportRun& Runner() { return *run_; }

signals:
    // A Create/Open run has ended (the dialog may have closed itself just before).
    void reportFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    void buildControls();
    void buildUnseenControls();
    void connectHandlers();
    void fillPatrolSeparatorList();
    void applyLayout();
    void showWorking(bool on);
    void openHelp(const char* document);
    ReportType checkedType() const;
    ReportRequest request();
    std::string selectedSiteOrFirst();
    void startExceptionReport(const ReportRequest& r);
    void finishRun(const ReportRunResult& result);
    void sliderToEdit(QSlider* slider, QLineEdit* edit);
    void editToSlider(QLineEdit* edit, QSlider* slider);
    std::string message(int n) const;

    Workspace& ws_;
    RawFileGuard& rawFile_;
    RawFileGuard::Hold rawHold_;
    std::unique_ptr<ReportRun> run_;
    bool startupComplete_ = false;
    ReportOutcome lastOutcome_ = ReportOutcome::Refused;
    bool syncingTime_ = false;

    QWidget* leftPane_ = nullptr;
    QWidget* rightPane_ = nullptr;
    QLabel* Label14 = nullptr;
    QComboBox* Listbox1 = nullptr;
    QLabel* Label8 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    HelpCircle* Shape1 = nullptr;
    HelpCircle* Shape2 = nullptr;
    HelpCircle* Shape3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QCalendarWidget* MonthCalendar2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label35 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* panelText_ = nullptr;
    // Outside the visible area: the site information the site refresh fills.
    QWidget* unseen_ = nullptr;
    QLabel* lblPatSep = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* roundTime_ = nullptr;
    QLabel* restTime_ = nullptr;
    QLabel* batons_ = nullptr;
    QLabel* points_ = nullptr;
    QLabel* dayTimes_[14] = {};
};

} // namespace veltrona::gui
