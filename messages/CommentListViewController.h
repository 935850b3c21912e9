#pragma once
// The phone list "所有评论": the comments other users wrote on the user's topics, ten a page,
// pulled to refresh and dragged past the end for more. A row opens its topic; its reply
// button opens the reply composer.
#include "messages/MessageBarScreen.h"
#include "messages/ReceivedCommentList.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class CommentListViewController : public MessageBarScreen, public ReceivedCommentList {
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
    void HuifuBtnClick(pf::Button& button) override;
    // The row height for a comment: its decoded text at the screen width less 55, plus 163.
    static double rowHeight(const std::string& remark);

    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::vector<pf::Value>& dataArray() const { return m_comments.entries; }

private:
    void requestPage() override { requestData(); }
    void loadsubView();
    void answered(const pf::Value& reply);
    void failed();
    void toast(int type, const std::string& text);
};
