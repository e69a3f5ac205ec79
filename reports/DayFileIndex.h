#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace veltrona {

// The day files of a Raw directory by name without regard to case: the exact spelling when it
// is there, else the first in byte order, as every other name lookup does. One listing serves
// a whole range of days.
class DayFileIndex {
public:
    explicit DayFileIndex(const std::filesystem::path& rawDir);

    // The file named `name`; nullopt when there is none.
    std::optional<std::filesystem::path> find(const std::string& name) const;

private:
    std::filesystem::path dir_;
    std::map<std::string, std::string> exact_;
    std::map<std::string, std::string> byFolded_;
};

} // namespace veltrona
