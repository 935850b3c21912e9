#pragma once
// What the two system-message lists share: the stored messages grouped by date, a pull that
// asks the server again, the answer of any fetch (whoever started it) and opening a message,
// which marks it read. The phone list has its date centred above each group, the tablet list
// right-aligned below it, inside the content area `bottomView`.
#include "data/CMMessage.h"
#include "messages/MessageBarScreen.h"
#include "platform/Forward.h"
#include "widgets/PullRefreshTable.h"

#include <memory>
#include <string>
#include <vector>

class QBLoadingView;

class SystemMessageList : public MessageBarScreen, public PullRefreshTable {
public:
    struct Section {
        std::string date;
        std::vector<CMMessage> data;
        bool operator==(const Section&) const = default;
    };
    // One section per date, in the order the dates are first met; a date met again later
    // adds its messages to its section, so no message shows twice.
    static std::vector<Section> grouped(const std::vector<CMMessage>& messages);

    SystemMessageList(Token token, std::string barTitle, bool tablet);
    ~SystemMessageList() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadData();
    void reloadData();
    void receiveMessageSuccess();
    void receiveMessageFailed();
    void refreshDone();
    void showLoadingView();
    void hideLoadingView();

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForFooterInSection(pf::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    // A pull asks the server for the messages again.
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    const std::vector<Section>& dataArray() const { return m_dataArray; }
    bool isLoading() const { return m_isRefreshing; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshView() const { return m_refreshHeader; }

protected:
    // The detail screen that shows the message.
    virtual std::shared_ptr<pf::ViewController> detailFor(const CMMessage& message) = 0;

private:
    void loadSubviews();
    void toast(const std::string& text);

    bool m_tablet;
    std::vector<Section> m_dataArray;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<QBLoadingView> m_loadingView;
};
