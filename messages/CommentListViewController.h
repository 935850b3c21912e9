#pragma once
// The phone list "所有评论": the comments other users wrote on the user's topics, ten a page,
// pulled to refresh and dragged past the end for more. A row opens its topic; its reply
// button opens the reply composer.
#include "messages/MessageBarScreen.h"
#include "messages/MessageInfo.h"
#include "messages/MessagePagedList.h"
#include "messages/ReceivedComments.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommentListViewController : public MessageBarScreen,
                                  public pf::TableViewDataSource,
                                  public pf::TableViewDelegate,
                                  public NIVRefreshTableDelegate {
public:
    static constexpr int kPageSize = 10;
    static constexpr const char* kIdentifier = "allCommentIndentfier";

    explicit CommentListViewController(Token token);
    ~CommentListViewController() override;
    static std::shared_ptr<CommentListViewController> create();
    static std::shared_ptr<CommentListViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Asks for `pageno`; nothing while an answer is awaited.
    void requestData();
    void HuifuBtnClick(pf::Button& button);
    // The row height for a comment: its decoded text at the screen width less 55, plus 163.
    static double rowHeight(const std::string& remark);

    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    const std::vector<MessageInfo>& dataList() const { return m_comments.infos; }
    const std::vector<pf::Value>& dataArray() const { return m_comments.entries; }
    int pageno() const { return m_list.pageno(); }
    bool ismoredata() const { return m_list.ismoredata(); }
    bool isRequesting() const { return m_list.isRequesting(); }
    const std::shared_ptr<pf::TableView>& table() const { return m_list.table(); }
    const std::shared_ptr<pf::View>& uncommentView() const { return m_list.banner(); }

private:
    void loadsubView();
    void answered(const pf::Value& reply);
    void failed();
    void toast(int type, const std::string& text);

    ReceivedComments m_comments;
    MessagePagedList m_list{true};
    double m_width = 0;
};
