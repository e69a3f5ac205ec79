/*
 * Reads and writes a site's checkpoint list: a heading line and a blank, a section of checkpoint
 * lines ("Id mark name"), then 18 labelled settings lines. Every reader shares one rule: a line of
 * at least 10 characters is a checkpoint line, and the first shorter line ends the section.
 * LoadCheckpointList streams the file and reads the settings straight after that ending line.
 * SaveCheckpointList rebuilds the whole file from the editor's state. InsertCheckpointLine copies
 * the old lines with one checkpoint added after the last checkpoint line, and a function-static
 * mutex serialises its calls.
 */
#include "sites/CheckpointList.h"

#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "sites/SiteList.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltrona {

// Each label is 14 characters long, which is why SiteSettingValue reads from index 14; entries 0–3
// are the head settings and 4–17 the day times, in the same order as SiteSettings::times.
const std::array<std::string_view, 18> SiteSettingLabels = {
    "Round Time  = ", "Rest Time   = ", "Num Batons  = ", "FP Type     = ", "ST Mon      = ",
    "FT Mon      = ", "ST Tue      = ", "FT Tue      = ", "ST Wed      = ", "FT Wed      = ",
    "ST Thu      = ", "FT Thu      = ", "ST Fri      = ", "FT Fri      = ", "ST Sat      = ",
    "FT Sat      = ", "ST Sun      = ", "FT Sun      = "};

namespace {

// The readers' rule: a checkpoint line is longer than 9 characters (Id, space, mark, space and at
// least one character of name).
constexpr std::size_t CheckpointLineMin = 10;

// The caller must have checked the line is at least CheckpointLineMin long; character 6 is skipped
// as the separator, so "123ABC = Main gate" gives id "123ABC", mark '=', name "Main gate".
Checkpoint checkpointOf(const std::string& line) {
    Checkpoint c;
    c.id = line.substr(0, 6);
    c.mark = line[7];
    c.name = line.substr(9);
    return c;
}

// Only spaces are trimmed; an empty or all-space string gives an empty result.
std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// Pads on the left only and leaves longer strings as they are, e.g. padZeros("15", 3) gives "015".
std::string padZeros(std::string s, std::size_t width) {
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

// Each rejected case would write a line shorter than 10 characters or split it in two, and readers
// would end the checkpoint section there.
void checkLineFields(const std::string& id, const std::string& name) {
    if (id.size() != 6)
        throw std::invalid_argument("checkpoint Id \"" + id + "\" is not 6 characters");
    if (name.empty())
        throw std::invalid_argument("checkpoint " + id + " has no location name");
    if (name.find_first_of("\r\n") != std::string::npos ||
        id.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("checkpoint " + id + " holds a line break");
}

// A checkpoint line whose location name is missing: Id, space, mark and at most a blank.
bool isNamelessCheckpointLine(const std::string& line) {
    // Matches only lengths 8 and 9, such as "123ABC =" or "123ABC = ", so a blank separator line
    // is not taken as a cut.
    return line.size() >= 8 && line.size() < CheckpointLineMin && line[6] == ' ' &&
           (line[7] == '=' || line[7] == '#');
}

std::ifstream openForReading(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError::WithSystemReason(file, "cannot open file for reading");
    return in;
}

} // namespace

fs::path CheckpointListPath(const fs::path& workDir, const std::string& site) {
    return textfile::resolveName(SiteDir(workDir, site), "checkpt.lst");
}

std::vector<std::string> SkeletonCheckpointList() {
    return {"//Checkpoint list for Veltrona", "", "", "//End of file"};
}

std::vector<std::string> EditorSkeletonCheckpointList(const std::string& site) {
    return {"//Checkpoint list for " + site, "", "", "//End of File"};
}

std::vector<Checkpoint> ParseCheckpointSection(const std::vector<std::string>& lines) {
    std::vector<Checkpoint> result;
    // Index 2 skips the heading and the blank; anything after the first short line, even further
    // checkpoints, is not returned.
    for (std::size_t i = 2; i < lines.size() && lines[i].size() >= CheckpointLineMin; ++i)
        result.push_back(checkpointOf(lines[i]));
    return result;
}

// Repeats ParseCheckpointSection's scan, then looks only at the line that stopped it; a section
// ended by the end of the file is not a cut.
bool CheckpointSectionCut(const std::vector<std::string>& lines) {
    std::size_t i = 2;
    while (i < lines.size() && lines[i].size() >= CheckpointLineMin)
        ++i;
    return i < lines.size() && isNamelessCheckpointLine(lines[i]);
}

bool SiteHasCheckpoints(const fs::path& workDir, const std::string& site) {
    const fs::path file = CheckpointListPath(workDir, site);
    if (!textfile::fileExists(file))
        return false;
    const std::vector<std::string> lines = textfile::readLines(file);
    // A cut already at the first checkpoint line gives an empty parse, but it still counts as
    // holding checkpoints.
    return !ParseCheckpointSection(lines).empty() || CheckpointSectionCut(lines);
}

std::vector<Checkpoint> ReadCheckpoints(const fs::path& workDir, const std::string& site) {
    const fs::path file = CheckpointListPath(workDir, site);
    if (!textfile::fileExists(file))
        return {};
    return ParseCheckpointSection(textfile::readLines(file));
}

// For example "Round Time  = 015 min" gives "015", and "Round Time  = " (14 characters) gives "0";
// the result is never empty.
std::string SiteSettingValue(std::string_view line) {
    std::string value;
    if (line.size() > 14) {
        const std::string_view rest = line.substr(14);
        value = std::string(rest.substr(0, rest.find(' ')));
    }
    return value.empty() ? std::string("0") : value;
}

std::string ReadSiteSetting(std::istream& file) {
    std::string line;
    if (!textfile::readLine(file, line))
        line.clear();
    return SiteSettingValue(line);
}

CheckpointListData LoadCheckpointList(const fs::path& workDir, const std::string& site) {
    CheckpointListData data;
    const fs::path file = CheckpointListPath(workDir, site);
    // A missing file leaves settings as nullopt, so the caller can tell that a skeleton was just
    // written.
    if (!textfile::fileExists(file)) {
        textfile::replaceFileLines(file, EditorSkeletonCheckpointList(site));
        return data;
    }
    std::ifstream in = openForReading(file);
    std::string line;
    // Skips the heading and the blank line.
    textfile::readLine(in, line);
    textfile::readLine(in, line);
    // The first line that is not a checkpoint line ends the section and is consumed.
    bool more = false;
    // `more` records whether the loop stopped at the end of the file or at a short line;
    // sectionCut needs that. Each '#' overwrites patrolSeparator, so the last one wins.
    while ((more = textfile::readLine(in, line)) && line.size() >= CheckpointLineMin) {
        data.checkpoints.push_back(checkpointOf(line));
        if (data.checkpoints.back().mark == '#')
            data.patrolSeparator = static_cast<int>(data.checkpoints.size());
    }
    data.sectionCut = more && isNamelessCheckpointLine(line);
    SiteSettings s;
    // For example "15" becomes "015".
    s.roundTime = padZeros(ReadSiteSetting(in), 3);
    s.restTime = padZeros(ReadSiteSetting(in), 3);
    // ReadSiteSetting returns at least "0", so substr and front() always find a character.
    s.numBatons = ReadSiteSetting(in).substr(0, 1);
    const char fp = ReadSiteSetting(in).front();
    // A type that is not a digit (a damaged file) reads as "none" rather than stopping the load.
    s.failedPatrolType = (fp >= '0' && fp <= '9') ? fp - '0' : 0;
    for (auto& t : s.times) {
        if (!textfile::readLine(in, line))
            line.clear();
        // An unfilled time stays unfilled; read as a number it would come back as "00h00".
        if (line.size() > 14 && trimBlanks(line.substr(14)) == "h") {
            t = "  h  ";
            continue;
        }
        // A missing or empty value gives "0", then "00000", then "00h00"; index 2 is always forced
        // to 'h'.
        t = padZeros(SiteSettingValue(line), 5);
        t[2] = 'h';
    }
    // Only a stream failure throws; a file that ends early leaves the remaining settings as "0"
    // values.
    if (in.bad())
        throw FileError::WithSystemReason(file, "read failed");
    data.settings = s;
    return data;
}

void SaveCheckpointList(const fs::path& workDir, const std::string& site,
                        const std::vector<Checkpoint>& checkpoints, const SiteSettings& settings) {
    // Every checkpoint is validated before any line is built, so a bad entry throws before the
    // file is touched.
    for (const auto& c : checkpoints)
        checkLineFields(c.id, c.name);
    std::vector<std::string> lines;
    // 23 = heading, blank, blank after the checkpoints, 18 settings, blank and end line.
    lines.reserve(checkpoints.size() + 23);
    lines.push_back("//Checkpoint list for " + site);
    lines.emplace_back();
    for (const auto& c : checkpoints)
        lines.push_back(c.id + " " + c.mark + " " + c.name);
    // This blank ends the checkpoint section for readers; LoadCheckpointList consumes it before
    // reading the settings.
    lines.emplace_back();
    const std::array<std::string, 4> head = {
        trimBlanks(settings.roundTime), trimBlanks(settings.restTime),
        trimBlanks(settings.numBatons), std::to_string(settings.failedPatrolType)};
    for (std::size_t i = 0; i < SiteSettingLabels.size(); ++i) {
        const std::string& value = i < 4 ? head[i] : settings.times[i - 4];
        lines.push_back(std::string(SiteSettingLabels[i]) + value);
    }
    lines.emplace_back();
    lines.emplace_back("//End of File");
    textfile::replaceFileLines(CheckpointListPath(workDir, site), lines);
}

void InsertCheckpointLine(const fs::path& workDir, const std::string& site, const std::string& id,
                          const std::string& name,
                          const std::function<void(std::string_view)>& step) {
    // Validated before the lock is taken and before anything is read.
    checkLineFields(id, name);
    // The working file is shared by every site; the cycle thread and processing both insert.
    static std::mutex workingFileMutex;
    const std::lock_guard lock(workingFileMutex);

    const auto mark = [&](std::string_view text) {
        if (step)
            step(text);
    };
    const fs::path list = CheckpointListPath(workDir, site);
    const std::vector<std::string> old = textfile::readLines(list);
    // Past the end of the old file a read gives an empty line, as the copy rules expect.
    std::size_t next = 0;
    const auto read = [&]() { return next < old.size() ? old[next++] : std::string(); };

    std::vector<std::string> out;
    out.reserve(old.size() + 2);
    out.push_back(read());
    out.push_back(read());
    // Index 2 holds the first checkpoint line, or whatever ends the section.
    std::string last = read();
    mark("3");
    // With no checkpoints the empty third line is not copied; the blank pushed after the new line
    // takes its place. For example [h, "", "", s…] becomes [h, "", new, "", s…].
    if (!last.empty()) {
        out.push_back(last);
        // Copies checkpoint lines plus the line that ends them; that ending line is dropped only
        // when empty, because a blank is re-added after the new line.
        while (last.size() >= CheckpointLineMin) {
            last = read();
            if (!last.empty())
                out.push_back(last);
        }
    }
    mark("4");
    // An inserted checkpoint always gets the '=' mark.
    out.push_back(id + " = " + name);
    out.emplace_back();
    while (next < old.size())
        out.push_back(old[next++]);

    {
        // The working file sits in workDir, not the site folder, so every site writes the same
        // file; this is why the mutex is needed.
        const fs::path working = textfile::resolveName(workDir, "checkpt.$$$");
        std::ofstream w(working, std::ios::binary | std::ios::trunc);
        if (!w)
            throw FileError::WithSystemReason(working, "cannot create file");
        textfile::writeLines(w, out);
        // Closing before the check makes a failed flush of buffered data show as an error.
        w.close();
        if (!w)
            throw FileError::WithSystemReason(working, "write failed");
    }
    textfile::replaceFileLines(list, out);
    mark("Button added");
}

} // namespace veltrona
