/*
 * Checks the MD5 digester and the file checksum helper built on it. Each known input is read from
 * a stream, and its digest is compared as the upper-case hex text Md5Hex produces. FileMd5 must
 * throw FileError for a missing path and for a directory. The last test checks two things: that
 * the built-in vital-file list carries the checksums of the shipped logos, and that
 * InstallationCheck passes a folder holding copies of those logos and a program file.
 */
#include "platform/qt/QtMd5.h"

#include "app/InstallCheck.h"
#include "platform/FileError.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace veltrona {
namespace {

TEST(QtMd5, DigestsOfTheReferenceSuite) {
    struct Case {
        std::string input;
        const char* md5;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // More than one read block.
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    QtMd5 md5;
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        // Only the first 20 characters go into the failure message, so the million-byte case does
        // not flood the output.
        EXPECT_EQ(Md5Hex(md5.digest(in)), c.md5) << c.input.substr(0, 20);
    }
}

TEST(QtMd5, FileChecksumAndAMissingFile) {
    test::TempWorkDir dir;
    dir.writeBytes("abc.bin", "abc");
    QtMd5 md5;
    EXPECT_EQ(FileMd5(md5, dir / "abc.bin"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_THROW(FileMd5(md5, dir / "missing.bin"), FileError);
    // A directory cannot be read as a file either, so it fails the same way a missing file does.
    EXPECT_THROW(FileMd5(md5, dir.path()), FileError);
}

// The built-in list holds the checksums of the logos as shipped, so a fresh copy of them passes.
TEST(QtMd5, BuiltInVitalListMatchesTheShippedFiles) {
    const auto files = BuiltInVitalFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "veltrona");
    EXPECT_EQ(files[0].place, VitalPlace::Program);
    // The program entry has an empty expected checksum, yet the check below still passes with a
    // program file whose content is three arbitrary bytes.
    EXPECT_TRUE(files[0].expectedMd5.empty());

    test::TempWorkDir dir;
    const auto resources = std::filesystem::path(VELTRONA_SOURCE_DIR) / "app" / "resources";
    for (const char* logo : {"logo.gif", "logobig.gif"})
        std::filesystem::copy_file(resources / logo, dir / logo);
    dir.writeBytes("veltrona", "ELF");
    QtMd5 md5;
    EXPECT_EQ(files[1].expectedMd5, FileMd5(md5, resources / "logo.gif"));
    EXPECT_EQ(files[2].expectedMd5, FileMd5(md5, resources / "logobig.gif"));
    // The same folder is given for both places, so the check finds the program file and both logo
    // copies there.
    const auto result = InstallationCheck(files, {dir.path(), dir.path()}, md5);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.messages.empty());
}

} // namespace
} // namespace veltrona
