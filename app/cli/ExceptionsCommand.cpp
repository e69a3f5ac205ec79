// veltrona-cli exceptions: the patrol exception report of a site over whole days.
#include "app/cli/CliCommand.h"
#include "app/cli/CliSession.h"
#include "app/cli/CommandTable.h"
#include "platform/DateTime.h"
#include "processing/Workspace.h"
#include "reports/ExceptionReport.h"

#include <iostream>

namespace fs = std::filesystem;

namespace veltrona::cli {

namespace {

// True only when each of the `count` characters from `pos` is an ASCII digit; an index past the
// end returns false before s[i] is read, and a count of 0 gives true.
bool digitsAt(const std::string& s, std::size_t pos, std::size_t count) {
    for (std::size_t i = pos; i < pos + count; ++i)
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Checks the exact shape first (ten characters, dashes at 4 and 7), then the calendar:
// "2023-13-01" passes the shape but fails on month 13, and a day above daysInMonth for that year
// and month fails too.
DateTime parseDate(const std::string& text, const std::string& option) {
    if (text.size() != 10 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) ||
        text[7] != '-' || !digitsAt(text, 8, 2))
        throw UsageError(option + " takes YYYY-MM-DD, not " + text);
    DateTime d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        throw UsageError(option + ": no such date " + text);
    return d;
}

std::string requiredOption(std::vector<std::string>& args, const std::string& name) {
    std::string value;
    if (!takeOption(args, name, value))
        throw UsageError(name + " is missing");
    return value;
}

} // namespace

// Every argument is taken and checked before the session is built, so a usage error ends the
// command before start-up recovery runs or the working directory is touched.
int exceptionsCommand(const fs::path& workDir, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const CliSessionOptions options = takeSessionOptions(args);
    ExceptionRequest request;
    request.site = requiredOption(args, "--site");
    request.from = parseDate(requiredOption(args, "--from"), "--from");
    request.to = parseDate(requiredOption(args, "--to"), "--to");
    const bool pdfOn = takeFlag(args, "--pdf");
    const bool pdfOff = takeFlag(args, "--no-pdf");
    if (pdfOn && pdfOff)
        throw UsageError("--pdf and --no-pdf exclude each other");
    if (!args.empty())
        throw UsageError("unexpected argument " + args.front());

    CliSession session(workDir, options, std::cerr);
    Workspace& ws = session.workspace();
    // "Create PDF report" as the settings leave it, unless the command line chooses.
    request.pdf = pdfOn || (!pdfOff && ws.settings.secureReports);
    const ExceptionResult result = CreateExceptionReport(ws, request);
    // Any outcome other than Completed exits 1 with nothing on stdout; on success each written
    // file's path is printed on its own line, then the exception count.
    if (result.outcome != ExceptionOutcome::Completed)
        return 1;
    for (const auto& file : result.files)
        std::cout << file.string() << "\n";
    std::cout << result.exceptionCount << " exceptions\n" << std::flush;
    return 0;
}

} // namespace veltrona::cli
