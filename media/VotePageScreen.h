#pragma once
// What the phone vote page and the tablet vote panel share: the vote's web page, reloaded by
// pulling it down, and the share sheet whose entries send the vote's link. The devices differ
// in how the page is framed, in what shows while it loads and in the picture that is shared
// when the vote has none.
#include "account/QBShareViewDelegate.h"
#include "media/VoteDetails.h"
#include "platform/Forward.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/PullRefreshSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;

class VotePageScreen : public pf::ViewController,
                       public pf::WebViewDelegate,
                       public pf::ScrollViewDelegate,
                       public PullRefreshDate,
                       public VoteDetails,
                       public QBShareViewDelegate {
public:
    ~VotePageScreen() override;

    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webViewDidFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override;
    // pf::ScrollViewDelegate
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_isLoading; }
    // QBShareViewDelegate: the five entries of the sheet.
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;

    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }

    static constexpr const char* kThumbFallback = "app_lumo";
    static constexpr const char* kTabletThumbFallback = "app_lumo.png";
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

protected:
    explicit VotePageScreen(Token token, bool tablet) : pf::ViewController(token), m_tablet(tablet) {}

    // The web view is this screen's, its scroll view too, and a refresh header lies over it.
    void watchPage(const std::shared_ptr<pf::WebView>& webView);
    void showShareSheet();
    // The page, as its address reads now.
    virtual void reloadPage() = 0;
    // The page has loaded or failed.
    virtual void pageEnded();
    virtual pf::ImagePtr shareThumb() = 0;

    std::shared_ptr<pf::WebView> m_webView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;

private:
    bool m_tablet;
    bool m_isLoading = false;
};
