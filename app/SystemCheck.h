#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace veltrona {

class MessageTable;

// The build date shown in the About dialog and compared with the update file's first line.
inline constexpr const char* BuildDateText = "14/11/2023";

// The help documents shipped with the program, in the working directory, in the order the About
// dialog offers and checks them: installation guide, troubleshooting, hints.
inline constexpr std::array<const char*, 3> HelpDocuments = {"Install.pdf", "Basic.pdf",
                                                             "Advanced.pdf"};

// The file the update check downloads into, in the working directory.
inline constexpr const char* UpdateFileName = "temp";

// What the downloaded update file says. Only a file of the expected form counts: a first line
// that is a date dd/mm/yyyy, then a version name. Anything else (an error page from a proxy,
// an empty reply) is Unrecognised and treated like a failed download.
struct UpdateReply {
    enum class Kind { Unrecognised, Latest, NewVersion };
    Kind kind = Kind::Unrecognised;
    std::string versionName;
};
// A newer published date with a version name is a new version; the build's own date, or an
// older one, means this is the latest.
UpdateReply ReadUpdateReply(const std::vector<std::string>& lines, const std::string& buildDate);
// The same from the downloaded file; an unreadable file is Unrecognised.
UpdateReply ReadUpdateFile(const std::filesystem::path& file, const std::string& buildDate);

// What the update check shows: the memo lines, Label5's caption and whether it is shown.
struct UpdateOutcome {
    std::vector<std::string> lines;
    std::string linkCaption;
    bool linkVisible = false;
};
UpdateOutcome UpdateCheckOutcome(bool downloaded, const UpdateReply& reply,
                                 const MessageTable& messages);

// Whether a file can be created, written, closed and deleted in the working directory. A user's
// own test.txt is never touched: the test then uses a name that does not exist yet.
bool WriteTest(const std::filesystem::path& workDir);

// The system check's first lines: the locale line and the update heading (entry 125).
std::vector<std::string> SystemCheckHead(const std::string& localeLanguage,
                                         const MessageTable& messages);

// Where the main window found the upload station.
struct StationState {
    bool found = false; // the station lamp is not red
    int port = 0;
};

// The system check's lines after the update check: write test, language files, help on the
// internet, local help files, logo files, upload station, end.
std::vector<std::string> SystemCheckTail(const std::filesystem::path& workDir,
                                         const MessageTable& messages,
                                         const std::string& pdfHelpAddress, StationState station);

} // namespace veltrona
