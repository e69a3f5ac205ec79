/*
 * Keeps Raw.clr, a durable log of the clear state of each chip of the download in Raw.txt, and
 * uses it to decide which of Raw.txt's lines must still be stored. note appends one state line per
 * call. read folds those lines into one latest entry per chip. RecordedChips finds each chip's run
 * in Raw.txt again by its count and its first and last line. LinesToStore and CutRawToClearedChips
 * build on it to cut Raw.txt to the clockings that left the baton. A Raw.txt whose last line is
 * "Done" counts as processed and voids the record.
 */
#include "baton/ClearRecord.h"

#include "baton/RawUploadFile.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

const char* stateWord(ClearRecord::State s) {
    switch (s) {
    case ClearRecord::State::Clearing:
        return "clearing";
    case ClearRecord::State::Cleared:
        return "cleared";
    case ClearRecord::State::Kept:
        return "kept";
    case ClearRecord::State::Unresolved:
        return "unresolved";
    }
    // Reached only for a value outside the four enumerators; such a value is written as a clearing
    // note.
    return "clearing";
}

std::optional<ClearRecord::State> stateOf(const std::string& word) {
    for (auto s : {ClearRecord::State::Clearing, ClearRecord::State::Cleared,
                   ClearRecord::State::Kept, ClearRecord::State::Unresolved})
        if (word == stateWord(s))
            return s;
    return std::nullopt;
}

} // namespace

ClearRecord ClearRecord::InWorkDir(const fs::path& workDir) {
    return ClearRecord(textfile::resolveName(workDir, "Raw.clr"));
}

void ClearRecord::note(const std::string& idLine, State state, int chip,
                       const std::vector<std::string>& lines) const {
    if (lines.empty())
        return; // nothing of this chip is in Raw.txt
    const auto current = read();
    // A record of another Id line is dropped first, so the file never mixes two downloads and the
    // Id line always precedes the notes.
    if (!current || current->idLine != idLine) {
        remove();
        textfile::appendLineDurably(file_, idLine);
    }
    // read parses the note back word by word, so a chip's first and last lines are only found
    // again when they hold no spaces; chip 14 with lines X, Y, Z is noted as "cleared 14 3 X Z".
    textfile::appendLineDurably(file_, std::string(stateWord(state)) + " " + std::to_string(chip) +
                                           " " + std::to_string(lines.size()) + " " +
                                           lines.front() + " " + lines.back());
}

std::optional<ClearRecord::Contents> ClearRecord::read() const {
    if (!textfile::fileExists(file_))
        return std::nullopt;
    const std::vector<std::string> lines = textfile::readLines(file_);
    if (lines.empty())
        return std::nullopt;
    Contents c;
    c.idLine = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string word;
        Chip chip;
        words >> word >> chip.chip >> chip.count >> chip.first >> chip.last;
        const auto state = stateOf(word);
        // A line cut short by a crash while it was written is no note.
        if (!words || !state || chip.count == 0)
            continue;
        chip.state = *state;
        // A chip is keyed by its number and first line together. A later note therefore replaces
        // the earlier entry in place and keeps the first-noted order, while the same chip number
        // with another first line becomes a separate entry.
        bool found = false;
        for (Chip& known : c.chips) {
            if (known.chip == chip.chip && known.first == chip.first) {
                known = chip;
                found = true;
            }
        }
        if (!found)
            c.chips.push_back(chip);
    }
    return c;
}

void ClearRecord::remove() const {
    std::error_code ec;
    fs::remove(file_, ec);
    if (ec)
        throw FileError(file_, "cannot remove file: " + ec.message());
}

bool MustBeStored(ClearRecord::State state) {
    return state != ClearRecord::State::Kept;
}

std::vector<RecordedChip> RecordedChips(const std::vector<std::string>& rawLines,
                                        const ClearRecord::Contents& contents) {
    std::vector<RecordedChip> out;
    if (rawLines.empty() || rawLines.front() != contents.idLine)
        return out;
    // taken marks the lines already claimed, so two chips with equal first and last lines get
    // different runs; the search starts at 1 to skip the Id line.
    std::vector<bool> taken(rawLines.size(), false);
    for (const auto& chip : contents.chips) {
        // Example: with 10 lines and a count of 3, runs starting at 1 to 7 are tried, and only the
        // first and last line of each run are compared.
        for (std::size_t at = 1; at + chip.count <= rawLines.size(); ++at) {
            if (!taken[at] && rawLines[at] == chip.first &&
                rawLines[at + chip.count - 1] == chip.last) {
                RecordedChip found{chip, {}};
                for (std::size_t k = at; k < at + chip.count; ++k) {
                    taken[k] = true;
                    found.lines.push_back(rawLines[k]);
                }
                out.push_back(std::move(found));
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> LinesToStore(const std::vector<std::string>& rawLines,
                                      const ClearRecord::Contents& contents) {
    // In Raw.txt's order, whatever order the chips were noted in.
    std::vector<std::string> wanted;
    for (const auto& chip : RecordedChips(rawLines, contents))
        if (MustBeStored(chip.chip.state))
            wanted.insert(wanted.end(), chip.lines.begin(), chip.lines.end());
    // A multiset lets duplicates count: two equal wanted lines take the first two equal lines of
    // Raw.txt, in Raw.txt's order.
    std::multiset<std::string> left(wanted.begin(), wanted.end());
    std::vector<std::string> out;
    for (std::size_t i = 1; i < rawLines.size(); ++i) {
        const auto it = left.find(rawLines[i]);
        if (it != left.end()) {
            out.push_back(rawLines[i]);
            left.erase(it);
        }
    }
    return out;
}

bool HasUnresolvedClear(const fs::path& workDir) {
    const auto contents = ClearRecord::InWorkDir(workDir).read();
    if (!contents)
        return false;
    const std::vector<std::string> lines = RawUploadFile::InWorkDir(workDir).lines();
    // A last line "Done" marks Raw.txt as processed, so nothing can be unresolved then.
    if (lines.empty() || lines.back() == "Done")
        return false;
    for (const auto& chip : RecordedChips(lines, *contents))
        if (chip.chip.state == ClearRecord::State::Unresolved)
            return true;
    return false;
}

bool CutRawToClearedChips(const fs::path& workDir) {
    const ClearRecord record = ClearRecord::InWorkDir(workDir);
    const auto contents = record.read();
    if (!contents) {
        // A record file that reads as no record is removed so it cannot apply to a later download.
        if (textfile::fileExists(record.path()))
            record.remove();
        return false;
    }
    const RawUploadFile raw = RawUploadFile::InWorkDir(workDir);
    const std::vector<std::string> lines = raw.lines();
    if (lines.empty() || lines.back() == "Done") {
        record.remove();
        return false;
    }
    std::vector<std::string> keep = LinesToStore(lines, *contents);
    if (keep.empty()) {
        // Nothing left the baton (or the record is of another download): Raw.txt stays as it is.
        record.remove();
        return false;
    }
    // The Id line goes back in front. Raw.txt is rewritten only when the cut changed it, and true
    // still comes back when every chip must be stored and nothing was cut.
    keep.insert(keep.begin(), lines.front());
    if (keep != lines)
        textfile::replaceFileLines(raw.path(), keep);
    return true;
}

} // namespace veltrona
