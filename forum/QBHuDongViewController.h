#pragma once
// Phone tab 3, interaction: four lists side by side under four segment buttons (all topics,
// the user's published topics, the topics the user replied to, the user's letters), each
// paged ten at a time, pulled to refresh and dragged past its end for more; a 5-second
// timer refreshes the published and letter lists while a user is signed in. Rows open the
// topic or the conversation; a published row can be swiped away, which deletes the topic.
#include "forum/TopicTablesScreen.h"
#include "messages/WDOtherSixinViewControllerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBIPhoneTabbar;
class QBLoadingView;
class QBNavgationbar;
class QBRequesFailedView;

class QBHuDongViewController : public TopicTablesScreen, public WDOtherSixinViewControllerDelegate {
public:
    static constexpr int kLists = 4;
    static constexpr int kPageSize = 10;
    static constexpr double kRefreshInterval = 5.0;
    static constexpr double kSlideDuration = 0.5;
    static constexpr const char* kLoginPrompt = "未登录状态，不能完成此状态";
    static constexpr const char* kNoMore = "没有更多内容了";

    explicit QBHuDongViewController(Token token);
    ~QBHuDongViewController() override;
    static std::shared_ptr<QBHuDongViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Segment buttons and the post button.
    void huati();
    void fabiao();
    void huifu();
    void sixin();
    void fatie();
    void postBtn() {}

    // Requests of the lists; each starts afresh unless a load more set page and isLoadMore.
    void requestData();
    void requestLunTanData();
    void requestfabiaoData();
    void requesthuifuData();
    void requestsixinData();
    // Ends the refresh of list `n` - 1 (a value outside 1 to 4 counts as 1).
    void refreshDone(int n);
    void showLoadingView(int list);
    void hideFailedView(int list);
    void startTimer();
    // The timer's tick.
    void uploadLastMessage();
    void deleteTopicWithTopicDict(const pf::Value& entry, int row) override;
    // Where a segment's title is drawn, in window coordinates: the unread badges that float
    // over the strip sit beside it. Nothing while the strip is not in a window.
    std::optional<pf::Rect> segmentTitleFrame(int segment) const;

    // Reached by nothing in the application.
    void initwithIndexBtn(int index, const pf::Value& marks);
    void dataRequestFailed(int n);
    void enterLunTanMeViewControllerWithType(int type);
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController*, bool joined) override;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    int currentIndex() const { return m_front; }
    int page() const { return m_page; }
    bool isLoadMore() const { return m_isLoadMore; }
    bool refreshStatus(int list) const { return m_refreshing.at(static_cast<size_t>(list)); }
    // Whether a request of the list is awaiting its answer.
    bool isRequesting(int list) const { return m_inFlight.at(static_cast<size_t>(list)) > 0; }
    bool isBusy() const;
    const std::shared_ptr<pf::View>& bgView(int list) const { return m_bgViewArray.at(static_cast<size_t>(list)); }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView(int list) const {
        return m_requestFailedViewArray.at(static_cast<size_t>(list));
    }
    const std::shared_ptr<QBLoadingView>& loadingView(int list) const {
        return m_loadingViewArray.at(static_cast<size_t>(list));
    }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshHeaderView(int list) const {
        return m_headers.at(static_cast<size_t>(list));
    }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::View>& hudongTitleView() const { return m_hudongTitleView; }
    const std::shared_ptr<pf::View>& hudongTitleMarkView() const { return m_hudongTitleMarkView; }
    const std::shared_ptr<pf::Button>& sixinBtn() const { return m_sixinBtn; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<QBIPhoneTabbar>& tabbar() const { return m_tabbar; }
    const std::shared_ptr<pf::Timer>& refreshTimer() const { return m_refreshTimer; }
    const std::shared_ptr<pf::Label>& markLabel() const { return m_markLabel; }

private:
    enum class ForumList { Topics, Published, Replied, Letters };
    void refresh() override;
    void loadMore(pf::ScrollView& scrollView) override;
    void deletionAnswered(Deletion outcome, const std::string& response) override;
    void loadData();
    void loadSubviews();
    void buildTitleView();
    void chooseSegment(int index);
    void slideTo(int index);
    bool needsLogin();
    void requestTopics(int list);
    void answered(int list, const pf::Value& reply);
    void failed(int list);
    void showToast(const std::string& text);
    void pushPage(const std::shared_ptr<pf::ViewController>& page);
    static int listOfTag(int tag);
    double screenWidth() const;
    double screenHeight() const;

    int m_page = 1;
    bool m_isLoadMore = false;
    std::array<int, kLists> m_inFlight{};
    std::array<std::shared_ptr<pf::View>, kLists> m_bgViewArray;
    std::array<std::shared_ptr<QBRequesFailedView>, kLists> m_requestFailedViewArray;
    std::array<std::shared_ptr<QBLoadingView>, kLists> m_loadingViewArray;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::View> m_hudongTitleView;
    std::shared_ptr<pf::View> m_hudongTitleMarkView;
    std::shared_ptr<pf::Button> m_sixinBtn;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<QBIPhoneTabbar> m_tabbar;
    std::shared_ptr<pf::Timer> m_refreshTimer;
    std::shared_ptr<pf::Label> m_markLabel;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
