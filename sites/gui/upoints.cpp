/*
 * Builds and runs the checkpoint editor: a site list, the checkpoint rows of the loaded site with
 * a patrol-separator choice, and the site's failed-patrol settings with a start and finish time
 * for each of seven days. Loading a site fills all three from LoadCheckpointList. Most handlers
 * first commit the field last edited (pendingField_) and then write the whole list and settings
 * back through save(); closing the dialog also rebuilds the checkpoint table. filling_ is raised
 * whenever code itself changes selections or texts, so the signal handlers and the focus-out
 * filter ignore those changes. saved_ holds the settings last loaded or saved, which a partly
 * typed time falls back to, and cut_ blocks every save while the file's list is truncated.
 */
#include "sites/gui/upoints.h"

#include "app/ActionLog.h"
#include "app/gui/Captions.h"
#include "baton/gui/uinpubox.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/widgets/WinText.h"
#include "processing/Workspace.h"
#include "sites/CheckpointPrintout.h"
#include "sites/CheckpointTable.h"
#include "sites/FailedPatrolProgramme.h"
#include "sites/SiteDeletion.h"
#include "sites/SiteList.h"
#include "sites/SiteSettingsCheck.h"
#include "sites/gui/EditMask.h"
#include "sites/gui/SiteCreation.h"
#include "sites/gui/SiteListModel.h"
#include "sites/gui/uSiteDel.h"
#include "sites/gui/ufpsetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace veltrona::gui {

namespace {

// Per-row data kept in column 0: the mark character, the location name as last saved (used to
// restore an emptied name and in delete log lines), and a flag that rows carry and swap when
// moved. The three roles must stay distinct.
constexpr int MarkRole = Qt::UserRole;
constexpr int SavedNameRole = Qt::UserRole + 1;
constexpr int FlagRole = Qt::UserRole + 2;

// Masks for the round and rest fields, the baton count and the fourteen time fields, each passed
// to setEditMask.
const char* const RoundMask = "999;1;_";
const char* const BatonsMask = "9;1;_";
const char* const TimeMask = "!90h00;1;_";

// The file value of a time field: "  h  " when blank, "hhhmm" when complete, nothing when only
// partly typed (it would be saved as "h" or read back as another time).
std::optional<std::string> timeValue(const QLineEdit* edit) {
    // A complete text shorter than five characters is padded with leading zeros, so a complete
    // four-character time gains one leading '0'.
    const std::string text = widgets::fromQt(edit->text());
    if (text == "h" || text.empty())
        return std::string("  h  ");
    if (!edit->hasAcceptableInput())
        return std::nullopt;
    std::string t = text;
    while (t.size() < 5)
        t.insert(t.begin(), '0');
    return t;
}

// Any value made only of spaces and 'h', such as the blank "  h  " that timeValue produces, shows
// as an empty field, so blank times round-trip.
void showTime(QLineEdit* edit, const std::string& value) {
    if (value.find_first_not_of(" h") == std::string::npos)
        edit->clear();
    else
        edit->setText(widgets::toQt(value));
}

// Labels draw with WindowText and line edits with Text, so both are set; turning red off restores
// the application palette's colours for that widget rather than any earlier custom colour.
void setRed(QWidget* w, bool red) {
    QPalette p = w->palette();
    const QColor normal = QApplication::palette(w).color(QPalette::WindowText);
    const QColor text = red ? QColor(Qt::red) : QApplication::palette(w).color(QPalette::Text);
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : normal);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
}

} // namespace

// Runs one handler's work and shows any std::exception as a message instead of letting it leave
// the handler; whatever ran before the throw stays done, and other exception types pass through.
template <typename F> void Tfrmpoints::guarded(F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

Tfrmpoints::Tfrmpoints(Workspace& workspace, SiteListModel& sites, FailedPatrolStore& failedPatrol,
                       QWidget* parent)
    : QDialog(parent), ws_(workspace), sites_(sites), failedPatrol_(failedPatrol) {
    // The site list model, input box and deletion dialog are made first because buildWindow
    // attaches editorSites_ to ListBox1; captions are applied once every widget exists.
    editorSites_ = new EditorSiteList(sites_, this);
    inputBox_ = new TfrmInputBox(ws_.captions, this);
    siteDel_ = new TfrmSiteDel(ws_, this);
    buildWindow();
    setCaptionClass(this, "Tfrmpoints");
    applyCaptions(this, ws_.captions);
}

Tfrmpoints::~Tfrmpoints() {
    // No focus-out handling while the children are taken down.
    filling_ = true;
    qApp->removeEventFilter(this);
}

void Tfrmpoints::buildWindow() {
    setWindowTitle("Setup the check points");

    GroupBox1 = new QGroupBox("Step 1", this);
    GroupBox1->setObjectName("GroupBox1");
    Label1 = new QLabel("Chose the site you", GroupBox1);
    Label1->setObjectName("Label1");
    Label3 = new QLabel(" wish to work with", GroupBox1);
    Label3->setObjectName("Label3");
    ListBox1 = new QListView(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(editorSites_);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Delete1 = PopupMenu1->addAction("Delete");
    Delete1->setObjectName("Delete1");
    Add1 = PopupMenu1->addAction("Add");
    Add1->setObjectName("Add1");
    Label2 = new QLabel("or", GroupBox1);
    Label2->setObjectName("Label2");
    Button2 = new QPushButton("Create a New site", GroupBox1);
    Button2->setObjectName("Button2");
    auto* g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(Label1);
    g1->addWidget(Label3);
    g1->addWidget(ListBox1, 1);
    g1->addWidget(Label2, 0, Qt::AlignHCenter);
    g1->addWidget(Button2);

    GroupBox2 = new QGroupBox("Step 2", this);
    GroupBox2->setObjectName("GroupBox2");
    Label4 = new QLabel("Select the point you want to work with", GroupBox2);
    Label4->setObjectName("Label4");
    ListView = new QTreeWidget(GroupBox2);
    ListView->setObjectName("ListView");
    ListView->setColumnCount(3);
    ListView->setHeaderLabels({"#", "Id Number", "Location Name"});
    ListView->setRootIsDecorated(false);
    // Several rows can be selected at once. btnDeleateClick deletes them all, while the other row
    // actions use only the current row, and only when it is selected.
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->setToolTip("To change a Checkpoint, click on the Id Number and write in the location "
                         "in the edit box");
    ListView->header()->setStretchLastSection(true);
    ListView->setColumnWidth(0, 36);
    ListView->setColumnWidth(1, 80);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Add2 = PopupMenu2->addAction("Add");
    Add2->setObjectName("Add2");
    Delete2 = PopupMenu2->addAction("Delete");
    Delete2->setObjectName("Delete2");
    ViewList1 = PopupMenu2->addAction("View List");
    ViewList1->setObjectName("ViewList1");
    MoveUp1 = PopupMenu2->addAction("Move Up");
    MoveUp1->setObjectName("MoveUp1");
    MoveDown1 = PopupMenu2->addAction("Move Down");
    MoveDown1->setObjectName("MoveDown1");
    lblIdNum = new QLabel(GroupBox2);
    lblIdNum->setObjectName("lblIdNum");
    lblIdNum->setToolTip("This is the Curently selected Id Number");
    lblIdNum->setMinimumWidth(lblIdNum->fontMetrics().horizontalAdvance("WWWWWW") + 8);
    edtLocation = new QLineEdit(GroupBox2);
    edtLocation->setObjectName("edtLocation");
    edtLocation->setToolTip("This is the curently selected Location name....Edit box");
    // The location box stays disabled until a row is shown in it (showCurrentRow).
    edtLocation->setEnabled(false);
    btnAdd = new QPushButton("&Add", GroupBox2);
    btnAdd->setObjectName("btnAdd");
    btnDeleate = new QPushButton("&Delete", GroupBox2);
    btnDeleate->setObjectName("btnDeleate");
    btnDeleate->setToolTip("click on the Id button and then deleate to deleate a checkpoint");
    Button1 = new QPushButton("&View List", GroupBox2);
    Button1->setObjectName("Button1");
    Button3 = new QPushButton("Move &Up", GroupBox2);
    Button3->setObjectName("Button3");
    Button4 = new QPushButton("Move D&own", GroupBox2);
    Button4->setObjectName("Button4");
    Button10 = new QPushButton("&Back", GroupBox2);
    Button10->setObjectName("Button10");
    Label6 = new QLabel("Patrol Seperator", GroupBox2);
    Label6->setObjectName("Label6");
    ComboBox1 = new QComboBox(GroupBox2);
    ComboBox1->setObjectName("ComboBox1");
    auto* edit = new QHBoxLayout;
    edit->addWidget(lblIdNum);
    edit->addWidget(edtLocation, 1);
    auto* rowButtons = new QGridLayout;
    rowButtons->addWidget(btnAdd, 0, 0);
    rowButtons->addWidget(btnDeleate, 0, 1);
    rowButtons->addWidget(Button1, 0, 2);
    rowButtons->addWidget(Button3, 1, 0);
    rowButtons->addWidget(Button4, 1, 1);
    rowButtons->addWidget(Button10, 1, 2);
    auto* separator = new QHBoxLayout;
    separator->addWidget(Label6);
    separator->addWidget(ComboBox1, 1);
    auto* g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(Label4);
    g2->addWidget(ListView, 1);
    g2->addLayout(edit);
    g2->addLayout(rowButtons);
    g2->addLayout(separator);

    GroupBox3 = new QGroupBox("Step 3", this);
    GroupBox3->setObjectName("GroupBox3");
    Label5 = new QLabel("Select site specific options", GroupBox3);
    Label5->setObjectName("Label5");
    // Every settings field is masked and is as wide as an "00h00" text plus a margin.
    const auto masked = [this](const char* name, const char* mask) {
        auto* e = new QLineEdit(GroupBox3);
        e->setObjectName(name);
        setEditMask(e, mask);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance("00h00") + 22);
        return e;
    };
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(text, GroupBox3);
        l->setObjectName(name);
        return l;
    };
    Label7 = label("Label7", "Patrol Round Time in minutes");
    MaskEdit1 = masked("MaskEdit1", RoundMask);
    MaskEdit1->setText("015");
    Label11 = label("Label11", "Patrol Rest Time in minutes");
    MaskEdit4 = masked("MaskEdit4", RoundMask);
    MaskEdit4->setText("010");
    Label10 = label("Label10", "Number of Batons");
    MaskEdit5 = masked("MaskEdit5", BatonsMask);
    MaskEdit5->setText("1");
    Label12 = label("Label12", "Failed Patrol type");
    ComboBox2 = new QComboBox(GroupBox3);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems({"none", "Single Baton", "Multiple Baton"});
    Label13 =
        label("Label13",
              "Warning : Items in red cannot be programmed for the selected failed patrol unit");
    Label13->setWordWrap(true);
    Label13->setStyleSheet("color: red; font-weight: bold");
    Label13->hide();
    Label14 = label("Label14", "Patrol Time Window");
    Label8 = label("Label8", "Patrol Start Time");
    Label9 = label("Label9", "Patrol Finish time");
    const char* dayNames[7] = {"Monday", "Tuesday",  "Wednsday", "Thursday",
                               "Friday", "Saterday", "Sunday"};
    const char* dayLabelNames[7] = {"Label15", "Label16", "Label17", "Label18",
                                    "Label19", "Label20", "Label21"};
    // times_ holds fourteen fields: index 2*d is the start time and 2*d+1 the finish time of day
    // d, with Monday as day 0, matching the grid built below.
    const char* timeNames[14] = {"MaskEdit2",  "MaskEdit3",  "MaskEdit6",  "MaskEdit7",
                                 "MaskEdit8",  "MaskEdit9",  "MaskEdit10", "MaskEdit11",
                                 "MaskEdit12", "MaskEdit13", "MaskEdit14", "MaskEdit15",
                                 "MaskEdit16", "MaskEdit17"};
    for (int d = 0; d < 7; ++d)
        dayLabels_[static_cast<std::size_t>(d)] = label(dayLabelNames[d], dayNames[d]);
    for (int i = 0; i < 14; ++i)
        times_[static_cast<std::size_t>(i)] = masked(timeNames[i], TimeMask);
    Button8 = new QPushButton("All Days the Same", GroupBox3);
    Button8->setObjectName("Button8");
    Button9 = new QPushButton("24 Hour Patrols", GroupBox3);
    Button9->setObjectName("Button9");
    Button5 = new QPushButton("Program Next Baton", GroupBox3);
    Button5->setObjectName("Button5");
    Button6 = new QPushButton("AutoCorrect", GroupBox3);
    Button6->setObjectName("Button6");
    Button6->setStyleSheet("color: red");
    // The AutoCorrect button and the red warning above stay hidden until ComboBox2Change finds
    // settings that the selected unit cannot program.
    Button6->hide();

    auto* options = new QGridLayout;
    options->addWidget(Label7, 0, 0);
    options->addWidget(MaskEdit1, 0, 1);
    options->addWidget(Label11, 1, 0);
    options->addWidget(MaskEdit4, 1, 1);
    options->addWidget(Label10, 2, 0);
    options->addWidget(MaskEdit5, 2, 1);
    options->addWidget(Label12, 3, 0);
    options->addWidget(ComboBox2, 3, 1, 1, 2);
    options->setColumnStretch(2, 1);
    auto* week = new QGridLayout;
    week->addWidget(Label14, 0, 0);
    week->addWidget(Label8, 0, 1);
    week->addWidget(Label9, 0, 2);
    for (int d = 0; d < 7; ++d) {
        week->addWidget(dayLabels_[static_cast<std::size_t>(d)], d + 1, 0);
        week->addWidget(timeField(2 * d), d + 1, 1);
        week->addWidget(timeField(2 * d + 1), d + 1, 2);
    }
    week->setColumnStretch(3, 1);
    auto* dayButtons = new QHBoxLayout;
    dayButtons->addWidget(Button8);
    dayButtons->addWidget(Button9);
    dayButtons->addStretch();
    auto* programButtons = new QHBoxLayout;
    programButtons->addWidget(Button5);
    programButtons->addWidget(Button6);
    programButtons->addStretch();
    auto* g3 = new QVBoxLayout(GroupBox3);
    g3->addWidget(Label5);
    g3->addLayout(options);
    g3->addWidget(Label13);
    g3->addLayout(week);
    g3->addLayout(dayButtons);
    g3->addLayout(programButtons);
    g3->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 2);
    layout->addWidget(GroupBox2, 4);
    layout->addWidget(GroupBox3, 4);
    resize(1000, 540);

    // Leaving a field saves, as does every action that follows an edit.
    edtLocation->installEventFilter(this);
    ComboBox1->installEventFilter(this);
    ComboBox2->installEventFilter(this);
    for (QLineEdit* e : {MaskEdit1, MaskEdit4, MaskEdit5})
        e->installEventFilter(this);
    for (QLineEdit* e : times_)
        e->installEventFilter(this);

    // Only user actions reach handlers that save: selections and texts set by code do not.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!filling_)
            ListBox1Click();
    });
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Right-clicking the site already loaded, or empty space, leaves the current site as it
        // is.
        const QModelIndex row = ListBox1->indexAt(at);
        if (row.isValid() && editorSites_->siteIndexOf(row.row()) != loadedIndex_)
            ListBox1->setCurrentIndex(row); // loads it: the pop-up acts on the site shown
        PopupMenu1->exec(ListBox1->viewport()->mapToGlobal(at));
    });
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(); });
    // The pop-up's Add creates a new site, the same as the Create button.
    connect(Add1, &QAction::triggered, this, [this] { Button2Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // A click updates the edit box even on the row that is already current, where
    // currentItemChanged would not fire.
    connect(ListView, &QTreeWidget::itemClicked, this, [this] { ListViewClick(); });
    connect(ListView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!filling_)
            ListViewSelectItem();
    });
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->exec(ListView->viewport()->mapToGlobal(at)); });
    connect(Add2, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(Delete2, &QAction::triggered, this, [this] { btnDeleateClick(); });
    connect(ViewList1, &QAction::triggered, this, [this] { Button1Click(); });
    connect(MoveUp1, &QAction::triggered, this, [this] { Button3Click(); });
    connect(MoveDown1, &QAction::triggered, this, [this] { Button4Click(); });
    // textEdited fires only for typing, not for setText. The box becomes the pending field and the
    // row's name follows the text at once, while saving waits for the commit.
    connect(edtLocation, &QLineEdit::textEdited, this, [this] {
        pendingField_ = edtLocation;
        edtLocationChange();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDeleate, &QPushButton::clicked, this, [this] { btnDeleateClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    // activated fires only for a choice made by the user, so filling the combo in loadSite does
    // not save.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] {
        pendingField_ = ComboBox2;
        ComboBox2Change();
    });
    // Typing in a settings field only marks it pending and recolours the warnings; the file is
    // written when the field is committed.
    const auto watchEdits = [this](QLineEdit* e) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            pendingField_ = e;
            ComboBox2Change();
        });
    };
    for (QLineEdit* e : {MaskEdit1, MaskEdit4, MaskEdit5})
        watchEdits(e);
    for (QLineEdit* e : times_)
        watchEdits(e);
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    // No button is auto-default, so Enter in a field does not press one.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

// ---------------------------------------------------------------- loading and saving

std::string Tfrmpoints::cutMessage() const {
    return "The checkpoint list of " + loadedSite_ +
           " holds a checkpoint without a location name, which hides the checkpoints after it. "
           "Correct checkpt.lst with a text editor: until then this list is not saved.";
}

void Tfrmpoints::selectSite(int siteIndex) {
    // rowOf maps a site index to its row in the editor list; a negative row means the site is not
    // listed, and nothing changes.
    const int row = editorSites_->rowOf(siteIndex);
    if (row < 0)
        return;
    // The row is set with filling_ raised so that currentChanged does not run ListBox1Click; the
    // site is then loaded directly, and a load failure is shown as a message.
    filling_ = true;
    ListBox1->setCurrentIndex(editorSites_->index(row, 0));
    filling_ = false;
    guarded([&] { loadSite(siteIndex); });
}

void Tfrmpoints::loadSite(int siteIndex) {
    const std::string site = sites_.siteAt(siteIndex);
    // Everything is reset first, under filling_ so that clearing the widgets runs no handler. With
    // loadedSite_ empty nothing can be saved until the new list has loaded, and that stays so if
    // loading throws.
    filling_ = true;
    pendingField_ = nullptr;
    currentRow_ = -1;
    loadedSite_.clear();
    loadedIndex_ = -1;
    cut_ = false;
    ListView->clear();
    ComboBox1->clear();
    // Entry 0 of the separator combo is message 84, meaning no separator; appendRow adds one entry
    // per row after it, in row order.
    ComboBox1->addItem(widgets::toQt(ws_.messages.Message(84)));
    ComboBox1->setCurrentIndex(0);
    lblIdNum->clear();
    edtLocation->clear();
    edtLocation->setEnabled(false);
    filling_ = false;
    // When siteAt gives no name, the editor stays blank and nothing can be saved.
    if (site.empty())
        return;
    const CheckpointListData list = LoadCheckpointList(ws_.workDir, site);
    loadedSite_ = site;
    loadedIndex_ = siteIndex;
    cut_ = list.sectionCut;
    filling_ = true;
    for (const Checkpoint& c : list.checkpoints)
        appendRow(c);
    // patrolSeparator is a combo index: 0 selects no separator, and k selects the entry added with
    // the k-th row.
    ComboBox1->setCurrentIndex(list.patrolSeparator);
    if (list.settings)
        showSettings(*list.settings);
    filling_ = false;
    // saved_ is taken once the fields show the file's values, so a partly typed time later falls
    // back to what was loaded.
    saved_ = gatherSettings();
    // The warnings are recoloured for the loaded settings; if cut_ is set, the user is then told
    // why edits to this site will not be kept.
    ComboBox2Change();
    if (cut_)
        ws_.prompts.showMessage(cutMessage());
}

void Tfrmpoints::appendRow(const Checkpoint& c) {
    auto* item = new QTreeWidgetItem(ListView);
    // Column 0 numbers rows from 1: the count is read after the new item has joined the tree, so
    // the third row gets "3".
    item->setText(0, QString::number(ListView->topLevelItemCount()));
    item->setText(1, widgets::toQt(c.id));
    item->setText(2, widgets::toQt(c.name));
    item->setData(0, MarkRole, QChar(c.mark));
    item->setData(0, FlagRole, QStringLiteral("0"));
    item->setData(0, SavedNameRole, widgets::toQt(c.name));
    // The separator entry reads "(id) name". ComboBox1Change takes characters 1 to 6 back as the
    // Id, so "(123456) Gate" gives "123456".
    ComboBox1->addItem(widgets::toQt("(" + c.id + ") " + c.name));
}

Checkpoint Tfrmpoints::rowCheckpoint(int row) const {
    const QTreeWidgetItem* item = ListView->topLevelItem(row);
    Checkpoint c;
    c.id = widgets::fromQt(item->text(1));
    c.name = widgets::fromQt(item->text(2));
    // The mark is stored as a QChar and read back as one Latin-1 byte.
    c.mark = static_cast<char>(item->data(0, MarkRole).toChar().toLatin1());
    return c;
}

void Tfrmpoints::showSettings(const SiteSettings& s) {
    // The previous filling_ is restored rather than cleared, so a call from inside loadSite keeps
    // the handlers suppressed.
    const bool wasFilling = filling_;
    filling_ = true;
    MaskEdit1->setText(widgets::toQt(s.roundTime));
    MaskEdit4->setText(widgets::toQt(s.restTime));
    MaskEdit5->setText(widgets::toQt(s.numBatons));
    // The type is clamped to the combo's three entries, 0 to 2.
    ComboBox2->setCurrentIndex(std::clamp(s.failedPatrolType, 0, 2));
    for (int i = 0; i < 14; ++i)
        showTime(timeField(i), s.times[static_cast<std::size_t>(i)]);
    filling_ = wasFilling;
}

SiteSettings Tfrmpoints::gatherSettings() {
    SiteSettings s;
    s.roundTime = widgets::fromQt(MaskEdit1->text());
    s.restTime = widgets::fromQt(MaskEdit4->text());
    s.numBatons = widgets::fromQt(MaskEdit5->text());
    // currentIndex is -1 when the combo has no selection; that is stored as 0.
    s.failedPatrolType = std::max(ComboBox2->currentIndex(), 0);
    for (int i = 0; i < 14; ++i) {
        const auto value = timeValue(timeField(i));
        // A time typed only in part goes back to what was saved.
        s.times[static_cast<std::size_t>(i)] =
            value ? *value : saved_.times[static_cast<std::size_t>(i)];
        // The field is reset on screen as well, so what is shown matches what is saved.
        if (!value)
            showTime(timeField(i), saved_.times[static_cast<std::size_t>(i)]);
    }
    return s;
}

void Tfrmpoints::save() {
    // Without a loaded site there is nowhere to write, and while cut_ is set the list is never
    // written.
    if (loadedSite_.empty() || cut_)
        return;
    std::vector<Checkpoint> checkpoints;
    for (int r = 0; r < ListView->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = ListView->topLevelItem(r);
        // An empty name would end the list in the file and lose every later checkpoint.
        if (item->text(2).isEmpty())
            item->setText(2, item->data(0, SavedNameRole).toString());
        checkpoints.push_back(rowCheckpoint(r));
    }
    // Settings are gathered after the rows, and gatherSettings may reset partly typed times on
    // screen before they are written.
    const SiteSettings s = gatherSettings();
    SaveCheckpointList(ws_.workDir, loadedSite_, checkpoints, s);
    // Once the file is written, saved_ and every row's saved name are brought up to match it.
    saved_ = s;
    for (int r = 0; r < ListView->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = ListView->topLevelItem(r);
        item->setData(0, SavedNameRole, item->text(2));
    }
}

void Tfrmpoints::commitField(QObject* field) {
    // Ignored while code fills the window, and during destruction.
    if (filling_)
        return;
    // Only the field being committed clears the pending mark.
    if (pendingField_ == field)
        pendingField_ = nullptr;
    // A location the user has emptied returns to its saved name, in both the row and the box,
    // before saving.
    if (field == edtLocation && edtLocation->text().isEmpty() && currentRow_ >= 0 &&
        currentRow_ < ListView->topLevelItemCount()) {
        QTreeWidgetItem* item = ListView->topLevelItem(currentRow_);
        item->setText(2, item->data(0, SavedNameRole).toString());
        edtLocation->setText(item->text(2));
    }
    // Every commit saves the whole list and settings and recolours the warnings, whichever field
    // was left.
    edtLocationExit();
}

void Tfrmpoints::commitPendingEdit() {
    // Nothing happens when no field has been edited since the last commit.
    if (pendingField_)
        commitField(pendingField_);
}

void Tfrmpoints::reloadSite() {
    if (loadedIndex_ < 0)
        return;
    // The current row is kept because loadSite resets it to -1; the row is shown again only if the
    // reloaded list still has it.
    const int row = currentRow_;
    guarded([&] { loadSite(loadedIndex_); });
    if (row >= 0 && row < ListView->topLevelItemCount()) {
        filling_ = true;
        ListView->setCurrentItem(ListView->topLevelItem(row));
        filling_ = false;
        showCurrentRow(row);
    }
}

bool Tfrmpoints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !filling_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A combo box's own list and a message box over the window do not leave the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            commitField(watched);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmpoints::showEvent(QShowEvent* event) {
    // Only a show requested by the program reloads; a spontaneous one, such as the window being
    // restored, keeps the editor's state.
    if (!event->spontaneous()) {
        guarded([&] {
            sites_.sitesAppended();
            int siteIndex = editorSites_->siteIndexOf(
                ListBox1->currentIndex().isValid() ? ListBox1->currentIndex().row() : -1);
            // With no valid current row, the first listed site is selected under filling_ and
            // loaded.
            if (siteIndex < 0) {
                siteIndex = editorSites_->siteIndexOf(0);
                filling_ = true;
                ListBox1->setCurrentIndex(editorSites_->index(0, 0));
                filling_ = false;
            }
            loadSite(siteIndex);
        });
    }
    QDialog::showEvent(event);
}

void Tfrmpoints::done(int result) {
    // Every way of closing passes here: the pending edit is committed, the list saved and the
    // checkpoint table rebuilt. A failure is shown, but the dialog still closes.
    guarded([&] {
        commitPendingEdit();
        save();
        RebuildCheckpointTable(ws_.workDir, ws_.sites, ws_.checkpoints, false);
    });
    QDialog::done(result);
}

// ---------------------------------------------------------------- handlers

void Tfrmpoints::ListBox1Click() {
    guarded([&] {
        // The commit happens before the load, while loadedSite_ still names the site the edit
        // belongs to.
        commitPendingEdit();
        const int row = ListBox1->currentIndex().isValid() ? ListBox1->currentIndex().row() : -1;
        loadSite(editorSites_->siteIndexOf(row));
    });
}

int Tfrmpoints::selectedRow() const {
    const QTreeWidgetItem* item = ListView->currentItem();
    // A current item that is not selected counts as no row, so row actions need a visible
    // selection.
    if (!item || !item->isSelected())
        return -1;
    return ListView->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

void Tfrmpoints::showCurrentRow(int row) {
    // Precondition: row is a valid top-level index. The edit box is enabled here and disabled
    // again whenever the editor is cleared.
    currentRow_ = row;
    const QTreeWidgetItem* item = ListView->topLevelItem(row);
    lblIdNum->setText(item->text(1));
    edtLocation->setText(item->text(2));
    edtLocation->setEnabled(true);
}

void Tfrmpoints::ListViewClick() {
    const int row = selectedRow();
    if (row >= 0)
        showCurrentRow(row);
}

void Tfrmpoints::ListViewSelectItem() {
    // The row shown is the row edited: keyboard selection moves both.
    const int row = selectedRow();
    if (row >= 0)
        showCurrentRow(row);
}

void Tfrmpoints::edtLocationChange() {
    // Changes made here stay on screen until the field is committed, and save then writes the
    // row's text.
    if (currentRow_ >= 0 && currentRow_ < ListView->topLevelItemCount())
        ListView->topLevelItem(currentRow_)->setText(2, edtLocation->text());
}

void Tfrmpoints::edtLocationExit() {
    guarded([&] { save(); });
    ComboBox2Change();
}

void Tfrmpoints::btnAddClick() {
    guarded([&] {
        commitPendingEdit();
        if (loadedSite_.empty())
            return;
        // The site is noted before the modal input box runs its own event loop; if another site is
        // loaded meanwhile, the Id is dropped.
        const std::string site = loadedSite_;
        inputBox_->clearResult();
        QCoreApplication::processEvents();
        inputBox_->exec();
        const std::string id = inputBox_->result();
        // Only a whole Id: a shorter read-in is dropped as Cancel is.
        if (id.size() != 6 || id.find(' ') != std::string::npos || loadedSite_ != site)
            return;
        // A row for Id "000000" is named with message 81 and any other with message 23, while the
        // log line always quotes message 23.
        const std::string name = ws_.messages.Message(id == "000000" ? 81 : 23);
        // The row is added and selected under filling_, so currentItemChanged runs no handler;
        // showCurrentRow then puts the row into the edit box.
        filling_ = true;
        appendRow({id, '=', name});
        QTreeWidgetItem* item = ListView->topLevelItem(ListView->topLevelItemCount() - 1);
        ListView->clearSelection();
        ListView->setCurrentItem(item);
        item->setSelected(true);
        filling_ = false;
        showCurrentRow(ListView->topLevelItemCount() - 1);
        save();
        AppendActionLog(ws_.workDir, ws_.clock, site,
                        "New Id Button Added (" + id + ") " + ws_.messages.Message(23));
    });
}

void Tfrmpoints::btnDeleateClick() {
    guarded([&] {
        commitPendingEdit();
        // Every selected row is deleted, not just the current one.
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        if (!selected.isEmpty() && !loadedSite_.empty() &&
            ws_.prompts.confirm(ws_.messages.Message(29))) {
            std::vector<std::string> logLines;
            // Log lines use each row's saved name, collected before the item is deleted; filling_
            // stops the selection changes caused by deleting items from running handlers.
            filling_ = true;
            for (QTreeWidgetItem* item : selected) {
                logLines.push_back("Id Button Deleted (" + widgets::fromQt(item->text(1)) + ") " +
                                   widgets::fromQt(item->data(0, SavedNameRole).toString()));
                delete item;
            }
            filling_ = false;
            currentRow_ = -1;
            lblIdNum->clear();
            edtLocation->clear();
            edtLocation->setEnabled(false);
            // The file is saved before the deletions are logged.
            save();
            for (const std::string& line : logLines)
                AppendActionLog(ws_.workDir, ws_.clock, loadedSite_, line);
            return;
        }
        // Without a confirmed deletion, the list is still saved.
        save();
    });
}

void Tfrmpoints::Button1Click() {
    guarded([&] {
        commitPendingEdit();
        // Without a loaded site, the first site is listed; nothing happens when that site has no
        // checkpoint file.
        const std::string site = loadedSite_.empty() ? sites_.siteAt(0) : loadedSite_;
        if (site.empty() || !textfile::fileExists(CheckpointListPath(ws_.workDir, site)))
            return;
        const DateTime now = ws_.clock.now();
        // The printout is built from the file, not from the rows, which is why the pending edit is
        // committed first.
        const auto lines = CheckpointPrintoutLines(site, ReadCheckpoints(ws_.workDir, site),
                                                   ws_.messages, ws_.locale.shortDate(now),
                                                   ws_.locale.longTime(now), ws_.settings.aboutWeb);
        // List.txt in the work directory is overwritten each time.
        const auto file = textfile::resolveName(ws_.workDir, "List.txt");
        textfile::replaceFileLines(file, lines);
        try {
            ws_.shell.open(file);
        } catch (const std::exception&) {
            // A viewer that cannot be started leaves the printout in place; nothing to report.
        }
    });
}

// Swaps the selected row with the row delta places away, such as row 2 with row 1 for Move Up.
// Column 0 keeps its number, so numbering stays in order, while the Id, the name and all three
// roles change places.
void Tfrmpoints::moveRow(int delta) {
    guarded([&] {
        commitPendingEdit();
        const int row = selectedRow();
        const int other = row + delta;
        // At the top or bottom, or with no selected row, nothing moves, but the list is still
        // saved.
        if (row >= 0 && other >= 0 && other < ListView->topLevelItemCount()) {
            QTreeWidgetItem* a = ListView->topLevelItem(row);
            QTreeWidgetItem* b = ListView->topLevelItem(other);
            for (int column : {1, 2}) {
                const QString t = a->text(column);
                a->setText(column, b->text(column));
                b->setText(column, t);
            }
            for (int role : {MarkRole, FlagRole, SavedNameRole}) {
                const QVariant v = a->data(0, role);
                a->setData(0, role, b->data(0, role));
                b->setData(0, role, v);
            }
            filling_ = true;
            ListView->clearSelection();
            ListView->setCurrentItem(b);
            b->setSelected(true);
            filling_ = false;
            showCurrentRow(other);
            ListView->setFocus();
        }
        save();
    });
}

void Tfrmpoints::Button3Click() {
    moveRow(-1);
}

void Tfrmpoints::Button4Click() {
    moveRow(1);
}

void Tfrmpoints::ComboBox1Change() {
    guarded([&] {
        commitPendingEdit();
        const std::string text = widgets::fromQt(ComboBox1->currentText());
        // With entry 0 current no Id is taken and every row gets '='. Otherwise each row whose Id
        // matches characters 1 to 6 of the entry gets '#', so duplicate Ids are all marked.
        const std::string id =
            ComboBox1->currentIndex() > 0 && text.size() > 1 ? text.substr(1, 6) : std::string();
        for (int r = 0; r < ListView->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = ListView->topLevelItem(r);
            const bool separator = !id.empty() && widgets::fromQt(item->text(1)) == id;
            item->setData(0, MarkRole, QChar(separator ? '#' : '='));
        }
        save();
    });
}

void Tfrmpoints::ComboBox2Change() {
    // Checks the settings as shown without changing any field: a partly typed time is passed as
    // "?", instead of falling back to saved_ as it does in gatherSettings.
    SiteSettings s;
    s.roundTime = widgets::fromQt(MaskEdit1->text());
    s.restTime = widgets::fromQt(MaskEdit4->text());
    s.numBatons = widgets::fromQt(MaskEdit5->text());
    s.failedPatrolType = std::max(ComboBox2->currentIndex(), 0);
    for (int i = 0; i < 14; ++i) {
        const auto value = timeValue(timeField(i));
        s.times[static_cast<std::size_t>(i)] = value ? *value : std::string("?");
    }
    // The check decides each red mark, whether the warning and AutoCorrect button are shown, and
    // whether Program Next Baton is enabled; nothing is saved here.
    const SettingsCheck c = CheckSiteSettings(s);
    setRed(MaskEdit1, c.roundRed);
    setRed(Label7, c.roundRed);
    setRed(MaskEdit4, c.restRed);
    setRed(Label11, c.restRed);
    setRed(MaskEdit5, c.batonsRed);
    setRed(Label10, c.batonsRed);
    setRed(Label8, c.startLabelRed);
    setRed(Label9, c.finishLabelRed);
    for (int d = 0; d < 7; ++d) {
        setRed(timeField(2 * d), c.startRed[static_cast<std::size_t>(d)]);
        setRed(timeField(2 * d + 1), c.finishRed[static_cast<std::size_t>(d)]);
    }
    Label13->setVisible(c.warn);
    Button6->setVisible(c.warn);
    Button5->setEnabled(c.programEnabled);
}

void Tfrmpoints::Button6Click() {
    guarded([&] {
        commitPendingEdit();
        // AutoCorrectSiteSettings works on the gathered values, so partly typed times have already
        // fallen back to the saved ones.
        showSettings(AutoCorrectSiteSettings(gatherSettings()));
        save();
        ComboBox2Change();
    });
}

void Tfrmpoints::Button8Click() {
    guarded([&] {
        commitPendingEdit();
        SiteSettings s = gatherSettings();
        CopyMondayToAllDays(s);
        showSettings(s);
        save();
        ComboBox2Change();
    });
}

void Tfrmpoints::Button9Click() {
    guarded([&] {
        commitPendingEdit();
        SiteSettings s = gatherSettings();
        // All fourteen times, the start and finish of every day, are set to "01h00".
        for (auto& t : s.times)
            t = "01h00";
        showSettings(s);
        save();
        ComboBox2Change();
    });
}

void Tfrmpoints::Button5Click() {
    bool close = false;
    guarded([&] {
        commitPendingEdit();
        if (loadedSite_.empty())
            return;
        const SiteSettings s = gatherSettings();
        FailedPatrolFields f;
        f.roundTime = s.roundTime;
        // Only the times at index 0 are passed on; in single mode PrepareFailedPatrol reads just
        // their hour digits.
        f.startTime = s.startTime(0);
        f.finishTime = s.finishTime(0);
        f.restTime = s.restTime;
        f.numBatons = s.numBatons;
        // Only type 1, Single Baton, is programmed as single; "none" (0) and Multiple Baton (2)
        // both go as multiple.
        f.multiple = s.failedPatrolType != 1;
        // The log line shows the combo's text as the type.
        f.typeText = widgets::fromQt(ComboBox2->currentText());
        if (f.roundTime.size() < 2)
            MaskEdit1->setText("015");
        close = PrepareFailedPatrol(ws_, failedPatrol_, loadedSite_, f);
    });
    // accept is called after guarded returns, and only when PrepareFailedPatrol says the window
    // should close; done then saves again.
    if (close)
        accept();
}

void Tfrmpoints::Button2Click() {
    guarded([&] {
        commitPendingEdit();
        AddNewSite(ws_, sites_, true);
    });
}

void Tfrmpoints::Delete1Click() {
    bool deleted = false;
    guarded([&] {
        commitPendingEdit();
        if (loadedSite_.empty())
            return;
        const std::string site = loadedSite_;
        // Emptiness is decided from the file, not from the rows on screen.
        if (!SiteHasCheckpoints(ws_.workDir, site))
            deleted =
                DeleteSite(ws_.workDir, site, ws_.shell, ws_.prompts, ws_.messages, ws_.clock);
        else
            deleted = siteDel_->confirmDeletion(site);
    });
    if (!deleted)
        return;
    // The index is kept before loadSite clears loadedIndex_, because it is needed to remove the
    // site from the editor list.
    const int index = loadedIndex_;
    // The directory is gone: nothing may be saved for it any more.
    loadSite(-1);
    // The list is changed under filling_, so the selection change loads no site.
    filling_ = true;
    editorSites_->removeSite(index);
    ListBox1->clearSelection();
    ListBox1->setCurrentIndex({});
    filling_ = false;
    // closeRequested is emitted before the dialog closes. The save in done then finds no site
    // loaded and writes nothing.
    emit closeRequested();
    accept();
}

void Tfrmpoints::Button10Click() {
    reject();
}

void Tfrmpoints::IdButtonRead(const std::string& id) {
    // The input box is abandoned even when the Id is then ignored.
    inputBox_->abandon();
    // No site loaded, or the Id "000000", adds nothing.
    if (loadedSite_.empty() || id == "000000")
        return;
    guarded([&] {
        // A truncated list is not written to; the user is shown why instead.
        if (cut_) {
            ws_.prompts.showMessage(cutMessage());
            return;
        }
        // The file then holds everything the editor shows, and the new line goes after it.
        commitPendingEdit();
        const std::string site = loadedSite_;
        // An Id already in the file adds nothing, whatever the rows show.
        for (const Checkpoint& c : ReadCheckpoints(ws_.workDir, site))
            if (c.id == id)
                return;
        const std::string name = ws_.messages.Message(23);
        // The line is written to the file directly rather than through save, so only the screen
        // row is added afterwards.
        InsertCheckpointLine(ws_.workDir, site, id, name);
        AppendActionLog(ws_.workDir, ws_.clock, site, "New Id Button Added (" + id + ") " + name);
        // The new row becomes current and is scrolled into view under filling_, so the edit box
        // keeps showing the row it showed before.
        filling_ = true;
        appendRow({id, '=', name});
        QTreeWidgetItem* item = ListView->topLevelItem(ListView->topLevelItemCount() - 1);
        ListView->setCurrentItem(item);
        ListView->scrollToItem(item);
        filling_ = false;
    });
}

} // namespace veltrona::gui
