#pragma once
// The tablet forum list: four lists stacked in one place under four buttons (all topics, the
// user's published topics, the topics the user replied to, the user's letters), one shown at a
// time, each paged fifty at a time, pulled to refresh and dragged past its end for more. A
// 3-second timer refreshes the published or letters list while it is shown and a user is signed
// in; two counters show the unread comments and letters. Rows open panels over the tab: a topic
// panel, or a conversation over a dark cover; the write button opens the composer; a topic's
// picture opens a full-screen overlay.
#include "forum/QBIPadLuntanDetailViewControllerDelegate.h"
#include "forum/QBIPadPostViewController.h"
#include "forum/TopicTablesScreen.h"
#include "messages/WDDirectMessagesViewControllerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/Image.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class GestureRecognizer;
} // namespace pf
class NIVRefreshTableHeaderView;
class QBHudongViewController_iPad;
class QBIPadLuntanDetailViewController;
class QBLoadingView;
class WDDirectMessagesViewController;
class WDImageViewController;

class QBIPadLuntanViewController : public TopicTablesScreen,
                                   public pf::HttpRequestDelegate,
                                   public QBIPadPostViewControllerDelegate,
                                   public QBIPadLuntanDetailViewControllerDelegate,
                                   public WDDirectMessagesViewControllerDelegate {
public:
    static constexpr const char* kLayoutName = "QBIPadLuntanViewController";
    static constexpr int kLists = 4;
    static constexpr int kRequestSize = 50;
    static constexpr double kRefreshInterval = 3.0;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kTopicRowHeight = 86;
    static constexpr double kLetterRowHeight = 95;
    static constexpr double kLoadingInset = 65;
    static constexpr double kLoadMoreSlack = 80;
    static constexpr double kToastY = 354;
    static constexpr const char* kDeleteTitle = " 删  除 ";
    static constexpr const char* kNoNetwork = "网络连接失败,请稍后重试";
    static constexpr const char* kLoginExpired = "登录信息已过期，请重新登录";
    static constexpr const char* kNoData = "暂无数据";

    explicit QBIPadLuntanViewController(Token token);
    ~QBIPadLuntanViewController() override;
    // Made with its observers.
    static std::shared_ptr<QBIPadLuntanViewController> initWithNibName(const std::string& nibName = kLayoutName);

    void viewDidLoad() override;
    // Pause and resume the timer; the tab passes no appearance events on, so in the tab they
    // never run.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<QBHudongViewController_iPad> hudong() const { return m_hudong.lock(); }
    void setHudong(std::weak_ptr<QBHudongViewController_iPad> hudong) { m_hudong = std::move(hudong); }

    // The buttons.
    void allButtonClick();
    void alreadyPublishButtonClick();
    void myCommentButtonClick();
    void sixinButtonClick();
    void writeButtonClick();
    void editButtonClick();

    // Requests of the current page of lists 0 to 3, and of the unread counters.
    void requestAll();
    void requestAlreadyPublish();
    void requestMyComment();
    void requestSixin();
    void requestMarkData();
    // pf::HttpRequestDelegate: the list requests, by their tag.
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    void changeShowWithIndex(int index);
    void refreshDone(int index);
    void parseWithIndex(int index, const pf::Value& reply);
    void deleteTopicWithTopicDict(const pf::Value& topic, int row) override;
    void reloadTable();
    void setSlideViewFrame();
    void showLoadingView();
    void hideLoadingView();
    void showDeletingView();
    void hideDeletingView();
    // The timer's tick.
    void uploadLastMessage();
    void userLoginSuccess();
    void userLogoutSuccess();
    void getAllUnreadInfo(const pf::Value& reply);

    // Panels over the tab.
    void openLetterPanel(int row);
    // Opens the topic panel on a row of the visible topic list.
    void openTopicPanel(int row);
    // Opens the full-screen overlay of a topic's picture; nothing without a loaded picture.
    void showPicture(const std::string& url, const pf::ImagePtr& image);
    void longPressToDo(pf::GestureRecognizer& recognizer);
    void tapGR();
    // QBIPadLuntanDetailViewControllerDelegate: the list answers these two; the panel closes
    // itself.
    void ipadLuntanDetailViewControllerClickEditBtnWithDict(const pf::Value& topic) override;
    bool answersClickEditBtnWithDict() const override { return true; }
    void praiseSuccess() override;
    bool answersPraiseSuccess() const override { return true; }

    // QBIPadPostViewControllerDelegate
    void postSuccess() override;
    void editPostSuccess() override;
    void cancelPost() override;
    // WDDirectMessagesViewControllerDelegate
    void directMessagesViewControllerClose(WDDirectMessagesViewController& controller) override;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    int currentSelectedIndex() const { return m_front; }
    int page(int list) const { return m_pageArray.at(static_cast<size_t>(list)); }
    bool isLoading(int list) const { return m_refreshing.at(static_cast<size_t>(list)); }
    // Whether a request of the list is awaiting its answer.
    bool isRequesting(int list) const { return m_listRequests.at(static_cast<size_t>(list)) != nullptr; }
    bool isBusy() const;
    const std::shared_ptr<NIVRefreshTableHeaderView>& header(int list) const {
        return m_headers.at(static_cast<size_t>(list));
    }
    const std::shared_ptr<pf::View>& slideView() const { return m_slideView; }
    const std::shared_ptr<pf::Label>& publishedLabel() const { return m_publishedLabel; }
    const std::shared_ptr<pf::Label>& unReadSixinLabel() const { return m_unReadSixinLabel; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }
    const std::shared_ptr<QBIPadPostViewController>& postVC() const { return m_postVC; }
    const std::shared_ptr<QBIPadLuntanDetailViewController>& luntanDetail() const { return m_luntanDetail; }
    const std::shared_ptr<WDImageViewController>& imageVC() const { return m_imageVC; }
    const std::shared_ptr<WDDirectMessagesViewController>& directViewController() const {
        return m_directViewController;
    }
    const std::shared_ptr<pf::View>& coverView() const { return m_coverView; }
    const std::shared_ptr<pf::Timer>& requestSixinTimer() const { return m_requestSixinTimer; }
    bool editSuccess() const { return m_editSuccess; }
    int indexOfRow() const { return m_indexOfRow; }
    bool isEditing() const { return m_isEditing; }

private:
    void refresh() override;
    void loadMore(pf::ScrollView& scrollView) override;
    void deletionAnswered(Deletion outcome, const std::string& response) override;
    // The marker follows the front list while a table scrolls.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void loadData();
    void loadSubviews();
    void buildHeaderStrip();
    // Sends list `list`'s current page; a request of page 1 takes the place of one under
    // way, any other waits for it.
    void requestList(int list);
    void startLoading(int list);
    void resetList(int list, bool loading);
    bool askLogin(const std::string& text);
    void showToast(const std::string& text);
    void showDialog(const std::string& text);
    void setCounter(pf::Label& label, const pf::Value& count);
    void openComposer();
    void slideTo(double x, bool animated);
    void markerBackLater();
    double listX(int index) const;

    int m_requestSize = kRequestSize;
    std::array<int, kLists> m_pageArray{1, 1, 1, 1};
    std::array<std::shared_ptr<pf::HttpRequest>, kLists> m_listRequests;
    std::shared_ptr<QBIPadPostViewController> m_postVC;
    std::shared_ptr<QBIPadLuntanDetailViewController> m_luntanDetail;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;
    std::shared_ptr<WDImageViewController> m_imageVC;
    bool m_isEditing = false;
    double m_changeX = 30;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::View> m_slideView;
    std::weak_ptr<QBHudongViewController_iPad> m_hudong;
    std::shared_ptr<pf::Label> m_publishedLabel;
    std::shared_ptr<pf::Label> m_unReadSixinLabel;
    std::shared_ptr<pf::View> m_topBarBgView;
    std::shared_ptr<pf::View> m_topBarBottomView;
    std::shared_ptr<WDDirectMessagesViewController> m_directViewController;
    std::shared_ptr<pf::View> m_coverView;
    bool m_editSuccess = false;
    int m_indexOfRow = 0;
    std::shared_ptr<pf::Timer> m_requestSixinTimer;
    std::shared_ptr<pf::Timer> m_markerTimer;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
