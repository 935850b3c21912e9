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
#include "content/phone/CategoryPagerScreen.h"
#include "data/QBBiZhi.h"
#include "data/QBCategory.h"
#include "data/QBContentItem.h"
#include "data/QBTouPiao.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBNavgationbarDelegate.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class QBNewsViewController : public CategoryPagerScreen,
                             public QBNavgationbarDelegate,
                             public CarouselScrollViewViewDelegate,
                             public QBWebViewWithImageDelegate {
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
    static constexpr double kAdFadeDuration = 0.5;
    static constexpr double kCarouselHeight = 217;

    static constexpr const char* kNoMoreText = "没有更多数据了";
    static constexpr const char* kTodayKey = "today";
    static constexpr const char* kIdsKey = "ids";
    static constexpr const char* kCommentCountChanged = "comment_count_did_changed";
    static constexpr const char* kSharePicture = "app_lumo";
    static constexpr const char* kThemePicture = "iphone_shipin_bofang";
    static constexpr int kRowPictureTag = 101;

    // One page of the pager: a table, or the grid of the videos.
    struct PageState : ListPage {
        std::shared_ptr<CarouselScrollView> carouselView; // other categories only
    };
    // The lists of another category; `loaded` once a first page or refresh has filled them.
    struct OtherLists {
        QBContentList itemlist;
        QBContentList carousellist;
        bool loaded = false;
    };

    explicit QBNewsViewController(Token token) : CategoryPagerScreen(token) {}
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
    void hideWaitingView() override;
    void showRequestFailedView();
    void hideRequestFailedView() override;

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
    // The pager come to rest: the strip follows it.
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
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
    std::string shownCategoryID() const override;
    PageState* page(const std::string& categoryID);
    ListPage* listPage(const std::string& categoryID) override { return page(categoryID); }
    // The page state showing this table or grid.
    PageState* pageShowing(const pf::ScrollView& view);
    // The further page shows the load-more strip while it is asked for.
    void refreshPage(const ListPage& page) override;
    void loadFurtherPage(const ListPage& page) override;
    void sendContents(int pageNo, const std::string& categoryID, int tag, Purpose purpose);
    void sendFirstPage(const std::string& categoryID, Purpose purpose);
    void sendMorePage(const std::string& categoryID, int pageNo);

    // PurposedRequests::Replies
    void categoriesArrived(const pf::Value& reply) override;
    void firstPageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void morePageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void networkError(const Outstanding& what) override;
    // A refused category list offers the retry.
    void categoryListRefused() override;
    bool pageIsEmpty(const std::string& categoryID) const;
    void showRetry(std::function<void(QBNewsViewController&)> retry);
    void toast(const std::string& text) override;
    void showAlertView1();
    std::shared_ptr<CarouselScrollView> makeCarousel(const QBContentList& items, double width);
    std::shared_ptr<pf::TableViewCell> contentRow(pf::TableView& tableView, const QBContentList& list, size_t row,
                                                  bool headline);
    std::shared_ptr<pf::TableViewCell> voteRow(pf::TableView& tableView, size_t row);
    std::shared_ptr<pf::TableViewCell> paperRow(size_t row);
    std::shared_ptr<WaterflowCell> themeBlock(WaterflowView& flowView);
    void openDetail(const QBContentItem& item, const pf::ImagePtr& picture, bool centerFirst);
    void reloadTable(const std::string& categoryID);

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

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_backgroundScrollView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<QBLoadingView> m_waitingView;
    std::shared_ptr<CarouselScrollView> m_headlineCarouselScrollView;
    std::shared_ptr<CarouselScrollView> m_newsCarouselScrollView;
    std::shared_ptr<pf::View> m_topView;
    std::shared_ptr<pf::View> m_bottomView;
};
