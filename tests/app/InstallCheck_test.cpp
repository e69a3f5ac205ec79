/*
 * Tests InstallationCheck and RunInstallationCheck against a temporary working directory holding a
 * "program" subdirectory for the executable and three data files beside it. FakeMd5 builds each
 * digest from the content itself, so a test can compute the checksum it expects with FakeMd5::of.
 * Each test first changes the files on disk, then reads the result's failed flag, listing flag and
 * messages. The table entries whose expected checksum is empty pass whenever their file is
 * present, and a file named nomd5.txt switches the check into listing mode.
 */
#include "app/InstallCheck.h"

#include "platform/Md5.h"
#include "platform/virtual/RecordingPrompts.h"
#include "tests/support/TempWorkDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <istream>
#include <iterator>

namespace veltrona {
namespace {

using test::TempWorkDir;

// A stand-in digest: the first 16 bytes of the content, so every content has its own checksum
// and a test can say which it expects. A content starting "BAD" reads as a read error.
class FakeMd5 : public Md5 {
public:
    // The whole stream is read before badbit is set, so the checker sees a stream that failed
    // after reading rather than one that could not start. Content shorter than 16 bytes fills only
    // the front of the digest: "ELF" sets three bytes and the other thirteen stay zero.
    Digest digest(std::istream& in) const override {
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // rfind with a start position of 0 can only match at the front, so this is a prefix test.
        if (bytes.rfind("BAD", 0) == 0)
            in.setstate(std::ios::badbit);
        Digest d{};
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 16), d.begin());
        return d;
    }
    // Must truncate exactly as digest does, or the checksums the tests expect would differ from
    // the ones the checker computes for the same content.
    static std::string of(const std::string& content) {
        Digest d{};
        std::copy_n(content.begin(), std::min<std::size_t>(content.size(), 16), d.begin());
        return Md5Hex(d);
    }
};

class InstallCheckTest : public ::testing::Test {
protected:
    // The first entry of places is where Program entries are looked for and the second is where
    // WorkDir entries are looked for; the case-insensitivity test depends on that split.
    InstallCheckTest() {
        std::filesystem::create_directory(work / "program");
        work.writeBytes("program/veltrona", "ELF");
        work.writeBytes("Install.pdf", "%PDF");
        work.writeBytes("logo.gif", "GIF89a small");
        work.writeBytes("logobig.gif", "GIF89a big");
        files = {{VitalPlace::Program, "veltrona", ""},
                 {VitalPlace::WorkDir, "Install.pdf", ""},
                 {VitalPlace::WorkDir, "logo.gif", FakeMd5::of("GIF89a small")},
                 {VitalPlace::WorkDir, "logobig.gif", FakeMd5::of("GIF89a big")}};
        places = {work / "program", work.path()};
    }

    // Each call checks the files as they are on disk at that moment, so a test can change a file
    // and call it again.
    InstallCheckResult check() { return InstallationCheck(files, places, md5); }

    TempWorkDir work;
    FakeMd5 md5;
    std::vector<VitalFile> files;
    InstallPlaces places;
};

TEST_F(InstallCheckTest, AnIntactInstallationPasses) {
    const auto r = check();
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.listing);
    EXPECT_TRUE(r.messages.empty());
}

// The message ends with \r and the checksum of the altered content, not the one in the table.
TEST_F(InstallCheckTest, AChangedLogoIsCorruptWithItsComputedChecksum) {
    work.writeBytes("logo.gif", "GIF89a altered!");
    const auto r = check();
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "logo.gif appears to be corrupt, Please reinstall the application\r" +
                                 FakeMd5::of("GIF89a altered!"));
}

// Install.pdf is removed after logobig.gif, yet its message comes first, because messages follow
// table order and not the order of removal.
TEST_F(InstallCheckTest, MissingFilesAreEachReportedInTableOrder) {
    std::filesystem::remove(work / "logobig.gif");
    std::filesystem::remove(work / "Install.pdf");
    const auto r = check();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.messages, (std::vector<std::string>{
                              "Install.pdf is missing, Please reinstall the application",
                              "logobig.gif is missing, Please reinstall the application"}));
}

// Renaming logo.gif to Logo.GIF still passes; the second half moves the executable into the
// working directory and expects it to be reported missing.
TEST_F(InstallCheckTest, FilesAreFoundWithoutRegardToCaseAndInTheirOwnPlace) {
    std::filesystem::rename(work / "logo.gif", work / "Logo.GIF");
    EXPECT_TRUE(check().messages.empty());
    // The executable is looked for beside the program, not in the working directory.
    work.writeBytes("veltrona", "ELF");
    std::filesystem::remove(work / "program" / "veltrona");
    EXPECT_EQ(check().messages,
              std::vector<std::string>{"veltrona is missing, Please reinstall the application"});
}

// logo.gif comes before logobig.gif in the table, so the read error ends the check before the
// missing logobig.gif is seen; a single general message replaces all per-file messages.
TEST_F(InstallCheckTest, AReadErrorStopsTheCheckWithTheGeneralMessage) {
    work.writeBytes("logo.gif", "BAD sector");
    std::filesystem::remove(work / "logobig.gif"); // after the error: not reported
    const auto r = check();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Files Vital to Veltrona operation are corrupt or missing\r"
                                       "Please re-install the application"});
}

// With nomd5.txt present, its old lines are replaced by a header and one row per file: name,
// computed checksum, then the table's checksum. failed stays false even though one file is changed
// and another is missing, and the missing Install.pdf gets an empty computed column.
TEST_F(InstallCheckTest, ListingModeWritesEveryChecksumAndJudgesNothing) {
    work.writeLines("nomd5.txt", {"old content", "to be replaced"});
    work.writeBytes("logo.gif", "GIF89a altered!");
    std::filesystem::remove(work / "Install.pdf");
    const auto r = check();
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.listing);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(work.readLines("nomd5.txt"),
              (std::vector<std::string>{
                  "Filename,Md5Checksum,WhatIHave", "veltrona," + FakeMd5::of("ELF") + ",",
                  "Install.pdf,,", // missing: nothing computed
                  "logo.gif," + FakeMd5::of("GIF89a altered!") + "," + FakeMd5::of("GIF89a small"),
                  "logobig.gif," + FakeMd5::of("GIF89a big") + "," + FakeMd5::of("GIF89a big")}));
}

// The first run passes and returns true, pumping events once before each of the four files. The
// second run returns false and shows both problems in table order. The corrupt message is only
// checked by prefix because its computed checksum follows.
TEST_F(InstallCheckTest, RunShowsEachMessageAndSaysWhetherStartUpGoesOn) {
    RecordingPrompts prompts;
    EXPECT_TRUE(RunInstallationCheck(places, md5, prompts, files));
    EXPECT_EQ(prompts.statusText, "Initializing please wait  (Checking MD5 checksums)");
    EXPECT_EQ(prompts.eventsProcessed, 4); // once before each file

    std::filesystem::remove(work / "Install.pdf");
    work.writeBytes("logobig.gif", "changed");
    EXPECT_FALSE(RunInstallationCheck(places, md5, prompts, files));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0], "Install.pdf is missing, Please reinstall the application");
    EXPECT_EQ(prompts.messages[1].rfind("logobig.gif appears to be corrupt", 0), 0u);
}

} // namespace
} // namespace veltrona
