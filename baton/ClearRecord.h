#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltrona {

// Which chips of the download in Raw.txt have been cleared from the baton, kept beside Raw.txt
// in Raw.clr so that it outlives a crash: once a chip is cleared, its clockings exist only in
// Raw.txt until the day files hold them. The first line is Raw.txt's Id line; every later line
// notes one chip's state, the latest note of a chip counting:
//
//   clearing 14 3 00000000A1E10908101 00000000A1E30908103   about to be cleared (not yet known)
//   cleared 14 3 ...                                          acknowledged, or found empty again
//   kept 14 3 ...                                             still on the baton
//   unresolved 14 3 ...                                       the station could not tell
//
// with the chip number, its number of clocking lines and its first and last line, by which the
// chip's run of lines is found again in Raw.txt (also after Raw.txt was cut to fewer chips).
// Every note is synced before the cycle goes on.
class ClearRecord {
public:
    enum class State { Clearing, Cleared, Kept, Unresolved };

    struct Chip {
        State state = State::Clearing;
        int chip = 0;
        std::size_t count = 0;
        std::string first, last;
    };

    struct Contents {
        std::string idLine;
        std::vector<Chip> chips; // one entry a chip, in first-noted order, latest state
    };

    explicit ClearRecord(std::filesystem::path file) : file_(std::move(file)) {}
    // Raw.clr beside Raw.txt in the working directory.
    static ClearRecord InWorkDir(const std::filesystem::path& workDir);

    const std::filesystem::path& path() const { return file_; }

    // Notes a chip's state; the first note of a download (when the record is missing or belongs
    // to another Id line) starts the record. Throws FileError.
    void note(const std::string& idLine, State state, int chip,
              const std::vector<std::string>& lines) const;
    // nullopt when there is no record (or it cannot be read as one).
    std::optional<Contents> read() const;
    // Removes the record; a missing one is fine. Throws FileError when it stays.
    void remove() const;

private:
    std::filesystem::path file_;
};

// True for the states whose clockings are no longer (or perhaps no longer) on the baton and so
// must be stored from Raw.txt: cleared, and, where it cannot be known, clearing and unresolved.
bool MustBeStored(ClearRecord::State state);

// The lines of `rawLines` (Id line first) that `contents` says must be stored, after the Id
// line; lines of chips still on the baton are left out. Empty when the record belongs to another
// file (another Id line) or no chip's run is found.
std::vector<std::string> LinesToStore(const std::vector<std::string>& rawLines,
                                      const ClearRecord::Contents& contents);

// Each recorded chip with its run of lines in `rawLines` (Id line first), in record order;
// chips whose run is not found are left out.
struct RecordedChip {
    ClearRecord::Chip chip;
    std::vector<std::string> lines;
};
std::vector<RecordedChip> RecordedChips(const std::vector<std::string>& rawLines,
                                        const ClearRecord::Contents& contents);

// True when Raw.txt is unprocessed and its record has a chip whose clear nobody could confirm:
// only the same baton, back on the station, can tell whether it is still on it.
bool HasUnresolvedClear(const std::filesystem::path& workDir);

// An unprocessed Raw.txt whose record names chips that left the baton: cuts it to those chips'
// clockings (durably) so that storing it stores exactly them, and returns true. A Raw.txt
// without such chips is left as it is, with its record removed when it is processed, and false
// comes back. Throws FileError.
bool CutRawToClearedChips(const std::filesystem::path& workDir);

} // namespace veltrona
