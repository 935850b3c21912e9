#pragma once
// The tablet vote panel: one instance kept by the tablet vote list and refilled on every
// tap, then reloadData. A side panel at the right edge holds the vote's web page (pulled
// down to reload), a close and a share button; it lies over the embedding screen and fades
// out on closing. Addresses and share actions are the phone page's.
#include "account/QBShareViewDelegate.h"
#include "media/VoteDetails.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class NIVRefreshTableHeaderView;

class QBIPadVoteDetailViewController : public pf::ViewController,
                                       public pf::WebViewDelegate,
                                       public pf::ScrollViewDelegate,
                                       public NIVRefreshTableDelegate,
                                       public VoteDetails,
                                       public QBShareViewDelegate {
public:
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kPanelWidth = 460;
    static constexpr double kPanelBarHeight = 50;
    static constexpr double kContentInset = 65;
    static constexpr const char* kEmptyPage = "about:blank";

    explicit QBIPadVoteDetailViewController(Token token) : pf::ViewController(token) {}
    ~QBIPadVoteDetailViewController() override;
    static std::shared_ptr<QBIPadVoteDetailViewController> initWithNibName(const std::string& nibName);

    const pf::ImagePtr& voteImage() const { return m_voteImage; }
    void setVoteImage(pf::ImagePtr image) { m_voteImage = std::move(image); }

    // Logs the page and loads the vote's page as the address reads now.
    void reloadData();
    void closeButtonClick();
    void moreButtonClick();

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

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
    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::WebView>& myWebView() const { return m_myWebView; }
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<pf::Button>& moreButton() const { return m_moreButton; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }

private:
    void buildPanel();
    void endRefresh();
    void toast(const std::string& text);

    pf::ImagePtr m_voteImage;
    bool m_isLoading = false;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::WebView> m_myWebView;
    std::shared_ptr<pf::Button> m_closeButton;
    std::shared_ptr<pf::Button> m_moreButton;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
};
