#pragma once
// Where a table's rows come from. A table asks for its sections and rows when it loads its
// data and for a cell whenever a row comes into view.
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace pf {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    // A cell for a row coming into view, new or taken from the reuse queue. A missing cell
    // shows as an empty one.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;
    // Rows are editable (swipe to delete, editing controls) only when the data source says
    // so; the default is no.
    virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return false; }
    // The user confirmed a delete or tapped an insert control; the data source changes its
    // model and then deletes or inserts the row in the table.
    virtual void tableViewCommitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                             const IndexPath& indexPath) {}
};

} // namespace pf
