#pragma once

#include <filesystem>

namespace veltrona {

class Workspace;

// Loads another language file while the upload cycle runs: the file is read into a copy of the
// message table, which then replaces the table in one step, so the cycle reads either the old
// texts or the new ones, never a half-loaded table. A refused file changes nothing. The caller
// then applies the captions to the live windows.
bool ReloadLanguage(Workspace& ws, const std::filesystem::path& file);

} // namespace veltrona
