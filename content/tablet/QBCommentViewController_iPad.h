#pragma once
// The comments of one content item over the tablet news screen: a dimmed full-screen layer
// with a panel at the right holding the title, the count, the list (20 a page, pull to
// refresh, drag past the end for more) and a comment bar. Rows can be answered, reported and,
// when they are the user's own, deleted. Each opening makes a new overlay; closing it cancels
// whatever it still waits for.
#include "content/phone/CommentThreadScreen.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServer.h"
#include "platform/Forward.h"

#include <functional>
#include <memory>
#include <string>

class QBOtherPersonalCenterViewController;

class QBCommentViewController_iPad : public CommentThreadScreen<RepostiPadCommentCell> {
public:
    static constexpr const char* kLayoutName = "QBCommentViewController_iPad_iOS7";
    static constexpr int kListTag = kPageTag;
    // Sheet tags.
    static constexpr int kReportSheetTag = 2;
    static constexpr int kDeleteSheetTag = 3;
    // The panel's geometry: its size and where the list starts in it.
    static constexpr double kPanelWidth = 450;
    static constexpr double kPanelHeight = 768;
    static constexpr double kListTop = 165;
    static constexpr double kBarHeight = 60;
    static constexpr double kKeyboardDuration = 0.25;
    static constexpr double kAuthorSlideDuration = 0.2;

    explicit QBCommentViewController_iPad(Token token)
        : CommentThreadScreen(token, {.report = kReportSheetTag, .remove = kDeleteSheetTag}) {}
    static std::shared_ptr<QBCommentViewController_iPad> initWithNibName(const std::string& nibName);

    void setCloseButtonBlock(std::function<void()> block) { m_closeButtonBlock = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    // One page request at a time: a newer one replaces one still under way.
    void requestData() override;
    void leftButtonClick();

    const std::shared_ptr<pf::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<pf::Label>& commentTitleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::TableView>& commentListTableView() const { return m_table; }
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<QBOtherPersonalCenterViewController>& authorPage() const { return m_authorPage; }

protected:
    virtual void loadSubviews();
    // The remark as it goes into the post's query.
    virtual QBParam remarkParam(const std::string& text) const;
    void observeKeyboard();

    void showLoginPrompt() override;
    void appendRows(const pf::Value& records) override;
    std::shared_ptr<pf::HttpRequest> postRequest(const std::string& text, int answeredCommentID,
                                                 int answeredUserID) override;
    void trimAfterPost() override;
    std::string postFailureText(const pf::Value& reply) const override;
    void loadMore() override;
    void commentRemoved() override;

private:
    void buildLayout();
    void keyboardMoved(const pf::Notification& notification, int kind);
    std::shared_ptr<RepostiPadCommentCell> creatLunTanCommentCellWithInfo(const pf::Value& info);
    void openAuthorPage(const pf::Value& info);

    std::function<void()> m_closeButtonBlock;
    int m_requestDataSize = 20;

    std::shared_ptr<pf::View> m_contentView;
    std::shared_ptr<pf::Button> m_closeButton;
    std::shared_ptr<QBOtherPersonalCenterViewController> m_authorPage;
};
