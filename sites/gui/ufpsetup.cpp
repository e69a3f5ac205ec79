/*
 * Builds the failed-patrol setup dialog and the routine, shared with the checkpoint editor, that
 * turns its fields into a programme for one site. The tab bar picks single or multiple baton mode
 * and swaps which fields are visible in the same grid cells. Each field is corrected when focus
 * leaves it, through the event filter and exitField. OK gathers the fields into FailedPatrolFields
 * and passes them to PrepareFailedPatrol, which checks the round time, reduces the fields to two
 * numbers, builds the programme and then logs or reports the outcome; the dialog accepts only when
 * that returns true.
 */
#include "sites/gui/ufpsetup.h"

#include "app/ActionLog.h"
#include "app/gui/Captions.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "sites/FailedPatrolProgramme.h"
#include "sites/SiteSettingsCheck.h"
#include "sites/gui/EditMask.h"
#include "sites/gui/SiteListModel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace veltrona::gui {

namespace {

// Pads with leading zeros to at least three characters, as the three-digit fields show numbers: 30
// gives "030", 7 gives "007", and 1000 stays "1000".
std::string threeDigits(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 3)
        s.insert(s.begin(), '0');
    return s;
}

// SettingNumber signals an unreadable text with a negative result; that becomes an exception
// naming the field, which PrepareFailedPatrol catches and shows.
int numberOrThrow(const std::string& text, const char* what) {
    const int n = SettingNumber(text);
    if (n < 0)
        throw std::invalid_argument(std::string("'") + text + "' is not a valid " + what);
    return n;
}

} // namespace

bool PrepareFailedPatrol(Workspace& ws, FailedPatrolStore& store, const std::string& site,
                         FailedPatrolFields f) {
    // A round time shorter than two characters is read as 15 minutes; Button1Click puts "015" back
    // into the field to match.
    if (f.roundTime.size() < 2)
        f.roundTime = "015";
    const int round = SettingNumber(f.roundTime);
    // Zero passes this test, since 0 % 15 is 0; a negative (unreadable) value, or one such as 20,
    // is refused and the window stays open.
    if (round < 0 || round % 15 != 0) {
        ws.prompts.showMessage(ws.messages.Message(43));
        return false;
    }
    try {
        int p2 = 0;
        int p3 = 0;
        if (!f.multiple) {
            // Single mode passes only the hour digits: "07h00" gives 7, and the minutes are not
            // read.
            p2 = numberOrThrow(f.startTime.substr(0, 2), "start hour");
            p3 = numberOrThrow(f.finishTime.substr(0, 2), "finish hour");
        } else {
            // Multiple mode passes the rest time in five-minute steps, at least one: "010" gives
            // 2, and "003" gives 0, which is raised to 1.
            p2 = numberOrThrow(f.restTime, "rest time") / 5;
            if (p2 == 0)
                p2 = 1;
            p3 = numberOrThrow(f.numBatons, "number of batons");
        }
        const FailedPatrolResult result = BuildFailedPatrolProgramme(
            ws.workDir, site, f.multiple ? FailedPatrolType::Multiple : FailedPatrolType::Single,
            round, p2, p3, ws.clock.now(), ws.messages.Message(42), store);
        // The pending flag is refreshed from the store whatever the outcome, so a refused build
        // still updates it.
        ws.failedPatrolPending = store.Pending();
        // Only a prepared programme is logged, with the round time actually used ("015" when the
        // field was too short). Any other status shows the result's message but still returns
        // true, which closes the window.
        if (result.status == FailedPatrolResult::Status::Prepared) {
            AppendActionLog(ws.workDir, ws.clock, site,
                            "Programmed a failed patrol with the following settings FPType:" +
                                f.typeText + " RT:" + f.roundTime + " ST:" + f.startTime +
                                " FT:" + f.finishTime + " TT:" + f.restTime + " B:" + f.numBatons);
        } else {
            ws.prompts.showMessage(result.message);
        }
    } catch (const std::exception& e) {
        ws.prompts.showMessage(e.what());
        return false;
    }
    return true;
}

TfrmFPSetup::TfrmFPSetup(Workspace& workspace, SiteListModel& sites, FailedPatrolStore& store,
                         QWidget* parent)
    : QDialog(parent), ws_(workspace), sites_(sites), store_(store) {
    setWindowTitle("Setup the failed patrol");
    Label5 = new QLabel("This is used to setup the failed patrol system. For more information on "
                        "programming the failed patrol consult the help file",
                        this);
    Label5->setObjectName("Label5");
    Label5->setWordWrap(true);
    // A tab bar rather than pages: both modes share the one set of widgets below, and
    // TabControl1Change swaps what those widgets show.
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName("TabControl1");
    TabControl1->addTab("Single Baton FP (ZRB51)");
    TabControl1->addTab("Multiple Baton FP (Kmo51)");
    TabControl1->setExpanding(false);
    Label3 = new QLabel("Site Name", this);
    Label3->setObjectName("Label3");
    ListBox1 = new QListView(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(&sites_);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label1 = new QLabel("Patrol Round Time in minutes", this);
    Label1->setObjectName("Label1");
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    setEditMask(MaskEdit1, "999;1;_");
    MaskEdit1->setText("015");
    Label2 = new QLabel("Patrol Start Time", this);
    Label2->setObjectName("Label2");
    MaskEdit2 = new QLineEdit(this);
    MaskEdit2->setObjectName("MaskEdit2");
    setEditMask(MaskEdit2, "00h\\0\\0;1;_");
    MaskEdit2->setText("01h00");
    MaskEdit4 = new QLineEdit(this);
    MaskEdit4->setObjectName("MaskEdit4");
    setEditMask(MaskEdit4, "999;1;_");
    MaskEdit4->setText("010");
    Label4 = new QLabel("Patrol Finish time", this);
    Label4->setObjectName("Label4");
    MaskEdit3 = new QLineEdit(this);
    MaskEdit3->setObjectName("MaskEdit3");
    setEditMask(MaskEdit3, "00h\\0\\0;1;_");
    MaskEdit3->setText("01h00");
    MaskEdit5 = new QLineEdit(this);
    MaskEdit5->setObjectName("MaskEdit5");
    setEditMask(MaskEdit5, "9;1;_");
    MaskEdit5->setText("1");
    MaskEdit4->hide();
    MaskEdit5->hide();
    Label6 =
        new QLabel("WARNING : pressing OK will erase all information in the Brin-Vale baton", this);
    Label6->setObjectName("Label6");
    Label6->setWordWrap(true);
    Label6->setStyleSheet("color: red; font-weight: bold");
    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    // OK stays disabled until a site is clicked in the list (ListBox1Click).
    Button1->setEnabled(false);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");

    // Every field is as wide as an "00h00" text plus a margin; the filter installed on each field
    // runs its correction on focus-out.
    const int fieldWidth = MaskEdit1->fontMetrics().horizontalAdvance("00h00") + 24;
    for (QLineEdit* e : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5}) {
        e->setFixedWidth(fieldWidth);
        e->installEventFilter(this);
    }
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(MaskEdit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(MaskEdit2, 1, 1);
    // MaskEdit4 and MaskEdit5 share cells with the start and finish times; only one field of each
    // pair is visible at a time.
    fields->addWidget(MaskEdit4, 1, 1);
    fields->addWidget(Label4, 2, 0);
    fields->addWidget(MaskEdit3, 2, 1);
    fields->addWidget(MaskEdit5, 2, 1);
    fields->setRowStretch(3, 1);
    auto* siteColumn = new QVBoxLayout;
    siteColumn->addWidget(Label3);
    siteColumn->addWidget(ListBox1);
    auto* page = new QHBoxLayout;
    page->addLayout(siteColumn, 1);
    page->addSpacing(12);
    page->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(TabControl1);
    layout->addLayout(page);
    layout->addWidget(Label6);
    layout->addLayout(buttons);
    ListBox1->setMinimumHeight(140);
    setMinimumWidth(520);

    // tabBarClicked reports -1 for a click outside any tab, which is ignored; the index is set
    // before TabControl1Change reads it.
    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            TabControl1->setCurrentIndex(index);
            TabControl1Change();
        }
    });
    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    setCaptionClass(this, "TfrmFPSetup");
    applyCaptions(this, ws_.captions);
}

void TfrmFPSetup::TabControl1Change() {
    // Index 1 is the multiple-baton tab: the two labels take messages 54 and 55 instead of 52 and
    // 53, and the rest-time and baton fields replace the start and finish times.
    const bool multiple = TabControl1->currentIndex() == 1;
    Label2->setText(widgets::toQt(ws_.messages.Message(multiple ? 54 : 52)));
    Label4->setText(widgets::toQt(ws_.messages.Message(multiple ? 55 : 53)));
    MaskEdit2->setVisible(!multiple);
    MaskEdit3->setVisible(!multiple);
    MaskEdit4->setVisible(multiple);
    MaskEdit5->setVisible(multiple);
}

void TfrmFPSetup::ListBox1Click() {
    Button1->setEnabled(ListBox1->currentIndex().isValid());
}

// Rounds the round time down to a multiple of 15, with 15 as the least: "040" gives "030", "010"
// gives "015", and an unreadable text counts as 0 and also gives "015".
void TfrmFPSetup::MaskEdit1Exit() {
    int r = SettingNumber(widgets::fromQt(MaskEdit1->text()));
    if (r < 0)
        r = 0;
    r -= r % 15;
    MaskEdit1->setText(QString::fromStdString(r < 15 ? "015" : threeDigits(r)));
}

namespace {

// Reads the digits before 'h' (the whole text when there is no 'h'); an hour of 0, above 24 or
// unreadable becomes "24h00", so "00h00" and "25h00" both turn into "24h00".
void correctHour(QLineEdit* edit) {
    std::string t = widgets::fromQt(edit->text());
    const int hour = SettingNumber(t.substr(0, t.find('h')));
    if (hour <= 0 || hour > 24)
        edit->setText("24h00");
}

} // namespace

void TfrmFPSetup::MaskEdit2Exit() {
    correctHour(MaskEdit2);
}

void TfrmFPSetup::MaskEdit3Exit() {
    correctHour(MaskEdit3);
}

void TfrmFPSetup::MaskEdit4Exit() {
    // Rounds the rest time down to a multiple of 5 only when it is not one already: "017" gives
    // "015", "003" gives "000", and "007" rounds to "005", which is raised to "010".
    int r = SettingNumber(widgets::fromQt(MaskEdit4->text()));
    if (r < 0)
        r = 10;
    if (r % 5 != 0) {
        std::string s = threeDigits(r / 5 * 5);
        MaskEdit4->setText(QString::fromStdString(s == "005" ? "010" : s));
    }
}

void TfrmFPSetup::MaskEdit5Exit() {
    // A baton count that is zero or unreadable becomes one.
    if (SettingNumber(widgets::fromQt(MaskEdit5->text())) <= 0)
        MaskEdit5->setText("1");
}

void TfrmFPSetup::exitField(QObject* field) {
    if (field == MaskEdit1)
        MaskEdit1Exit();
    else if (field == MaskEdit2)
        MaskEdit2Exit();
    else if (field == MaskEdit3)
        MaskEdit3Exit();
    else if (field == MaskEdit4)
        MaskEdit4Exit();
    else if (field == MaskEdit5)
        MaskEdit5Exit();
}

bool TfrmFPSetup::eventFilter(QObject* watched, QEvent* event) {
    // Focus moving to a pop-up or to another window does not count as leaving the field. The event
    // is passed on to the base filter, not consumed here.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            exitField(watched);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFPSetup::Button1Click() {
    // The field being edited is corrected as leaving it would.
    if (QWidget* focused = focusWidget())
        exitField(focused);
    // With no valid current row the index is -1, and the click does nothing when siteAt gives no
    // name for it.
    const int row = ListBox1->currentIndex().isValid() ? ListBox1->currentIndex().row() : -1;
    const std::string site = sites_.siteAt(row);
    if (site.empty())
        return;
    FailedPatrolFields f;
    f.roundTime = widgets::fromQt(MaskEdit1->text());
    f.startTime = widgets::fromQt(MaskEdit2->text());
    f.finishTime = widgets::fromQt(MaskEdit3->text());
    f.restTime = widgets::fromQt(MaskEdit4->text());
    f.numBatons = widgets::fromQt(MaskEdit5->text());
    f.multiple = TabControl1->currentIndex() == 1;
    f.typeText = f.multiple ? "1" : "0";
    if (f.roundTime.size() < 2)
        MaskEdit1->setText("015");
    // The dialog closes only when PrepareFailedPatrol returns true; a bad round time or a field
    // that is not a number keeps it open.
    if (PrepareFailedPatrol(ws_, store_, site, f))
        accept();
}

void TfrmFPSetup::Button2Click() {
    reject();
}

} // namespace veltrona::gui
