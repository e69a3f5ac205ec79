#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The installed program keeps its shipped files (language file, default settings, logos, help
// documents) in a shared data folder, while every user works in a folder of their own. These
// functions find that data folder and fill a working directory from it.
namespace veltrona {

class Prompts;

// Name of the folder below the user's home that the desktop menu entry starts the program in.
inline constexpr const char* kUserWorkDirName = "Veltrona";

// `home`/Veltrona.
std::filesystem::path DefaultUserWorkDir(const std::filesystem::path& home);

// The shared data folder of an installed program whose executable lies in `executableDir`:
// `executableDir`/../share/veltrona when it holds English.lng, else nothing (a program run from
// its build tree has no data folder and behaves as before).
std::optional<std::filesystem::path> SharedDataDir(const std::filesystem::path& executableDir);

// What filling a working directory did, file names in the order they were handled.
struct WorkDirFill {
    std::vector<std::string> copied;  // copied from the data folder
    std::vector<std::string> updated; // an earlier copy nobody changed, replaced by a newer one
    std::vector<std::string> kept;    // already there (in any letter case), left untouched
};

// Creates `workDir` when it is missing and copies into it every regular file lying directly in
// `dataDir` (sub-folders such as the demo are not copied), in name order. A file the working
// directory already holds under the same name without regard to case is never overwritten, not
// even when it appears while the copy runs: each copy is written to a temporary file and only
// linked in under its name when that name is still free, so a crash or a full disk never leaves
// a half-copied file that a later fill would keep.
// The one exception is a file an earlier fill copied that nobody has changed since (a hidden
// list in `workDir` keeps a fingerprint of each copy): when the installed version differs, as
// after an upgrade with a redrawn logo or corrected language file, it is replaced, since the old
// copy would otherwise fail the installation check or hide the corrections for good.
// Throws FileError when the folder cannot be created or a file cannot be copied; files copied
// before the error stay.
WorkDirFill FillWorkDir(const std::filesystem::path& dataDir, const std::filesystem::path& workDir);

// The language file the settings of `workDir` name (LanguageFile in Veltrona.ini, first entry,
// name matched without regard to case; English.lng when the file or the key is missing) and
// whether `workDir` lacks it. Start-up uses this, before the settings file is created, to offer
// the filling in a folder that is not yet a working directory.
std::string ConfiguredLanguageFile(const std::filesystem::path& workDir);
bool LanguageFileMissing(const std::filesystem::path& workDir);

// The question asked before filling a folder the user started the program in from a terminal.
std::string FillOfferText(const std::filesystem::path& workDir);

// Where the program is asked to work, from its command line and its environment.
struct StartDirRequest {
    bool userDir = false;                         // --user-dir: the menu entry's start
    std::optional<std::filesystem::path> dir;     // -C DIR
    std::filesystem::path currentDir;             // the process's current directory
    std::filesystem::path home;                   // the user's home folder
    std::optional<std::filesystem::path> dataDir; // SharedDataDir(); none in a build tree
};

struct StartDir {
    std::filesystem::path workDir;
    std::optional<WorkDirFill> fill; // set when files were copied in (or found there)
};

// The working directory of this start, prepared before start-up loads anything from it:
// - -C DIR, else the current directory; with --user-dir and no -C, `home`/Veltrona, created
//   when missing and filled from the data folder on every start (only missing files are copied,
//   so a start after an upgrade or after a deleted logo puts back what is missing);
// - otherwise, when the folder lacks the language file and the program is installed, the user
//   is asked (FillOfferText) and Yes fills it; No leaves it as it is, and start-up then stops at
//   the missing language file as it always has.
// Throws FileError when the folder cannot be made or filled.
StartDir PrepareStartDir(const StartDirRequest& request, Prompts& prompts);

// One line for the trace and the terminal: "copied N file(s) into DIR: a, b" (or "nothing to
// copy into DIR" when every file was there).
std::string DescribeFill(const WorkDirFill& fill, const std::filesystem::path& workDir);

} // namespace veltrona
