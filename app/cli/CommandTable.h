#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The command handlers of the command table, each defined in the file named beside it.
namespace veltrona::cli {

// ProcessCommands.cpp
int storeCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);
int processCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);
// ReportCommands.cpp
int clockingListCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);
int overviewCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);
int storedReportsCommand(const std::filesystem::path& workDir,
                         const std::vector<std::string>& args);
// ExceptionsCommand.cpp
int exceptionsCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);
// UploadCommand.cpp
int uploadCommand(const std::filesystem::path& workDir, const std::vector<std::string>& args);

} // namespace veltrona::cli
