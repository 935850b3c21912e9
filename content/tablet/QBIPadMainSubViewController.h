#pragma once
// The tablet home body inside the home frame: four picture tiles over the headline list (the
// headline category, ten to a page, a picture carousel as its header, pull-to-refresh and
// further pages). Every tap leaves the home tab for the news tab (or the theatre tab).
//
// Only one headline request runs at a time: a drag past the end while one is out sends nothing.
#include "content/phone/CarouselScrollViewViewDelegate.h"
#include "data/QBContentItem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/RefreshingListScreen.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class HttpRequest;
}
class QBMainViewController;

class QBIPadMainSubViewController : public RefreshingListScreen, public CarouselScrollViewViewDelegate {
public:
    static constexpr double kWidth = 916;
    static constexpr double kHeight = 698;
    static constexpr double kCarouselHeight = 356;
    static constexpr double kRowHeight = 142;
    static constexpr double kForwardDelay = 0.5;
    static constexpr double kTopInset = 65;
    static constexpr double kPastEnd = 80; // how far past its end the list is let go for a further page
    static constexpr int kHeadlineTag = 0;
    static constexpr int kTilesTag = 1;
    static constexpr int kMaxTileEntries = 5;
    static constexpr const char* kHeadlineCategory = "4";
    static constexpr const char* kNoMoreText = "没有更多内容了";
    static constexpr const char* kFailedText = "加载失败";
    static constexpr const char* kPlaceholderPicture = "app_lumo.png";

    explicit QBIPadMainSubViewController(Token token) : RefreshingListScreen(token, true) {}
    ~QBIPadMainSubViewController() override;
    static std::shared_ptr<QBIPadMainSubViewController> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewDidLoad() override;

    // The home frame that holds this body. Not kept alive: the frame owns the body.
    std::shared_ptr<QBMainViewController> mainVC() const { return m_mainVC.lock(); }
    void setMainVC(std::weak_ptr<QBMainViewController> frame) { m_mainVC = std::move(frame); }

    void loadData();
    void loadSubviews();
    void requestImageListData();
    void requestHeaderLineData();
    void setListImage(const pf::Value& entries);
    void loadHeadLineCarouselView();
    void refreshDone();
    void showRequestFailedView();
    void showLoadingView();
    void hideLoadingView();
    void parseItem(const QBContentItem& item, const pf::ImagePtr& image);
    void jumpWithInfo(int categoryID, const std::optional<QBContentItem>& item, const pf::ImagePtr& image);

    void liveButtonClick();
    void theaterButtonClick();
    void videoButtonClick();
    void hudongButtonClick();

    // Leaving the home tab; tests see them.
    virtual void selectTab(int index);
    virtual void forwardToNews(int categoryID, const std::optional<QBContentItem>& item, const pf::ImagePtr& image);

    // The list.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    // CarouselScrollViewViewDelegate
    void tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& webImageView) override;

    const QBContentList& headerLineArray() const { return m_headerLineArray; }
    const QBContentList& listDataArray() const { return m_listDataArray; }
    int currentPage() const { return m_currentPage; }
    bool headlineRunning() const { return m_headline != nullptr; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshView() const { return m_refreshHeader; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }
    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    // The four tiles in order: live, theatre, video, interaction.
    const std::vector<std::shared_ptr<pf::ImageView>>& tiles() const { return m_tiles; }

private:
    // A pull replaces the list from its first page; a drag well past the end asks the next.
    void reloadFirstPage() override;
    void loadFurtherPage() override { requestHeaderLineData(); }
    // The tile pictures' list and the headline list each report to their own handlers; a
    // report of a request no longer kept is ignored.
    void send(const std::string& url, int tag);
    void tilesFinished(pf::HttpRequest& request);
    void headlineFinished(pf::HttpRequest& request);
    void headlineFailed(pf::HttpRequest& request);
    void headlineArrived(const pf::Value& reply);
    void toast(const std::string& text);
    int pixelWidth(double points) const;

    std::weak_ptr<QBMainViewController> m_mainVC;
    QBContentList m_headerLineArray;
    QBContentList m_listDataArray;
    int m_currentPage = 1;
    int m_askedPage = 1; // the page of the headline request out
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::vector<std::shared_ptr<pf::ImageView>> m_tiles;
    std::shared_ptr<pf::HttpRequest> m_headline;
    std::shared_ptr<pf::HttpRequest> m_tilesRequest;
    std::vector<std::shared_ptr<pf::Timer>> m_timers;
};
