#pragma once
// Showing a list's rows after a page of records arrived.
#include <cstddef>

namespace pf {
class TableView;
}

class TableRows {
public:
    // The table's single section now holds `count` rows of which the first `from` were there
    // before: only appended rows are made, the rows on screen keep their cells and place; a list
    // replaced from its start is loaded anew.
    static void show(pf::TableView& table, size_t from, size_t count);
};
