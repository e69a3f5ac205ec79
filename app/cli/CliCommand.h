#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrona::cli {

// A wrong command line: printed with the command's usage, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command of veltrona-cli. `args` are the words after the command name, each "--opt=value"
// already split into "--opt" "value", and a "--" that ends the options kept in place; the handler
// returns the exit code (0 success, 1 error). Exceptions: UsageError gives 2, any other gives 1.
using CliHandler = int (*)(const std::filesystem::path& workDir,
                           const std::vector<std::string>& args);

struct CliCommand {
    const char* name;
    const char* usage; // without the leading "veltrona-cli [-C DIR] "
    CliHandler handler;
};

// Every command, in the order the usage lists them (CommandTable.cpp).
const std::vector<CliCommand>& commandTable();

// Takes "--name VALUE" out of the options of `args` (the words before "--"); false when absent.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
// Takes the flag "--name" out of the options of `args`; true when it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& name);
// What is left once the command has taken its options: the operands, "--" dropped. A word before
// "--" that still looks like an option is a usage error.
std::vector<std::string> takeOperands(std::vector<std::string>& args);

} // namespace veltrona::cli
