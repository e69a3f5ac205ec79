#pragma once

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include <set>
#include <string>
#include <vector>

namespace veltrona::gui {

// The master site list as one model for every dialog's site list, so a site created anywhere
// appears in all of them at once. Rows are site indices. The master list itself belongs to the
// Workspace; whoever appends to it (site creation) calls sitesAppended().
class SiteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SiteListModel(const std::vector<std::string>& sites, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the sites appended to the master list since the last call (or a rebuilt list).
    void sitesAppended();
    // The site of a row; empty for a row that does not exist.
    std::string siteAt(int row) const;

private:
    const std::vector<std::string>& sites_;
    int rows_ = 0;
};

// The checkpoint editor's site list: the master list without the sites deleted during the run.
// The master list keeps them, so the site indices of the checkpoint table and of processing stay
// as they were until the program restarts.
class EditorSiteList : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit EditorSiteList(SiteListModel& sites, QObject* parent = nullptr);
    void removeSite(int siteIndex);
    // Site index of a row of this list, -1 for none; and the reverse.
    int siteIndexOf(int row) const;
    int rowOf(int siteIndex) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::set<int> removed_;
};

} // namespace veltrona::gui
