/*
 * Declares a controller that is its own table data source and delegate. The table exists only
 * after viewDidLoad, so tableView() returns null before then, and the destructor detaches the
 * table only when it exists.
 */
#pragma once
// An older, empty table screen for private messages: no sections, no rows. Nothing in the
// application opens it any more.
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace pf {
class TableView;
}

class QBSiXinTableViewController : public pf::ViewController,
                                   public pf::TableViewDataSource,
                                   public pf::TableViewDelegate {
public:
    explicit QBSiXinTableViewController(Token token) : pf::ViewController(token) {}
    ~QBSiXinTableViewController() override;
    static std::shared_ptr<QBSiXinTableViewController> create();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;

    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const std::shared_ptr<pf::TableView>& tableView() const { return m_tableView; }

private:
    // Set and read only through setInfoDictionary and infoDictionary.
    pf::Value m_infoDictionary;
    // Null until viewDidLoad creates the table, which is why the destructor checks it before
    // detaching.
    std::shared_ptr<pf::TableView> m_tableView;
};
