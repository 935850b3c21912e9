#pragma once
// The phone page of one microblog user: a profile header (blurred avatar background, round
// avatar, badge, name, counts, description, status count, follow button) above that user's
// statuses, twenty a page through the microblog manager. Its opener sets userDictionary,
// checks the microblog login and pushes it.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboCellDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BlurImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBWebViewWithImage;

class QBWeiboUserViewController : public pf::ViewController,
                                  public pf::TableViewDataSource,
                                  public pf::TableViewDelegate,
                                  public QBSinaWeiboManagerDelegate,
                                  public QBWebViewWithImageDelegate,
                                  public WeiboCellDelegate,
                                  public NIVRefreshTableDelegate {
public:
    static constexpr const char* kLayoutName = "QBWeiboUserViewController";
    static constexpr const char* kTitle = "微博主页";
    static constexpr const char* kLoadingText = "加载中";
    static constexpr const char* kAddPicture = "weibo_friend_add.png";
    static constexpr const char* kDeletePicture = "weibo_friend_delete.png";
    static constexpr const char* kFollowFailed = "关注失败:(";
    static constexpr const char* kUnfollowFailed = "取消关注失败:(";
    static constexpr const char* kBindPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kCellIdentifier = "weiboCellIdentifier";
    static constexpr double kBlurRadius = 3.0;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kPictureDelay = 0.5;

    explicit QBWeiboUserViewController(Token token) : pf::ViewController(token) {}
    ~QBWeiboUserViewController() override;
    static std::shared_ptr<QBWeiboUserViewController> initWithNibName(const std::string& nibName = kLayoutName);

    const pf::Value& userDictionary() const { return m_userDictionary; }
    void setUserDictionary(pf::Value user) { m_userDictionary = std::move(user); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getWeiboList();
    void refreshDown();
    void changeFriendStatus();
    void friendButtonClick();
    int getIndex(const std::string& identifier) const;
    virtual void enterWeiboMainViewWithDictionary(int row);
    void requestCellHeaderImage();
    void requestCellInfoImage();
    void showLoadingview();
    void hideLoadingview();
    void showSinaWeiboLoginAlertView();

    // Table.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Pull to refresh.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_isLoading; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    // Cells and the avatar.
    void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) override;
    void weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) override;
    void qbWebViewWithImageLoadFinished(QBWebViewWithImage& view) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    void sinaweiboIsFriend(bool followedBy) override;
    void sinaweiboIsFriendRequestFailed() override;
    void sinaweiboCreatFriendSuccess() override;
    void sinaweiboCreatFriendFailed() override;
    void sinaweiboDeleteFriendSuccess() override;
    void sinaweiboDeleteFriendFailed() override;
    void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) override;
    void sinaweiboGetWeiboListFailed() override;

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    const std::vector<double>& weiboCellHeightArray() const { return m_weiboCellHeightArray; }
    const std::string& friendId() const { return m_friendId; }
    bool isFriend() const { return m_isFriend; }
    int currentPage() const { return m_currentPage; }
    bool isLoading() const { return m_isLoading; }
    bool isRequesting() const { return m_isRequesting; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_tableHeaderView; }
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
    void reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView);
    // A row's layout and what it draws there.
    virtual WeiboCell::Layout cellLayout() const { return WeiboCell::Layout::Phone; }
    virtual WeiboCell::Content cellContent(int index, bool showLineView) const;
    virtual void toast(const std::string& text);
    std::shared_ptr<WeiboCell> visibleCell(const std::string& identifier) const;

    pf::Value m_userDictionary;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TableView> m_table;
    std::vector<pf::Value> m_dataArray;
    std::vector<double> m_weiboCellHeightArray;
    std::string m_friendId;
    bool m_isFriend = false;
    int m_currentPage = 1;
    int m_requestSize = 20;
    bool m_isLoading = false;
    // One list request at a time: a drag past the end while one is out sends nothing.
    bool m_isRequesting = false;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<pf::View> m_topView;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::BlurImageView> m_topImageView;
    std::shared_ptr<pf::View> m_headerImageBgView;
    std::shared_ptr<QBWebViewWithImage> m_avatarView;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_attentionFansLabel;
    std::shared_ptr<pf::Label> m_descriptionLabel;
    std::shared_ptr<pf::Label> m_weiboCountLabel;
    std::shared_ptr<pf::Button> m_friendButton;
    std::shared_ptr<pf::ActivityIndicatorView> m_activityIndicatorView;
};
