/*
 * Shows rows appended to section 0 of a table by inserting rows from to count−1 without animation.
 * A start at 0, or a count below from, reloads the whole table instead, and an equal from and
 * count inserts nothing.
 */
#include "widgets/TableRows.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

#include <vector>

void TableRows::show(pf::TableView& table, size_t from, size_t count) {
    if (from == 0 || count < from) {
        table.reloadData();
        return;
    }
    std::vector<pf::IndexPath> added;
    for (size_t row = from; row < count; ++row) added.push_back(pf::IndexPath::forRow(static_cast<int>(row), 0));
    if (!added.empty()) table.insertRowsAtIndexPaths(added, pf::TableViewRowAnimation::None);
}
