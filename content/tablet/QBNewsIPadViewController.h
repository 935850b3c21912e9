#pragma once
// The tablet news tab: the content categories side by side in one horizontal pager named by
// a strip in the top bar; a list page holds an article pane beside its list, the videos get
// a grid page, and the vote and wallpaper screens are the last two pages.
//
// Every list request is remembered with what it is for (its category, and whether it is a
// first page, a refresh or a further page), and its reply or failure is applied by that, so
// a reply cannot be taken for another request whatever else runs meanwhile. Only one
// further-page request runs at a time on the screen.
#include "account/QBShareViewDelegate.h"
#include "content/phone/ArticleFontSize.h"
#include "content/phone/ArticleShare.h"
#include "content/phone/CategoryPagerScreen.h"
#include "content/tablet/QBMovieSegmentView.h"
#include "content/tablet/QBMovieSegmentViewDelegate.h"
#include "content/tablet/QBSearchView.h"
#include "content/tablet/QBSearchViewDelegate.h"
#include "data/QBCategory.h"
#include "data/QBContentItem.h"
#include "data/QBVideo.h"
#include "platform/Forward.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "shell/QBiPadTopBar.h"
#include "shell/QBiPadTopBarDelegate.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/WaterflowView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class QBCommentViewController_iPad;
class QBIPadBizhiViewController;
class QBIPadVoteMainViewController;

class QBNewsIPadViewController : public CategoryPagerScreen,
                                 public QBiPadTopBarDelegate,
                                 public pf::WebViewDelegate,
                                 public QBShareViewDelegate,
                                 public QBMovieSegmentViewDelegate,
                                 public QBSearchViewDelegate {
public:
    static constexpr double kCoverDelay = 0.001;
    static constexpr double kPageWidth = 916;
    static constexpr double kPageHeight = 698;
    static constexpr double kToastTop = 354;
    static constexpr int kCategoryTag = 100;
    static constexpr int kMoreNewsTag = 996;
    static constexpr int kMoreVideoTag = 997;
    static constexpr int kMorePoemTag = 998;
    static constexpr int kThemePageSize = 12;
    static constexpr double kCoverFade = 0.3;
    static constexpr double kSearchGap = 76;

    static constexpr const char* kNoMoreText = "已经没有更多内容了";
    static constexpr const char* kNoDataText = ReplyTexts::kNoData;
    static constexpr const char* kNoResultText = "没有找到您搜索的内容";
    static constexpr const char* kNoMoreResultText = "没有更多搜索内容";
    static constexpr const char* kMoreResultFailedText = "加载更多搜索内容失败";
    static constexpr const char* kCellularText = "您现在使用的是3G网络，建议在Wifi下观看，土豪请随意";
    static constexpr const char* kSearchPlaceholder = "请输入关键字";
    static constexpr const char* kBackTitle = "返回 >>";
    static constexpr const char* kSearchButtonPicture = "search_button.png";
    static constexpr const char* kFontSizeKey = ArticleFontSize::kKey;
    static constexpr const char* kAdCoverName = "adCover";
    static constexpr const char* kLaunchCoverName = "launchCover";
    static constexpr const char* kAnimationCoverName = "animationCover";
    static constexpr const char* kStyleScriptName = "NewsForIPadStyle";
    static constexpr const char* kShareThumbnailPicture = "app_lumo";
    static constexpr const char* kNoWeChatText = ArticleShare::kNoWeChatText;
    static constexpr const char* kWeiboLoginText = "您需要登录新浪微博\n才能分享";
    static constexpr const char* kWeiboLoginFailedText = "微博登录失败";
    static constexpr const char* kWeiboShareFailedText = "微博分享失败";
    static constexpr const char* kWeiboShareSucceededText = "微博分享成功";

    // Which reply handling a description request gets.
    enum class Finish { News, Poem, Item, NoThisCategoryItem };
    // What a pane's comment and share buttons do.
    enum class PaneAction { None, News, Poem, Item, NoSuchItem };

    // One page of the pager: a list with its article pane, or the video grid.
    struct PageState : ListPage {
        std::shared_ptr<pf::Label> titleLabel, sourceLabel, dateLabel, commentCountLabel;
        std::shared_ptr<pf::Button> changeFontBigButton, changeFontSmallButton, commentButton, transmitButton;
        std::shared_ptr<pf::WebView> webView;
        bool shown = false; // its rows and cards are made once the page has been in sight
        PaneAction commentAction = PaneAction::None;
        PaneAction shareAction = PaneAction::None;
    };

    // A description request still running.
    struct DescriptionRequest {
        std::shared_ptr<pf::HttpRequest> request;
        Finish finish = Finish::News;
        int contentID = 0;
    };

    explicit QBNewsIPadViewController(Token token) : CategoryPagerScreen(token) {}
    ~QBNewsIPadViewController() override;
    static std::shared_ptr<QBNewsIPadViewController> initWithNibName(const std::string& nibName);
    // Sets up the state and the observers; initWithNibName calls it.
    void setUp();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The frame.
    void jumpToMain();
    void loadAd();
    void loadLastIndexLaunchImage();
    void loadLastIndexAnimation();
    void removeTempView(const std::shared_ptr<pf::View>& cover);
    void loadSubView();
    void getCategory();
    void loadNavigateBarWithCategoryArray(const std::vector<QBCategory>& categories);
    void loadContentScrollViewWithCategoryArray(const std::vector<QBCategory>& categories);
    void loadSubViewWithCategoryArray(const std::vector<QBCategory>& categories);
    int getIndexForShowingTableView();
    void logPage();
    void forwardToViewWithCategoryID(int categoryID, const std::optional<QBContentItem>& item,
                                     const pf::ImagePtr& shareImage);
    void showRequestFailedView();
    void hideRequestFailedView() override;
    void showLoadingView();
    void hideLoadingView();

    // The lists.
    void getNewsList();
    void getVideosList();
    void getPoemsList();
    void getOtherListWithCategory(const QBCategory& category);
    void getMoreNewsListWithPage(int page);
    void getMoreVideoListWithPage(int page);
    void getMorePoemListWithPage(int page);
    void getMoreOtherListWithCategory(const QBCategory& category, int page);

    // Row taps: the front button's tag is the item's id.
    void cellNewsButtonClick(pf::Button& sender);
    void cellPoemButtonClick(pf::Button& sender);
    void cellItemButtonClick(pf::Button& sender);

    // The article pane.
    virtual void getNewsDescriptionWithNewsID(int newsID);
    virtual void getPoemDescriptionWithPoemID(int poemID);
    virtual void getOtherDescriptionWithCategoryID(int categoryID, int itemID);
    virtual void getNewsDescriptionWithNews(const QBContentItem& news);
    virtual void getPoemDescriptionWithPoem(const QBContentItem& poem);
    virtual void getOtherDescriptionWithItem(const QBContentItem& item);
    virtual void changeFontBig();
    virtual void changeFontSmall();
    virtual void movieWillExitFullScreen(const pf::Notification& notification);
    virtual void movieDidEnterFullScreen(const pf::Notification& notification);
    virtual void sinaweiboDidLoginFailedNotification();
    virtual void sinaweiboReceivedUserNameFailedNotification();
    virtual void sinaweiboReceivedUserNameSuccessNotification(const pf::Notification& notification);
    virtual void sinaweiboShareFailedNotification();
    virtual void sinaweiboShareSuccessNotification();
    void requestNewsDescriptionDidFinish(pf::HttpRequest& request);
    void requestPoemDescriptionDidFinish(pf::HttpRequest& request);
    void requestItemDescriptionDidFinish(pf::HttpRequest& request);
    void requestNoThisCategoryItemDescriptionDidFinish(pf::HttpRequest& request);
    void transmitButtonClick(pf::Button& sender);
    void noSuchItemTransmitButtonClick(pf::Button& sender);
    void showSinaWeiboLoginAlertView();
    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    bool webViewShouldStartLoadWithRequest(pf::WebView& webView, const pf::UrlRequest& request,
                                           pf::WebViewNavigationType navigationType) override;

    // The comment overlay's openers: each finds its item and opens its comments over the screen.
    virtual void newCommentButtonClick(pf::Button& sender);
    virtual void poemCommentButtonClick(pf::Button& sender);
    virtual void itemCommentButtonClick(pf::Button& sender);
    virtual void noSuchItemCommentButtonClick();
    virtual void cellVideoCommentButtonClick(pf::Button& sender);
    virtual void commentCountDidChanged(const pf::Notification& notification);

    // The video page: the theme strip, the theme box and the grid.
    virtual void loadSpInfoViewForSupView(const std::shared_ptr<pf::View>& page);
    virtual void vidoModelBackDefault();
    // A page of theme `themeIndex`: the first for a refresh, the next one when isMore.
    virtual void getSpecialVidoListWithIndex(int themeIndex);
    void qbmovieSegmentDidSelectRowAtIndex(int index) override;
    void setSpInfo(const pf::Value& themes);
    void cellVideoButtonClick(pf::Button& sender);
    // Plays at once, or after the cellular question.
    virtual void playVideo(const QBVideo& video);

    // Search.
    virtual void loadSearchView();
    virtual void showSearchingView();
    void hideSearchingView();
    void searchButtonClick();
    void searchViewDidFinishEditingWithKeyWord(const std::string& keyWord) override;
    void searchViewDidCancel() override;
    virtual void tapInBlackView();
    void showBlackTrancenceView();
    void hideBlackTrancenceView();
    // The first result page of the kept keyword in a category.
    virtual void getSearchResultWithCategoryID(int categoryID);
    virtual void getMoreSearchResultWithCategoryID(int categoryID);
    void requestSearchResultsDidFinish(pf::HttpRequest& request);
    void requestsearchResultsDidFailed(pf::HttpRequest& request);
    void requestLoadMoreSearchResultsDidFinish(pf::HttpRequest& request);
    void requestLoadMoreSearchResultsDidFailed(pf::HttpRequest& request);
    void cellSearchItemButtonClick(pf::Button& sender);

    // What the screen holds.
    const std::map<std::string, PageState>& indexAndTableViewMaps() const { return m_indexAndTableViewMaps; }
    // The page state of a category id; null when there is none.
    const PageState* pageFor(const std::string& categoryID) const;
    const QBContentList& newsListArray() const { return m_newsListArray; }
    const QBContentList& videoListArray() const { return m_videoListArray; }
    const QBContentList& poemListArray() const { return m_poemListArray; }
    // The items of another category; null before its first page was asked for.
    const QBContentList* otherList(const std::string& categoryID) const;
    const pf::Value& specialThemes() const { return m_specialThemes; }
    // One list and one page counter per theme.
    const std::vector<QBContentList>& spVidoList() const { return m_spVidoList; }
    const std::vector<int>& spPageArray() const { return m_spPageArray; }
    const QBContentList& searchListArray() const { return m_searchListArray; }
    const std::string& keyWord() const { return m_keyWord; }
    int currentSelectedIndex() const { return m_currentSelectedIndex; }
    int fontSize() const { return m_fontSize; }
    int themeIndex() const { return m_index; }
    void setThemeIndex(int themeIndex) { m_index = themeIndex; }
    bool isMore() const { return m_isMore; }
    bool isShowingSearchView() const { return m_isShowingSearchView; }
    void setShowingSearchView(bool showing) { m_isShowingSearchView = showing; }
    int searchPage() const { return m_searchPage; }
    const pf::ImagePtr& toShareImage() const { return m_toShareImage; }
    const std::optional<QBContentItem>& toShareItem() const { return m_toShareItem; }
    const std::optional<QBContentItem>& toCommentNews() const { return m_toCommentNews; }
    const std::optional<QBContentItem>& toCommentPoem() const { return m_toCommentPoem; }
    const std::optional<QBContentItem>& toCommentItem() const { return m_toCommentItem; }
    // The comment overlay shown; null once it has faded out.
    const std::shared_ptr<QBCommentViewController_iPad>& commentScreen() const { return m_commentScreen; }
    // The description requests still running, oldest first.
    const std::vector<DescriptionRequest>& runningDescriptions() const { return m_descriptions; }

    const std::shared_ptr<pf::ScrollView>& contentScrollView() const { return m_contentScrollView; }
    const std::shared_ptr<QBiPadTopBar>& topBar() const { return m_topBar; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& searchingView() const { return m_searchingView; }
    const std::shared_ptr<pf::View>& blackTranslucenceView() const { return m_blackTranslucenceView; }
    const std::shared_ptr<WaterflowView>& searchResultsView() const { return m_searchResultsView; }
    // The cover offered when a list cannot be fetched, made when first needed.
    const std::shared_ptr<QBRequesFailedView>& requestFailedView();
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<WaterflowView>& flowView() const { return m_flowView; }
    const std::shared_ptr<QBMovieSegmentView>& movieSegment() const { return m_movieSegment; }
    const std::shared_ptr<pf::View>& spInfoView() const { return m_spInfoView; }
    const std::shared_ptr<pf::Label>& spTitleLabel() const { return m_spTitleLabel; }
    const std::shared_ptr<pf::Label>& contexLabel() const { return m_contexLabel; }
    const std::shared_ptr<pf::Button>& backBut() const { return m_backBut; }
    const std::shared_ptr<QBSearchView>& searchView() const { return m_searchView; }
    const std::shared_ptr<pf::Button>& searchButton() const { return m_searchButton; }
    const std::shared_ptr<QBIPadVoteMainViewController>& voteScreen() const { return m_voteScreen; }
    const std::shared_ptr<QBIPadBizhiViewController>& wallpaperScreen() const { return m_wallpaperScreen; }

    // QBiPadTopBarDelegate
    void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) override;
    // Scroll reports of the pager, the lists and the grids: the pager shows its pages as they
    // come into sight, and the search grid loads its own further pages.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // The list rows.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    // The grids: their cells come with the video page and search.
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    int flowViewNumberOfColumns(WaterflowView& flowView) override;
    double flowViewMargin(WaterflowView& flowView, int marginType) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;

private:
    // A search request still running: its category and whether it asks a further page.
    struct SearchRequest {
        std::shared_ptr<pf::HttpRequest> request;
        int categoryID = 0;
        bool more = false;
    };

    PageState* page(const std::string& categoryID);
    ListPage* listPage(const std::string& categoryID) override { return page(categoryID); }
    PageState* shownPage();
    const PageState* pageShowing(const pf::TableView& table) const;
    const QBContentList* listOf(const std::string& categoryID) const;
    std::string shownCategoryID() const override;
    void buildListPage(PageState& state, const std::shared_ptr<pf::View>& pageView);
    // The kept size on the page at that index of the pager.
    void applyFontRule(int index);
    void changeFontSize(std::optional<int> size);
    PageState* fillPane(const std::string& categoryID, const std::optional<QBContentItem>& item, int tag,
                        PaneAction action);
    void setPaneAction(PageState& state, PaneAction comment, PaneAction share);
    void openComments(const std::optional<QBContentItem>& item);
    void paneButtonTapped(pf::Button& sender, bool share);
    void sendDescription(int contentID, int tag, Finish finish);
    void descriptionArrived(pf::HttpRequest& request, const std::string& categoryID);
    void descriptionFailed(pf::HttpRequest& request);
    DescriptionRequest takeDescription(pf::HttpRequest& request);
    void presentShareSheet();
    void scrollToPage(int index, bool animated);
    // Fills the pages the pager shows for the first time; the hosted screens are made then.
    void revealShownPages();
    void revealPage(size_t index);

    // With a special theme chosen the video page pages through that theme instead.
    void refreshPage(const ListPage& page) override;
    void loadFurtherPage(const ListPage& page) override;
    void sendContents(const std::string& categoryID, int pageNo, int tag, Purpose purpose);
    void sendFirstPage(const std::string& categoryID, Purpose purpose);
    void sendMorePage(const std::string& categoryID, int pageNo);
    void hideWaitingView() override { hideLoadingView(); }

    // PurposedRequests::Replies
    void categoriesArrived(const pf::Value& reply) override;
    void firstPageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void morePageArrived(const std::string& categoryID, const pf::Value& reply) override;
    void networkError(const Outstanding& what) override;
    void toast(const std::string& text) override;
    const QBContentList& shownVideos() const;
    void themeArrived(int themeIndex, bool more, const pf::Value& reply);
    void themeFailed(int themeIndex);
    void sendSearch(int categoryID, int page, bool more);
    SearchRequest takeSearch(pf::HttpRequest& request);
    void closeSearchOverlay();
    std::shared_ptr<pf::TableViewCell> rowCell(pf::TableView& tableView, const std::string& categoryID,
                                               const QBContentList& list, size_t row);

    std::map<std::string, PageState> m_indexAndTableViewMaps;
    QBContentList m_newsListArray;
    QBContentList m_videoListArray;
    QBContentList m_poemListArray;
    QBContentList m_searchListArray;
    std::vector<QBContentList> m_spVidoList;
    std::string m_keyWord;
    std::vector<SearchRequest> m_searchRequests;
    std::map<std::string, QBContentList> m_otherListMaps;
    std::vector<int> m_spPageArray;
    pf::Value m_specialThemes = pf::Value::array();
    int m_currentSelectedIndex = 0;
    int m_fontSize = 15;
    int m_index = -1;
    int m_searchPage = 1;
    bool m_isMore = false;
    bool m_isShowingSearchView = false;
    pf::ImagePtr m_toShareImage;
    std::optional<QBContentItem> m_toShareItem;
    std::optional<QBContentItem> m_toCommentNews;
    std::optional<QBContentItem> m_toCommentPoem;
    std::optional<QBContentItem> m_toCommentItem;
    std::optional<QBContentItem> m_openedItem; // the last item given to an item pane with a page
    std::vector<DescriptionRequest> m_descriptions;
    std::vector<std::shared_ptr<pf::Timer>> m_timers;

    std::shared_ptr<pf::ScrollView> m_contentScrollView;
    std::shared_ptr<QBiPadTopBar> m_topBar;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_searchingView;
    std::shared_ptr<pf::View> m_blackTranslucenceView;
    std::shared_ptr<WaterflowView> m_searchResultsView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<WaterflowView> m_flowView;
    std::shared_ptr<QBMovieSegmentView> m_movieSegment;
    std::shared_ptr<pf::View> m_spInfoView;
    std::shared_ptr<pf::Label> m_spTitleLabel;
    std::shared_ptr<pf::Label> m_contexLabel;
    std::shared_ptr<pf::Button> m_backBut;
    std::shared_ptr<QBSearchView> m_searchView;
    std::shared_ptr<pf::Button> m_searchButton;
    std::shared_ptr<QBIPadVoteMainViewController> m_voteScreen;
    std::shared_ptr<QBIPadBizhiViewController> m_wallpaperScreen;
    std::vector<bool> m_pagesSeen; // by pager index
    std::shared_ptr<QBCommentViewController_iPad> m_commentScreen;
};
