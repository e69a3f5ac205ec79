// veltrona-cli [-C DIR] COMMAND [ARGS...]: the global options, the choice of the command from the
// command table, and the conventions every command shares (--help, --opt=value, --).
#include "app/cli/CliCommand.h"
#include "processing/ReportTexts.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace veltrona::cli;

namespace {

constexpr const char* kProgram = "veltrona-cli";
constexpr const char* kUsagePrefix = "usage: veltrona-cli [-C DIR] ";

void printUsage(std::ostream& out) {
    out << kUsagePrefix << "COMMAND [ARGS...]\n"
        << "       veltrona-cli --help | --version\n"
        << "  COMMAND --help prints the command's usage; \"--opt=value\" is \"--opt value\"; "
           "\"--\" "
           "ends the options.\n";
    for (const auto& c : commandTable())
        out << "  veltrona-cli [-C DIR] " << c.usage << "\n";
}

// Every line the program itself writes to stderr starts with the program's name.
std::ostream& diagnostic(const char* kind = nullptr) {
    std::cerr << kProgram << ": ";
    if (kind)
        std::cerr << kind << ": ";
    return std::cerr;
}

int usageError(const std::string& text) {
    diagnostic("usage error") << text << "\n";
    printUsage(std::cerr);
    return 2;
}

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// The words after the command name as the handlers take them: "--opt=value" split into two words
// up to the "--" that ends the options, which stays so the handlers leave what follows alone.
std::vector<std::string> commandWords(std::vector<std::string>::const_iterator begin,
                                      std::vector<std::string>::const_iterator end) {
    std::vector<std::string> words;
    bool options = true;
    for (auto it = begin; it != end; ++it) {
        const std::string& w = *it;
        if (options && w == "--")
            options = false;
        const std::size_t eq = w.find('=');
        if (options && w.size() > 2 && w.compare(0, 2, "--") == 0 && eq != std::string::npos &&
            eq > 2) {
            words.push_back(w.substr(0, eq));
            words.push_back(w.substr(eq + 1));
        } else {
            words.push_back(w);
        }
    }
    return words;
}

int run(const std::vector<std::string>& args) {
    // Global options, before the command. Each -C DIR is taken relative to the one before it.
    fs::path workDir;
    std::size_t i = 0;
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& a = args[i];
        if (a == "-C" || (a.size() > 2 && a.compare(0, 2, "-C") == 0)) {
            std::string dir = a.substr(2);
            if (dir.empty()) {
                if (i + 1 == args.size())
                    return usageError("-C needs a directory");
                dir = args[++i];
            }
            workDir = workDir.empty() ? fs::path(dir) : workDir / dir;
        } else if (isHelp(a)) {
            printUsage(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << veltrona::reporttext::VersionText << "\n";
            return 0;
        } else {
            return usageError("unknown option " + a);
        }
    }
    if (workDir.empty())
        workDir = ".";
    if (i == args.size())
        return usageError("COMMAND is missing");

    const std::string& name = args[i];
    const CliCommand* command = nullptr;
    for (const auto& c : commandTable())
        if (name == c.name)
            command = &c;
    if (!command)
        return usageError("unknown command " + name);

    const auto words = args.begin() + static_cast<std::ptrdiff_t>(i) + 1;
    for (auto it = words; it != args.end() && *it != "--"; ++it) {
        if (isHelp(*it)) {
            std::cout << kUsagePrefix << command->usage << "\n";
            return 0;
        }
    }
    try {
        return command->handler(workDir, commandWords(words, args.end()));
    } catch (const UsageError& e) {
        diagnostic("usage error") << e.what() << "\n" << kUsagePrefix << command->usage << "\n";
        return 2;
    } catch (const std::exception& e) {
        diagnostic("error") << e.what() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
