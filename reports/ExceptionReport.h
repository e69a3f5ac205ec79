#pragma once

#include "platform/DateTime.h"
#include "reports/ExceptionTexts.h"
#include "reports/PatrolExceptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltrona {

class Workspace;
class MessageTable;
class PdfPrint;

// The longest range the report takes, in days (a leap year).
inline constexpr int MaxExceptionReportDays = 366;

// What the Reports dialog or the command line asks for: a site and whole days D1 to D2.
struct ExceptionRequest {
    std::string site;
    DateTime from; // only year, month and day are used
    DateTime to;
    bool pdf = true; // "Create PDF report"
};

enum class ExceptionOutcome {
    Completed,   // the files were written (and the report opened)
    UnknownSite, // nothing written: a message says why
    EndBeforeStart,
    RangeTooLong,
    NoCheckpoints,
};

struct ExceptionResult {
    ExceptionOutcome outcome = ExceptionOutcome::Completed;
    // Written, in this order: Exceptions.txt, Exceptions.csv and, with the PDF on, Exceptions.pdf.
    std::vector<std::filesystem::path> files;
    // The texts shown through the prompts, in order.
    std::vector<std::string> messages;
    std::size_t exceptionCount = 0;
};

// The report's content, made from a checkpoint list and day-file lines, before anything is
// written.
struct ExceptionReport {
    patrol::Site site;
    std::vector<patrol::Exception> exceptions;
    std::vector<exceptiontext::Row> rows;
    std::vector<std::string> text;
    std::vector<std::string> csv;
};

// Builds the report of days `firstDay` to `lastDay` (days since 1970-01-01). `dayLines(d)` gives
// the lines of the site's day file of day d (empty when there is none); it is asked for every day
// of the range and the day after it, in order.
using DayLinesSource = std::function<std::vector<std::string>(std::int64_t day)>;
ExceptionReport BuildExceptionReport(const MessageTable& m, const exceptiontext::Heading& heading,
                                     const std::vector<std::string>& listLines,
                                     std::int64_t firstDay, std::int64_t lastDay,
                                     const DayLinesSource& dayLines);

// Draws the report as a PDF document on `pdf` (not saved).
void DrawExceptionReport(PdfPrint& pdf, const MessageTable& m, const exceptiontext::Heading& h,
                         const std::string& title, const std::string& footer,
                         const ExceptionReport& report);

// The exception report of a site: checks the request, reads the site's checkpt.lst and its day
// files of D1 to D2 + 1, and writes Exceptions.txt, Exceptions.csv and (PDF on) Exceptions.pdf in
// the working directory, each replaced whole. Opens the PDF, or the text report with the PDF
// off. A refused request shows its message and writes nothing. File errors reach the caller.
ExceptionResult CreateExceptionReport(Workspace& ws, const ExceptionRequest& request);

} // namespace veltrona
