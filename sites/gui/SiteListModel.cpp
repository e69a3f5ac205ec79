/*
 * Presents the workspace's site list to Qt views. SiteListModel reads the vector by reference but
 * shows only the rows it has counted, so appended sites stay hidden until sitesAppended is called.
 * EditorSiteList filters that model by source row, hiding deleted sites without changing site
 * indices.
 */
#include "sites/gui/SiteListModel.h"

#include "platform/widgets/WinText.h"

namespace veltrona::gui {

SiteListModel::SiteListModel(const std::vector<std::string>& sites, QObject* parent)
    : QAbstractListModel(parent), sites_(sites), rows_(static_cast<int>(sites.size())) {}

int SiteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return widgets::toQt(sites_[static_cast<std::size_t>(index.row())]);
}

void SiteListModel::sitesAppended() {
    const int now = static_cast<int>(sites_.size());
    // Growth is announced as rows inserted at the end, a shorter list resets the model, and an
    // unchanged size does nothing.
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (now < rows_) {
        beginResetModel();
        rows_ = now;
        endResetModel();
    }
}

std::string SiteListModel::siteAt(int row) const {
    // Bounded by the counted rows, so a site appended but not yet announced gives an empty string.
    if (row < 0 || row >= rows_)
        return {};
    return sites_[static_cast<std::size_t>(row)];
}

EditorSiteList::EditorSiteList(SiteListModel& sites, QObject* parent)
    : QSortFilterProxyModel(parent) {
    setSourceModel(&sites);
}

void EditorSiteList::removeSite(int siteIndex) {
    removed_.insert(siteIndex);
    invalidateFilter();
}

int EditorSiteList::siteIndexOf(int row) const {
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? source.row() : -1;
}

int EditorSiteList::rowOf(int siteIndex) const {
    // A removed site has no row here, so mapFromSource gives an invalid index and this returns -1.
    const QModelIndex proxy = mapFromSource(sourceModel()->index(siteIndex, 0));
    return proxy.isValid() ? proxy.row() : -1;
}

bool EditorSiteList::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return removed_.count(sourceRow) == 0;
}

} // namespace veltrona::gui
