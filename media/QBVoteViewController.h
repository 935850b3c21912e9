#pragma once
// The phone vote page, opened from the home's vote rows: the vote's web page on the content
// server under the bar, reloaded by pulling it down, with a share sheet for QQ, WeChat and
// the microblog service. The tablet vote panel shares its addresses and share actions.
#include "account/QBShareViewDelegate.h"
#include "media/VoteDetails.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;

class QBVoteViewController : public pf::ViewController,
                             public pf::WebViewDelegate,
                             public pf::ScrollViewDelegate,
                             public NIVRefreshTableDelegate,
                             public VoteDetails,
                             public QBShareViewDelegate {
public:
    static constexpr const char* kTitle = "投票";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kThumbFallback = "app_lumo";
    static constexpr const char* kTabletThumbFallback = "app_lumo.png";

    explicit QBVoteViewController(Token token) : pf::ViewController(token) {}
    ~QBVoteViewController() override;
    // The five microblog observers are registered here.
    static std::shared_ptr<QBVoteViewController> initWithNibName(const std::string& nibName);

    const pf::ImagePtr& toShareImage() const { return m_toShareImage; }
    void setToShareImage(pf::ImagePtr image) { m_toShareImage = std::move(image); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backButtonClick();
    void shareButtonClick();
    // Shows the loading view and loads the page's address as it is now.
    void loadPage();

    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webViewDidFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override;
    // pf::ScrollViewDelegate
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_isLoading; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;

    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

    // Shared with the tablet panel.
    // The page to load: the finished page, else the voting page with the logged-in user's
    // "sid" as `userid` (the page trusts it as it is), else without. Worked out at each call.
    static std::string pageAddress(int32_t voteID, bool isComplete);
    // The link that is shared: never with `userid`.
    static std::string shareAddress(int32_t voteID, bool isComplete);
    static const std::vector<std::string>& shareTitles();
    // The sheet's five entries; the dialogs and the microblog test are the tablet's when
    // `tablet`.
    static void share(int buttonIndex, const std::string& link, const pf::ImagePtr& thumb, const std::string& title,
                      const std::string& description, bool tablet);

private:
    void endWaiting();
    void toast(const std::string& text);

    pf::ImagePtr m_toShareImage;
    bool m_isLoading = false;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::WebView> m_webView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<QBLoadingView> m_loadingView;
};
