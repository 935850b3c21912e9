// The driver's taps and swipes on table rows.
#include "driver/UIDriver.h"

#include "platform/ui/TableView.h"

namespace tk {

bool UIDriver::tapRow(pf::TableView& table, const pf::IndexPath& indexPath) {
    auto keep = table.sharedSelf<pf::TableView>();
    if (indexPath.section < 0 || indexPath.section >= table.numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= table.numberOfRowsInSection(indexPath.section)) {
        return false;
    }
    table.layoutIfNeeded();
    table.scrollToRowAtIndexPath(indexPath, pf::TableViewScrollPosition::None, false);
    auto cell = table.cellForRowAtIndexPath(indexPath);
    return cell && tap(*cell);
}

UIDriver UIDriver::withinRow(pf::TableView& table, const pf::IndexPath& indexPath) {
    auto keep = table.sharedSelf<pf::TableView>();
    if (indexPath.section >= 0 && indexPath.section < table.numberOfSections() && indexPath.row >= 0 &&
        indexPath.row < table.numberOfRowsInSection(indexPath.section)) {
        table.layoutIfNeeded();
        table.scrollToRowAtIndexPath(indexPath, pf::TableViewScrollPosition::None, false);
        if (auto cell = table.cellForRowAtIndexPath(indexPath)) return within(*cell);
    }
    UIDriver none = within(table);
    none.m_scope.reset();
    return none;
}

bool UIDriver::swipeToDelete(pf::TableView& table, const pf::IndexPath& indexPath) {
    auto keep = table.sharedSelf<pf::TableView>();
    const bool shown = table.userDidSwipeRowAtIndexPath(indexPath);
    advance(0);
    return shown;
}

bool UIDriver::tapDeleteConfirmation(pf::TableView& table) {
    auto keep = table.sharedSelf<pf::TableView>();
    if (!table.deleteConfirmationIndexPath()) return false;
    table.userDidTapDeleteConfirmation();
    advance(0);
    return true;
}

} // namespace tk
