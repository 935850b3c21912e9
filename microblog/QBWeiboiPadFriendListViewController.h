#pragma once
// The tablet list of the microblog accounts the channel recommends: every account of one
// reply of the microblog list server, each with avatar, badge, name, description and a
// follow button. With a microblog login it marks the accounts the signed-in account follows
// and follows or unfollows them. It learns every microblog result from the manager's
// notifications, never as its delegate. An avatar opens the tablet user page on the host.
#include "data/QBServiceManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshTable.h"

#include <memory>
#include <string>
#include <vector>

class QBWeiboiPadUserViewController;

class QBWeiboiPadFriendListViewController : public pf::ViewController,
                                            public PullRefreshTable,
                                            public QBServiceManagerDelegate {
public:
    static constexpr const char* kLayoutName = "QBWeiboiPadFriendListViewController";
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr const char* kFollowPicture = "ipad_weibo_friend.png";
    static constexpr const char* kUnfollowPicture = "ipad_weibo_friend_delete.png";
    static constexpr const char* kVerifiedPicture = "verified.png";
    static constexpr const char* kLoginPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kUserPagePrompt = "您需要绑定新浪微博\n才能查看此用户的微博主页";
    static constexpr const char* kNotReady = "请稍等,此功能还没有准备好";
    static constexpr const char* kFollowFailed = "关注失败";
    static constexpr const char* kUnfollowFailed = "取消关注失败";
    static constexpr double kRowHeight = 74;
    static constexpr int kPageSize = 50000;

    explicit QBWeiboiPadFriendListViewController(Token token) : pf::ViewController(token) {}
    ~QBWeiboiPadFriendListViewController() override;
    // Made with its notification observers.
    static std::shared_ptr<QBWeiboiPadFriendListViewController>
    initWithNibName(const std::string& nibName = kLayoutName);

    std::shared_ptr<pf::ViewController> hudong() const { return m_hudong.lock(); }
    void setHudong(const std::shared_ptr<pf::ViewController>& host) { m_hudong = host; }

    void loadView() override;
    void viewDidLoad() override;

    void requestFriendsList();
    void friendButtonClick(int row);
    void headerImageViewTap(int row);
    std::shared_ptr<pf::View> creatViewAtIndex(int index);

    // Account reply.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Table.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // Pull to refresh.
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    // Manager notifications.
    void getSinaweiboFriendListSuccessNotification(const pf::Value& ids);
    void getSinaweiboFriendListFailedNotification();
    void sinaweiboDidLoginSuccessNotification();
    void sinaweiboDidLoginFailedNotification();
    void sinaweiboCreatFriendSuccess();
    void sinaweiboCreatFriendFailed();
    void sinaweiboDeleteFriendSuccess();
    void sinaweiboDeleteFriendFailed();
    void sinaweiboReceivedUserNameSuccessNotification();

    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::vector<pf::Value>& friendInfoArray() const { return m_friendInfoArray; }
    const pf::Value& friendUidsArray() const { return m_friendUidsArray; }
    bool isRequesting() const { return m_isRequesting; }
    bool isGetFriendLists() const { return m_isGetFriendLists; }
    int latestSelected() const { return m_latestSelected; }
    bool isLoading() const { return m_isRefreshing; }
    const std::shared_ptr<QBWeiboiPadUserViewController>& weiboiPadUserViewController() const {
        return m_weiboiPadUserViewController;
    }

private:
    void observe();
    void loadSubviews();
    void requestDone();
    void compareUids();
    void askFriendIDs();
    void followResult(bool follow, bool succeeded);

    std::weak_ptr<pf::ViewController> m_hudong;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::vector<pf::Value> m_friendInfoArray;
    pf::Value m_friendUidsArray = pf::Value::array();
    bool m_isRequesting = false;
    bool m_isGetFriendLists = false;
    int m_latestSelected = -1;
    std::shared_ptr<QBWeiboiPadUserViewController> m_weiboiPadUserViewController;
};
