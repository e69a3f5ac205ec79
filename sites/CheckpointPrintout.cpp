/*
 * Builds the text lines of a printable checkpoint table for one site. The heading uses messages
 * 64–67 with the site, date and time, and each checkpoint becomes a framed four-line block.
 * Message 61 and the supplied trailing line follow. PrintedLocationName shortens placeholder names
 * to their leading characters.
 */
#include "sites/CheckpointPrintout.h"

#include "app/MessageTable.h"

namespace veltrona {

// For a message T, the name "12 T" prints as "12"; "123 T" keeps three characters, so it does not
// match and prints unchanged.
std::string PrintedLocationName(const std::string& name, const std::string& message23) {
    const std::string tail = " " + message23;
    for (std::size_t keep = 1; keep <= 2; ++keep)
        if (name.size() == keep + tail.size() && name.compare(keep, std::string::npos, tail) == 0)
            return name.substr(0, keep);
    return name;
}

std::vector<std::string> CheckpointPrintoutLines(const std::string& site,
                                                 const std::vector<Checkpoint>& checkpoints,
                                                 const MessageTable& messages,
                                                 const std::string& date, const std::string& time,
                                                 const std::string& aboutWeb) {
    const std::string rule = "  +========+=========================================";
    std::vector<std::string> lines{
        "",
        "     " + messages.Message(64) + " " + site,
        "     " + messages.Message(65) + " " + date + " " + messages.Message(66) + " " + time,
        "",
        rule,
        "  |" + messages.Message(67),
        rule,
    };
    // Each checkpoint adds four lines: a spacer row, the Id row, the name row and a separator
    // rule.
    for (const Checkpoint& c : checkpoints) {
        lines.push_back("  |        |");
        lines.push_back("  | " + c.id + " |");
        lines.push_back("  |        | " + PrintedLocationName(c.name, messages.Message(23)));
        lines.push_back("  +--------+-----------------------------------------");
    }
    lines.push_back("");
    lines.push_back(messages.Message(61));
    lines.push_back(aboutWeb);
    return lines;
}

} // namespace veltrona
