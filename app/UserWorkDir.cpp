/*
 * Chooses the folder the program works in and copies the installed program's shipped files into
 * it. PrepareStartDir picks the folder from the request and calls FillWorkDir for the menu start,
 * or after the user agrees. FillWorkDir writes each missing shipped file to a hidden temporary
 * file, then puts it in place only while its name is still free. It also records a fingerprint of
 * each copy in a hidden manifest. On later fills the manifest lets an untouched earlier copy take
 * a changed shipped version, while any file whose content no longer matches its fingerprint is
 * kept.
 */
#include "app/UserWorkDir.h"

#include "app/Settings.h"
#include "platform/FileError.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

const char* const DefaultLanguageFile = "English.lng";

// Regular files directly in `dir` (links followed), hidden ones left out, in name order.
std::vector<std::string> shippedFiles(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be listed throws. An entry whose type cannot be read is skipped, since
    // is_regular_file with an error code then returns false.
    fs::directory_iterator it(dir, ec);
    if (ec)
        throw FileError(dir, "cannot list folder: " + ec.message());
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        std::error_code statEc;
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(statEc))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool present(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // symlink_status rather than status: a dangling link still counts as present, so nothing is
    // copied under its name.
    return fs::exists(fs::symlink_status(textfile::resolveName(dir, name), ec));
}

// Puts the finished copy `temp` in place as `target` unless that name was taken meanwhile.
// A hard link refuses an existing name in one step; where the file system has no hard links, a
// copy that refuses an existing target does the same with a narrow window.
bool linkInPlace(const fs::path& temp, const fs::path& target) {
    std::error_code ec;
    // When target exists, create_hard_link fails with file_exists. Any other error falls back to
    // copy_file, which, with copy_options::none, also fails with file_exists on an existing
    // target.
    fs::create_hard_link(temp, target, ec);
    if (ec && ec != std::errc::file_exists) {
        ec.clear();
        fs::copy_file(temp, target, fs::copy_options::none, ec);
    }
    std::error_code ignore;
    // The temporary is removed in every outcome; after a successful link, target still holds the
    // content under its own name.
    fs::remove(temp, ignore);
    if (ec == std::errc::file_exists)
        return false;
    if (ec)
        throw FileError(target, "cannot create file: " + ec.message());
    return true;
}

// What the last fills copied: file name -> fingerprint of the content copied. A file whose
// content still has that fingerprint was never changed by anyone, so a newer shipped version may
// replace it; every other file belongs to the user.
const char* const ManifestName = ".veltrona-shipped";

std::string fingerprint(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a, 64 bits
    // Each byte is XORed in and then multiplied, with unsigned arithmetic wrapping modulo 2^64.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* const digits = "0123456789abcdef";
    std::string text(16, '0');
    // The value is written as 16 lowercase hex digits, most significant first: h = 0x1f gives
    // 000000000000001f.
    for (int i = 15; i >= 0; --i, h >>= 4)
        text[static_cast<std::size_t>(i)] = digits[h & 0xFu];
    return text;
}

std::map<std::string, std::string> readManifest(const fs::path& workDir) {
    std::map<std::string, std::string> manifest;
    const fs::path file = workDir / ManifestName;
    if (!textfile::fileExists(file))
        return manifest;
    for (const auto& line : textfile::readLines(file))
        if (line.size() > 17 && line[16] == ' ')
            manifest[line.substr(17)] = line.substr(0, 16);
    return manifest;
}

void writeManifest(const fs::path& workDir, const std::map<std::string, std::string>& manifest) {
    std::vector<std::string> lines;
    for (const auto& [name, print] : manifest)
        lines.push_back(print + " " + name);
    textfile::replaceFileLines(workDir / ManifestName, lines);
}

} // namespace

fs::path DefaultUserWorkDir(const fs::path& home) {
    return home / kUserWorkDirName;
}

std::optional<fs::path> SharedDataDir(const fs::path& executableDir) {
    const fs::path dir = executableDir / ".." / "share" / "veltrona";
    std::error_code ec;
    if (!fs::is_regular_file(dir / DefaultLanguageFile, ec))
        return std::nullopt;
    return fs::weakly_canonical(dir, ec);
}

WorkDirFill FillWorkDir(const fs::path& dataDir, const fs::path& workDir) {
    std::error_code ec;
    fs::create_directories(workDir, ec);
    // The is_directory test covers a name that exists without being a folder while
    // create_directories reports no error; the message then names that case.
    if (ec || !fs::is_directory(workDir))
        throw FileError(workDir, "cannot create folder: " +
                                     (ec ? ec.message() : std::string("a file has its name")));

    WorkDirFill fill;
    auto manifest = readManifest(workDir);
    // Comparing against this copy means the manifest is rewritten only when an entry was added or
    // changed.
    const auto before = manifest;
    for (const auto& name : shippedFiles(dataDir)) {
        // Each shipped file is read whole into memory and fingerprinted before its target is
        // looked at.
        const std::string bytes = textfile::readAll(dataDir / name);
        const std::string print = fingerprint(bytes);
        if (present(workDir, name)) {
            // Ours and untouched (same spelling, content as copied): a newer version replaces it.
            const auto copied = manifest.find(name);
            const fs::path existing = workDir / name;
            // Replacement needs all of these: the manifest knows the name, the shipped content
            // differs from what was copied, the existing name is spelled exactly as shipped and is
            // a regular file, and its content still matches the recorded fingerprint. Anything
            // else keeps the user's file.
            if (copied != manifest.end() && copied->second != print &&
                textfile::resolveName(workDir, name) == existing && fs::is_regular_file(existing) &&
                fingerprint(textfile::readAll(existing)) == copied->second) {
                textfile::replaceFile(existing, [&](std::ostream& out) { out << bytes; });
                // The manifest now holds the new fingerprint, so the next fill again sees this
                // copy as untouched.
                copied->second = print;
                fill.updated.push_back(name);
            } else {
                fill.kept.push_back(name);
            }
            continue;
        }
        // Hidden, so a crash that leaves it behind adds no site and no file the program knows.
        std::string tempName = ".";
        // For example, Install.pdf is first written as .Install.pdf.fill.
        tempName.append(name).append(".fill");
        const fs::path temp = workDir / tempName;
        textfile::replaceFile(temp, [&](std::ostream& out) { out << bytes; });
        // A name taken meanwhile keeps the other file and gets no manifest entry, so a later fill
        // never replaces it.
        if (linkInPlace(temp, workDir / name)) {
            fill.copied.push_back(name);
            manifest[name] = print;
        } else {
            fill.kept.push_back(name);
        }
    }
    if (manifest != before)
        writeManifest(workDir, manifest);
    return fill;
}

std::string ConfiguredLanguageFile(const fs::path& workDir) {
    // Reads raw lines rather than calling LoadSettings, which would create the settings file.
    for (const auto& line : ReadSettingsLines(workDir)) {
        const auto eq = line.find('=');
        // The key must match apart from case with no spaces around it, and the value is returned
        // untrimmed; an empty value counts as a missing language file.
        if (eq != std::string::npos && textfile::equalsNoCase(line.substr(0, eq), "LanguageFile"))
            return line.substr(eq + 1);
    }
    return DefaultLanguageFile;
}

bool LanguageFileMissing(const fs::path& workDir) {
    const std::string name = ConfiguredLanguageFile(workDir);
    return name.empty() || !textfile::fileExists(textfile::resolvePath(workDir, name));
}

std::string FillOfferText(const fs::path& workDir) {
    return "The folder " + workDir.string() +
           " holds no language file, so Veltrona cannot start in it yet.\r"
           "Copy the program's files (settings, language file, logos and help documents) "
           "into it now?\rFiles already there are kept.";
}

StartDir PrepareStartDir(const StartDirRequest& request, Prompts& prompts) {
    StartDir start;
    // -C wins, then the --user-dir folder below home, then the current directory.
    if (request.dir)
        start.workDir = *request.dir;
    else if (request.userDir)
        start.workDir = DefaultUserWorkDir(request.home);
    else
        start.workDir = request.currentDir;

    // Only a --user-dir start without -C fills without asking. Without a data folder it only makes
    // sure the folder exists.
    if (request.userDir && !request.dir) {
        if (request.dataDir) {
            start.fill = FillWorkDir(*request.dataDir, start.workDir);
        } else {
            std::error_code ec;
            fs::create_directories(start.workDir, ec);
            if (ec)
                throw FileError(start.workDir, "cannot create folder: " + ec.message());
        }
    } else if (request.dataDir && LanguageFileMissing(start.workDir) &&
               prompts.confirm(FillOfferText(start.workDir))) {
        // Reached only when a data folder exists, the configured language file is missing and the
        // user said Yes. The question comes last in the condition, so it is asked only when both
        // other tests hold.
        start.fill = FillWorkDir(*request.dataDir, start.workDir);
    }
    return start;
}

std::string DescribeFill(const WorkDirFill& fill, const fs::path& workDir) {
    // Kept files alone give the "nothing to copy" text.
    if (fill.copied.empty() && fill.updated.empty())
        return "nothing to copy into " + workDir.string();
    const auto list = [](const char* verb, const std::vector<std::string>& names) {
        std::string text = std::string(verb) + " " + std::to_string(names.size()) +
                           (names.size() == 1 ? " file" : " files");
        return text;
    };
    std::string text;
    if (!fill.copied.empty())
        text = list("copied", fill.copied);
    if (!fill.updated.empty())
        text.append(text.empty() ? "" : ", ").append(list("updated", fill.updated));
    text.append(" in ").append(workDir.string()).append(":");
    bool first = true;
    // Names follow in copied-then-updated order: copied {a, b} and updated {c} give "copied 2
    // files, updated 1 file in DIR: a, b, c".
    for (const auto* names : {&fill.copied, &fill.updated})
        for (const auto& name : *names) {
            text.append(first ? " " : ", ").append(name);
            first = false;
        }
    return text;
}

} // namespace veltrona
