/*
 * Lists a Raw directory once and answers each lookup from that listing: the exact spelling first,
 * else the byte-order-first name with the same folded key. Each answer is returned only when
 * fileExists still holds for it.
 */
#include "reports/DayFileIndex.h"

#include "platform/TextFile.h"

#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

std::optional<fs::path> checked(const fs::path& p) {
    return textfile::fileExists(p) ? std::optional<fs::path>(p) : std::nullopt;
}

} // namespace

DayFileIndex::DayFileIndex(const fs::path& rawDir) : dir_(rawDir) {
    std::error_code ec;
    // A read error ends the listing quietly, keeping the names seen so far.
    for (fs::directory_iterator it(rawDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto& best = byFolded_[textfile::foldCase(name)];
        if (best.empty() || name < best)
            best = name;
        exact_.emplace(name, name);
    }
}

std::optional<fs::path> DayFileIndex::find(const std::string& name) const {
    if (exact_.count(name))
        return checked(dir_ / name);
    const auto it = byFolded_.find(textfile::foldCase(name));
    if (it == byFolded_.end())
        return std::nullopt;
    return checked(dir_ / it->second);
}

} // namespace veltrona
