#pragma once

#include "sites/CheckpointList.h"

#include <string>
#include <vector>

namespace veltrona {

class MessageTable;

// The location name as printed: a name that processing gave an added checkpoint, one or two
// characters followed by " " + message 23 ("7 Unknown checkpoint"), prints as those characters
// alone, leaving the line free for a handwritten name.
std::string PrintedLocationName(const std::string& name, const std::string& message23);

// The lines of List.txt for a site's checkpoints: heading with the site name and the moment of
// printing (`date`, `time` in the user's formats), a framed table of Ids and names, then message
// 61 and the AboutWeb setting.
std::vector<std::string> CheckpointPrintoutLines(const std::string& site,
                                                 const std::vector<Checkpoint>& checkpoints,
                                                 const MessageTable& messages,
                                                 const std::string& date, const std::string& time,
                                                 const std::string& aboutWeb);

} // namespace veltrona
