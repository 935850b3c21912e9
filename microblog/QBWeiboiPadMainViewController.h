#pragma once
// The tablet microblog page: the tablet tab header, and below it one scroll area holding the
// recommended accounts on the left and a two-column grid of status cards from the microblog
// list server, fifty a page. The page is the microblog manager's delegate and re-posts its
// results for the accounts panel; it hosts the status detail, the composers and everything
// the panels open. Its back button leaves the page the way it was opened.
#include "microblog/WeiboListPaging.h"
#include "microblog/WeiboTimelineScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QBNavgationbarDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class QBWeiboCell;
class QBWeiboInfoiPadViewController;
class QBWeiboiPadFriendListViewController;
class QBiPadCommentViewController;
class QBiPadRepostViewController;
class WaterflowView;

class QBWeiboiPadMainViewController : public WeiboTimelineScreen, public QBNavgationbarDelegate {
public:
    static constexpr const char* kCommentNotification = "weiboInfoiPadViewControllerCommentButtonClick";
    static constexpr const char* kRepostNotification = "weiboInfoiPadViewControllerRepostButtonClick";
    static constexpr const char* kCloseNotification = "weiboInfoiPadViewControllerCloseButtonClick";
    static constexpr const char* kLoginPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kBottomFadePicture = "ipad_white_shadow.png";
    static constexpr const char* kCardShadowPicture = "ipad_weibo_cell_shadow";
    static constexpr const char* kVerifiedPicture = "verified.png";
    static constexpr const char* kRetweetedPicture = "weibo_retweeted.png";
    static constexpr const char* kCommentPicture = "comment.png";
    static constexpr int kScrollTag = 101;
    static constexpr int kPageSize = 50;
    static constexpr int kStartedPictures = 6;
    static constexpr double kFirstRequestDelay = 0.5;
    static constexpr double kTextFontSize = 18;
    // The card's texts and date end this far inside its column: the 347-point text and the
    // 295-point date from x 30 and 81 would run 5 points past a 372-point card.
    static constexpr double kCardRightMargin = 10;

    explicit QBWeiboiPadMainViewController(Token token) : WeiboTimelineScreen(token) {}
    ~QBWeiboiPadMainViewController() override;
    // Made as the manager's delegate, observing the three panel notifications.
    static std::shared_ptr<QBWeiboiPadMainViewController> initWithNibName();

    void loadView() override;
    void viewDidLoad() override;

    void loadIpadSubviews();
    void getWeiboLists();
    std::shared_ptr<QBWeiboCell> creatCellAtIndex(int index) override;
    std::shared_ptr<pf::RichTextLabel> parseText(const std::string& text, const pf::Rect& frame);
    void showSinaWeiboLoginAlertView() override;
    void enterQBWeiboInfoiPadViewController(int index);
    void backButtonClick();

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Grid: two columns inside the outer scroll area.
    int flowViewNumberOfColumns(WaterflowView&) override { return 2; }
    double flowViewMargin(WaterflowView&, int) override { return 0; }
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // Pull to refresh: held while a page is out, and the accounts panel reloads too.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    void navgationbarSelectedAtIndex(int index) override;

    // Panel notifications.
    void weiboInfoiPadViewControllerRepostButtonClick(const pf::Notification& n);
    void weiboInfoiPadViewControllerCommentButtonClick(const pf::Notification& n);
    void weiboInfoiPadViewControllerCloseButtonClick();

    // Microblog manager: re-posted for the accounts panel.
    void sinaweiboLoginSuccess() override;
    void sinaweiboLoginFailed() override;
    void sinaweiboLoginCancel() override;
    void sinaweiboLogOutSuccess() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboCreatFriendFailed() override;
    void sinaweiboCreatFriendSuccess() override;
    void sinaweiboDeleteFriendFailed() override;
    void sinaweiboDeleteFriendSuccess() override;
    void sinaweiboGetFriendListFailed() override;
    void sinaweiboGetFriendListSuccessed(const pf::Value& ids) override;

    const WeiboListPaging& paging() const { return m_paging; }
    int currentPage() const { return m_paging.currentPage(); }
    const std::shared_ptr<pf::ScrollView>& myScrollView() const { return m_myScrollView; }
    const std::shared_ptr<QBWeiboiPadFriendListViewController>& friendListViewControlelr() const {
        return m_friendListViewControlelr;
    }
    const std::shared_ptr<QBWeiboInfoiPadViewController>& weiboInfoiPadViewController() const {
        return m_weiboInfoiPadViewController;
    }
    const std::shared_ptr<QBiPadCommentViewController>& commentViewController() const {
        return m_commentViewController;
    }
    const std::shared_ptr<QBiPadRepostViewController>& repostViewController() const { return m_repostViewController; }

private:
    void observe();
    void send(int page);
    void afterReplyApplied();
    void takeManagerDelegate();
    bool passesLoginGate();
    void post(const char* name, const pf::Value& object = {});
    double cardHeight(const pf::Value& status) const override;
    // W, half the grid's width, and the widths of the card's text and date within it.
    double cardWidth() const;
    double cardTextWidth() const;
    void openStatus(int index) override { enterQBWeiboInfoiPadViewController(index); }
    void openPicture(QBWebViewWithImage& view, const std::string& url) override;
    void openCommentComposer(int64_t weiboID) override;
    pf::ScrollView* pullArea() const override { return m_myScrollView.get(); }

    WeiboListPaging m_paging{kPageSize};
    std::shared_ptr<pf::ScrollView> m_myScrollView;
    std::shared_ptr<QBWeiboiPadFriendListViewController> m_friendListViewControlelr;
    std::shared_ptr<QBWeiboInfoiPadViewController> m_weiboInfoiPadViewController;
    std::shared_ptr<QBiPadCommentViewController> m_commentViewController;
    std::shared_ptr<QBiPadRepostViewController> m_repostViewController;
};
