#pragma once
// The comment list of one content item, 20 a page, with pull-to-refresh and load-more, and a
// comment bar for posting a comment or a reply; rows can be reported, and the user's own
// deleted. Its count starts from the opener's and follows only its own posts and deletes.
#include "content/phone/CommentThreadScreen.h"
#include "content/phone/RepostCommentCell.h"
#include "platform/Forward.h"

#include <memory>
#include <string>

class QBNavgationbar;
class QBRequesFailedView;

class QBFollowUpViewController : public CommentThreadScreen<RepostCommentCell> {
public:
    static constexpr const char* kLayoutName = "QBFollowUpViewController";
    // Sheet tags.
    static constexpr int kReportSheetTag = 1;
    static constexpr int kDeleteSheetTag = 2;

    explicit QBFollowUpViewController(Token token)
        : CommentThreadScreen(token, {.report = kReportSheetTag, .remove = kDeleteSheetTag}) {}
    static std::shared_ptr<QBFollowUpViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;

    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& headerView() const { return m_headerView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }

protected:
    void showLoginPrompt() override;
    void appendRows(const pf::Value& records) override;
    std::shared_ptr<pf::HttpRequest> postRequest(const std::string& text, int answeredCommentID,
                                                 int answeredUserID) override;
    void trimAfterPost() override;
    void pageAnswered() override;
    void pageFailed() override;
    void prepareRow(RepostCommentCell& row, size_t index) override;

private:
    void buildLayout();
    void loadSubviews();
    void observeKeyboard();
    void keyboardMoved(const pf::Notification& notification, bool hiding);
    void showRequestFailedView();
    void hideRequestFailedView();
    double listHeight() const;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<pf::View> m_headerView;
};
