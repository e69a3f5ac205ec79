/*
 * Gathers a report's site, type, date and time range and options, then either opens stored reports
 * at once or hands a clocking list, overview or exception report to a ReportRun worker. The
 * report-type buttons drive RadioButton1Click, which looks up the type's row in TypeLayouts to
 * show, hide and enable the calendars, time edits, sliders, stored-report list and advanced
 * settings; RadioButton5Click then sets the default times and keeps the start date from passing
 * the end. Each slider and its time edit mirror each other, and syncingTime_ stops the two from
 * feeding back. Create/Open takes the Raw.txt guard for worker runs and disables both panes behind
 * a working panel; finishRun releases the guard, enables the panes again and accepts the dialog on
 * a completed run. Choosing a site re-reads its checkpoint list to fill the point selector, the
 * patrol separator list and the hidden site information.
 */
#include "reports/gui/uNew.h"

#include "app/gui/Captions.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "reports/PatrolSeparator.h"
#include "reports/ReportDefaults.h"
#include "reports/StoredReports.h"
#include "reports/gui/HelpCircle.h"
#include "reports/gui/ReportRun.h"
#include "sites/CheckpointList.h"
#include "sites/SiteList.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace fs = std::filesystem;

namespace veltrona::gui {

namespace {

using widgets::fromQt;
using widgets::toQt;

// Row captions for the seven day rows of the hidden site information, indexed 0 to 6 by
// buildUnseenControls, Monday first.
const char* const SiteInfoLabels[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Only the date fields are copied; a DateTime's time of day plays no part, and fields that form no
// real date give an invalid QDate.
QDate toQDate(const DateTime& d) {
    return QDate(d.year, d.month, d.day);
}

// Only year, month and day are set; every other field of the DateTime keeps its default.
DateTime fromQDate(const QDate& d) {
    DateTime t;
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// The time edit's text with the positions the user left blank as spaces ("_2h00" -> " 2h00"), as
// the edit holds it, not Qt's text without its blanks.
std::string maskText(const QLineEdit* edit) {
    QString t = edit->displayText();
    // Qt shows each unfilled position as the mask's blank character '_'. Swapping it for a space
    // keeps every character at its place, so "1_h3_" becomes "1 h3 " and sliderToEdit still finds
    // the minutes at positions 3-4.
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return fromQt(t);
}

// The hour in characters 1-2 of a time edit's text, when they are a number.
std::optional<int> hourOf(const std::string& text) {
    // Spaces before the first digit are skipped, so " 2h00" gives 2 and "12h00" gives 12. A space
    // after a digit is no number: "1 h00" gives nullopt, and so does "  h00", which has no digit
    // at all. The value is not range-checked here.
    int value = 0;
    bool digits = false;
    for (std::size_t i = 0; i < 2 && i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' && !digits)
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? std::optional<int>(value) : std::nullopt;
}

QLabel* boldLabel(const char* name, const char* text, QWidget* parent) {
    // Text and object name are taken as Latin-1; bold is set on a copy of the label's own font, so
    // its other font properties stay.
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* label(const char* name, const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* timeEdit(const char* name, QWidget* parent) {
    auto* e = named(new QLineEdit(parent), name);
    // An optional digit, a digit, the letter h kept in the text, two digits.
    e->setInputMask(QStringLiteral("09\\h99;_"));
    // Five characters hold the whole "00h00" form.
    e->setMaxLength(5);
    // Noon, matching the starting value of 12 that slider() gives each hour slider.
    e->setText(QStringLiteral("12h00"));
    // Wide enough for "00h00" in the edit's font, with 16 pixels added for the frame and margins.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00h00")) + 16);
    return e;
}

QSlider* slider(const char* name, QWidget* parent) {
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    // One step per hour of the day; the minutes come only from the time edit.
    s->setRange(0, 23);
    s->setValue(12);
    s->setTickPosition(QSlider::TicksBothSides);
    s->setTickInterval(2);
    // Page Up and Page Down move two hours, in line with the ticks.
    s->setPageStep(2);
    return s;
}

QCalendarWidget* calendar(const char* name, QWidget* parent) {
    auto* c = named(new QCalendarWidget(parent), name);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setGridVisible(false);
    return c;
}

void setShown(QWidget* w, bool shown) {
    w->setVisible(shown);
}

} // namespace

TfrmNew::TfrmNew(Workspace& ws, RawFileGuard& rawFile, QWidget* parent)
    : QDialog(parent), ws_(ws), rawFile_(rawFile), run_(std::make_unique<ReportRun>(ws)) {
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Reports"));
    // CustomizeWindowHint turns off Qt's default title-bar buttons, so only those listed here
    // appear: no maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    buildUnseenControls();
    setCaptionClass(this, "TfrmNew");
    applyCaptions(this, ws_.captions);
    connectHandlers();
    // Set before any run can start, so every run's end reaches finishRun on the window thread.
    run_->onFinished = [this](const ReportRunResult& r) { finishRun(r); };

    // FormCreate.
    Label2->setText(toQt(message(159)));
    const DateTime today = ws_.clock.now();
    // The range opens as yesterday to today: run on 2 March, it is 1 March to 2 March.
    MonthCalendar1->setSelectedDate(toQDate(addDays(today, -1)));
    MonthCalendar2->setSelectedDate(toQDate(today));
    // setChecked emits no clicked signal, so the type handler is called by hand on the next line.
    RadioButton2->setChecked(true);
    RadioButton1Click();
    applyLayout();
}

TfrmNew::~TfrmNew() = default;

// Looks the number up in the workspace's message table; the numbers used in this file index that
// table.
std::string TfrmNew::message(int n) const {
    return ws_.messages.Message(n);
}

void TfrmNew::buildControls() {
    auto* outer = new QHBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized by the user; showing or hiding
    // controls resizes it to fit.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    leftPane_ = new QWidget(this);
    rightPane_ = new QWidget(this);
    outer->addWidget(leftPane_, 0, Qt::AlignTop);
    outer->addWidget(rightPane_, 0, Qt::AlignTop);

    // Left: site, report type, advanced settings, buttons.
    auto* left = new QVBoxLayout(leftPane_);
    left->setContentsMargins(0, 0, 0, 0);
    Label14 = boldLabel("Label14", "Site in question", leftPane_);
    Listbox1 = named(new QComboBox(leftPane_), "Listbox1");
    Listbox1->setMinimumWidth(170);
    // The box does not widen for long site names; 170 pixels is its smallest width.
    Listbox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Label8 = boldLabel("Label8", "Type of report", leftPane_);
    RadioButton3 =
        named(new QRadioButton(QStringLiteral("Overview Report"), leftPane_), "RadioButton3");
    RadioButton2 =
        named(new QRadioButton(QStringLiteral("Clocking list Report"), leftPane_), "RadioButton2");
    RadioButton1 =
        named(new QRadioButton(QStringLiteral("Report by download"), leftPane_), "RadioButton1");
    RadioButton6 =
        named(new QRadioButton(QStringLiteral("Exception report"), leftPane_), "RadioButton6");
    // Only the starting state; the constructor later checks the clocking list instead.
    RadioButton3->setChecked(true);
    // Each circle is pressed to open a help PDF, through the onRelease handlers that
    // connectHandlers sets.
    Shape1 = new HelpCircle(QStringLiteral("Shape1"), QStringLiteral("Label3"), leftPane_);
    Shape2 = new HelpCircle(QStringLiteral("Shape2"), QStringLiteral("Label7"), leftPane_);
    Shape3 = new HelpCircle(QStringLiteral("Shape3"), QStringLiteral("Label28"), leftPane_);
    left->addWidget(Label14);
    left->addWidget(Listbox1);
    left->addSpacing(6);
    left->addWidget(Label8);
    // The first three types each get a row with their help circle at the right end; the exception
    // report has no help circle.
    for (auto [radio, shape] : {std::pair<QRadioButton*, HelpCircle*>{RadioButton3, Shape1},
                                {RadioButton2, Shape2},
                                {RadioButton1, Shape3}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(radio);
        row->addStretch(1);
        row->addWidget(shape);
        left->addLayout(row);
    }
    left->addWidget(RadioButton6);

    GroupBox4 = named(new QGroupBox(QStringLiteral("Advanced settings"), leftPane_), "GroupBox4");
    auto* adv = new QGridLayout(GroupBox4);
    CheckBox4 = named(new QCheckBox(QStringLiteral("Create PDF report"), GroupBox4), "CheckBox4");
    CheckBox4->setChecked(true);
    // Stays disabled until RadioButton1Click enables it for a type whose table row lets PDF be
    // chosen.
    CheckBox4->setEnabled(false);
    CheckBox2 = named(new QCheckBox(QStringLiteral("Point filter"), GroupBox4), "CheckBox2");
    Label4 = label("Label4", "Point Selector", GroupBox4);
    ComboBox1 = named(new QComboBox(GroupBox4), "ComboBox1");
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(14);
    Label4->setEnabled(false);
    ComboBox1->setEnabled(false);
    RadioButton5 = named(new QRadioButton(QStringLiteral("Overview report night shift"), GroupBox4),
                         "RadioButton5");
    RadioButton4 = named(new QRadioButton(QStringLiteral("Overview report day shift"), GroupBox4),
                         "RadioButton4");
    RadioButton5->setChecked(true);
    CheckBox3 = named(new QCheckBox(QStringLiteral("Remove duplicates"), GroupBox4), "CheckBox3");
    CheckBox3->setChecked(true);
    // CheckBox3 and CheckBox1 start hidden and disabled; RadioButton1Click shows and enables them
    // only for types with list options, the clocking list in the table.
    CheckBox3->setEnabled(false);
    CheckBox3->hide();
    CheckBox1 = named(new QCheckBox(QStringLiteral("Sort by checkpoints"), GroupBox4), "CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    CheckBox1->hide();
    Label35 = label("Label35", "Patrol Seperator :", GroupBox4);
    ComboBox2 = named(new QComboBox(GroupBox4), "ComboBox2");
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox2->setMinimumContentsLength(14);
    // Auto-exclusive radio buttons take every button below their parent as one group, the shift
    // buttons inside GroupBox4 too: two explicit groups keep type and shift apart.
    auto* types = new QButtonGroup(this);
    for (auto* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton6})
        types->addButton(b);
    auto* shifts = new QButtonGroup(this);
    shifts->addButton(RadioButton4);
    shifts->addButton(RadioButton5);
    adv->addWidget(CheckBox4, 0, 0, 1, 2);
    adv->addWidget(CheckBox2, 1, 0, 1, 2);
    adv->addWidget(Label4, 2, 0);
    adv->addWidget(ComboBox1, 2, 1);
    // CheckBox3 and CheckBox1 take the places of the shift buttons.
    adv->addWidget(RadioButton5, 3, 0, 1, 2);
    adv->addWidget(CheckBox3, 3, 0, 1, 2);
    adv->addWidget(RadioButton4, 4, 0, 1, 2);
    adv->addWidget(CheckBox1, 4, 0, 1, 2);
    adv->addWidget(Label35, 5, 0);
    adv->addWidget(ComboBox2, 5, 1);
    adv->setColumnStretch(1, 1);
    // The dialog opens in the simple layout; Button1 toggles these settings.
    GroupBox4->hide();
    left->addSpacing(4);
    left->addWidget(GroupBox4);
    left->addStretch(1);
    auto* buttons = new QHBoxLayout;
    Button2 = named(new QPushButton(QStringLiteral("Create/Open"), leftPane_), "Button2");
    Button1 = named(new QPushButton(QStringLiteral("Advanced"), leftPane_), "Button1");
    // Enter in the dialog presses Create/Open.
    Button2->setDefault(true);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    left->addLayout(buttons);

    // Right: the start of the range above its end, or the stored reports.
    auto* right = new QVBoxLayout(rightPane_);
    right->setContentsMargins(0, 0, 0, 0);
    Label5 = label("Label5", "from", rightPane_);
    MaskEdit1 = timeEdit("MaskEdit1", rightPane_);
    TrackBar1 = slider("TrackBar1", rightPane_);
    MonthCalendar1 = calendar("MonthCalendar1", rightPane_);
    Label2 = label("Label2", "to", rightPane_);
    MaskEdit2 = timeEdit("MaskEdit2", rightPane_);
    TrackBar2 = slider("TrackBar2", rightPane_);
    MonthCalendar2 = calendar("MonthCalendar2", rightPane_);
    // Builds, for the start and then the end of the range, a label and time edit row, the hour
    // slider below it and the calendar below that.
    for (auto [lbl, edit, bar, cal] : {std::tuple{Label5, MaskEdit1, TrackBar1, MonthCalendar1},
                                       std::tuple{Label2, MaskEdit2, TrackBar2, MonthCalendar2}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(lbl);
        row->addStretch(1);
        row->addWidget(edit);
        right->addLayout(row);
        right->addWidget(bar);
        right->addWidget(cal);
    }
    // Only Label2 and MonthCalendar2 stay visible: the simple layout shows only the last day of
    // the range.
    Label5->hide();
    MaskEdit1->hide();
    TrackBar1->hide();
    MonthCalendar1->hide();
    MaskEdit2->hide();
    TrackBar2->hide();

    // Shown instead of the calendars for reports by download. Column 0 also carries each row's
    // file name under Qt::UserRole, which request() reads back for the selected rows.
    ListView1 = named(new QTreeWidget(rightPane_), "ListView1");
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time")});
    ListView1->setColumnWidth(0, 98);
    ListView1->setColumnWidth(1, 60);
    ListView1->setRootIsDecorated(false);
    // Several stored reports can be selected at once; request() passes every selected row.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setMinimumSize(200, 200);
    ListView1->hide();
    right->addWidget(ListView1);
    right->addStretch(1);

    // A child of the dialog and not of either pane, and outside every layout, so showWorking can
    // lay it over the disabled right pane with its own geometry.
    Panel1 = named(new QLabel(QStringLiteral("Working please wait..."), this), "Panel1");
    panelText_ = static_cast<QLabel*>(Panel1);
    panelText_->setAlignment(Qt::AlignCenter);
    panelText_->setWordWrap(true);
    panelText_->setFrameShape(QFrame::Panel);
    panelText_->setFrameShadow(QFrame::Raised);
    panelText_->setAutoFillBackground(true);
    QFont big = panelText_->font();
    big.setBold(true);
    // Bold and 1.6 times the dialog's font size, so the panel stands out over the right pane.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    panelText_->setFont(big);
    Panel1->hide();
}

void TfrmNew::buildUnseenControls() {
    // Never shown; kept so the site refresh has the site information to fill, as before.
    unseen_ = new QWidget(this);
    unseen_->setObjectName(QStringLiteral("unseen"));
    unseen_->hide();
    auto* box = named(new QGroupBox(QStringLiteral("Step 1"), unseen_), "GroupBox7");
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Each call puts a caption in column 0 and a new value label in column 1 of the current row,
    // stores the value label through the reference and moves to the next row.
    auto add = [&](const char* name, const char* caption, QLabel*& value) {
        grid->addWidget(label(name, caption, box), row, 0);
        value = new QLabel(box);
        grid->addWidget(value, row++, 1);
    };
    add("Label9", "Patrol Round Time :", roundTime_);
    add("Label11", "Patrol Rest Time :", restTime_);
    add("Label13", "Number of Batons :", batons_);
    add("Label15", "Amount of points :", points_);
    // Two labels per day, at indexes 2*day and 2*day+1 of dayTimes_, 14 in all: Wednesday (day 2)
    // takes 4 and 5. ListBox1tClick fills dayTimes_ from the checkpoint list's times in that same
    // order.
    for (int day = 0; day < 7; ++day) {
        grid->addWidget(new QLabel(QString::fromLatin1(SiteInfoLabels[day]), box), row, 0);
        dayTimes_[2 * day] = new QLabel(box);
        dayTimes_[2 * day + 1] = new QLabel(box);
        grid->addWidget(dayTimes_[2 * day], row, 1);
        grid->addWidget(dayTimes_[2 * day + 1], row++, 2);
    }
    lblPatSep = label("lblPatSep", "(000000) Patrol Seperator", box);
    grid->addWidget(lblPatSep, row, 0, 1, 3);
    // Created under their names only; no pointer to them is kept.
    for (const char* step : {"GroupBox2", "GroupBox3"})
        named(new QGroupBox(unseen_), step);
    auto* step5 = named(new QGroupBox(QStringLiteral("Step 5"), unseen_), "GroupBox6");
    Label6 = label("Label6", "Secure reporting is off", step5);
    Label6->hide();
}

void TfrmNew::connectHandlers() {
    // Only user actions reach the handlers that write files; code that sets a control calls the
    // handler itself where its click would have run.
    connect(Listbox1, &QComboBox::activated, this, [this] {
        Listbox1Change();
        ListBox1tClick();
    });
    // Every type change reloads the stored reports too, since the type may change the PDF choice
    // and with it the file pattern listed.
    for (auto* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton6})
        connect(radio, &QRadioButton::clicked, this, [this] {
            RadioButton1Click();
            ListBox1tClick();
        });
    connect(RadioButton4, &QRadioButton::clicked, this, &TfrmNew::RadioButton5Click);
    connect(RadioButton5, &QRadioButton::clicked, this, &TfrmNew::RadioButton5Click);
    // Picking either date re-applies the shift times and keeps the start from passing the end.
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TfrmNew::RadioButton5Click);
    connect(MonthCalendar2, &QCalendarWidget::clicked, this, &TfrmNew::RadioButton5Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmNew::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmNew::Button2Click);
    // Double-clicking a stored report acts as Create/Open.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfrmNew::Button2Click);
    // valueChanged and textChanged also fire for values set in code; sliderToEdit and editToSlider
    // use syncingTime_ to stop each update from echoing back.
    connect(TrackBar1, &QSlider::valueChanged, this, &TfrmNew::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TfrmNew::TrackBar2Change);
    connect(MaskEdit1, &QLineEdit::textChanged, this, &TfrmNew::MaskEdit1Change);
    connect(MaskEdit2, &QLineEdit::textChanged, this, &TfrmNew::MaskEdit2Change);
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmNew::CheckBox2Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &TfrmNew::CheckBox4Click);
    connect(ComboBox2, &QComboBox::activated, this, &TfrmNew::ComboBox2Change);
    // Focus leaving ComboBox2 is caught in eventFilter, which rewrites the checkpoint list.
    ComboBox2->installEventFilter(this);
    Shape1->onRelease = [this] { Shape1MouseUp(); };
    Shape2->onRelease = [this] { Shape2MouseUp(); };
    Shape3->onRelease = [this] { Shape3MouseUp(); };
}

// --- Site list and defaults -------------------------------------------------------------------

void TfrmNew::FillSites() {
    const int selected = Listbox1->currentIndex();
    // Blocking signals keeps the clear and refill from emitting index-change signals.
    const QSignalBlocker block(Listbox1);
    Listbox1->clear();
    for (const auto& site : ws_.sites)
        Listbox1->addItem(toQt(site));
    // The old index is kept while it still exists: with 3 selected and only 2 sites left, nothing
    // is selected.
    Listbox1->setCurrentIndex(selected < Listbox1->count() ? selected : -1);
}

void TfrmNew::AddSite(const std::string& name) {
    const QSignalBlocker block(Listbox1);
    const int selected = Listbox1->currentIndex();
    // Adding to an empty box makes the new item current; restoring the saved index keeps a list
    // with no selection without one.
    Listbox1->addItem(toQt(name));
    Listbox1->setCurrentIndex(selected);
}

void TfrmNew::RestoreDefaults() {
    const Settings& s = ws_.settings;
    // A stored site index outside the list leaves the selection as it was.
    if (s.defaultSite >= 0 && s.defaultSite < Listbox1->count())
        Listbox1->setCurrentIndex(s.defaultSite);
    // Stored values 1 to 4 map to the four types; any other value leaves the checked type alone.
    QRadioButton* type = s.defaultReport == 1   ? RadioButton1
                         : s.defaultReport == 2 ? RadioButton2
                         : s.defaultReport == 3 ? RadioButton3
                         : s.defaultReport == 4 ? RadioButton6
                                                : nullptr;
    // Handlers run by hand and only when the button changes, because setChecked emits no clicked
    // signal.
    if (type && !type->isChecked()) {
        type->setChecked(true);
        RadioButton1Click();
    }
    QRadioButton* shift = s.nightShift ? RadioButton5 : RadioButton4;
    if (!shift->isChecked()) {
        shift->setChecked(true);
        RadioButton5Click();
    }
}

std::string TfrmNew::selectedSiteOrFirst() {
    // An empty string when there are no sites; every caller returns on it.
    if (Listbox1->count() == 0)
        return {};
    // With nothing selected the first site is taken and stays selected, without emitting signals
    // for the change.
    if (Listbox1->currentIndex() < 0) {
        const QSignalBlocker block(Listbox1);
        Listbox1->setCurrentIndex(0);
    }
    return fromQt(Listbox1->currentText());
}

ReportType TfrmNew::checkedType() const {
    // Checked in this order; Overview is returned when none of the other three is checked.
    if (RadioButton6->isChecked())
        return ReportType::Exceptions;
    if (RadioButton1->isChecked())
        return ReportType::ByDownload;
    if (RadioButton2->isChecked())
        return ReportType::ClockingList;
    return ReportType::Overview;
}

// --- Showing and hiding ----------------------------------------------------------------------

void TfrmNew::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from minimized; only
    // shows made by the application redo this setup.
    if (event->spontaneous())
        return;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Sites created since the list was filled are appended, as creating them would have.
    for (int i = Listbox1->count(); i < ws_.siteCount(); ++i)
        AddSite(ws_.sites[static_cast<std::size_t>(i)]);
    try {
        FormShow();
        // What was run on every activation runs once per showing: a message box closing
        // re-activates the dialog, and listing the stored reports again would show its
        // misnamed-file messages again, without end.
        CheckBox4->setChecked(ws_.settings.secureReports);
        RadioButton1Click();
        ListBox1tClick();
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmNew::FormShow() {
    CheckBox3->setChecked(ws_.settings.removeDuplicatePoints);
    // Label6 belongs to the never-shown widget, so setting it visible does not make it appear.
    Label6->setVisible(!ws_.settings.secureReports);
    fillPatrolSeparatorList();
}

ReportDefaults TfrmNew::Choices() const {
    ReportDefaults d;
    // With no site selected, siteIndex keeps ReportDefaults' default.
    if (Listbox1->currentIndex() >= 0)
        d.siteIndex = Listbox1->currentIndex();
    d.type = checkedType();
    d.nightShift = RadioButton5->isChecked();
    return d;
}

void TfrmNew::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Nothing is stored while a run is under way, since the run still reads these choices.
    if (event->spontaneous() || Running())
        return;
    // Only the three report defaults are stored, and only those that changed.
    try {
        StoreReportDefaults(ws_, Choices());
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmNew::closeEvent(QCloseEvent* event) {
    if (Running()) {
        // Closing the window is refused until the run has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmNew::reject() {
    // Escape and the close box wait for a running report.
    if (Running())
        return;
    QDialog::reject();
}

// --- Site refresh and the patrol separator ---------------------------------------------------

void TfrmNew::fillPatrolSeparatorList() {
    const QSignalBlocker block(ComboBox2);
    ComboBox2->clear();
    // The first entry is a fixed message and starts selected; the checkpoint marked '#' becomes
    // current instead, the last one when several are marked.
    ComboBox2->addItem(toQt(message(84)));
    ComboBox2->setCurrentIndex(0);
    const std::string site = selectedSiteOrFirst();
    if (site.empty())
        return;
    // Reading only: a missing list gets its skeleton, an existing one is never rewritten here.
    const CheckpointListData list = LoadCheckpointList(ws_.workDir, site);
    for (const auto& c : list.checkpoints) {
        ComboBox2->addItem(toQt(PointSelectorEntry(c.id, c.name)));
        if (c.mark == '#')
            ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
    }
}

void TfrmNew::ListBox1tClick() {
    const std::string site = selectedSiteOrFirst();
    if (site.empty())
        return;
    // Stored reports are listed as PDF or text files, following the "Create PDF report" box.
    ListView1->clear();
    const auto rows = ListStoredReports(SiteDir(ws_.workDir, site),
                                        CheckBox4->isChecked() ? "*.pdf" : "*.txt", ws_.prompts);
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(ListView1, {toQt(row.date), toQt(row.time)});
        item->setData(0, Qt::UserRole, toQt(row.fileName));
    }

    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    // Tested before LoadCheckpointList, which gives a missing list its skeleton; testing
    // afterwards would always find the file.
    const bool existed = textfile::fileExists(CheckpointListPath(ws_.workDir, site));
    const CheckpointListData list = LoadCheckpointList(ws_.workDir, site);
    // A site without a checkpoint list of its own cannot use the point filter: it is unchecked and
    // disabled.
    if (!existed) {
        CheckBox2->setChecked(false);
        Label4->setEnabled(false);
        ComboBox1->setEnabled(false);
    }
    // Cleared, then set to the '#' entry; when several are marked, the last one wins.
    lblPatSep->clear();
    for (const auto& c : list.checkpoints) {
        const std::string entry = PointSelectorEntry(c.id, c.name);
        ComboBox1->addItem(toQt(entry));
        if (c.mark == '#')
            lblPatSep->setText(toQt(entry));
    }
    points_->setText(QString::number(list.checkpoints.size()));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    // The site information labels are written only when the list has settings.
    if (list.settings) {
        roundTime_->setText(toQt(list.settings->roundTime));
        restTime_->setText(toQt(list.settings->restTime));
        batons_->setText(toQt(list.settings->numBatons));
        for (std::size_t i = 0; i < list.settings->times.size(); ++i)
            dayTimes_[i]->setText(toQt(list.settings->times[i]));
    }
}

void TfrmNew::Listbox1Change() {
    fillPatrolSeparatorList();
}

void TfrmNew::ComboBox2Change() {
    const std::string site = selectedSiteOrFirst();
    // Nothing is written while a run is under way.
    if (site.empty() || Running())
        return;
    const std::string entry = fromQt(ComboBox2->currentText());
    try {
        // Characters 1-6 of the entry are saved; for an entry laid out like "(000000) Patrol
        // Seperator" these are the six inside the parentheses. An entry of one character or less
        // saves an empty string.
        SavePatrolSeparator(ws_.workDir, site, entry.size() > 1 ? entry.substr(1, 6) : "");
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmNew::ComboBox2Exit() {
    const std::string site = selectedSiteOrFirst();
    if (site.empty() || Running())
        return;
    try {
        // Rewrites the site's checkpoint list when the user leaves the separator list; errors are
        // shown, not raised.
        ResaveCheckpointList(ws_.workDir, site);
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

bool TfrmNew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ComboBox2 && event->type() == QEvent::FocusOut) {
        // Leaving the list by the user's hand; focus taken away by code (a run disabling the
        // inputs, the dialog hiding) writes nothing.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
            ComboBox2Exit();
    }
    // The event is passed on either way, so ComboBox2 still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

// --- Report type, range and layout ------------------------------------------------------------

namespace {

// What each report type makes of the dialog (the report-type handler's table). "Advanced" means
// GroupBox4 is shown; a type without a range has no advanced settings.
struct TypeLayout {
    ReportType type;
    int createCaption;  // Button2's message
    bool range;         // the calendars; else the stored-report list
    bool ownTimes;      // time edits and sliders the user sets (advanced layout)
    bool listOptions;   // patrol separator, "Sort by checkpoints", "Remove duplicates"
    bool pointFilter;   // "Point filter" can be checked
    bool pointSelector; // and its checkpoint chosen
    bool pdfChoice;     // "Create PDF report" can be changed; else it is on
    bool shifts;        // night or day shift can be chosen
    bool shiftsShown;   // the shift buttons are shown (disabled when they cannot be chosen)
    bool noDuplicates;  // duplicates are always left out: "Remove duplicates" shows it checked
    bool wholeDays;     // the range is whole days: no time edits, the start kept before the end
};

// clang-format off
const TypeLayout TypeLayouts[] = {
    // type                     caption range  times  list   filter select pdf    shifts shown  nodups days
    {ReportType::ByDownload,    173,    false, false, false, false, false, true,  false, true,  false, false},
    {ReportType::ClockingList,  172,    true,  true,  true,  true,  true,  true,  false, false, false, false},
    {ReportType::Overview,      172,    true,  false, false, true,  false, false, true,  true,  true,  false},
    {ReportType::Exceptions,    172,    true,  false, false, false, false, true,  false, false, false, true},
};
// clang-format on

const TypeLayout& layoutOf(ReportType type) {
    for (const auto& row : TypeLayouts)
        if (row.type == type)
            return row;
    // A type missing from the table falls back to the first row, the report by download.
    return TypeLayouts[0];
}

} // namespace

void TfrmNew::RadioButton1Click() {
    // Returns before the dialog's startup is complete, whatever button is checked.
    if (!startupComplete_)
        return;
    const TypeLayout& t = layoutOf(checkedType());
    // A type without a range closes the advanced settings and gives Button1 the same caption as
    // applyLayout uses for the simple layout.
    if (!t.range && !GroupBox4->isHidden()) {
        GroupBox4->hide();
        Button1->setText(toQt(message(163)));
    }
    const bool advanced = !GroupBox4->isHidden();
    if (t.shifts || t.wholeDays)
        RadioButton5Click();

    Button2->setText(toQt(message(t.createCaption)));
    ComboBox2->setEnabled(t.listOptions);
    Label35->setEnabled(t.listOptions);
    CheckBox1->setEnabled(t.listOptions);
    setShown(CheckBox1, t.listOptions);
    CheckBox2->setEnabled(t.pointFilter);
    CheckBox3->setEnabled(t.listOptions);
    setShown(CheckBox3, t.listOptions);
    // Shown checked whenever the type always drops duplicates or the settings ask for it.
    CheckBox3->setChecked(t.noDuplicates || ws_.settings.removeDuplicatePoints);
    CheckBox4->setEnabled(t.pdfChoice);
    // A type without the PDF choice forces PDF on, and reloads the stored reports through
    // CheckBox4Click only when that changes the box. Otherwise the box takes the setting back; the
    // clicked handlers reload the list afterwards.
    if (!t.pdfChoice) {
        if (!CheckBox4->isChecked()) {
            CheckBox4->setChecked(true);
            CheckBox4Click();
        }
    } else {
        CheckBox4->setChecked(ws_.settings.secureReports);
    }
    RadioButton4->setEnabled(t.shifts);
    RadioButton5->setEnabled(t.shifts);
    setShown(RadioButton4, t.shiftsShown);
    setShown(RadioButton5, t.shiftsShown);
    // The point selector follows the type only while the filter is checked; an unchecked filter
    // keeps both disabled.
    if (CheckBox2->isChecked()) {
        Label4->setEnabled(t.pointSelector);
        ComboBox1->setEnabled(t.pointSelector);
    }
    setShown(ListView1, !t.range);
    // Worked cases for the advanced layout: the clocking list shows both calendars and both time
    // edits and enables them with their sliders; the overview shows the edits disabled and no
    // sliders; the exception report shows calendars only. The simple layout shows only Label2 and
    // MonthCalendar2 for every type with a range.
    const bool start = t.range && advanced;
    const bool ownTimes = t.ownTimes && advanced;
    const bool times = start && !t.wholeDays;
    setShown(Label5, start);
    setShown(MonthCalendar1, start);
    setShown(MaskEdit1, times);
    MaskEdit1->setEnabled(ownTimes);
    setShown(TrackBar1, ownTimes);
    TrackBar1->setEnabled(ownTimes);
    setShown(Label2, t.range);
    Label2->setText(toQt(message(advanced ? 48 : 159)));
    setShown(MonthCalendar2, t.range);
    setShown(MaskEdit2, times);
    MaskEdit2->setEnabled(ownTimes);
    setShown(TrackBar2, ownTimes);
    TrackBar2->setEnabled(ownTimes);
    Button1->setEnabled(t.range);
    // Only the report by download enables Create/Open here; nothing in this method disables it.
    if (!t.range)
        Button2->setEnabled(true);
}

void TfrmNew::RadioButton5Click() {
    const bool overview = RadioButton3->isChecked();
    const QDate end = MonthCalendar2->selectedDate();
    // Overview night shift: noon to noon, the start at most one day before the end and forced
    // there when its calendar is hidden. With the end on 10 May, the range is 9 May 12h00 to 10
    // May 12h00.
    if (overview && RadioButton5->isChecked()) {
        MaskEdit1->setText(QStringLiteral("12h00"));
        MaskEdit2->setText(QStringLiteral("12h00"));
        if (MonthCalendar1->isHidden() || MonthCalendar1->selectedDate() > end.addDays(-1))
            MonthCalendar1->setSelectedDate(end.addDays(-1));
        return;
    }
    if (overview) {
        // Overview day shift: the whole end day's clock, 00h00 to 23h59.
        MaskEdit1->setText(QStringLiteral("00h00"));
        MaskEdit2->setText(QStringLiteral("23h59"));
    }
    // A clocking list in the simple layout runs noon to noon from the day before the end; any
    // other case puts the start on the end day when its calendar is hidden or lies after the end.
    // Each setText also moves the matching slider through editToSlider.
    if (RadioButton2->isChecked() && MonthCalendar1->isHidden()) {
        MaskEdit1->setText(QStringLiteral("12h00"));
        MaskEdit2->setText(QStringLiteral("12h00"));
        MonthCalendar1->setSelectedDate(end.addDays(-1));
    } else if (MonthCalendar1->isHidden() || end < MonthCalendar1->selectedDate()) {
        MonthCalendar1->setSelectedDate(end);
    }
}

void TfrmNew::Button1Click() {
    // Toggles the advanced settings, then re-applies the type's layout and Button1's caption for
    // the new state.
    GroupBox4->setVisible(GroupBox4->isHidden());
    RadioButton1Click();
    applyLayout();
}

void TfrmNew::applyLayout() {
    const bool advanced = !GroupBox4->isHidden();
    // Button1 shows message 164 while the advanced settings are open and 163 while they are
    // closed.
    Button1->setText(toQt(message(advanced ? 164 : 163)));
}

// --- Sliders, time edits, options -------------------------------------------------------------

void TfrmNew::sliderToEdit(QSlider* slider, QLineEdit* edit) {
    // Set while the edit is rewritten, so its textChanged reaching editToSlider changes nothing.
    if (syncingTime_)
        return;
    syncingTime_ = true;
    const std::string text = maskText(edit);
    // The minutes typed so far are kept and only the hour is replaced: "09h45" with the slider at
    // 14 becomes "14h45". Text shorter than five characters takes "00".
    const std::string minutes = text.size() >= 5 ? text.substr(3, 2) : "00";
    const QString next = toQt(twoDigits(slider->value()) + "h" + minutes);
    if (edit->displayText() != next) {
        // Rewriting the text would move the cursor; putting it back lets the user keep typing
        // where they were.
        const int cursor = edit->cursorPosition();
        edit->setText(next);
        edit->setCursorPosition(cursor);
    }
    syncingTime_ = false;
}

void TfrmNew::editToSlider(QLineEdit* edit, QSlider* slider) {
    if (syncingTime_)
        return;
    // A half-typed hour is no number yet: the slider stays where it is, without a message;
    // Create/Open reports a time that is still bad.
    const auto hour = hourOf(maskText(edit));
    if (!hour)
        return;
    syncingTime_ = true;
    // The flag stops the slider's valueChanged from rewriting the edit the user is typing in. An
    // hour above 23 leaves the slider at its top end.
    slider->setValue(*hour);
    syncingTime_ = false;
}

void TfrmNew::TrackBar1Change() {
    sliderToEdit(TrackBar1, MaskEdit1);
}

void TfrmNew::TrackBar2Change() {
    sliderToEdit(TrackBar2, MaskEdit2);
}

void TfrmNew::MaskEdit1Change() {
    editToSlider(MaskEdit1, TrackBar1);
}

void TfrmNew::MaskEdit2Change() {
    editToSlider(MaskEdit2, TrackBar2);
}

void TfrmNew::CheckBox2Click() {
    // Label and selector follow the filter box; RadioButton1Click can still disable them for a
    // type without the point selector.
    Label4->setEnabled(CheckBox2->isChecked());
    ComboBox1->setEnabled(CheckBox2->isChecked());
}

void TfrmNew::CheckBox4Click() {
    try {
        // The stored-report list is reloaded because its file pattern follows this box.
        ListBox1tClick();
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
    // In memory only: Veltrona.ini keeps the Preferences' choice.
    ws_.settings.secureReports = CheckBox4->isChecked();
}

void TfrmNew::openHelp(const char* document) {
    try {
        // The document name is resolved against the work directory before the shell opens it;
        // failures are shown as a message.
        ws_.shell.open(textfile::resolveName(ws_.workDir, document));
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmNew::Shape1MouseUp() {
    openHelp("overhelp.pdf");
}

void TfrmNew::Shape2MouseUp() {
    openHelp("listhelp.pdf");
}

void TfrmNew::Shape3MouseUp() {
    openHelp("downhelp.pdf");
}

// --- Create/Open ------------------------------------------------------------------------------

ReportRequest TfrmNew::request() {
    // Every control is read whatever the type; the builder picks what the type needs. The times
    // are the raw mask text, checked later in Button2Click.
    ReportRequest r;
    r.site = selectedSiteOrFirst();
    r.type = checkedType();
    r.startDate = fromQDate(MonthCalendar1->selectedDate());
    r.endDate = fromQDate(MonthCalendar2->selectedDate());
    r.startTime = maskText(MaskEdit1);
    r.endTime = maskText(MaskEdit2);
    r.nightShift = RadioButton5->isChecked();
    r.sortByCheckpoint = CheckBox1->isChecked();
    r.pointFilter = CheckBox2->isChecked();
    r.pointSelector = fromQt(ComboBox1->currentText());
    r.pdf = CheckBox4->isChecked();
    // Selected rows in list order.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->isSelected())
            r.selectedDownloads.push_back(
                StoredReportRow{fromQt(item->text(0)), fromQt(item->text(1)),
                                fromQt(item->data(0, Qt::UserRole).toString())});
    }
    return r;
}

bool TfrmNew::Running() const {
    return run_->running();
}

void TfrmNew::Button2Click() {
    // No site, or a run already under way: Create/Open does nothing.
    if (Running() || Listbox1->count() == 0)
        return;
    ReportRequest r = request();
    if (r.type == ReportType::Exceptions) {
        startExceptionReport(r);
        return;
    }
    if (r.type == ReportType::ByDownload) {
        // Opening stored reports reads nothing of Raw.txt: it needs no guard and no worker.
        const bool pointFilter = ws_.pointFilter;
        try {
            ReportBuilder builder(ws_);
            lastOutcome_ = builder.CreateOpen(r);
            // Selection is cleared only when the stored reports opened without an error.
            ListView1->clearSelection();
        } catch (const std::exception& e) {
            ws_.prompts.showMessage(e.what());
        }
        ws_.pointFilter = pointFilter;
        // Emitted after stored reports open, whether or not they opened without an error.
        emit reportFinished();
        return;
    }
    // A time edit left half typed is reported once, here, and nothing is built.
    for (const std::string* t : {&r.startTime, &r.endTime}) {
        try {
            // Only ReportTimeError is caught here; the first bad time stops the whole request.
            ParseTimeText(*t);
        } catch (const ReportTimeError& e) {
            ws_.prompts.showMessage(e.what());
            return;
        }
    }
    // The guard is held from here until finishRun, so no baton download writes Raw.txt while the
    // report reads it.
    rawHold_ = rawFile_.tryAcquire(RawFileGuard::Holder::Report);
    if (!rawHold_) {
        ws_.prompts.showMessage(
            "A baton is being downloaded into Raw.txt. Create the report when the download has "
            "finished.");
        return;
    }
    // In memory only, as in CheckBox4Click.
    ws_.settings.secureReports = r.pdf;
    showWorking(true);
    // A run that does not start gives the dialog back and releases the guard at once, since
    // finishRun will not run for it.
    if (!run_->start(r)) {
        showWorking(false);
        rawHold_.release();
    }
}

void TfrmNew::startExceptionReport(const ReportRequest& r) {
    // Whole days from the calendars; the simple layout shows only the last day, which is then the
    // whole range. The report reads the day files only, never Raw.txt: no guard to take.
    ExceptionRequest e;
    e.site = r.site;
    // In the simple layout the start calendar is hidden, so the end date alone is the range.
    e.from = MonthCalendar1->isHidden() ? r.endDate : r.startDate;
    e.to = r.endDate;
    e.pdf = r.pdf;
    ws_.settings.secureReports = r.pdf;
    showWorking(true);
    if (!run_->start(e))
        showWorking(false);
}

void TfrmNew::showWorking(bool on) {
    // While a report runs nothing of the dialog can change: site, type, range and options are
    // what the run reads.
    leftPane_->setEnabled(!on);
    rightPane_->setEnabled(!on);
    if (on) {
        // The panel covers the right pane with four pixels to spare on each side and is raised
        // above it.
        Panel1->setGeometry(rightPane_->geometry().adjusted(-4, -4, 4, 4));
        Panel1->raise();
    }
    Panel1->setVisible(on);
    // The workspace prompts show the busy cursor for as long as the panel is shown.
    ws_.prompts.setBusyCursor(on);
}

void TfrmNew::finishRun(const ReportRunResult& result) {
    // The guard is released first, so a download can use Raw.txt as soon as the run has ended.
    rawHold_.release();
    showWorking(false);
    lastOutcome_ = result.outcome;
    // An error is shown and the dialog stays open; a completed run closes it with accept; any
    // other outcome leaves it open without a message.
    if (!result.error.empty())
        ws_.prompts.showMessage(result.error);
    else if (result.outcome == ReportOutcome::Completed)
        accept();
    // Emitted in every case, after the dialog has been given back to the user.
    emit reportFinished();
}

} // namespace veltrona::gui
