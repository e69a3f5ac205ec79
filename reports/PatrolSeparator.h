#pragma once

#include <filesystem>
#include <string>

namespace veltrona {

// Makes checkpoint `id` the site's patrol separator: its mark becomes "#", every other
// checkpoint's "=" (an Id that is no checkpoint, such as the "none" entry's, clears the
// separator). The list is loaded and saved as the checkpoint editor does, so its settings lines
// come back normalised. A site without checkpt.lst gets the editor's skeleton and nothing else.
// Throws FileError, or std::invalid_argument for a list the editor would refuse to save.
void SavePatrolSeparator(const std::filesystem::path& workDir, const std::string& site,
                         const std::string& id);

// Loads and saves the site's list as the checkpoint editor does, marks unchanged.
void ResaveCheckpointList(const std::filesystem::path& workDir, const std::string& site);

} // namespace veltrona
