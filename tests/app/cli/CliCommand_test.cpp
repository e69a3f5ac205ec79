// The command-line conventions every veltrona-cli command shares: global options, per-command
// help, "--opt=value", "--", and diagnostics that name the program.
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using veltrona::test::CliRun;
using veltrona::test::copyDemoWorkDir;
using veltrona::test::runCli;
using veltrona::test::TempWorkDir;

// Every line of `err` that is a diagnostic of the program (not the usage text nor a message-box
// or open line) starts with "veltrona-cli: ".
std::string firstUnnamedDiagnostic(const std::string& err) {
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("veltrona-cli: ", 0) == 0 || line.rfind("usage: ", 0) == 0 ||
            line.rfind("  ", 0) == 0 || line.rfind("       ", 0) == 0 ||
            line.rfind("message: ", 0) == 0 || line.rfind("open: ", 0) == 0)
            continue;
        return line;
    }
    return {};
}

class CliCommandTest : public ::testing::Test {
protected:
    // The demo working directory with its sample upload stored, so the sites have day files.
    void SetUp() override {
        copyDemoWorkDir(dir.path());
        ASSERT_EQ(cli("store Raw.txt").code, 0);
    }
    // `args` come after "-C <working directory>".
    CliRun cli(const std::string& args) const { return runCli(dir.path(), args); }

    TempWorkDir dir;
};

TEST_F(CliCommandTest, ConventionsOfEveryCommand) {
    struct Row {
        const char* args;
        int code;
        const char* out; // a part of stdout
        const char* err; // a part of stderr
    } rows[] = {
        {"--version", 0, "1.03b\n", ""},
        {"--help", 0, "usage: veltrona-cli [-C DIR] COMMAND", ""},
        {"-h", 0, "  veltrona-cli [-C DIR] upload ", ""},
        {"store --help", 0, "usage: veltrona-cli [-C DIR] store FILE [--unknown", ""},
        {"overview --site Alpha -h", 0, "usage: veltrona-cli [-C DIR] overview --site S", ""},
        {"upload --virtual-station baton.txt --help", 0, "usage: veltrona-cli [-C DIR] upload", ""},
        // After "--" a word is an operand, even "--help".
        {"process Raw.txt -- --help", 2, "",
         "veltrona-cli: usage error: unexpected argument --help"},
        {"process -- Raw.txt", 0, "", ""},
        {"stored-reports --site=Alpha", 0, "", ""},
        {"overview --site=Alpha --from=2026-12-10 --to 2026-12-11 --night", 0, "", "open: "},
        {"stored-reports --site", 2, "", "veltrona-cli: usage error: --site needs a value"},
        {"stored-reports --site -- Alpha", 2, "",
         "veltrona-cli: usage error: --site needs a value"},
        {"stored-reports --site Alpha --bogus", 2, "",
         "veltrona-cli: usage error: unknown or repeated option --bogus"},
        {"stored-reports --site Alpha --site Bravo", 2, "",
         "veltrona-cli: usage error: unknown or repeated option --site"},
        {"stored-reports --site=Nowhere", 2, "",
         "veltrona-cli: usage error: no site named Nowhere"},
        {"", 2, "", "veltrona-cli: usage error: COMMAND is missing"},
        {"bogus", 2, "", "veltrona-cli: usage error: unknown command bogus"},
        {"--bogus store Raw.txt", 2, "", "veltrona-cli: usage error: unknown option --bogus"},
        // -C stands wherever a global option may; each one is relative to the one before.
        {"-C", 2, "", "veltrona-cli: usage error: -C needs a directory"},
        {"--version -C", 0, "1.03b\n", ""},
        {"-C Alpha -C .. stored-reports --site Alpha", 0, "", ""},
        {"-CAlpha -C.. --version", 0, "1.03b\n", ""},
        {"-C nowhere stored-reports --site Alpha", 1, "", "veltrona-cli: error: not a directory"},
        {"process Missing.txt", 1, "", "veltrona-cli: error: "},
    };
    for (const Row& r : rows) {
        const CliRun run = cli(r.args);
        EXPECT_EQ(run.code, r.code) << r.args << "\n" << run.err;
        EXPECT_NE(run.out.find(r.out), std::string::npos) << r.args << "\n" << run.out;
        EXPECT_NE(run.err.find(r.err), std::string::npos) << r.args << "\n" << run.err;
        EXPECT_EQ(firstUnnamedDiagnostic(run.err), "") << r.args << "\n" << run.err;
        if (r.code == 0 && std::string(r.out).find("usage") != std::string::npos) {
            EXPECT_EQ(run.err, "") << r.args;
        }
    }
}

} // namespace
