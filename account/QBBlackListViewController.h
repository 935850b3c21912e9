/*
 * Declares one page that is its own table data source, table delegate and alert delegate, so the
 * block list's table and any alert it shows call back into it. The table's rows come from
 * m_dataArray, which listReply fills; each row's button arrives at blackBtn with the button as
 * sender. The public getters expose the bar, the table, the rows, m_blackuserid and the width
 * read-only.
 */
#pragma once
// The users the logged-in user has blocked, with a button per row that lifts the block after a
// confirmation. One class for both idioms; settings pages push it only while logged in.
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBNavgationbar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QBBlackListViewController : public pf::ViewController,
                                  public pf::TableViewDataSource,
                                  public pf::TableViewDelegate,
                                  public pf::AlertViewDelegate {
public:
    // Held as a string rather than a number, so it can go straight in as a text value without
    // conversion.
    static constexpr const char* kPageSize = "10000";
    static constexpr const char* kAvatarPlaceholderPicture = "user_header_default.png";
    // Fixed width and table height in points for the tablet idiom, where the page does not take
    // the whole screen.
    static constexpr double kTabletWidth = 500;
    static constexpr double kTabletTableHeight = 708;

    explicit QBBlackListViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBBlackListViewController> create();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(pf::AlertView& alertView, int buttonIndex) override;

    void requstData();
    void PostrequstData();
    void blackBtn(const pf::Button& sender);
    // The list request's reply: the rows on success, a toast otherwise.
    void listReply(pf::Value reply);
    void unblockReply(const pf::Value& reply);

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    int32_t blackuserid() const { return m_blackuserid; }
    double viewWidth() const { return m_viewWidth; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }

private:
    void toast(const std::string& text);

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TableView> m_table;
    std::vector<pf::Value> m_dataArray;
    // Both start at zero until the page sets them.
    int32_t m_blackuserid = 0;
    double m_viewWidth = 0;
};
