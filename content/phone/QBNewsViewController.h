#pragma once
// The phone home, the root page of the first tab: one horizontally paged list per content
// category (the server's, then the votes and the wallpapers the client adds), a category
// strip in the bar, pull-to-refresh and load-more on every page, and carousels over the
// headline, news and other lists.
//
// Every request is remembered with what it is for (the category list, a first page, a
// refresh or a further page of which category), and its reply is handled by that: a reply
// cannot be taken for another kind of request whatever is running meanwhile.
#include "content/phone/CarouselScrollView.h"
#include "content/phone/CarouselScrollViewViewDelegate.h"
#include "content/phone/PurposedRequests.h"
#include "data/QBBiZhi.h"
#include "data/QBCategory.h"
#include "data/QBContentItem.h"
#include "data/QBTouPiao.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBNavgationbarDelegate.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowView.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class QBNewsViewController : public pf::ViewController,
                             public QBNavgationbarDelegate,
                             public pf::TableViewDataSource,
                             public pf::TableViewDelegate,
                             public WaterflowViewDataSource,
                             public WaterflowViewDelegate,
                             public NIVRefreshTableDelegate,
                             public CarouselScrollViewViewDelegate,
                             public QBWebViewWithImageDelegate,
                             public pf::HttpRequestDelegate,
                             private PurposedRequests::Replies {
public:
    // Request tags: the category list, and the further pages of the six fixed pages. The
    // first pages of the fixed pages and every request of another category carry the
    // category id.
    static constexpr int kCategoryTag = 1000;
    static constexpr int kMoreHeadlineTag = 1001;
    static constexpr int kMoreNewsTag = 1002;
    static constexpr int kMoreVideoTag = 1003;
    static constexpr int kMorePoemTag = 1004;
    static constexpr int kMoreVoteTag = 1005;
    static constexpr int kMorePaperTag = 1006;
    static constexpr int kPageSize = 10;
    static constexpr double kAdFadeDuration = 0.5;
    static constexpr double kCarouselHeight = 217;

    static constexpr const char* kServerErrorText = "服务器错误，请稍后重试";
    static constexpr const char* kNetworkErrorText = "网络连接失败";
    static constexpr const char* kNoMoreText = "没有更多数据了";
    static constexpr const char* kTodayKey = "today";
    static constexpr const char* kIdsKey = "ids";
    static constexpr const char* kCommentCountChanged = "comment_count_did_changed";
    static constexpr const char* kSharePicture = "app_lumo";
    static constexpr const char* kThemePicture = "iphone_shipin_bofang";
    static constexpr int kRowPictureTag = 101;

    // What a request is for.
    using Purpose = PurposedRequests::Purpose;

    // One page of the pager.
    struct PageState {
        std::shared_ptr<pf::TableView> tableView; // every page but the videos
        std::shared_ptr<WaterflowView> flowView;  // the videos only
        std::shared_ptr<NIVRefreshTableHeaderView> headerView;
        QBCategory category;
        int page = 1;                                     // the last list page asked for
        std::shared_ptr<CarouselScrollView> carouselView; // other categories only
    };
    // The lists of another category; `loaded` once a first page or refresh has filled them.
    struct OtherLists {
        QBContentList itemlist;
        QBContentList carousellist;
        bool loaded = false;
    };

    explicit QBNewsViewController(Token token) : pf::ViewController(token) {}
    ~QBNewsViewController() override;
    static std::shared_ptr<QBNewsViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Building.
    void loadWaitingView();
    void loadSubViews();
    void loadNavigateBarWithCategoryArray(const std::vector<QBCategory>& categories);
    void loadSubTableViewsWithCategoryArray(const std::vector<QBCategory>& categories);
    void loadAd();
    void setupUserDefault();
    void loadHeadLineCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView);
    void loadNewsCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView);
    void loadOhterCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView,
                                            const std::string& categoryID);

    // Pages.
    void logPageWithIndex(int index);
    int getIndexForShowingTableView() const;
    void enterSearchViewController();

    void showWaitingView();
    void hideWaitingView();
    void showRequestFailedView();
    void hideRequestFailedView();

    // "iscenter" with "YES" (Hide, cent) or "NO" (UnHide, uncent).
    void Hide();
    void UnHide();
    void cent();
    void uncent();

    // Requests.
    void getCategory();
    void getHeadlineList();
    void getNewsList();
    void getVideosList();
    void getPoemsList();
    void getTouPiaoList();
    void getBiZhiList();
    void getOtherListWithCategory(const QBCategory& category);
    void getMoreHeadlineListWithPage(int page);
    void getMoreNewsListWithPage(int page);
    void getMoreVideoListWithPage(int page);
    void getMorePoemListWithPage(int page);
    void getMoreTouPiaoWithPage(int page);
    void getMoreBiZhiWithPage(int page);
    void getMoreOtherListWithCategory(const QBCategory& category, int page);

    // What the screen holds.
    const std::vector<QBCategory>& categorysArray() const { return m_categorysArray; }
    const std::map<std::string, PageState>& indexAndTableViewMaps() const { return m_indexAndTableViewMaps; }
    const std::map<std::string, OtherLists>& otherListMaps() const { return m_otherListMaps; }
    const QBContentList& headlinesArray() const { return m_headlinesArray; }
    const QBContentList& headlineCarouselArray() const { return m_headlineCarouselArray; }
    const QBContentList& newsArray() const { return m_newsArray; }
    const QBContentList& newsCarouselArray() const { return m_newsCarouselArray; }
    const QBContentList& videosArray() const { return m_videosArray; }
    const pf::Value& specialthemeArray() const { return m_specialthemeArray; }
    const QBContentList& poemsArray() const { return m_poemsArray; }
    const std::vector<QBTouPiao>& toupiaoArray() const { return m_toupiaoArray; }
    const std::vector<QBBiZhi>& bizhiArray() const { return m_bizhiArray; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoading() const { return m_isLoading; }
    // The tags of the requests still running, oldest first.
    std::vector<int64_t> runningRequestTags() const;
    // The page state of a category id; null when there is none.
    const PageState* pageFor(const std::string& categoryID) const;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ScrollView>& backgroundScrollView() const { return m_backgroundScrollView; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }
    const std::shared_ptr<QBLoadingView>& waitingView() const { return m_waitingView; }
    const std::shared_ptr<CarouselScrollView>& headlineCarouselScrollView() const {
        return m_headlineCarouselScrollView;
    }
    const std::shared_ptr<CarouselScrollView>& newsCarouselScrollView() const { return m_newsCarouselScrollView; }
    const std::shared_ptr<pf::View>& topView() const { return m_topView; }
    void setTopView(std::shared_ptr<pf::View> view) { m_topView = std::move(view); }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    void setBottomView(std::shared_ptr<pf::View> view) { m_bottomView = std::move(view); }

    // QBNavgationbarDelegate
    void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) override;
    // Scroll reports of the pager, the tables and the grid.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // Tables and the grid: one row per item of the page's list.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    int flowViewNumberOfColumns(WaterflowView& flowView) override { return 1; }
    double flowViewMargin(WaterflowView& flowView, int marginType) override;

    // Taps: a row's front button, a video card's picture, a special-theme row, a carousel page.
    void cellButtonClick(pf::Button& sender);
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    void spaClick(pf::Button& sender);
    void tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& webImageView) override;

    // Read marks: an item dated today and not opened from the rows today is new.
    bool isNewItemWithItem(const QBContentItem& item) const;
    void addItemIDInUserdefaultWithItem(const QBContentItem& item);

    // "comment_count_did_changed": every listed item of the id takes the new count.
    void commentsCountDidChanged(const pf::Notification& notification);

private:
    using Outstanding = PurposedRequests::Outstanding;

    std::string currentCategoryID() const;
    PageState* page(const std::string& categoryID);
    // The page state showing this table or grid.
    PageState* pageShowing(const pf::ScrollView& view);
    void send(const std::string& url, int tag, const std::string& categoryID, Purpose purpose);
    void sendContents(int pageNo, const std::string& categoryID, int tag, Purpose purpose);
    void sendFirstPage(const std::string& categoryID, Purpose purpose);
    void sendMorePage(const std::string& categoryID, int pageNo);

    // PurposedRequests::Replies
    void replyArrived() override;
    void categoriesArrived(const pf::Value& reply) override;
    void firstPageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void morePageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void serverError(const Outstanding& what, const pf::Value& reply) override;
    void networkError(const Outstanding& what) override;
    void finishHeader(const std::string& categoryID);
    void reloadPage(const std::string& categoryID);
    bool pageIsEmpty(const std::string& categoryID) const;
    void stepPageBack(const std::string& categoryID);
    void showRetry(std::function<void(QBNewsViewController&)> retry);
    void toast(const std::string& text);
    void showAlertView1();
    std::shared_ptr<CarouselScrollView> makeCarousel(const QBContentList& items, double width);
    std::shared_ptr<pf::TableViewCell> contentRow(pf::TableView& tableView, const QBContentList& list, size_t row,
                                                  bool headline);
    std::shared_ptr<pf::TableViewCell> voteRow(pf::TableView& tableView, size_t row);
    std::shared_ptr<pf::TableViewCell> paperRow(size_t row);
    std::shared_ptr<WaterflowCell> themeBlock(WaterflowView& flowView);
    void openDetail(const QBContentItem& item, const pf::ImagePtr& picture, bool centerFirst);
    void reloadTable(const std::string& categoryID);

    std::vector<QBCategory> m_categorysArray;
    std::map<std::string, PageState> m_indexAndTableViewMaps;
    std::map<std::string, OtherLists> m_otherListMaps;
    QBContentList m_headlinesArray;
    QBContentList m_headlineCarouselArray;
    QBContentList m_newsArray;
    QBContentList m_newsCarouselArray;
    QBContentList m_videosArray;
    pf::Value m_specialthemeArray = pf::Value::array();
    pf::Value m_themeBlockThemes; // what the theme block's rows were built for
    QBContentList m_poemsArray;
    std::vector<QBTouPiao> m_toupiaoArray;
    std::vector<QBBiZhi> m_bizhiArray;
    bool m_isRefreshing = false;
    bool m_isLoading = false;
    PurposedRequests m_requests;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_backgroundScrollView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<QBLoadingView> m_waitingView;
    std::shared_ptr<CarouselScrollView> m_headlineCarouselScrollView;
    std::shared_ptr<CarouselScrollView> m_newsCarouselScrollView;
    std::shared_ptr<pf::View> m_topView;
    std::shared_ptr<pf::View> m_bottomView;
};
