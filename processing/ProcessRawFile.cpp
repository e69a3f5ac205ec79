/*
 * Turns an uploaded raw file into reports. ProcessRawFile splits it into per-site scratch files
 * with SplitForProcessing and may ask about unknown checkpoints. Then, for each site with data,
 * writeSiteReport writes a text section, a comma-separated section and a PDF document. A combined
 * run appends every site to Processed.txt and Processed.csv in the work directory; otherwise each
 * site gets files named by the run stamp in its own directory. writeSiteReport reads the scratch
 * lines twice: the first pass names every Id and finds the period, the second builds the listing.
 */
#include "processing/ProcessRawFile.h"

#include "platform/Chars.h"

#include "app/ActionLog.h"
#include "app/BatonNames.h"
#include "app/MessageTable.h"
#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/LocaleFormats.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "processing/ClockingRecord.h"
#include "processing/ProcessSplit.h"
#include "processing/ReportTexts.h"
#include "processing/UnknownCheckpoints.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointList.h"
#include "sites/SiteList.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

using reporttext::Clocking;
using reporttext::Frequencies;
using reporttext::FrequencyRow;

constexpr const char* FiveSpaces = "     ";

// Takes a 1-based substring: sub("ABCDEF", 3, 2) is "CD". A start past the end gives an empty
// string, and so does from1 of 0, because from1 - 1 wraps around in size_t.
std::string sub(const std::string& s, std::size_t from1, std::size_t count) {
    return from1 - 1 < s.size() ? s.substr(from1 - 1, count) : std::string();
}

// Characters 19-20 as the hour byte; nullopt when they are not hex.
std::optional<int> hourByte(const std::string& line) {
    // The line is indexed without a bounds check. Callers only pass lines that already passed the
    // record::RecordLength check.
    const int hi = hexDigit(line[18]);
    const int lo = hexDigit(line[19]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return hi * 16 + lo;
}

// Puts the hour without its flag bits back into character 19.
void clearHourFlags(std::string& line) {
    // The top two hour bits are flags, read as flagA and flagB in the listing. Masking with 0x3F
    // and rewriting only the high digit clears them: hour byte 0x95 becomes 0x15, so character 19
    // goes from '9' to '1'.
    if (const auto h = hourByte(line))
        line[18] = "0123456789ABCDEF"[(*h & 0x3F) >> 4];
}

// A unit marker's minute without its marker bit, so its time reads as a time.
void clearMarkerBit(std::string& line) {
    // A minute of 128 or more carries bit 0x80, and only the high hex digit is rewritten: a value
    // of 149 leaves 0x15, so the digit becomes '1'.
    const int minute = record::MinuteValue(line);
    if (minute >= 128)
        line[20] = "0123456789ABCDEF"[(minute & 0x7F) >> 4];
}

// A sign, space or any other non-digit makes the whole value 0, and so does an empty view: "09"
// gives 9 but "0A" gives 0.
int decimalOr0(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Only 0 to 9 get a leading zero: 7 gives "07", while 123 and -4 are printed unchanged.
std::string atLeastTwoDigits(int v) {
    return v >= 0 && v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

// Characters 13-18 hold two digits each of year, month and day. Only two year digits are stored,
// so "20" is always put in front.
std::string dateText(const std::string& line) {
    return "20" + sub(line, 13, 2) + "/" + sub(line, 15, 2) + "/" + sub(line, 17, 2);
}
std::string timeText(const std::string& line) {
    return sub(line, 19, 2) + ":" + sub(line, 21, 2);
}

// The error_code overloads keep a missing file or a directory from throwing; either one simply
// counts as holding nothing.
bool holdsSomething(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0;
}

void openIgnoringFailure(Shell& shell, const fs::path& file) {
    try {
        shell.open(file);
    } catch (const std::exception&) {
        // A viewer that cannot be started does not undo the reports already written.
    }
}

// The progress panel and busy cursor of one processing, put back however the call ends so a
// failure leaves the window usable.
class ProgressScope {
public:
    // processEvents right after showProgress lets the window draw the panel before the busy work
    // starts.
    explicit ProgressScope(Prompts& prompts) : prompts_(prompts) {
        prompts_.showProgress(true);
        prompts_.processEvents();
        prompts_.setLed(Prompts::Led::Green);
        prompts_.setBusyCursor(true);
    }
    // Runs on every exit, exceptions included. The LED is left as it was last set.
    ~ProgressScope() {
        prompts_.setBusyCursor(false);
        prompts_.showProgress(false);
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void start() { update(); }
    // The gauge has no known end. Whenever the position comes within 100 of the maximum, the
    // maximum grows by 200: step 3901 passes 3900, so the maximum becomes 4200.
    void step() {
        ++position_;
        if (position_ > maximum_ - 100)
            maximum_ += 200;
        update();
    }
    // Puts the bar near its end without filling it: position 250 shows as 250 of 350.
    void settle() {
        maximum_ = position_ + 100;
        update();
    }

private:
    void update() { prompts_.setProgress(position_, maximum_); }

    Prompts& prompts_;
    int position_ = 0;
    int maximum_ = 4000;
};

// The own and common checkpoint lists of one site's report. Every entry is visited and the
// last match wins, so a look-up only needs the last entry of each Id and the list sizes.
class NameLookup {
public:
    // Later entries overwrite earlier ones in the index, so each Id maps to its last position.
    // This keeps the last-match-wins rule while looking up in constant time.
    NameLookup(Workspace& ws, const std::string& site, std::vector<Checkpoint> own,
               std::vector<Checkpoint> common)
        : ws_(ws), site_(site), own_(std::move(own)), common_(std::move(common)) {
        for (std::size_t i = 0; i < own_.size(); ++i)
            ownIndex_[own_[i].id] = i;
        for (std::size_t i = 0; i < common_.size(); ++i)
            commonIndex_[common_[i].id] = i;
    }

    struct Found {
        std::string name;
        std::string mark;
    };

    // The location name and mark of `id`; an Id in neither list gets a numbered name and is
    // appended to the site's checkpoint list (and to the own list, for its later clockings).
    Found lookUp(const std::string& id) {
        // The own list is searched first, and the common list only when the Id is not found there.
        if (auto it = ownIndex_.find(id); it != ownIndex_.end())
            return found(own_[it->second]);
        // The numbered name counts both lists. With 5 own and 3 common checkpoints, a new Id is
        // named "9 " followed by its message text.
        int number = 1 + static_cast<int>(own_.size());
        if (auto it = commonIndex_.find(id); it != commonIndex_.end())
            return found(common_[it->second]);
        number += static_cast<int>(common_.size());

        std::string name = std::to_string(number) + " " + unknownName(id);
        // The Id is written to the site's list on disk and also appended to own_ with mark '=', so
        // a repeat of the Id finds this name without a second insertion. Later look-ups therefore
        // return mark "=", while this first answer has an empty mark.
        InsertCheckpointLine(ws_.workDir, site_, id, name);
        own_.push_back(Checkpoint{id, '=', name});
        ownIndex_[id] = own_.size() - 1;
        return Found{name, ""};
    }

private:
    static Found found(const Checkpoint& c) {
        // A blank mark means none. Any other mark is returned as a one-character string, which the
        // listing compares with "#" for round starts.
        return Found{c.name, c.mark == ' ' ? std::string() : std::string(1, c.mark)};
    }

    std::string unknownName(const std::string& id) const {
        // Five fixed Ids get their own message numbers; every other unknown Id gets message 23.
        static const std::pair<const char*, int> special[] = {
            {"000000", 81}, {"0FA501", 175}, {"0FA502", 176}, {"0FA503", 177}, {"0FA504", 178}};
        for (const auto& [specialId, message] : special)
            if (id == specialId)
                return ws_.messages.Message(message);
        return ws_.messages.Message(23);
    }

    Workspace& ws_;
    const std::string& site_;
    std::vector<Checkpoint> own_;
    std::vector<Checkpoint> common_;
    std::unordered_map<std::string, std::size_t> ownIndex_;
    std::unordered_map<std::string, std::size_t> commonIndex_;
};

// A site set without a common list gets an empty list instead of a read of a missing file.
std::vector<Checkpoint> commonCheckpoints(const fs::path& workDir) {
    if (!textfile::fileExists(CheckpointListPath(workDir, "common")))
        return {};
    return ReadCheckpoints(workDir, "common");
}

// The interval of the listing: hours and minutes since the previous clocking of the same day.
class IntervalClock {
public:
    // Returns five spaces for the first clocking, after a previous year that reads as 0, on a new
    // date, or when the time went backwards. Otherwise it returns the difference, borrowing an
    // hour for negative minutes: 09:50 then 11:05 gives 1 hour 15 minutes, shown as "01:15". Every
    // call stores its values, so each interval is measured against the line just before it.
    std::string next(const std::string& line) {
        const std::string year = sub(line, 13, 2), month = sub(line, 15, 2), day = sub(line, 17, 2);
        const int hour = decimalOr0(sub(line, 19, 2));
        const int minute = decimalOr0(sub(line, 21, 2));
        std::string text = FiveSpaces;
        if (have_ && decimalOr0(year_) != 0) {
            int minutes = minute - minute_;
            int hours = hour - hour_;
            if (minutes < 0) {
                minutes += 60;
                hours -= 1;
            }
            if (hours >= 0 && year == year_ && month == month_ && day == day_)
                text = atLeastTwoDigits(hours) + ":" + atLeastTwoDigits(minutes);
        }
        have_ = true;
        year_ = year;
        month_ = month;
        day_ = day;
        hour_ = hour;
        minute_ = minute;
        return text;
    }

private:
    bool have_ = false;
    std::string year_, month_, day_;
    int hour_ = 0, minute_ = 0;
};

// Adds the lines to the report through a new copy renamed over it, so that a report that could
// not be written completely (a full disk) is never left behind cut short, to be listed among
// the stored reports. Not synced, as the PDF reports: a report can be made again, the day files
// it comes from are synced.
void appendWhole(const fs::path& file, const std::vector<std::string>& lines) {
    // The whole old report is read into memory and written out again ahead of the new lines, so
    // each section added copies the file.
    const std::string old = textfile::fileExists(file) ? textfile::readAll(file) : std::string();
    textfile::replaceFile(
        file,
        [&](std::ostream& out) {
            out.write(old.data(), static_cast<std::streamsize>(old.size()));
            textfile::writeLines(out, lines);
        },
        std::nullopt, textfile::FileSync::None);
}

// Values shared by every site of one run. downloadDate is the raw file's modification time as
// locale text; stamp names the per-site files.
struct RunValues {
    std::string downloadDate;
    std::string stamp;
    IdLineValues id;
};

// One site's text and comma-separated sections, and its PDF document.
void writeSiteReport(Workspace& ws, const RunValues& run, const ProcessCounts& counts, int s,
                     const std::vector<std::string>& scratch, const fs::path& textFile,
                     const fs::path& csvFile) {
    const MessageTable& m = ws.messages;
    const Settings& cfg = ws.settings;
    const std::string& site = ws.sites[static_cast<std::size_t>(s)];
    const bool combined = run.id.combined;
    const bool frequencies = cfg.generateFrequencyReport && !ws.pointFilter;

    std::vector<std::string> text;
    std::vector<std::string> csv;
    // A separator goes in only when the file already has content. The combined Processed.txt was
    // emptied at the start of the run and still exists, so its size is checked; the CSV is checked
    // for existence only.
    if (combined ? holdsSomething(textFile) : textfile::fileExists(textFile))
        text = reporttext::SectionSeparator();
    if (textfile::fileExists(csvFile))
        csv = reporttext::SectionSeparator();
    auto add = [](std::vector<std::string>& to, const std::vector<std::string>& lines) {
        to.insert(to.end(), lines.begin(), lines.end());
    };

    NameLookup names(ws, site, ReadCheckpoints(ws.workDir, site), commonCheckpoints(ws.workDir));

    // First pass: every Id gets a name (unknown ones join the list) and the period is found.
    std::string from, to;
    // line is a copy because the flag and marker bits are cleared in it. Only CRC-valid lines
    // widen the period, and CRCs are checked only in combined runs. from ends as the first and to
    // as the last valid date and time in file order.
    for (std::string line : scratch) {
        if (line.size() < record::RecordLength)
            continue;
        const bool valid = combined ? record::CheckRecordCrc(line) : true;
        // Every long line is looked up, marker lines included, so unknown Ids are on the lists
        // before the frequency rows are read back.
        names.lookUp(line.substr(6, 6));
        clearHourFlags(line);
        clearMarkerBit(line); // a marker may open or close the period
        if (valid) {
            const std::string dt = dateText(line) + " " + timeText(line);
            if (from.empty())
                from = dt;
            to = dt;
        }
    }

    // Counts over the whole scratch file, against the lists as the first pass left them.
    std::unordered_map<std::string, int> idCounts;
    // Every line of 12 characters or more is counted, not only those that pass the record length
    // check of the two passes.
    for (const auto& line : scratch)
        if (line.size() >= 12)
            ++idCounts[line.substr(6, 6)];
    auto rowsOf = [&](const std::vector<Checkpoint>& list) {
        std::vector<FrequencyRow> rows;
        for (const auto& c : list) {
            const auto it = idCounts.find(c.id);
            rows.push_back(FrequencyRow{c.id, c.name, it == idCounts.end() ? 0 : it->second});
        }
        return rows;
    };
    Frequencies freq;
    if (frequencies) {
        // The own list is read again from disk, so Ids appended in the first pass appear here with
        // their counts.
        freq.own = rowsOf(ReadCheckpoints(ws.workDir, site));
        // The common site's own list is the common list: counting it again would list every
        // checkpoint twice and double the total.
        if (!IsCommonSite(site))
            freq.common = rowsOf(commonCheckpoints(ws.workDir));
    }

    const std::string batonName = ws.batonNames.LookUpBatonName(run.id.identity);
    add(text, reporttext::TextHeader(m, cfg.reportHeader, site));
    add(csv,
        reporttext::CsvHeader({from, to, run.downloadDate, cfg.reportHeader, site, batonName}));
    if (frequencies)
        add(csv, reporttext::CsvFrequencyRows(freq));

    reporttext::ListingHeading heading;
    heading.combined = combined;
    heading.downloadDate = run.downloadDate;
    heading.batonName = batonName;
    heading.versionCode = ws.versionCode;
    heading.identity = run.id.identity;
    heading.sorted = run.id.sorted;
    add(text, reporttext::TextListingHeading(m, heading));
    csv.push_back(reporttext::CsvListingHeading());
    ws.pdf.BeginDownloadDocument(reporttext::PdfTitle(m, combined, cfg.reportHeader),
                                 reporttext::PdfFooter(cfg.reportFooter),
                                 reporttext::PdfSubtitle(combined, site, run.id.identity));

    // Second pass: the listing.
    IntervalClock interval;
    // Round separators are drawn only in file order, in unfiltered listings, and when the Id line
    // does not turn them off.
    const bool separators = !run.id.sorted && !ws.pointFilter && !run.id.noSeparators;
    for (std::string line : scratch) {
        if (line.size() < record::RecordLength)
            continue;
        const bool valid = combined ? record::CheckRecordCrc(line) : true;
        // Marker lines go only into the text listing. They are left out of names, intervals, CSV
        // and PDF. This pass starts from a fresh copy, so the marker bit is still set.
        if (record::MinuteValue(line) >= 128) {
            add(text, reporttext::TextUnitMarker(m, line));
            continue;
        }
        Clocking c;
        c.id = line.substr(6, 6);
        const auto found = names.lookUp(c.id);
        const bool roundStart = found.mark == "#";
        if (roundStart && separators)
            text.push_back(reporttext::TextRoundSeparator(m));
        // The flags are read before clearHourFlags erases them. An hour that is not hex counts as
        // no flags.
        const int flags = hourByte(line).value_or(0);
        c.flagA = (flags & 0x80) != 0;
        c.flagB = (flags & 0x40) != 0;
        clearHourFlags(line);
        c.interval = interval.next(line);
        c.date = dateText(line);
        c.time = timeText(line);
        c.name = found.name;
        c.valid = valid;
        add(text, reporttext::TextClocking(m, c));
        std::string row;
        // Only rows the CSV formatter accepts reach the CSV and the PDF; the text listing gets
        // every clocking.
        if (reporttext::CsvClockingRow(c, row)) {
            csv.push_back(row);
            ws.pdf.AddClockingRow(c.date, c.time + " " + c.interval, c.name,
                                  roundStart && !run.id.sorted);
        }
    }

    if (frequencies) {
        add(text, reporttext::TextFrequencyReport(m, freq));
        std::vector<std::string> pdfNames, pdfCounts;
        for (const auto& r : freq.own) {
            pdfNames.push_back(r.name);
            pdfCounts.push_back(std::to_string(r.count));
        }
        // The PDF table lists only the own checkpoints, while the text report gets the whole freq.
        ws.pdf.AddFrequencyTable(m.Message(24), m.Message(152), m.Message(153), pdfNames,
                                 pdfCounts);
    }

    // Corrupt counts belong to this site. Reversals and the record count come from the whole
    // split, so they repeat in every site's report.
    reporttext::WarningCounts warnings{counts.corruptOf(s), counts.reversals, counts.records};
    if (warnings.any()) {
        add(text, reporttext::TextWarningsBlock(m, warnings));
        const auto lines = reporttext::WarningLines(m, warnings);
        add(csv, lines);
        ws.pdf.AddWarningLine("");
        ws.pdf.AddWarningLine(m.Message(72));
        for (const auto& l : lines)
            ws.pdf.AddWarningLine(l);
    }

    add(text, reporttext::Footer(m, cfg.aboutWeb));
    add(csv, reporttext::Footer(m, cfg.aboutWeb));
    // Both files are written only here at the end, so a failure in the steps above leaves the
    // reports as they were.
    appendWhole(textFile, text);
    appendWhole(csvFile, csv);
}

} // namespace

// Combines month, day, hour and minute: 9 March at 14:05 gives "03091405". Two runs in the same
// minute get the same stamp.
std::string ReportStamp(const DateTime& now) {
    return twoDigits(now.month) + twoDigits(now.day) + twoDigits(now.hour) + twoDigits(now.minute);
}

// The file time is converted to system time in whole seconds and then to local calendar time. The
// lock keeps other callers from overwriting the shared localtime result before it is copied.
DateTime FileModificationTime(const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    if (ec)
        throw FileError(file, "cannot read the modification time: " + ec.message());
    const auto sys = std::chrono::time_point_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written));
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    static std::mutex localtimeMutex; // std::localtime shares one buffer
    std::lock_guard lock(localtimeMutex);
    const std::tm* tm = std::localtime(&t);
    if (!tm)
        throw FileError(file, "modification time out of range");
    return DateTime{
        tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec, 0};
}

void ProcessRawFile(Workspace& ws, const fs::path& rawFile) {
    ProgressScope progress(ws.prompts);
    ws.prompts.setStatusText(ws.messages.Message(37));
    progress.start();

    RunValues run;
    // The download date comes from the raw file's modification time, and the stamp from the
    // current clock.
    run.downloadDate = ws.locale.dateTimeText(FileModificationTime(rawFile));
    run.stamp = ReportStamp(ws.clock.now());

    const SplitContext context{ws.workDir, ws.sites, ws.checkpoints};
    // The split's callback advances the gauge for each step. settle then brings the gauge near its
    // end.
    auto splitResult = SplitForProcessing(rawFile, context, ws.settings.removeDuplicatePoints,
                                          [&progress] { progress.step(); });
    progress.settle();
    run.id = splitResult.id;
    const ProcessCounts& counts = splitResult.counts;

    // The question is asked after splitting and only when a handler is set. It may add a site,
    // which is why the site count is read again below.
    if (ShouldAskUnknownCheckpoints(ws) && ws.askUnknownCheckpoints)
        ws.askUnknownCheckpoints(ws);

    const bool combined = run.id.combined;
    const fs::path processedTxt = textfile::resolveName(ws.workDir, "Processed.txt");
    const fs::path processedCsv = textfile::resolveName(ws.workDir, "Processed.csv");
    // The combined text report is emptied once per run; each site's section is then appended to
    // it.
    if (combined)
        textfile::replaceFileLines(processedTxt, {});

    // The unknown-checkpoints answer may have added a site.
    const int siteCount = ws.siteCount();
    bool anyData = false;
    // Only site indexes are reported. The scratch file at index siteCount is deleted below without
    // a report.
    for (int s = 0; s < siteCount; ++s) {
        const std::string& site = ws.sites[static_cast<std::size_t>(s)];
        const auto scratch = textfile::readLines(ScratchFilePath(ws.workDir, s));
        const bool hasData = !scratch.empty();
        const fs::path siteDir = SiteDir(ws.workDir, site);
        const fs::path stampTxt = textfile::resolveName(siteDir, run.stamp + ".txt");
        const fs::path stampCsv = textfile::resolveName(siteDir, run.stamp + ".csv");
        const fs::path stampPdf = textfile::resolveName(siteDir, run.stamp + ".pdf");
        if (hasData) {
            anyData = true;
            progress.step();
            ws.prompts.processEvents();
            writeSiteReport(ws, run, counts, s, scratch, combined ? processedTxt : stampTxt,
                            combined ? processedCsv : stampCsv);
            // Separate runs save one PDF per site. In a combined run the document is saved once at
            // the end, and only with secure reports.
            if (!combined)
                ws.pdf.SaveDocument(stampPdf);
        }

        // A report opens only in a separate run with data, when the setting asks for it and no
        // failed patrol is pending. Secure reports open the PDF; otherwise the file of the chosen
        // filetype opens.
        const bool mayOpen = hasData && !combined && ws.settings.openReportAfterProcessing &&
                             !ws.failedPatrolPending;
        const fs::path chosen =
            textfile::resolveName(siteDir, run.stamp + "." + ws.settings.filetype);
        if (mayOpen && !ws.settings.secureReports && textfile::fileExists(chosen))
            openIgnoringFailure(ws.shell, chosen);
        if (mayOpen && ws.settings.secureReports && textfile::fileExists(stampPdf))
            openIgnoringFailure(ws.shell, stampPdf);
        // A site with neither a PDF nor a text file of this stamp gets no action log entry.
        if (!textfile::fileExists(stampPdf) && !textfile::fileExists(stampTxt))
            continue;
        if (!ws.failedPatrolPending && !combined && hasData)
            AppendActionLog(ws.workDir, ws.clock, site,
                            (ws.settings.clearVeltronaMemory
                                 ? "Veltrona Uploaded and cleared "
                                 : "Veltrona Uploaded and Not cleared ") +
                                ws.idLabelText);
    }

    // The busy cursor is dropped here, before the message or viewer that follows. ProgressScope's
    // destructor sets it false again, and WidgetPrompts ignores an unchanged value.
    DeleteScratchFiles(ws.workDir, ws.siteCount());
    ws.prompts.setBusyCursor(false);
    ws.prompts.setLed(Prompts::Led::Lime);

    if (combined) {
        // Nothing of the chosen range reached a site: say so rather than show an empty report.
        if (!anyData) {
            ws.prompts.showMessage(ws.messages.Message(150));
        } else if (ws.settings.secureReports) {
            const fs::path reportPdf = textfile::resolveName(ws.workDir, "Report.pdf");
            ws.pdf.SaveDocument(reportPdf);
            openIgnoringFailure(ws.shell, reportPdf);
        } else {
            openIgnoringFailure(ws.shell, processedTxt);
        }
    }
}

} // namespace veltrona
