// From a download to the reports, as a supervisor does it: a virtual upload stores and reports
// a download; the Reports dialog lists it and opens it, then builds a clocking list and an
// overview over its clockings with the real PDF writer.
#include "reports/gui/uNew.h"

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/LanguageFile.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "baton/RawFileGuard.h"
#include "platform/LocaleFormats.h"
#include "platform/TextFile.h"
#include "platform/qt/HaruPdfWriter.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"
#include "sites/SiteList.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace veltrona::gui {
namespace {

namespace fs = std::filesystem;

QDate dayFileDate(const std::string& name) {
    return QDate(2000 + std::stoi(name.substr(0, 2)), std::stoi(name.substr(2, 2)),
                 std::stoi(name.substr(4, 2)));
}

TEST(ReportsDialogAfterUpload, ListsOpensAndReportsTheDownload) {
    test::TempWorkDir dir;
    test::copyDemoWorkDir(dir.path());
    // The upload runs through the command line before any workspace is built, so the settings,
    // sites and files loaded below already hold the stored download.
    const auto upload = test::runCli(dir.path(), "upload --virtual-station baton.txt");
    ASSERT_EQ(upload.code, 0) << upload.err;

    VirtualClock clock;
    FixedLocaleFormats locale;
    RecordingPrompts prompts;
    RecordingShell shell;
    Trace trace{clock, 0};
    // The PDF printer gets a factory for the writer rather than a writer, so the real Haru writer
    // is used when a report is produced.
    PdfPrint pdf{[] { return std::make_unique<HaruPdfWriter>(); }, clock, locale};
    CaptionStore captions;
    BatonNames batonNames{dir.path()};
    CheckpointTable table;
    Workspace ws{WorkspaceServices{clock, locale, prompts, shell, trace, pdf}, dir.path(), captions,
                 batonNames, table};
    LoadSettings(dir.path(), ws.settings, trace);
    // Default messages are set first and the language file then overrides them, so SetPdfTexts
    // must come after both to pick up the loaded texts.
    ws.messages.SetDefaultMessages(trace);
    ASSERT_TRUE(LoadLanguageFile(dir / "English.lng", ws.messages, captions, prompts, trace));
    pdf.SetPdfTexts(ws.messages);
    // Sites are listed before the checkpoint table is rebuilt because the rebuild takes that site
    // list.
    ws.sites = ListSites(dir.path());
    RebuildCheckpointTable(dir.path(), ws.sites, table, false);
    RawFileGuard guard;
    TfrmNew dlg(ws, guard);
    dlg.FillSites();
    dlg.RestoreDefaults();
    dlg.SetStartupComplete(true);
    // Looks up a child widget by object name; findChild gives null for an unknown name, and click
    // would then dereference it.
    auto c = [&](const char* name) { return dlg.findChild<QWidget*>(QString::fromLatin1(name)); };
    auto click = [&](const char* name) {
        QCoreApplication::processEvents();
        QWidget* w = c(name);
        // Clicks at most 8 pixels in from the left edge, at mid height, so a wide radio button is
        // hit near its left side rather than its centre.
        QTest::mouseClick(w, Qt::LeftButton, {},
                          QPoint(std::min(8, w->width() / 2), w->height() / 2));
        QCoreApplication::processEvents();
    };
    // Starts a report with Button2 and pumps events, up to 5 ms per pass, while the dialog is
    // still running, giving up after 60 seconds; the result is whatever LastOutcome holds at that
    // point, even after a timeout.
    auto createOpen = [&] {
        click("Button2");
        QElapsedTimer t;
        t.start();
        while (dlg.Running() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return dlg.LastOutcome();
    };
    dlg.show();

    // The download is listed once (its PDF report) and opens.
    click("RadioButton1");
    auto* list = static_cast<QTreeWidget*>(c("ListView1"));
    // Exactly one entry is expected, the PDF report of the single uploaded download.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->topLevelItem(0)->setSelected(true);
    // Cleared so the size check counts only what this click opens.
    shell.opened.clear();
    click("Button2");
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].extension(), ".pdf");
    EXPECT_TRUE(fs::exists(shell.opened[0])) << shell.opened[0];

    // The range of the stored day files.
    std::vector<std::string> days;
    for (const auto& e : fs::directory_iterator(dir / "Alpha" / "Raw")) {
        const std::string name = e.path().filename().string();
        // Only names of exactly 10 characters whose first six are digits count as day files; other
        // files in Raw are ignored.
        if (name.size() == 10 && std::all_of(name.begin(), name.begin() + 6, ::isdigit))
            days.push_back(name);
    }
    ASSERT_FALSE(days.empty());
    // The yyMMdd prefix sorts lexically in date order, so the front and back give the first and
    // last day.
    std::sort(days.begin(), days.end());
    const QDate first = dayFileDate(days.front()), last = dayFileDate(days.back());

    // A clocking list over all of them, as PDF.
    click("RadioButton2");
    click("Button1");
    static_cast<QCalendarWidget*>(c("MonthCalendar2"))->setSelectedDate(last);
    static_cast<QCalendarWidget*>(c("MonthCalendar1"))->setSelectedDate(first);
    // Home moves the cursor to the start of each field before typing, so 0000 to 2359 covers each
    // whole day.
    for (auto [edit, text] : {std::pair{"MaskEdit1", "0000"}, std::pair{"MaskEdit2", "2359"}}) {
        auto* e = static_cast<QLineEdit*>(c(edit));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, text);
    }
    // Removing the old report makes the %PDF- check read a file written by this run.
    fs::remove(dir / "Report.pdf");
    shell.opened.clear();
    ASSERT_EQ(createOpen(), ReportOutcome::Completed)
        << (prompts.messages.empty() ? "" : prompts.messages.back());
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened.back().filename(), "Report.pdf");
    EXPECT_EQ(test::slurp(dir / "Report.pdf").substr(0, 5), "%PDF-");
    EXPECT_NE(test::slurp(dir / "Processed.txt").find("00A1B2"), std::string::npos);

    // An overview of the day shifts over the same days.
    dlg.show();
    click("RadioButton3");
    click("RadioButton4");
    static_cast<QCalendarWidget*>(c("MonthCalendar2"))->setSelectedDate(last);
    static_cast<QCalendarWidget*>(c("MonthCalendar1"))->setSelectedDate(first);
    fs::remove(dir / "Report.pdf");
    shell.opened.clear();
    ASSERT_EQ(createOpen(), ReportOutcome::Completed);
    EXPECT_EQ(shell.opened.back().filename(), "Report.pdf");
    EXPECT_EQ(test::slurp(dir / "Report.pdf").substr(0, 5), "%PDF-");
    // The last line of Raw.txt must read Done after the overview report.
    EXPECT_EQ(dir.readLines("Raw.txt").back(), "Done");
}

} // namespace
} // namespace veltrona::gui
