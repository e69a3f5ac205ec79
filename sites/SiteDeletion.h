#pragma once

#include <filesystem>
#include <string>

namespace veltrona {

class Clock;
class MessageTable;
class Prompts;
class Shell;

// Moves the site's directory, with everything in it, to the user's trash through `shell`, from
// where it can be restored. Only a real directory directly below `workDir` is handed over: never
// the working directory itself, a path outside it, or a link. On success shows message 87,
// writes the action log line "Site Deleted" for the site and returns true; the caller then asks
// the program to close. When the site is refused or the move fails, shows message 113 and returns
// false with nothing logged.
bool DeleteSite(const std::filesystem::path& workDir, const std::string& site, Shell& shell,
                Prompts& prompts, const MessageTable& messages, const Clock& clock);

// The deletion dialog's check: the typed text names the site, without regard to case.
bool DeletionConfirmed(const std::string& site, const std::string& typed);

} // namespace veltrona
