#include "sites/SiteDeletion.h"

#include "app/ActionLog.h"
#include "app/MessageTable.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "sites/SiteList.h"

#include <system_error>

namespace fs = std::filesystem;

namespace veltrona {

namespace {

// The directory to trash, or empty when the site names anything but a directory of its own
// directly below the working directory.
fs::path trashableSiteDir(const fs::path& workDir, const std::string& site) {
    if (site.empty() || site == "." || site == ".." ||
        site.find_first_of("/\\") != std::string::npos)
        return {};
    const fs::path dir = SiteDir(workDir, site);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(dir, ec)) || ec)
        return {};
    const fs::path parent = fs::canonical(dir.parent_path(), ec);
    if (ec)
        return {};
    const fs::path root = fs::canonical(workDir, ec);
    if (ec || parent != root)
        return {};
    const fs::path real = fs::canonical(dir, ec);
    if (ec || real == root || real.parent_path() != root)
        return {};
    return dir;
}

} // namespace

bool DeleteSite(const fs::path& workDir, const std::string& site, Shell& shell, Prompts& prompts,
                const MessageTable& messages, const Clock& clock) {
    const fs::path dir = trashableSiteDir(workDir, site);
    bool moved = false;
    if (!dir.empty()) {
        prompts.setBusyCursor(true);
        moved = shell.moveToTrash(dir);
        prompts.setBusyCursor(false);
        // A shell that reports success but leaves the tree behind has not deleted the site.
        std::error_code ec;
        moved = moved && !fs::exists(fs::symlink_status(dir, ec));
    }
    if (!moved) {
        prompts.showMessage(messages.Message(113));
        return false;
    }
    prompts.showMessage(messages.Message(87));
    AppendActionLog(workDir, clock, site, "Site Deleted");
    return true;
}

bool DeletionConfirmed(const std::string& site, const std::string& typed) {
    return textfile::equalsNoCase(site, typed);
}

} // namespace veltrona
