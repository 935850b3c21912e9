#pragma once
// The tablet message centre: a small table of four rows (comments received, likes, letters,
// system messages) with unread badges. Each time it comes into view it asks the server for
// the four counts; a row pushes its list.
#include "messages/MessageBarScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <array>
#include <memory>
#include <string>

class QBMessageListCell;

class WDMessageListViewController_ipad : public MessageBarScreen,
                                         public pf::HttpRequestDelegate,
                                         public pf::TableViewDataSource,
                                         public pf::TableViewDelegate {
public:
    static constexpr int kRows = 4;
    static constexpr double kBadgeRight = 285;

    explicit WDMessageListViewController_ipad(Token token) : MessageBarScreen(token, "消息中心", false) {}
    ~WDMessageListViewController_ipad() override;
    static std::shared_ptr<WDMessageListViewController_ipad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Asks for the four unread counts.
    void loadTableView();
    void reloadCountLabelForCellWithDict(const pf::Value& dict);
    // For a non-empty text: hidden for "0" (shown again for any other text); "..." from four
    // characters on; the text's width plus 6 points per character, or a circle for one
    // character, ending at x 285.
    static void labelBgWithLabel(pf::Label& label);
    void backButAction();
    // The entry's list, pushed.
    void openRow(int row);

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    // How many count requests have ended, answered or failed.
    int repliesHandled() const { return m_repliesHandled; }
    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::shared_ptr<pf::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<QBMessageListCell>& cell(int row) const { return m_cells[static_cast<size_t>(row)]; }

private:
    int m_repliesHandled = 0;
    std::shared_ptr<pf::TableView> m_tableView;
    std::array<std::shared_ptr<QBMessageListCell>, kRows> m_cells;
};
