#pragma once
// Phone tab 1, the live tab: two pages under the bar's strip, "直播间" (the live player
// pinned above today's programme guide, the row on air marked) and "节目单" (the channel's
// programme page in a web view), each with pull-to-refresh. The guide and the page are asked
// for once when the screen is built and then only by pulling; a 60-second timer redraws the
// rows so their marks follow the clock.
//
// The player shows as soon as its load state has the Playable bit, whatever else is set.
// Playback goes on after the tab disappears; only "LiveStopNotification" stops it.
#include "media/LiveTabScreen.h"
#include "platform/Forward.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBNavgationbarDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBLiveViewController : public LiveTabScreen, public QBNavgationbarDelegate {
public:
    static constexpr const char* kCellularText = "您现在使用的是3G网络建议在Wifi下观看，土豪请随意";
    static constexpr const char* kRoomTitle = "直播间";

    explicit QBLiveViewController(Token token) : LiveTabScreen(token, true) {}
    ~QBLiveViewController() override;
    static std::shared_ptr<QBLiveViewController> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Ends observing as well: the next appearance observes again.
    void liveStopNotification() override;

    // What the screen holds.
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ScrollView>& bottomScrollView() const { return m_bottomScrollView; }
    const std::shared_ptr<pf::TableView>& table() const { return m_guideTable; }
    const std::vector<std::shared_ptr<NIVRefreshTableHeaderView>>& refreshHeaderViewArray() const {
        return m_refreshHeaders;
    }
    const std::vector<bool>& refreshStatusArray() const { return m_loading; }
    int currentIndex() const { return m_currentIndex; }

    // QBNavgationbarDelegate
    void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) override;
    // The pager, the table and the web view's inner scroll view.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

private:
    void loadSubviews();
    std::shared_ptr<NIVRefreshTableHeaderView> makeRefreshHeader(const pf::Rect& frame) override;
    void showCellularAlert(std::function<void()> play) override;
    // The current page's refresh header, if there is one.
    NIVRefreshTableHeaderView* currentHeader() const;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_bottomScrollView;
    int m_currentIndex = 0;
};
