#pragma once
// The list "喜欢": the likes other users gave to the signed-in user's topics that the server
// still counts as unread, one card per like, ten a page, pulled to refresh and dragged past
// the end for more. An avatar opens the liker's page. 500 points wide on the tablet.
#include "messages/MessageBarScreen.h"
#include "messages/MessageListPaging.h"
#include "messages/ZanInfo.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class ZanListViewController : public MessageBarScreen, public MessageListPaging {
public:
    static constexpr int kPageSize = 10;

    explicit ZanListViewController(Token token);
    ~ZanListViewController() override;
    static std::shared_ptr<ZanListViewController> create();
    static std::shared_ptr<ZanListViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Asks for the page `pageno`; nothing while an answer is awaited.
    void requestZanData();
    // Opens the page of the liker whose id the button's tag holds.
    void headImageButtonClick(pf::Button& sender);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    // A pull hides the banner at once, even when the pull itself is dropped.
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    const std::vector<ZanInfo>& dataList() const { return m_dataList; }
    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    double viewWidth() const { return m_viewWidth; }
    const std::shared_ptr<pf::View>& unlikeView() const { return m_list.banner(); }

private:
    void requestPage() override { requestZanData(); }
    void loadsubView();
    void answered(const pf::Value& reply);
    void failed();
    void toast(int type, const std::string& text);

    std::vector<ZanInfo> m_dataList;
    std::vector<pf::Value> m_dataArray;
    double m_viewWidth = 0;
};
