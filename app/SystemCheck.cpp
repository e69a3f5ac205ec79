/*
 * Builds the text of the About dialog's system check and decides what the update check reports.
 * ReadUpdateReply turns the downloaded file's first line and the build date into yyyymmdd keys,
 * compares them and keeps the second line as the version name. UpdateCheckOutcome turns that
 * reply, or a failed download, into memo lines and the link caption. SystemCheckHead gives the
 * lines before the update check and SystemCheckTail those after it. SystemCheckTail runs a write
 * test and looks for the help and logo files in the working directory. Most of the text comes from
 * the message table by entry number.
 */
#include "app/SystemCheck.h"

#include "app/MessageTable.h"
#include "app/Preferences.h"
#include "platform/TextFile.h"

#include <cstdio>
#include <optional>
#include <system_error>

namespace veltrona {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A date dd/mm/yyyy as yyyymmdd, for ordering; nullopt when the text is not one.
std::optional<int> dateKey(const std::string& text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return std::nullopt;
    // Positions 2 and 5 are already known to be slashes, so every other position must be a digit;
    // stoi below then only ever sees plain digits and never a sign.
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isDigit(text[i]))
            return std::nullopt;
    const int day = std::stoi(text.substr(0, 2));
    const int month = std::stoi(text.substr(3, 2));
    const int year = std::stoi(text.substr(6, 4));
    // Only ranges are checked, not the month's length. The key is year*10000 + month*100 + day, so
    // 05/03/YYYY gives YYYY0305, and keys order the same way as dates.
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return std::nullopt;
    return year * 10000 + month * 100 + day;
}

// Also true for an empty string, since find_first_not_of then finds nothing.
bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string fileCheckLine(const std::filesystem::path& workDir, const char* name,
                          const MessageTable& m) {
    // The name is looked up through textfile::resolveName in the working directory; entry 131
    // follows a file that is found, 132 one that is not.
    const bool present = textfile::fileExists(textfile::resolveName(workDir, name));
    return std::string("  ") + name + "..." + m.Message(present ? 131 : 132);
}

} // namespace

UpdateReply ReadUpdateReply(const std::vector<std::string>& lines, const std::string& buildDate) {
    // Fewer than two lines gives the default reply: Unrecognised, with no version name.
    if (lines.size() < 2)
        return {};
    const auto published = dateKey(lines[0]);
    const auto built = dateKey(buildDate);
    // Both dates must parse, and the version name must be non-blank and at most 64 characters;
    // otherwise the reply is Unrecognised.
    if (!published || !built || isBlank(lines[1]) || lines[1].size() > 64)
        return {};
    // Equal keys count as Latest, so only a strictly later published date offers a new version.
    if (*published > *built)
        return {UpdateReply::Kind::NewVersion, lines[1]};
    return {UpdateReply::Kind::Latest, lines[1]};
}

UpdateReply ReadUpdateFile(const std::filesystem::path& file, const std::string& buildDate) {
    try {
        // Any std::exception thrown while reading becomes an Unrecognised reply instead of
        // reaching the dialog.
        return ReadUpdateReply(textfile::readLines(file), buildDate);
    } catch (const std::exception&) {
        return {};
    }
}

UpdateOutcome UpdateCheckOutcome(bool downloaded, const UpdateReply& reply, const MessageTable& m) {
    UpdateOutcome out;
    // A failed download and an unrecognised reply give the same single line (entry 129) and leave
    // the link hidden with an empty caption.
    if (!downloaded || reply.kind == UpdateReply::Kind::Unrecognised) {
        out.lines.push_back("  " + m.Message(129));
        return out;
    }
    // A new version's caption is entry 127, the version name and entry 128, joined by spaces; the
    // memo gets the same text, indented.
    if (reply.kind == UpdateReply::Kind::NewVersion)
        out.linkCaption = m.Message(127) + " " + reply.versionName + " " + m.Message(128);
    else
        out.linkCaption = m.Message(126);
    out.lines.push_back("  " + out.linkCaption);
    out.linkVisible = true;
    return out;
}

bool WriteTest(const std::filesystem::path& workDir) {
    // Exclusive creation: a name that exists (a user's own test.txt) is never opened, so it can
    // never be overwritten or deleted; the next free name is tried instead.
    for (int n = 0; n < 100; ++n) {
        const std::string name = n == 0 ? "test.txt" : "test" + std::to_string(n) + ".txt";
        const auto path = textfile::resolveName(workDir, name);
        std::error_code ec;
        // exists() follows links, so a dangling link reports false; is_symlink still catches it,
        // and such a name is skipped as well.
        if (std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec))
            continue;
        // The "x" mode makes fopen fail when the file already exists, so a file created after the
        // check above is still never opened.
        std::FILE* f = std::fopen(path.c_str(), "wbx");
        if (!f) {
            if (std::filesystem::exists(path, ec))
                continue; // made by someone else meanwhile
            // The open failed and no file appeared (for example, no permission), so writing is not
            // possible here.
            return false;
        }
        static constexpr char line[] = "Veltrona Test\r\n";
        const bool written = std::fwrite(line, 1, sizeof line - 1, f) == sizeof line - 1;
        const bool closed = std::fclose(f) == 0;
        // The file is removed even when writing or closing failed; the test passes only when all
        // three steps succeed.
        const bool removed = std::filesystem::remove(path, ec) && !ec;
        return written && closed && removed;
    }
    // Reached only when test.txt and test1.txt to test99.txt are all taken.
    return false;
}

std::vector<std::string> SystemCheckHead(const std::string& localeLanguage, const MessageTable& m) {
    return {"Local : " + localeLanguage, m.Message(125)};
}

std::vector<std::string> SystemCheckTail(const std::filesystem::path& workDir,
                                         const MessageTable& m, const std::string& pdfHelpAddress,
                                         StationState station) {
    std::vector<std::string> lines;
    lines.push_back(m.Message(130));
    lines.push_back("  " + m.Message(WriteTest(workDir) ? 131 : 132));
    lines.push_back(m.Message(133));
    // One line for each name ListLanguageNames returns, each after entry 134.
    for (const auto& name : ListLanguageNames(workDir))
        lines.push_back("  " + m.Message(134) + " " + name);
    lines.push_back(m.Message(135));
    lines.push_back("  " + m.Message(137));
    lines.push_back("  " + pdfHelpAddress);
    lines.push_back(m.Message(138));
    for (const char* doc : HelpDocuments)
        lines.push_back(fileCheckLine(workDir, doc, m));
    lines.push_back(m.Message(139));
    for (const char* logo : {"logo.gif", "logobig.gif"})
        lines.push_back(fileCheckLine(workDir, logo, m));
    lines.push_back(m.Message(140));
    // The station's port appears only when it was found; otherwise entry 141 stands alone.
    if (station.found)
        lines.push_back("  " + m.Message(142) + " " + std::to_string(station.port));
    else
        lines.push_back("  " + m.Message(141));
    lines.push_back(m.Message(143));
    return lines;
}

} // namespace veltrona
