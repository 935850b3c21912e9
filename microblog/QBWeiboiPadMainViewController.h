#pragma once
// The tablet microblog page: the tablet tab header, and below it one scroll area holding the
// recommended accounts on the left and a two-column grid of status cards from the microblog
// list server, fifty a page. The page is the microblog manager's delegate and re-posts its
// results for the accounts panel; it hosts the status detail, the composers and everything
// the panels open. Its back button leaves the page the way it was opened.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "data/QBServiceManager.h"
#include "microblog/WeiboListPaging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"
#include "widgets/QBNavgationbarDelegate.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBWeiboCell;
class QBWeiboInfoiPadViewController;
class QBWeiboiPadFriendListViewController;
class QBiPadCommentViewController;
class QBiPadRepostViewController;
class WaterflowView;

class QBWeiboiPadMainViewController : public pf::ViewController,
                                      public QBNavgationbarDelegate,
                                      public QBSinaWeiboManagerDelegate,
                                      public NIVRefreshTableDelegate,
                                      public QBServiceManagerDelegate,
                                      public WaterflowViewDataSource,
                                      public WaterflowViewDelegate,
                                      public pf::RichTextLabelDelegate,
                                      public QBWebViewWithImageDelegate {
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
    static constexpr int kCardTag = 11;
    static constexpr int kPageSize = 50;
    static constexpr int kStartedPictures = 6;
    static constexpr double kFirstRequestDelay = 0.5;
    static constexpr double kTextFontSize = 18;

    explicit QBWeiboiPadMainViewController(Token token) : pf::ViewController(token) {}
    ~QBWeiboiPadMainViewController() override;
    // Made as the manager's delegate, observing the three panel notifications.
    static std::shared_ptr<QBWeiboiPadMainViewController> initWithNibName();

    void loadView() override;
    void viewDidLoad() override;

    void loadIpadSubviews();
    void getWeiboLists();
    std::shared_ptr<QBWeiboCell> creatCellAtIndex(int index);
    std::shared_ptr<pf::RichTextLabel> parseText(const std::string& text, const pf::Rect& frame);
    void requestCellHeaderImage();
    void requestCellInfoImage();
    void showLoadingView();
    void hideLoadingView();
    void showSinaWeiboLoginAlertView();
    void enterQBWeiboInfoiPadViewController(int index);
    void comment(int index);
    void backButtonClick();

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Grid.
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    int flowViewNumberOfColumns(WaterflowView&) override { return 2; }
    double flowViewMargin(WaterflowView&, int) override { return 0; }
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;

    // Both scroll views.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Pull to refresh.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_reloading; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    // Taps.
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    void richTextLabelDidTapOutsideLinks(pf::RichTextLabel& label) override;
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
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

    const std::vector<pf::Value>& statusesArray() const { return m_statusesArray; }
    // The card of every status, each built on first use (the grid builds those it shows).
    const std::vector<std::shared_ptr<QBWeiboCell>>& cellsArray();
    const WeiboListPaging& paging() const { return m_paging; }
    int currentPage() const { return m_paging.currentPage(); }
    bool reloading() const { return m_reloading; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ScrollView>& myScrollView() const { return m_myScrollView; }
    const std::shared_ptr<WaterflowView>& waterflowView() const { return m_waterflowView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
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
    void showCommentComposer(int64_t weiboID);
    void post(const char* name, const pf::Value& object = {});
    const pf::Value* statusAt(int index) const;
    std::shared_ptr<QBWeiboCell> cardAt(size_t index);
    static double cardHeight(const pf::Value& status);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    WeiboListPaging m_paging{kPageSize};
    std::vector<pf::Value> m_statusesArray;
    std::vector<std::shared_ptr<QBWeiboCell>> m_cellsArray; // null until the card is first needed
    std::vector<double> m_cardHeights;                      // measured when the status arrives
    bool m_reloading = false;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_myScrollView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<WaterflowView> m_waterflowView;
    std::shared_ptr<QBWeiboiPadFriendListViewController> m_friendListViewControlelr;
    std::shared_ptr<QBWeiboInfoiPadViewController> m_weiboInfoiPadViewController;
    std::shared_ptr<QBiPadCommentViewController> m_commentViewController;
    std::shared_ptr<QBiPadRepostViewController> m_repostViewController;
    std::shared_ptr<QBLoadingView> m_loadingView;
};
