/*
 * Checks the vital files of an installation before start-up, or, when nomd5.txt is in the working
 * directory, rewrites that file with their computed checksums instead of judging them. locate
 * picks each file's directory and listingLines builds the listing rows. InstallationCheck chooses
 * between listing and checking and gathers messages and a failed flag. RunInstallationCheck wraps
 * it for start-up, letting Prompts process events before each checksum and showing the messages in
 * order.
 */
#include "app/InstallCheck.h"

#include "platform/FileError.h"
#include "platform/Md5.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

namespace veltrona {

namespace {

// Any place other than Program resolves against the working directory.
std::filesystem::path locate(const VitalFile& file, const InstallPlaces& places) {
    const auto& dir = file.place == VitalPlace::Program ? places.programDir : places.workDir;
    return textfile::resolveName(dir, file.name);
}

std::vector<std::string> listingLines(std::span<const VitalFile> files, const InstallPlaces& places,
                                      const Md5& md5, const std::function<void()>& beforeEachFile) {
    // The second column holds the computed checksum and the third the expected one, so a missing
    // file named X gives the row X, an empty field, then its expected checksum.
    std::vector<std::string> lines = {"Filename,Md5Checksum,WhatIHave"};
    for (const auto& file : files) {
        std::string computed;
        const auto path = locate(file, places);
        if (textfile::fileExists(path)) {
            // The callback runs only for files that exist, just before their checksum is computed.
            if (beforeEachFile)
                beforeEachFile();
            try {
                // Only FileError is caught here; any other exception leaves nomd5.txt unwritten
                // and reaches the caller.
                computed = FileMd5(md5, path);
            } catch (const FileError&) {
                // Listed like a missing file: the line shows nothing was computed.
            }
        }
        lines.push_back(file.name + "," + computed + "," + file.expectedMd5);
    }
    return lines;
}

} // namespace

InstallCheckResult InstallationCheck(std::span<const VitalFile> files, const InstallPlaces& places,
                                     const Md5& md5, const std::function<void()>& beforeEachFile) {
    InstallCheckResult result;
    const auto listing = textfile::resolveName(places.workDir, ChecksumListingFile);
    // The file's presence alone selects listing mode; the rewrite discards whatever it held.
    if (textfile::fileExists(listing)) {
        result.listing = true;
        textfile::replaceFileLines(listing, listingLines(files, places, md5, beforeEachFile));
        // The listing result keeps failed false and has no messages.
        return result;
    }
    for (const auto& file : files) {
        const auto path = locate(file, places);
        if (!textfile::fileExists(path)) {
            result.messages.push_back(file.name + " is missing, Please reinstall the application");
            result.failed = true;
            continue;
        }
        if (beforeEachFile)
            beforeEachFile();
        try {
            const std::string computed = FileMd5(md5, path);
            // With an empty expected checksum the file is still read, so a read error still ends
            // the check.
            if (!file.expectedMd5.empty() && computed != file.expectedMd5) {
                result.messages.push_back(
                    file.name + " appears to be corrupt, Please reinstall the application\r" +
                    computed);
                result.failed = true;
            }
        } catch (const std::exception&) {
            result.messages.push_back("Files Vital to Veltrona operation are corrupt or missing\r"
                                      "Please re-install the application");
            result.failed = true;
            break;
        }
    }
    return result;
}

bool RunInstallationCheck(const InstallPlaces& places, const Md5& md5, Prompts& prompts,
                          std::span<const VitalFile> files) {
    prompts.setStatusText("Initializing please wait  (Checking MD5 checksums)");
    const auto result =
        InstallationCheck(files, places, md5, [&prompts] { prompts.processEvents(); });
    for (const auto& message : result.messages)
        prompts.showMessage(message);
    // In listing mode failed stays false, so start-up goes on once nomd5.txt is written.
    return !result.failed;
}

} // namespace veltrona
