#pragma once
// Tablet tab 3, the live tab: the phone live tab's content side by side under the top bar.
// The left pane, "直播", holds the live player pinned above today's programme guide; the right
// one, "节目单", the channel's programme page. Each pane pulls to refresh on its own. The
// guide and the page are asked for when the screen is built and then only by pulling; a
// 60-second timer redraws the rows so their marks follow the clock.
//
// The observers are added once, when the screen is built, and stay until it is destroyed:
// "LiveStopNotification" only stops playback.
#include "media/LiveTabScreen.h"
#include "platform/Forward.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <memory>
#include <string>

class QBLiveViewController_iPad : public LiveTabScreen {
public:
    static constexpr const char* kCellularText = "您现在使用的是3G网络，建议在Wifi下观看，土豪请随意";
    static constexpr const char* kLiveTitle = "直播";
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr const char* kClockPicture = "live_clock.png";
    static constexpr int kProgramTag = 2;

    explicit QBLiveViewController_iPad(Token token) : LiveTabScreen(token, false) {}
    ~QBLiveViewController_iPad() override;
    static std::shared_ptr<QBLiveViewController_iPad> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void liveRefreshDone() { paneLoaded(kGuidePane); }
    void jiemuRefreshDone() { paneLoaded(kProgramPane); }

    // What the screen holds.
    const std::shared_ptr<pf::TableView>& liveTableView() const { return m_guideTable; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& liveHeaderView() const { return m_refreshHeaders[kGuidePane]; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& jiemuHeaderView() const { return m_refreshHeaders[kProgramPane]; }
    bool liveIsLoading() const { return m_loading[kGuidePane]; }
    bool jiemuIsLoading() const { return m_loading[kProgramPane]; }

    // The table and the web view's inner scroll view.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate: the tag form carries the pane.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    void nivRefreshTableDidTriggerRefreshTag(int direction, int tag) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

private:
    void loadSubviews();
    void addPaneTitle(double paneX, double paneY, double margin, const char* title);
    std::shared_ptr<NIVRefreshTableHeaderView> makeRefreshHeader(const pf::Rect& frame) override;
    void showCellularAlert(std::function<void()> play) override;
    NIVRefreshTableHeaderView& headerOf(const pf::ScrollView& scrollView) const;
};
