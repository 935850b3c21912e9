#pragma once
// The phone video list: the channel's videos in a one-column waterfall of video cards, 20 a
// page, with pull to refresh and further pages on a drag to the end; a tapped picture plays
// its video in the full-screen player. No screen opens it yet: a caller presents or pushes
// it.
#include "data/QBServiceManager.h"
#include "data/QBVideo.h"
#include "widgets/PullRefreshSource.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBVideoPlayerViewController;
class WaterflowView;

class QBVideosViewController : public pf::ViewController,
                               public QBServiceManagerDelegate,
                               public WaterflowViewDataSource,
                               public WaterflowViewDelegate,
                               public PullRefreshSource,
                               public QBWebViewWithImageDelegate {
public:
    static constexpr const char* kTitle = "视频";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kNoMoreText = "已经没有更多视频了";
    static constexpr int kPageSize = 20;
    static constexpr double kCardMargin = 13;
    static constexpr double kCardTextHeight = 55;

    explicit QBVideosViewController(Token token) : pf::ViewController(token) {}
    ~QBVideosViewController() override;
    // The request manager, the empty list and page 1; the player's end is observed from here.
    static std::shared_ptr<QBVideosViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;

    // Asks for `page`, the loading view in front.
    void getVideos();

    // A card's height for the video: the picture at 274 points wide plus the text.
    static double cardHeight(const QBVideo& video);

    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    int flowViewNumberOfColumns(WaterflowView&) override { return 1; }
    double flowViewMargin(WaterflowView& flowView, int marginType) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;

    void nivRefreshTableDidTriggerRefresh(int direction) override;

    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;

    const std::vector<QBVideo>& videosArray() const { return m_videosArray; }
    int page() const { return m_page; }
    bool isGetVideos() const { return m_isGetVideos; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoadMoreVideos() const { return m_isLoadMoreVideos; }
    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<WaterflowView>& videoFlowView() const { return m_videoFlowView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<QBVideoPlayerViewController>& videoPlayerViewController() const {
        return m_videoPlayerViewController;
    }

private:
    void moviePlayFinish();
    void toast(const std::string& text);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::vector<QBVideo> m_videosArray;
    int m_page = 1;
    bool m_isGetVideos = false;
    bool m_isLoadMoreVideos = false;
    bool m_isLoading = false;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<WaterflowView> m_videoFlowView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<QBVideoPlayerViewController> m_videoPlayerViewController;
};
