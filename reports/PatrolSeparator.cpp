#include "reports/PatrolSeparator.h"

#include "sites/CheckpointList.h"

namespace veltrona {

namespace {

template <typename Change>
void rewrite(const std::filesystem::path& workDir, const std::string& site, Change change) {
    CheckpointListData data = LoadCheckpointList(workDir, site);
    // No settings: the list was missing and the skeleton just written is all there is.
    if (!data.settings)
        return;
    change(data.checkpoints);
    SaveCheckpointList(workDir, site, data.checkpoints, *data.settings);
}

} // namespace

void SavePatrolSeparator(const std::filesystem::path& workDir, const std::string& site,
                         const std::string& id) {
    rewrite(workDir, site, [&id](std::vector<Checkpoint>& checkpoints) {
        for (auto& c : checkpoints)
            c.mark = c.id == id ? '#' : '=';
    });
}

void ResaveCheckpointList(const std::filesystem::path& workDir, const std::string& site) {
    rewrite(workDir, site, [](std::vector<Checkpoint>&) {});
}

} // namespace veltrona
