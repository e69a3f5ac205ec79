#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace veltrona {

class Md5;
class Prompts;

// Where a vital file is installed: beside the executable, or in the working directory with the
// language files.
enum class VitalPlace { Program, WorkDir };

// A file the program cannot run without. An empty expected checksum checks only its presence.
struct VitalFile {
    VitalPlace place;
    std::string name;
    std::string expectedMd5; // 32 upper-case hexadecimal digits, or empty
};

// This installation's vital files in the order they are checked, with the checksums of the
// files as built.
std::span<const VitalFile> BuiltInVitalFiles();

struct InstallPlaces {
    std::filesystem::path programDir;
    std::filesystem::path workDir;
};

struct InstallCheckResult {
    bool failed = false;               // start-up must not go on
    bool listing = false;              // nomd5.txt was present: checksums listed, nothing judged
    std::vector<std::string> messages; // to be shown one after another, in order
};

// The name of the file whose presence switches the check into listing mode.
inline constexpr const char* ChecksumListingFile = "nomd5.txt";

// Checks every vital file in order: a missing file or one whose checksum differs from the
// expected one gives its message and the check goes on; an error while reading a file gives the
// general message and ends the check. With nomd5.txt in the working directory it instead
// rewrites that file with "Filename,Md5Checksum,WhatIHave" and one line per vital file (a missing
// or unreadable file with an empty computed checksum). `beforeEachFile` runs before a checksum
// is computed, to let the window repaint. Throws FileError when nomd5.txt cannot be written.
InstallCheckResult InstallationCheck(std::span<const VitalFile> files, const InstallPlaces& places,
                                     const Md5& md5,
                                     const std::function<void()>& beforeEachFile = {});

// The start-up step: sets the status text, runs the check on `files`, shows its messages through
// `prompts` and returns whether start-up may go on. Throws FileError when nomd5.txt cannot be
// written.
bool RunInstallationCheck(const InstallPlaces& places, const Md5& md5, Prompts& prompts,
                          std::span<const VitalFile> files = BuiltInVitalFiles());

} // namespace veltrona
