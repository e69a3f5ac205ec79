#pragma once

namespace veltrona {
class Workspace;
}

namespace veltrona::gui {

class SiteListModel;

// A creation front end: asks for the new site's name, creates the site, shows it in every site
// list and logs "New Site created" for it. With `rebuildTable` (the checkpoint editor) the
// checkpoint table is rebuilt with every site's files ensured, which writes the new site's
// skeleton list; the main window's Setup menu leaves that to the editor or the next start.
// True when a site was created. File errors throw.
bool AddNewSite(Workspace& workspace, SiteListModel& sites, bool rebuildTable);

} // namespace veltrona::gui
