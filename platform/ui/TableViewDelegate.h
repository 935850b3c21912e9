#pragma once
// What a table asks and tells its delegate, besides the scroll reports it inherits.
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace pf {

class TableView;
class View;

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Asked for every row when the table loads its data; the default is the table's rowHeight.
    virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // Defaults: the table's sectionHeaderHeight and sectionFooterHeight.
    virtual double tableViewHeightForHeaderInSection(TableView& tableView, int section);
    virtual double tableViewHeightForFooterInSection(TableView& tableView, int section);
    // Asked when the section comes into view.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, int section) { return nullptr; }
    // A cell is about to show for a row.
    virtual void tableViewWillDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
    // The user selected or deselected a row (never for changes made in code).
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
        return "Delete";
    }
};

} // namespace pf
