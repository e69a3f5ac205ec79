#include "app/cli/CommandTable.h"
#include "app/cli/CliCommand.h"

namespace veltrona::cli {

// One explicit list: its order is the order of the usage text, and a command missing here is
// missing from the program for everyone to see (no registration by static objects).
const std::vector<CliCommand>& commandTable() {
    static const std::vector<CliCommand> table{
        {"store", "store FILE [--unknown ignore|existing:SITE|new:NAME] [--open]", storeCommand},
        {"process", "process FILE [--unknown ignore|existing:SITE|new:NAME] [--open]",
         processCommand},
        {"clocking-list",
         "clocking-list --site S --from \"YYYY-MM-DD HH:MM\" --to \"YYYY-MM-DD HH:MM\" [--sort] "
         "[--point ID] [--pdf|--no-pdf] [--open]",
         clockingListCommand},
        {"overview",
         "overview --site S --from YYYY-MM-DD --to YYYY-MM-DD [--night|--day] [--point ID] "
         "[--open]",
         overviewCommand},
        {"exceptions",
         "exceptions --site S --from YYYY-MM-DD --to YYYY-MM-DD [--pdf|--no-pdf] [--open]",
         exceptionsCommand},
        {"stored-reports", "stored-reports --site S [--pdf]", storedReportsCommand},
        {"upload",
         "upload [--virtual-station FILE [--real-time] [--save-baton FILE]] [--wire-log LOG] "
         "[--open]",
         uploadCommand},
    };
    return table;
}

} // namespace veltrona::cli
