#pragma once
// The phone vote page, opened from the home's vote rows: the vote's web page on the content
// server under the bar, reloaded by pulling it down, with a share sheet for QQ, WeChat and
// the microblog service. The tablet vote panel shares its addresses and share actions.
#include "media/VotePageScreen.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

class QBLoadingView;
class QBNavgationbar;

class QBVoteViewController : public VotePageScreen {
public:
    static constexpr const char* kTitle = "投票";
    static constexpr const char* kLoadingText = "加载中...";

    explicit QBVoteViewController(Token token) : VotePageScreen(token, false) {}
    // The five microblog observers are registered here.
    static std::shared_ptr<QBVoteViewController> initWithNibName(const std::string& nibName);

    const pf::ImagePtr& toShareImage() const { return m_toShareImage; }
    void setToShareImage(pf::ImagePtr image) { m_toShareImage = std::move(image); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backButtonClick();
    void shareButtonClick() { showShareSheet(); }
    // Shows the loading view and loads the page's address as it is now.
    void loadPage();

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

private:
    void reloadPage() override { loadPage(); }
    void pageEnded() override;
    // The vote's picture, else the app's, kept for the next share.
    pf::ImagePtr shareThumb() override;
    void toast(const std::string& text);

    pf::ImagePtr m_toShareImage;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadingView;
};
