// veltrona-cli killed at random moments of a store and of a real-time upload, then started again:
// every clocking ends up in the day files exactly once. The rounds are few here, to keep the
// test short; scripts/kill-test.sh runs many (VELTRONA_KILL_ROUNDS, VELTRONA_KILL_SEED).
#include "baton/ClearRecord.h"
#include "baton/RawUploadFile.h"
#include "platform/qt/SystemClock.h"
#include "platform/virtual/VirtualStationFile.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace veltrona {
namespace {

namespace fs = std::filesystem;
using test::copyDemoWorkDir;
using test::runCli;
using test::slurp;
using test::TempWorkDir;

int envNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Every line of every site's day files, with the site; and how many hidden temporaries the Raw
// folders hold.
std::multiset<std::string> dayFileLines(const fs::path& dir, std::size_t* temporaries = nullptr) {
    std::multiset<std::string> all;
    for (const auto& site : fs::directory_iterator(dir)) {
        if (!fs::is_directory(site.path() / "Raw"))
            continue;
        for (const auto& day : fs::directory_iterator(site.path() / "Raw")) {
            const std::string name = day.path().filename().string();
            if (name[0] == '.') {
                if (temporaries && name.find(".tmp") != std::string::npos)
                    ++*temporaries;
                continue;
            }
            for (const std::string& line : lines(slurp(day.path())))
                all.insert(site.path().filename().string() + " " + line);
        }
    }
    return all;
}

// Starts veltrona-cli in `dir` with `args`, its output thrown away, and kills it after `delay`
// unless it has ended by then. True when it was killed.
bool runAndKill(const fs::path& dir, const std::vector<std::string>& args,
                std::chrono::microseconds delay) {
    std::vector<std::string> words{VELTRONA_CLI, "-C", dir.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
    if (rc != 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

std::chrono::microseconds timed(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// A download of 2,400 clockings of the demo sites over 60 days.
std::vector<std::string> BigDownload() {
    const char* ids[] = {"00A1B2", "00A1B3", "00B101", "00C001", "00A1B4",
                         "00B102", "00C002", "00B103", "00A1B5"};
    std::vector<std::string> raw{"Id : Brin0042"};
    for (int k = 0; k < 2400; ++k) {
        const int day = k / 40;
        char line[40];
        std::snprintf(line, sizeof line, "000000%s11%02d%02d%02d%02d%d", ids[k % 9], 7 + day / 30,
                      1 + day % 30, (k / 4) % 24, (k * 7) % 60, k % 100);
        raw.push_back(line);
    }
    return raw;
}

TEST(CliKill, StoreKilledAnywhereIsCompletedOnceByTheNextStart) {
    const std::vector<std::string> raw = BigDownload();
    TempWorkDir reference;
    copyDemoWorkDir(reference.path());
    reference.writeLines("Raw.txt", raw);
    std::chrono::microseconds clean{};
    clean = timed([&] {
        const auto r = runCli(reference.path(), "store Raw.txt");
        ASSERT_EQ(r.code, 0) << r.err;
    });
    const auto expected = dayFileLines(reference.path());
    ASSERT_GT(expected.size(), 2000u);

    const int rounds = envNumber("VELTRONA_KILL_ROUNDS", 4);
    std::mt19937 random(static_cast<unsigned>(envNumber("VELTRONA_KILL_SEED", 10)));
    std::uniform_int_distribution<long> when(0, clean.count());
    int killed = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::chrono::microseconds delay(when(random));
        const std::string label = "store killed after " + std::to_string(delay.count()) + " us";
        TempWorkDir dir;
        copyDemoWorkDir(dir.path());
        dir.writeLines("Raw.txt", raw);
        killed += runAndKill(dir.path(), {"store", "Raw.txt"}, delay) ? 1 : 0;
        // Started again: a Raw.txt that is not processed is stored; any start finishes the rest.
        const bool processed = RawUploadFile(dir / "Raw.txt").isProcessed();
        const auto again =
            runCli(dir.path(), processed ? "stored-reports --site Alpha" : "store Raw.txt");
        ASSERT_EQ(again.code, 0) << label << "\n" << again.err;
        std::size_t temporaries = 0;
        EXPECT_EQ(dayFileLines(dir.path(), &temporaries), expected) << label;
        EXPECT_EQ(temporaries, 0u) << label;
        EXPECT_TRUE(RawUploadFile(dir / "Raw.txt").isProcessed()) << label;
        EXPECT_FALSE(fs::exists(dir / "Store.jnl")) << label;
    }
    EXPECT_GT(killed, 0);
}

TEST(CliKill, RealTimeUploadKilledAnywhereLosesNothingAndStoresNothingTwice) {
    const DateTime today = SystemClock().now();
    // Where the download runs, from a virtual-time run's wire log: its times are the line's.
    TempWorkDir reference;
    copyDemoWorkDir(reference.path());
    ASSERT_EQ(
        runCli(reference.path(), "upload --virtual-station baton.txt --wire-log wire.log").code, 0);
    const auto expected = dayFileLines(reference.path());
    long firstBlock = -1, firstClear = -1, lastClear = -1;
    for (const std::string& line : lines(slurp(reference / "wire.log"))) {
        const long ms = std::stol(line.substr(0, line.find(' ')));
        const std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind("> 0B", 0) == 0 && firstBlock < 0)
            firstBlock = ms;
        if (event.rfind("> 11", 0) == 0) {
            lastClear = ms;
            if (firstClear < 0)
                firstClear = ms;
        }
    }
    ASSERT_GT(firstBlock, 0);
    ASSERT_GT(lastClear, firstBlock);

    // A real-time upload takes seconds: one round for four kills of a store.
    const int rounds = std::max(1, envNumber("VELTRONA_KILL_ROUNDS", 4) / 4);
    std::mt19937 random(static_cast<unsigned>(envNumber("VELTRONA_KILL_SEED", 10)));
    // One round: the first chip's read and clear and the next chip's start, where most of the
    // bookkeeping is; more rounds: the whole download and its hand-over.
    const long windowEnd = (rounds > 1 ? lastClear : firstClear) + 400;
    std::uniform_int_distribution<long> when(firstBlock * 1000, windowEnd * 1000);
    for (int round = 0; round < rounds; ++round) {
        const std::chrono::microseconds delay(when(random));
        const std::string label = "upload killed after " + std::to_string(delay.count()) + " us";
        TempWorkDir dir;
        copyDemoWorkDir(dir.path());
        fs::copy_file(dir / "baton.txt", dir / "left.txt");
        runAndKill(
            dir.path(),
            {"upload", "--virtual-station", "left.txt", "--real-time", "--save-baton", "left.txt"},
            delay);
        // Started again with the baton as the killed run left it.
        const auto again =
            runCli(dir.path(), "upload --virtual-station left.txt --save-baton left.txt");
        ASSERT_EQ(again.code, 0) << label << "\n" << again.err << again.out;
        if (SystemClock().now().day != today.day)
            GTEST_SKIP() << "the date changed during the run";
        EXPECT_EQ(dayFileLines(dir.path()), expected) << label;
        for (const auto& [n, chip] : LoadVirtualBatonFile(dir / "left.txt").chips)
            EXPECT_TRUE(chip.storedBlocks().empty()) << label << ": chip " << n;
        EXPECT_FALSE(fs::exists(ClearRecord::InWorkDir(dir.path()).path())) << label;
    }
}

} // namespace
} // namespace veltrona
