#pragma once
// What the phone timeline and the tablet microblog page share: a grid of status cards from
// the microblog list server, each card built when the grid first shows it (its height is
// measured when the status arrives), pulled down to reload, its pictures started once the
// grid settles. A card or its text opens the status; its picture opens the viewer; its
// comment button opens the comment composer once a microblog account is bound. The devices
// differ in the cards' drawing, the paging and what the status and the composer open into.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBWeiboCell;
class WaterflowView;

class WeiboTimelineScreen : public pf::ViewController,
                            public QBServiceManagerDelegate,
                            public QBSinaWeiboManagerDelegate,
                            public PullRefreshDate,
                            public WaterflowViewDataSource,
                            public WaterflowViewDelegate,
                            public pf::RichTextLabelDelegate,
                            public QBWebViewWithImageDelegate {
public:
    static constexpr int kCardTag = 11;

    ~WeiboTimelineScreen() override;

    virtual std::shared_ptr<QBWeiboCell> creatCellAtIndex(int index) = 0;
    void requestCellHeaderImage();
    void requestCellInfoImage();
    void showLoadingView();
    void hideLoadingView();
    // The status's comment composer, once a microblog account is bound.
    void comment(int index);
    virtual void showSinaWeiboLoginAlertView() = 0;

    // Grid.
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Pull to refresh.
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_reloading; }

    // Taps.
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    void richTextLabelDidTapOutsideLinks(pf::RichTextLabel& label) override;

    const std::vector<pf::Value>& statusesArray() const { return m_statusesArray; }
    // The card of every status, each built on first use (the grid builds those it shows).
    const std::vector<std::shared_ptr<QBWeiboCell>>& cellsArray();
    bool reloading() const { return m_reloading; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<WaterflowView>& waterflowView() const { return m_waterflowView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }

protected:
    explicit WeiboTimelineScreen(Token token) : pf::ViewController(token) {}

    // The list server's manager, this screen its delegate.
    void makeServiceManager();
    void clearStatuses();
    void appendStatus(const pf::Value& status);
    const pf::Value* statusAt(int index) const;
    // The card's height from its measured texts, as creatCellAtIndex lays it out.
    virtual double cardHeight(const pf::Value& status) const = 0;
    virtual void openStatus(int index) = 0;
    virtual void openPicture(QBWebViewWithImage& view, const std::string& url) = 0;
    virtual void openCommentComposer(int64_t weiboID) = 0;
    // The scroll view the refresh header lies in.
    virtual pf::ScrollView* pullArea() const = 0;

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::vector<pf::Value> m_statusesArray;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<WaterflowView> m_waterflowView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    bool m_reloading = false;

private:
    std::shared_ptr<QBWeiboCell> cardAt(size_t index);

    std::vector<std::shared_ptr<QBWeiboCell>> m_cellsArray; // null until the card is first needed
    std::vector<double> m_cardHeights;                      // measured when the status arrives
};
