/*
 * Turns a report request into the exception report files of one site. CreateExceptionReport checks
 * the site and the day range and reads the site's checkpoint list. It then hands
 * BuildExceptionReport a callback that reads each day file through one DayFileIndex, and
 * MakeExceptionReport turns the gathered clockings into exceptions, rows, text and CSV lines.
 * DrawExceptionReport lays the same rows out on the PDF writer, which is saved only after the text
 * and CSV files are written. A report's rows and exceptions stay parallel, index for index, and
 * the PDF drawing relies on that.
 */
#include "reports/ExceptionReport.h"

#include "app/MessageTable.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "processing/ReportTexts.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "reports/DayFileIndex.h"
#include "reports/ReportSelection.h"
#include "sites/CheckpointList.h"
#include "sites/SiteList.h"

#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// Cuts every character of `blanks` from both ends, and a string made only of them gives an empty
// string; passing " :" strips a label's colons as well.
std::string trimmed(const std::string& s, const char* blanks = " ") {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string slashDate(const DateTime& d) {
    return std::to_string(d.year) + "/" + twoDigits(d.month) + "/" + twoDigits(d.day);
}

// Pads with leading zeros to three characters: 5 gives "005", and longer numbers stay as they are.
std::string threeDigits(int v) {
    std::string s = std::to_string(v);
    while (s.size() < 3)
        s.insert(s.begin(), '0');
    return s;
}

// The cells of a line laid out with ":" between them (messages 92 to 94), without the blanks
// around them: ":  : Mon : Tue :" gives "", "Mon", "Tue".
std::vector<std::string> colonCells(const std::string& line) {
    std::vector<std::string> cells;
    // Text before the first colon and after the last is dropped, so a line with fewer than two
    // colons gives no cells.
    std::size_t from = line.find(':');
    while (from != std::string::npos) {
        const std::size_t to = line.find(':', from + 1);
        if (to == std::string::npos)
            break;
        cells.push_back(trimmed(line.substr(from + 1, to - from - 1)));
        from = to;
    }
    return cells;
}

// The column headings of message 98, cut where the text report's columns start.
std::vector<std::string> columnHeadings(const std::string& line) {
    // Each heading runs from its start to the next start and the last runs to the line's end; a
    // start past the end of a short line gives an empty heading.
    static constexpr std::size_t starts[] = {0, 11, 18, 33, 43};
    std::vector<std::string> headings;
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const std::size_t from = starts[i];
        const std::size_t to = i + 1 < std::size(starts) ? starts[i + 1] : std::string::npos;
        headings.push_back(from < line.size() ? trimmed(line.substr(from, to - from))
                                              : std::string());
    }
    return headings;
}

void writeReport(const fs::path& file, const std::vector<std::string>& lines) {
    // A report can be made again from the day files: replaced whole, without a sync.
    textfile::replaceFile(
        file, [&](std::ostream& out) { textfile::writeLines(out, lines); }, std::nullopt,
        textfile::FileSync::None);
}

} // namespace

// The clockings are sorted first because FindExceptions searches them by time with binary search.
// One row is made per exception in the same order, so rows[i] describes exceptions[i].
ExceptionReport MakeExceptionReport(const MessageTable& m, const exceptiontext::Heading& heading,
                                    patrol::Site site, std::int64_t firstDay, std::int64_t lastDay,
                                    std::vector<patrol::Clocking> clockings) {
    ExceptionReport r;
    r.site = std::move(site);
    patrol::SortClockings(clockings);
    const auto shifts = patrol::ShiftsOf(r.site.settings, firstDay, lastDay);
    r.exceptions = patrol::FindExceptions(r.site.settings, r.site.points.size(), shifts, clockings);
    r.rows.reserve(r.exceptions.size());
    for (const auto& e : r.exceptions)
        r.rows.push_back(exceptiontext::RowOf(m, r.site, e));
    r.text = exceptiontext::TextReport(m, heading, r.site.settings, r.rows);
    r.csv = exceptiontext::CsvReport(r.rows);
    return r;
}

ExceptionReport BuildExceptionReport(const MessageTable& m, const exceptiontext::Heading& heading,
                                     const std::vector<std::string>& listLines,
                                     std::int64_t firstDay, std::int64_t lastDay,
                                     const DayLinesSource& dayLines) {
    patrol::Site site = patrol::ReadSite(listLines);
    std::vector<patrol::Clocking> clockings;
    // The loop reads one day past the range because a shift that crosses midnight on the last day
    // ends in the next day's file.
    for (std::int64_t d = firstDay; d <= lastDay + 1; ++d)
        patrol::AddClockings(site, dayLines(d), clockings);
    return MakeExceptionReport(m, heading, std::move(site), firstDay, lastDay,
                               std::move(clockings));
}

void DrawExceptionReport(PdfPrint& pdf, const MessageTable& m, const exceptiontext::Heading& h,
                         const std::string& title, const std::string& footer,
                         const ExceptionReport& report) {
    const patrol::Settings& s = report.site.settings;
    pdf.BeginExceptionDocument(title, footer, h.site);

    // The settings grid: the day headings of message 92, then a start row and a finish row, each
    // led by its label stripped of blanks and colons and followed by the seven daily times.
    std::vector<std::vector<std::string>> grid{colonCells(m.Message(92))};
    std::vector<std::string> starts{trimmed(m.Message(93), " :")};
    std::vector<std::string> finishes{trimmed(m.Message(94), " :")};
    for (std::size_t day = 0; day < 7; ++day) {
        // A blank time stays an empty cell rather than a lone "h".
        starts.push_back(s.start[day] ? s.startText[day] : std::string());
        finishes.push_back(s.finish[day] ? s.finishText[day] : std::string());
    }
    grid.push_back(starts);
    grid.push_back(finishes);
    pdf.AddExceptionSettings(m.Message(88) + " " + h.from + " " + m.Message(48) + " " + h.to,
                             m.Message(89) + " " + h.site,
                             {m.Message(90) + " : " + threeDigits(s.roundTime),
                              m.Message(91) + " : " + threeDigits(s.restTime),
                              m.Message(55) + " : " + std::to_string(s.batons)},
                             grid);

    pdf.BeginExceptionTable(columnHeadings(m.Message(98)));
    // With no exceptions, the table holds one row with message 102 instead.
    if (report.rows.empty())
        pdf.AddExceptionRow({trimmed(m.Message(102))}, false);
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const auto& row = report.rows[i];
        const std::string point = row.code.empty() ? row.point : "(" + row.code + ") " + row.point;
        // The flag is false for Missed Point rows and true for the other two types; exceptions[i]
        // is read beside rows[i].
        pdf.AddExceptionRow({row.date, row.time, trimmed(row.type), row.interval, point},
                            report.exceptions[i].type != patrol::ExceptionType::MissedPoint);
    }
    // The Missed Point legend entry takes two messages, the others one.
    pdf.AddExceptionLegend(m.Message(103),
                           {{trimmed(m.Message(99)), {m.Message(104)}},
                            {trimmed(m.Message(100)), {m.Message(105)}},
                            {trimmed(m.Message(101)), {m.Message(106), m.Message(107)}}});
}

ExceptionResult CreateExceptionReport(Workspace& ws, const ExceptionRequest& request) {
    ExceptionResult result;
    const auto& m = ws.messages;
    // Each refusal records its outcome and text, shows the text, and returns before any file is
    // touched.
    auto refuse = [&](ExceptionOutcome outcome, const std::string& text) {
        result.outcome = outcome;
        result.messages.push_back(text);
        ws.prompts.showMessage(text);
        return result;
    };

    const std::string from = slashDate(request.from), to = slashDate(request.to);
    const int index = SiteIndexOf(ws.sites, request.site);
    if (index < 0)
        return refuse(ExceptionOutcome::UnknownSite,
                      "There is no site named \"" + request.site + "\"");
    // The name is taken as ws.sites holds it, not as the request spelled it.
    const std::string site = ws.sites[static_cast<std::size_t>(index)];
    const std::int64_t firstDay =
        daysFromCivil(request.from.year, request.from.month, request.from.day);
    const std::int64_t lastDay = daysFromCivil(request.to.year, request.to.month, request.to.day);
    if (lastDay < firstDay)
        return refuse(ExceptionOutcome::EndBeforeStart,
                      "The range ends (" + to + ") before it starts (" + from + ")");
    // The range counts both ends: 2024/01/01 to 2024/12/31 is 366 days and passes, and one more
    // day is refused.
    if (lastDay - firstDay + 1 > MaxExceptionReportDays)
        return refuse(ExceptionOutcome::RangeTooLong,
                      "The range " + from + " " + m.Message(48) + " " + to + " is longer than " +
                          std::to_string(MaxExceptionReportDays) + " days");

    const fs::path list = CheckpointListPath(ws.workDir, site);
    // A missing checkpoint list reads as no lines, which yields no checkpoints and the same
    // refusal as an empty list.
    const std::vector<std::string> listLines =
        textfile::fileExists(list) ? textfile::readLines(list) : std::vector<std::string>();
    if (ParseCheckpointSection(listLines).empty())
        return refuse(ExceptionOutcome::NoCheckpoints, m.Message(42) + " \"" + site + "\"");

    ws.prompts.setStatusText(m.Message(37));
    // Events are processed after the status is set, so the text shows before the day files are
    // read.
    ws.prompts.processEvents();
    const exceptiontext::Heading heading{ws.settings.reportHeader, site, from, to,
                                         ws.settings.aboutWeb};
    // The index is built once, before the callback below asks it once per day.
    const DayFileIndex dayFiles(textfile::resolvePath(ws.workDir, fs::path(site) / "Raw"));
    const ExceptionReport report =
        BuildExceptionReport(m, heading, listLines, firstDay, lastDay, [&](std::int64_t day) {
            DateTime date;
            civilFromDays(day, date.year, date.month, date.day);
            ws.prompts.processEvents();
            const auto file = dayFiles.find(DayFileName(date));
            return file ? textfile::readLines(*file) : std::vector<std::string>();
        });
    result.exceptionCount = report.exceptions.size();

    // The PDF is drawn here but saved only after the text and CSV files have been written.
    if (request.pdf)
        DrawExceptionReport(ws.pdf, m, heading, ws.settings.reportHeader,
                            reporttext::PdfFooter(ws.settings.reportFooter), report);

    const fs::path txt = textfile::resolveName(ws.workDir, "Exceptions.txt");
    const fs::path csv = textfile::resolveName(ws.workDir, "Exceptions.csv");
    const fs::path pdf = textfile::resolveName(ws.workDir, "Exceptions.pdf");
    writeReport(txt, report.text);
    result.files.push_back(txt);
    writeReport(csv, report.csv);
    result.files.push_back(csv);
    if (request.pdf) {
        ws.pdf.SaveDocument(pdf);
        result.files.push_back(pdf);
    } else {
        // A PDF of an earlier run would sit beside the new reports as if it were theirs.
        std::error_code ec;
        fs::remove(pdf, ec);
    }
    // With the PDF off, the text report is opened instead; the outcome stays Completed.
    ws.shell.open(request.pdf ? pdf : txt);
    return result;
}

} // namespace veltrona
