#pragma once
// The phone microblog timeline: one column of status cards from the microblog list server,
// twenty a page, pulled down to reload page 1 and dragged past the end for the next page.
// A card opens the status detail; the comment button opens the comment composer once a
// microblog account is bound; links open the in-app browser and pictures the viewer. Its
// opener puts it into a navigation controller.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "data/QBServiceManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBWeiboCell;
class WaterflowView;

class QBWeiBoViewController : public pf::ViewController,
                              public QBServiceManagerDelegate,
                              public QBSinaWeiboManagerDelegate,
                              public NIVRefreshTableDelegate,
                              public WaterflowViewDataSource,
                              public WaterflowViewDelegate,
                              public pf::RichTextLabelDelegate,
                              public QBWebViewWithImageDelegate {
public:
    static constexpr const char* kLayoutName = "QBWeiBoViewController";
    static constexpr const char* kTitle = "互动";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kBindPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kBindSucceeded = "绑定成功";
    static constexpr const char* kBindFailed = "绑定失败";
    static constexpr int kCardTag = 11;
    static constexpr double kCardWidth = 290;
    static constexpr double kPictureDelay = 0.5;

    explicit QBWeiBoViewController(Token token) : pf::ViewController(token) {}
    ~QBWeiBoViewController() override;
    static std::shared_ptr<QBWeiBoViewController> initWithNibName(const std::string& nibName = kLayoutName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getWeiboLists();
    std::shared_ptr<QBWeiboCell> creatCellAtIndex(int index);
    void requestCellHeaderImage();
    void requestCellInfoImage();
    void showLoadingView();
    void hideLoadingView();
    void comment(int index);
    void openStatus(int index);
    void showSinaWeiboLoginAlertView();

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Grid.
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    int flowViewNumberOfColumns(WaterflowView&) override { return 1; }
    double flowViewMargin(WaterflowView&, int) override { return 15; }
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Pull to refresh.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_reloading; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    // Taps.
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    void richTextLabelDidTapOutsideLinks(pf::RichTextLabel& label) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;
    void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) override;
    void sinaweiboGetWeiboListFailed() override;

    const std::vector<pf::Value>& statusesArray() const { return m_statusesArray; }
    // The card of every status, each built on first use (the grid builds those it shows).
    const std::vector<std::shared_ptr<QBWeiboCell>>& cellsArray();
    int currentPage() const { return m_currentPage; }
    int requestSize() const { return m_requestSize; }
    bool reloading() const { return m_reloading; }
    bool isRequesting() const { return m_isRequesting; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<WaterflowView>& waterflowView() const { return m_waterflowView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }

private:
    void loadIphoneSubviews();
    void startPicturesLater();
    void showAlert(const std::string& text);
    void clearStatuses();
    void appendStatus(const pf::Value& status);
    std::shared_ptr<QBWeiboCell> cardAt(size_t index);
    static double cardHeight(const pf::Value& status);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::vector<pf::Value> m_statusesArray;
    std::vector<std::shared_ptr<QBWeiboCell>> m_cellsArray; // null until the card is first needed
    std::vector<double> m_cardHeights;                      // measured when the status arrives
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<WaterflowView> m_waterflowView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    bool m_reloading = false;
    // One list request at a time: a drag past the end while one is out sends nothing.
    bool m_isRequesting = false;
    int m_requestSize = 20;
    int m_currentPage = 1;
};
