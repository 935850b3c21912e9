/*
 * Declares the phone user page as a WeiboRowsScreen that is also the microblog manager's delegate
 * and the avatar web view's delegate, so list replies, follow results and avatar loads all come
 * back as calls on this one object. The row screen asks it for each row through cellLayout,
 * cellContent and reloadCellDataWithCell, and hands taps back through openRow, openPicture and
 * followLink. The paging fields and the one-request flag hold the list's state between requests.
 * The protected virtual hooks let a tablet subclass reuse the same header, list and follow logic.
 */
#pragma once
// The phone page of one microblog user: a profile header (blurred avatar background, round
// avatar, badge, name, counts, description, status count, follow button) above that user's
// statuses, twenty a page through the microblog manager. Its opener sets userDictionary,
// checks the microblog login and pushes it.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboRowsScreen.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BlurImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBWebViewWithImage;

class QBWeiboUserViewController : public WeiboRowsScreen,
                                  public QBSinaWeiboManagerDelegate,
                                  public QBWebViewWithImageDelegate {
public:
    // The default layout name that initWithNibName loads when it is given no other.
    static constexpr const char* kLayoutName = "QBWeiboUserViewController";
    static constexpr const char* kTitle = "微博主页";
    static constexpr const char* kLoadingText = "加载中";
    // The two follow-button images, named for adding and deleting a friend.
    static constexpr const char* kAddPicture = "weibo_friend_add.png";
    static constexpr const char* kDeletePicture = "weibo_friend_delete.png";
    static constexpr const char* kFollowFailed = "关注失败:(";
    static constexpr const char* kUnfollowFailed = "取消关注失败:(";
    static constexpr const char* kBindPrompt = "您需要绑定新浪微博\n才能使用此功能";
    // Tuning values for the blurred header background, its fade and the picture delay.
    static constexpr double kBlurRadius = 3.0;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kPictureDelay = 0.5;

    // Takes the base class's Token; callers build the page through initWithNibName.
    explicit QBWeiboUserViewController(Token token) : WeiboRowsScreen(token) {}
    ~QBWeiboUserViewController() override;
    static std::shared_ptr<QBWeiboUserViewController> initWithNibName(const std::string& nibName = kLayoutName);

    const pf::Value& userDictionary() const { return m_userDictionary; }
    // Takes the dictionary by value and moves it into the field, so the caller's own value stays
    // untouched.
    void setUserDictionary(pf::Value user) { m_userDictionary = std::move(user); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getWeiboList();
    void refreshDown();
    void changeFriendStatus();
    void friendButtonClick();
    // Virtual so a subclass can change where a tapped row opens; openRow forwards here.
    virtual void enterWeiboMainViewWithDictionary(int row);
    void showLoadingview();
    void hideLoadingview();
    // Virtual so a subclass can show its own login prompt.
    virtual void showSinaWeiboLoginAlertView();

    // Scrolling: a drag past the end asks for the next page.
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    // Pull to refresh: a pull replaces the list.
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    // The comment button and the avatar.
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) override;
    void qbWebViewWithImageLoadFinished(QBWebViewWithImage& view) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    // followedBy carries the manager's answer about the follow relation.
    void sinaweiboIsFriend(bool followedBy) override;
    void sinaweiboIsFriendRequestFailed() override;
    void sinaweiboCreatFriendSuccess() override;
    void sinaweiboCreatFriendFailed() override;
    void sinaweiboDeleteFriendSuccess() override;
    void sinaweiboDeleteFriendFailed() override;
    void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) override;
    void sinaweiboGetWeiboListFailed() override;

    const std::string& friendId() const { return m_friendId; }
    bool isFriend() const { return m_isFriend; }
    int currentPage() const { return m_currentPage; }
    bool isRequesting() const { return m_isRequesting; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_refreshHeader; }
    const std::shared_ptr<pf::View>& topView() const { return m_topView; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::BlurImageView>& topImageView() const { return m_topImageView; }
    const std::shared_ptr<pf::View>& headerImageBgView() const { return m_headerImageBgView; }
    const std::shared_ptr<QBWebViewWithImage>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<pf::ImageView>& verifiedImageView() const { return m_verifiedImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& attentionFansLabel() const { return m_attentionFansLabel; }
    const std::shared_ptr<pf::Label>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<pf::Label>& weiboCountLabel() const { return m_weiboCountLabel; }
    const std::shared_ptr<pf::Button>& friendButton() const { return m_friendButton; }
    const std::shared_ptr<pf::ActivityIndicatorView>& activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    // The tablet twin shares the header, list and follow work and draws them in its panel.
    virtual double headerWidth() const;
    void loadData();
    void loadLayoutViews();
    void loadSubviews();
    void setHeaderViewInfo();
    void reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView) override;
    // A row's layout and what it draws there.
    WeiboCell::Layout cellLayout() const override { return WeiboCell::Layout::Phone; }
    // Builds what a row at index draws; showLineView says whether the row's separator line is
    // drawn.
    WeiboCell::Content cellContent(int index, bool showLineView) const override;
    // Virtual so a subclass can show short messages in its own way.
    virtual void toast(const std::string& text);
    // Row taps always go through the virtual enterWeiboMainViewWithDictionary, so overriding that
    // one method is enough to change where they lead.
    void openRow(int row) override { enterWeiboMainViewWithDictionary(row); }
    // Where a status's picture, link and comment composer open.
    void openPicture(const std::shared_ptr<QBWebViewWithImage>& picture, const std::string& url) override;
    void followLink(const std::string& url) override;
    // Takes the 64-bit status id whose comments are to be written.
    virtual void openCommentComposer(int64_t weiboID);

    // The user whose page this is, set by the opener before the page is shown.
    pf::Value m_userDictionary;
    std::shared_ptr<QBNavgationbar> m_bar;
    // Id of the shown user, used for follow requests.
    std::string m_friendId;
    // Whether the shown user is followed; false until an answer sets it.
    bool m_isFriend = false;
    // Pages are counted from 1.
    int m_currentPage = 1;
    // Statuses asked for per page.
    int m_requestSize = 20;
    // One list request at a time: a drag past the end while one is out sends nothing.
    bool m_isRequesting = false;
    std::shared_ptr<QBLoadingView> m_loadingView;
    // Header container views above and below the list.
    std::shared_ptr<pf::View> m_topView;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::BlurImageView> m_topImageView;
    std::shared_ptr<pf::View> m_headerImageBgView;
    // The round avatar, loaded through a web view whose load-finished callback comes back to this
    // class.
    std::shared_ptr<QBWebViewWithImage> m_avatarView;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_attentionFansLabel;
    std::shared_ptr<pf::Label> m_descriptionLabel;
    std::shared_ptr<pf::Label> m_weiboCountLabel;
    std::shared_ptr<pf::Button> m_friendButton;
    std::shared_ptr<pf::ActivityIndicatorView> m_activityIndicatorView;
};
