/*
 * Builds a report from a site's day files. CreateOpen refuses a second run and the exception
 * report, stores the PDF choice and point filter in the workspace, and removes an old Report.pdf
 * when a text report is wanted. It then either opens stored downloads or builds a new report.
 * buildReport copies the clockings between the start and end date-times into Raw.txt under a
 * header line, regroups them by checkpoint when asked, appends "Done", and passes the file to the
 * overview drawer or to the raw-file processor. Guard objects reset the running flag and the
 * working panel on every way out, including a thrown exception.
 */
#include "reports/ReportBuilder.h"

#include "app/MessageTable.h"
#include "baton/RawUploadFile.h"
#include "platform/FileError.h"
#include "platform/LocaleFormats.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "processing/DoRaw.h"
#include "processing/ProcessRawFile.h"
#include "processing/Workspace.h"
#include "reports/DayFileIndex.h"
#include "reports/Overview.h"
#include "reports/ReportSelection.h"

#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// Joins the calendar date of `date` with the hour and minute of `t`; every other field keeps
// DateTime's default, so the long-time text shows only the chosen time.
DateTime atTime(const DateTime& date, TimeOfDay t) {
    DateTime d;
    d.year = date.year;
    d.month = date.month;
    d.day = date.day;
    d.hour = t.hour;
    d.minute = t.minute;
    return d;
}

} // namespace

// Empty hooks are filled here, so the rest of the class calls both without checking. The lambdas
// hold the workspace by reference, so it must outlive the builder.
ReportBuilder::ReportBuilder(Workspace& ws, ReportHooks hooks) : ws_(ws), hooks_(std::move(hooks)) {
    if (!hooks_.processRawFile)
        hooks_.processRawFile = [&ws](const fs::path& rawFile) { ProcessRawFile(ws, rawFile); };
    if (!hooks_.processUnprocessedUpload)
        hooks_.processUnprocessedUpload = [&ws] { DoRaw(ws); };
}

ReportOutcome ReportBuilder::CreateOpen(ReportRequest& request) {
    // Every run rewrites the same work file and scratch files, and events are processed while it
    // runs: a second press must not start another one.
    // The exception report has its own maker; made here it would come out as a clocking list.
    if (running_ || request.type == ReportType::Exceptions)
        return ReportOutcome::Refused;
    running_ = true;
    // Clears running_ on every exit from CreateOpen, a thrown exception included, so one failed
    // run does not refuse all later ones.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};

    // Both values are stored before the Report.pdf check below, so they stay set even when that
    // check stops the run.
    ws_.settings.secureReports = request.pdf;
    ws_.pointFilter = request.pointFilter;

    // For a text report, an existing Report.pdf must be removed first. Any filesystem error or
    // exception counts as not removed: message 174 is shown and nothing is built.
    if (!request.pdf) {
        bool removed = true;
        try {
            const fs::path old = textfile::resolveName(ws_.workDir, "Report.pdf");
            std::error_code ec;
            if (fs::exists(old, ec))
                removed = fs::remove(old, ec) && !ec;
            if (ec)
                removed = false;
        } catch (const std::exception&) {
            removed = false;
        }
        if (!removed) {
            ws_.prompts.showMessage(ws_.messages.Message(174));
            return ReportOutcome::OldReportLocked;
        }
    }

    if (request.type == ReportType::ByDownload)
        return openDownloads(request);
    return buildReport(request);
}

ReportOutcome ReportBuilder::openDownloads(ReportRequest& request) {
    // Rows are taken from the front and erased from the caller's request one at a time, so each
    // handled row is already deselected if a later open throws.
    auto& rows = request.selectedDownloads;
    while (!rows.empty()) {
        const StoredReportRow row = rows.front();
        rows.erase(rows.begin());
        // A row made for a misnamed file names no report; it is only deselected.
        const auto files = StoredReportFilesOf(ws_.workDir, request.site, row);
        if (!files)
            continue;
        // The text file is opened only for a text report that has one; in every other case the PDF
        // path is opened, whether or not that file exists.
        if (!request.pdf && textfile::fileExists(files->txt))
            ws_.shell.open(files->txt);
        else
            ws_.shell.open(files->pdf);
    }
    return ReportOutcome::DownloadsOpened;
}

ReportOutcome ReportBuilder::buildReport(const ReportRequest& request) {
    // ParseTimeText throws ReportTimeError for an unreadable time edit; it propagates before the
    // work file is written.
    const TimeOfDay startTime = ParseTimeText(request.startTime);
    const TimeOfDay endTime = ParseTimeText(request.endTime);
    const auto& m = ws_.messages;
    const auto& loc = ws_.locale;
    const std::string startTimeText = loc.longTime(atTime(request.startDate, startTime));
    const std::string endTimeText = loc.longTime(atTime(request.endDate, endTime));
    const std::string startDateText = loc.shortDate(request.startDate);
    const std::string endDateText = loc.shortDate(request.endDate);
    const bool overview = request.type == ReportType::Overview;

    // Counts the day-file lines copied into the report. With zero, neither the overview drawer nor
    // the raw-file processor runs.
    recordCount_ = 0;
    const fs::path workFile = textfile::resolveName(ws_.workDir, "Raw.txt");

    // Hides the working panel on every exit; showing it is optional, through the hooks.
    struct Panel {
        const ReportHooks& hooks;
        void show(bool on) const {
            if (hooks.showWorkingPanel)
                hooks.showWorkingPanel(on);
        }
        ~Panel() { show(false); }
    } panel{hooks_};

    // The work file is Raw.txt itself: a download that was never processed would be overwritten
    // with its clockings, which may exist nowhere else once the baton was cleared. Offer to
    // process it first, as closing the program does.
    if (textfile::fileExists(workFile) && !RawUploadFile(workFile).isProcessed() &&
        ws_.prompts.confirm(m.Message(18) + "\r" + m.Message(19)))
        hooks_.processUnprocessedUpload();

    std::vector<std::string> records;
    const std::string header = std::string(overview ? "Idx: " : "Id : ") + m.Message(47) + " " +
                               startTimeText + " " + startDateText + " " + m.Message(48) + " " +
                               endTimeText + " " + endDateText;
    panel.show(true);
    ws_.prompts.setStatusText(m.Message(37));
    ws_.prompts.processEvents();

    const DayFileIndex dayFiles(textfile::resolvePath(ws_.workDir, fs::path(request.site) / "Raw"));
    // Days are walked as day numbers, so the loop crosses month and year ends. A start date after
    // the end date gives no iterations and a report with no records. For example, 3rd 10h00 to 5th
    // 08h00 keeps lines at or after 10h00 on the 3rd, all of the 4th, and lines at or before 08h00
    // on the 5th.
    const std::int64_t first =
        daysFromCivil(request.startDate.year, request.startDate.month, request.startDate.day);
    const std::int64_t last =
        daysFromCivil(request.endDate.year, request.endDate.month, request.endDate.day);
    for (std::int64_t d = first; d <= last; ++d) {
        DateTime day;
        civilFromDays(d, day.year, day.month, day.day);
        // A day with no day file is skipped without a message.
        const auto file = dayFiles.find(DayFileName(day));
        if (!file)
            continue;
        // The start day is tested first: on a one-day range only the start time bounds it.
        const DayRole role = d == first  ? DayRole::Start
                             : d == last ? DayRole::End
                                         : DayRole::Between;
        for (auto& line : textfile::readLines(*file)) {
            // A line shorter than 20 characters is judged as ZeroRecord, and it is written as
            // ZeroRecord when copied.
            if (line.size() < 20)
                line = ZeroRecord;
            switch (SelectLine(line, role, startTime, endTime)) {
            case LineVerdict::Copy:
                records.push_back(std::move(line));
                ++recordCount_;
                break;
            // Message 160 is shown once for each line whose time cannot be read, and that line is
            // left out.
            case LineVerdict::Error:
                ws_.prompts.showMessage(m.Message(160));
                break;
            case LineVerdict::Skip:
                break;
            }
            ws_.prompts.processEvents();
        }
    }
    {
        // The header plus every selected line, in day order. This is the whole report unless the
        // regrouping below rewrites it.
        std::vector<std::string> out;
        out.reserve(records.size() + 1);
        out.push_back(header);
        out.insert(out.end(), records.begin(), records.end());
        WriteWorkFile(workFile, out);
    }

    // Sorting by checkpoint, or a point filter outside the overview, rewrites the work file in
    // checkpt.lst order.
    if (request.sortByCheckpoint || (request.pointFilter && !overview)) {
        const auto listLines = textfile::readLines(
            textfile::resolvePath(ws_.workDir, fs::path(request.site) / "checkpt.lst"));
        // Ids are the first six characters of the list lines after the first two, up to the first
        // line of six characters or fewer.
        const auto ids = CheckpointIdsOf(listLines, 6);
        const CheckpointGroups groups(records);
        // This loop only processes events, once per record.
        for (std::size_t i = 0; i < records.size(); ++i)
            ws_.prompts.processEvents();
        groups.writeScratchFiles(ws_.workDir, ids);
        const std::string filterId = PointFilterId(request.pointSelector);
        std::vector<std::string> out;
        out.push_back("Ids: " + m.Message(47) + startTimeText + " " + startDateText +
                      m.Message(48) + endTimeText + " " + endDateText);
        // With a filter, only the matching checkpoint's records remain. Records whose Id is not in
        // checkpt.lst are left out of the sorted file, yet they still count in recordCount_.
        const auto sorted =
            SortByCheckpoint(groups, ids, request.pointFilter ? &filterId : nullptr);
        out.insert(out.end(), sorted.begin(), sorted.end());
        WriteWorkFile(workFile, out);
    }

    if (overview)
        PrepareOverview(ws_, request);

    // "Done" is appended in every case, even when no records were selected.
    textfile::appendLine(workFile, "Done");

    if (recordCount_ > 0) {
        if (overview) {
            DrawOverview(ws_, request);
        } else {
            hooks_.processRawFile(workFile);
        }
    }

    // The outcome is judged from the work file as read after processing. The header plus "Done"
    // gives 2 lines and means no data, and three records give 5 lines and mean completed. 0 means
    // the file could not be read, because a failed read is caught.
    std::size_t lineCount = 0;
    try {
        lineCount = textfile::readLines(workFile).size();
    } catch (const std::exception&) {
        lineCount = 0;
    }
    panel.show(false);
    if (lineCount > 2)
        return ReportOutcome::Completed;
    if (lineCount == 0) {
        ws_.prompts.showMessage(m.Message(149));
        return ReportOutcome::WorkFileUnreadable;
    }
    ws_.prompts.showMessage(m.Message(150) + "\n\r" + m.Message(47) + " " + startTimeText + " " +
                            startDateText + " " + m.Message(48) + " " + endTimeText + " " +
                            endDateText);
    return ReportOutcome::NoData;
}

} // namespace veltrona
