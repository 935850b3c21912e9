#pragma once
// The tablet vote panel: one instance kept by the tablet vote list and refilled on every
// tap, then reloadData. A side panel at the right edge holds the vote's web page (pulled
// down to reload), a close and a share button; it lies over the embedding screen and fades
// out on closing. Addresses and share actions are the phone page's.
#include "media/VotePageScreen.h"
#include "platform/Forward.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QBIPadVoteDetailViewController : public VotePageScreen {
public:
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kPanelWidth = 460;
    static constexpr double kPanelBarHeight = 50;
    static constexpr double kContentInset = 65;
    static constexpr const char* kEmptyPage = "about:blank";

    explicit QBIPadVoteDetailViewController(Token token) : VotePageScreen(token, true) {}
    static std::shared_ptr<QBIPadVoteDetailViewController> initWithNibName(const std::string& nibName);

    const pf::ImagePtr& voteImage() const { return m_voteImage; }
    void setVoteImage(pf::ImagePtr image) { m_voteImage = std::move(image); }

    // Logs the page and loads the vote's page as the address reads now.
    void reloadData();
    void closeButtonClick();
    void moreButtonClick() { showShareSheet(); }

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::WebView>& myWebView() const { return m_webView; }
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<pf::Button>& moreButton() const { return m_moreButton; }

private:
    void buildPanel();
    void reloadPage() override { reloadData(); }
    // The vote's picture, else the app's.
    pf::ImagePtr shareThumb() override;
    void toast(const std::string& text);

    pf::ImagePtr m_voteImage;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Button> m_closeButton;
    std::shared_ptr<pf::Button> m_moreButton;
};
