#pragma once
// The tablet panel of one microblog status: the status drawn large at the top, a two-tab
// header of reposts and comments with their totals, and the chosen tab's list, both fetched
// twenty at a time by count and since-id; a follow area for the author, and comment, repost
// and close actions. A host page creates it once, keeps it at alpha 0 and, for each status,
// makes it the manager's delegate, hands it the record and the host, sends resetData and
// fades it in. Its overlays appear on the host (any view controller).
#include "microblog/StatusThreadScreen.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QBiPadCommentViewController;

class QBWeiboInfoiPadViewController : public StatusThreadScreen,
                                      public QBWebViewWithImageDelegate,
                                      public pf::RichTextLabelDelegate {
public:
    static constexpr const char* kLayoutName = "QBWeiboInfoiPadViewController";
    static constexpr const char* kCloseNotification = "weiboInfoiPadViewControllerCloseButtonClick";
    static constexpr const char* kRepostNotification = "weiboInfoiPadViewControllerRepostButtonClick";
    static constexpr const char* kPageIn = "lumo_ipad_hudong_liyuan_weiboinfo_in";
    static constexpr const char* kPageOut = "lumo_ipad_hudong_liyuan_weiboinfo_out";
    static constexpr const char* kCommentPageIn = "lumo_ipad_hudong_liyuan_weibocomment_in";
    static constexpr const char* kCommentPageOut = "lumo_ipad_hudong_liyuan_weibocomment_out";
    static constexpr const char* kLoginPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kBound = "新浪微博绑定成功";
    static constexpr const char* kBindFailed = "新浪微博绑定失败";
    static constexpr const char* kRefreshTitle = "点击刷新";
    static constexpr const char* kFollowPicture = "weibo_friend.png";
    static constexpr const char* kUnfollowPicture = "weibo_friend_delete.png";
    static constexpr const char* kVerifiedPicture = "verified.png";
    static constexpr const char* kMarkerPicture = "ipad_weibo_tab_marker.png";
    static constexpr int kPageSize = 20;
    static constexpr int kAvatarTag = 1001;
    static constexpr double kPanelWidth = 460;

    explicit QBWeiboInfoiPadViewController(Token token) : StatusThreadScreen(token, kPageSize) {}
    ~QBWeiboInfoiPadViewController() override;
    static std::shared_ptr<QBWeiboInfoiPadViewController> initWithNibName(const std::string& nibName = kLayoutName);

    std::shared_ptr<pf::ViewController> hudong() const { return m_hudong.lock(); }
    void setHudong(const std::shared_ptr<pf::ViewController>& host) { m_hudong = host; }

    void loadView() override;
    void viewDidLoad() override;

    void resetData();
    void closeButtonClick();
    void commentButtonClick();
    void repostButtonClick();
    void requestCellHeaderImage() override;
    void resetHeaderViewData() override;
    void friendViewStartRequest();
    void friendButtonClick();
    void deleteFriendButtonClick();
    void refushFriendButtonClick();
    void showSinaWeiboLoginAlertView() override;
    std::shared_ptr<pf::View> creatMainInfoView();
    std::shared_ptr<pf::View> creatTableViewCellViewAtIndex(int index);

    // Table.
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;

    // Pictures and links.
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;
    void sinaweiboIsFriend(bool followedBy) override;
    void sinaweiboIsFriendRequestFailed() override;
    void sinaweiboCreatFriendSuccess() override;
    void sinaweiboCreatFriendFailed() override;
    void sinaweiboDeleteFriendSuccess() override;
    void sinaweiboDeleteFriendFailed() override;

    const std::shared_ptr<pf::View>& weiboInfoView() const { return m_weiboInfoView; }
    const std::shared_ptr<pf::TableView>& infoTableView() const { return m_infoTableView; }
    const std::shared_ptr<pf::View>& rcHeaderView() const { return m_rcHeaderView; }
    const std::shared_ptr<pf::Label>& repostLabel() const { return m_repostLabel; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::ImageView>& rcLineView() const { return m_rcLineView; }
    const std::shared_ptr<pf::View>& friendView() const { return m_friendView; }
    const std::shared_ptr<QBiPadCommentViewController>& commentViewController() const {
        return m_commentViewController;
    }

private:
    void loadSubviews();
    bool hasStatus() const override;
    void aboutToAsk() override;
    void selectTab(int selected) override;
    void placeMarker();
    void showFriendButton(bool follows);
    void followChange(bool follow);
    bool passesLoginGate();
    void showAlert(const std::string& text);
    std::string authorID() const;

    std::weak_ptr<pf::ViewController> m_hudong;
    std::shared_ptr<pf::View> m_weiboInfoView;
    std::shared_ptr<pf::TableView> m_infoTableView;
    std::shared_ptr<pf::View> m_mcrView;
    std::shared_ptr<pf::View> m_rcHeaderView;
    std::shared_ptr<pf::Label> m_repostLabel;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<pf::Label> m_verticalLabel;
    std::shared_ptr<pf::View> m_rcLineHolder;
    std::shared_ptr<pf::ImageView> m_rcLineView;
    std::shared_ptr<pf::View> m_friendView;
    std::shared_ptr<pf::Button> m_reportLabelButton;
    std::shared_ptr<pf::Button> m_commentLabelButton;
    std::shared_ptr<QBiPadCommentViewController> m_commentViewController;
};
