/*
 * Finds, names, creates and prepares site directories below the working directory. ListSites
 * builds the master list that SiteIndexOf searches and CreateSite extends, and EnsureSiteFiles
 * later fills in a site's Raw directory and skeleton checkpoint list. The list keeps every
 * spelling, while lookups and creation checks also match names that differ only in case.
 */
#include "sites/SiteList.h"

#include "app/MessageTable.h"
#include "platform/FileError.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "sites/CheckpointList.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

bool pathExists(const fs::path& p) {
    std::error_code ec;
    // Dangling links count as present, and a status error gives false.
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

SiteList ListSites(const fs::path& workDir) {
    SiteList sites;
    std::error_code ec;
    // An unreadable directory, or an error part way through, ends the scan with the sites found so
    // far.
    for (fs::directory_iterator it(workDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // This follows links, so a link to a directory is listed as a site; an entry whose type
        // cannot be read is skipped.
        if (!it->is_directory(typeEc))
            continue;
        std::string name = it->path().filename().string();
        // Hidden directories and the file system's own recovery directory hold no site.
        if (name.empty() || name.front() == '.' || name == "lost+found")
            continue;
        sites.push_back(std::move(name));
    }
    std::sort(sites.begin(), sites.end(), [](const std::string& a, const std::string& b) {
        return textfile::lessNoCase(a, b);
    });
    return sites;
}

int SiteIndexOf(const SiteList& sites, std::string_view name) {
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (sites[i] == name)
            return static_cast<int>(i);
    // Example: with {"Alpha", "alpha"}, "alpha" gives 1 by the exact pass and "ALPHA" gives 0 by
    // this folded pass.
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (textfile::equalsNoCase(sites[i], name))
            return static_cast<int>(i);
    return -1;
}

bool IsCommonSite(std::string_view name) {
    return textfile::equalsNoCase(name, "common");
}

fs::path SiteDir(const fs::path& workDir, const std::string& site) {
    return textfile::resolveName(workDir, site);
}

void EnsureSiteFiles(const fs::path& workDir, const std::string& site) {
    const fs::path dir = SiteDir(workDir, site);
    const fs::path raw = textfile::resolveName(dir, "Raw");
    std::error_code ec;
    if (!fs::is_directory(raw, ec)) {
        fs::create_directory(raw, ec);
        // A failure throws before the checkpoint list is looked at.
        if (ec)
            throw FileError(raw, "cannot create directory: " + ec.message());
    }
    const fs::path list = CheckpointListPath(workDir, site);
    if (!fs::exists(list, ec))
        textfile::replaceFileLines(list, SkeletonCheckpointList());
}

bool IsAcceptableSiteName(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

std::optional<std::string> AskSiteName(Prompts& prompts, const MessageTable& messages) {
    auto answer = prompts.inputBox(messages.Message(2), messages.Message(3), "");
    if (!answer || answer->empty())
        return std::nullopt;
    return answer;
}

bool CreateSite(const fs::path& workDir, const std::string& name, SiteList& sites, Prompts& prompts,
                const MessageTable& messages) {
    bool created = false;
    // SiteIndexOf also matches a listed site that differs only in case, and resolveName lets
    // pathExists see a differently cased entry on disk.
    if (IsAcceptableSiteName(name) && SiteIndexOf(sites, name) < 0 &&
        !pathExists(textfile::resolveName(workDir, name))) {
        std::error_code ec;
        // create_directory reports an existing directory as "not created" without an error.
        created = fs::create_directory(workDir / name, ec) && !ec;
    }
    if (!created) {
        prompts.showMessage(messages.Message(20) + " " + name);
        return false;
    }
    // Nothing is appended unless the directory was made.
    sites.push_back(name);
    // A missing Raw directory is made again by EnsureSiteFiles, so a failure here is not shown.
    std::error_code ignore;
    fs::create_directory(workDir / name / "Raw", ignore);
    return true;
}

} // namespace veltrona
