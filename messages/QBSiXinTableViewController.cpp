/*
 * Runs a table screen that makes its table in viewDidLoad to fill the view, with the controller
 * itself as data source and delegate. It reports no sections and no rows, so the table stays
 * empty.
 */
#include "messages/QBSiXinTableViewController.h"

#include "platform/ui/TableView.h"

QBSiXinTableViewController::~QBSiXinTableViewController() {
    // The table was given this controller as data source and delegate, so both are cleared here
    // and the table keeps no pointer back to a controller that is being destroyed.
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

std::shared_ptr<QBSiXinTableViewController> QBSiXinTableViewController::create() {
    return std::make_shared<QBSiXinTableViewController>(Token{});
}

void QBSiXinTableViewController::viewDidLoad() {
    auto self = sharedSelf<QBSiXinTableViewController>();
    m_tableView = pf::TableView::create(view()->bounds(), pf::TableViewStyle::Plain);
    m_tableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

int QBSiXinTableViewController::numberOfSectionsInTableView(pf::TableView&) { return 0; }

int QBSiXinTableViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) { return 0; }

std::shared_ptr<pf::TableViewCell> QBSiXinTableViewController::tableViewCellForRowAtIndexPath(pf::TableView&,
                                                                                             const pf::IndexPath&) {
    // Never reached for a real row, because the section and row counts are both 0.
    return nullptr;
}
