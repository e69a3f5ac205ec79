/*
 * Shows the action-log viewer. FormShow lists each monthly log file in the narrow right-hand list
 * and keeps its file name in an item role. A mouse release or Enter on that list loads the rows of
 * every selected month into the wide table. The Save button writes the selected table rows, or all
 * of them, as a report and opens it. The file name travels from FormShow to ListView1MouseUp
 * through FileRole. Both lists are rebuilt from scratch each time, so nothing carries over between
 * loads.
 */
#include "app/gui/uLogfile.h"

#include "app/ActionLog.h"
#include "app/LogViewer.h"
#include "app/gui/Captions.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/widgets/WinText.h"
#include "processing/ReportTexts.h"
#include "processing/Workspace.h"

#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrona::gui {

using widgets::fromQt;
using widgets::toQt;

namespace {

// A month item keeps its log file name under this role, separate from the caption shown in column
// 0.
constexpr int FileRole = Qt::UserRole;

} // namespace

TfrmLogFile::TfrmLogFile(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("frmLogFile"));
    setWindowTitle(QStringLiteral("Log File"));
    setModal(true);
    setSizeGripEnabled(true);
    resize(640, 460);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Button1 = new QPushButton(QStringLiteral("&Save / Print"), ToolBar1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFlat(true);
    ToolBar1->addWidget(Button1);

    ListView2 = new QTreeWidget(this);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setColumnCount(3);
    ListView2->setHeaderLabels({QStringLiteral("Date & Time"), QStringLiteral("Site affected"),
                                QStringLiteral("Action performed")});
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->setUniformRowHeights(true);
    // At least the designed widths, wider where this platform's font needs it for a whole stamp.
    const int stampWidth =
        ListView2->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00.00")) + 16;
    // For example, if the stamp measures 120 pixels the column becomes 136. Any stamp narrower
    // than 99 pixels leaves the designed 115.
    ListView2->header()->resizeSection(0, std::max(115, stampWidth));
    ListView2->header()->resizeSection(1, 100);
    // The last column takes whatever width is left, as the window is resized.
    ListView2->header()->setStretchLastSection(true);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("Date")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setFixedWidth(110);
    ListView1->header()->resizeSection(0, 86);
    // Clicks land on the viewport, not on the list widget itself, so the filter watches the
    // viewport.
    ListView1->viewport()->installEventFilter(this);

    auto* lists = new QHBoxLayout;
    lists->addWidget(ListView2, 1);
    lists->addWidget(ListView1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->addWidget(ToolBar1);
    root->addLayout(lists, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmLogFile::Button1Click);
    // The keyboard reaches the months too: Enter shows the selected ones.
    connect(ListView1, &QTreeWidget::itemActivated, this, [this] { ListView1MouseUp(); });

    // Centred on the primary screen when there is one; otherwise the window system's placement
    // stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setCaptionClass(this, "TfrmLogFile");
    applyCaptions(this, ws_.captions);
}

// The month list is refilled before the base handler runs, so it is already current when the
// dialog appears.
void TfrmLogFile::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

bool TfrmLogFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease)
        // After the view has handled the release, so the click's selection is seen.
        QMetaObject::invokeMethod(this, &TfrmLogFile::ListView1MouseUp, Qt::QueuedConnection);
    // The release is not consumed, so the view still handles it and updates the selection.
    return QDialog::eventFilter(watched, event);
}

// Each call rebuilds the month list from scratch, in the order ListLogFiles returns.
void TfrmLogFile::FormShow() {
    ListView1->clear();
    for (const auto& entry : ListLogFiles(ws_.workDir)) {
        auto* item = new QTreeWidgetItem(ListView1, {toQt(entry.caption)});
        item->setData(0, FileRole, toQt(entry.fileName));
    }
}

// The table is cleared first, so it shows only the months selected now, not rows from earlier
// clicks.
void TfrmLogFile::ListView1MouseUp() {
    ListView2->clear();
    // The selected months are collected before the loop below deselects them, which would
    // otherwise change what is found.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            items.push_back(ListView1->topLevelItem(i));
    for (auto* month : items) {
        try {
            // Month file names are relative to the work directory.
            const auto file = ws_.workDir / fromQt(month->data(0, FileRole).toString());
            for (const auto& row : ReadLogRows(file))
                new QTreeWidgetItem(ListView2,
                                    {toQt(row.dateTime), toQt(row.site), toQt(row.action)});
        } catch (const std::exception& e) {
            // A month that cannot be read is reported and skipped; the months after it still load.
            ws_.prompts.showMessage(e.what());
        }
        // Deselected whether or not it loaded, so a later click loads only the months it selects
        // itself.
        month->setSelected(false);
    }
}

// When the chooseSaveFile hook is set, it replaces the dialog entirely.
std::optional<std::filesystem::path> TfrmLogFile::askSaveFile() {
    if (chooseSaveFile)
        return chooseSaveFile();
    QFileDialog dialog(this, QStringLiteral("Save Report"), toQt(ws_.workDir.string()),
                       QStringLiteral("Comma delimited text (*.csv);;Text File (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .csv; for example, "march" is saved as "march.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void TfrmLogFile::Button1Click() {
    const auto file = askSaveFile();
    if (!file)
        return;
    // This first pass only decides the mode. For example, with 10 rows of which rows 2 and 5 are
    // selected, the report has 2 rows; with none selected it has all 10.
    bool anySelected = false;
    for (int i = 0; i < ListView2->topLevelItemCount() && !anySelected; ++i)
        anySelected = ListView2->topLevelItem(i)->isSelected();
    std::vector<LogRow> rows;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        auto* item = ListView2->topLevelItem(i);
        if (anySelected && !item->isSelected())
            continue;
        rows.push_back({fromQt(item->text(0)), fromQt(item->text(1)), fromQt(item->text(2))});
        // Rows are deselected as they are taken, so a later save without a new selection takes the
        // whole table.
        item->setSelected(false);
    }
    try {
        // The report is written over the chosen file and is opened only if a file exists there
        // afterwards.
        textfile::replaceFileLines(*file, LogReportLines(rows, reporttext::VersionText));
        if (textfile::fileExists(*file))
            ws_.shell.open(*file);
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

} // namespace veltrona::gui
