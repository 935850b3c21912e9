/*
 * Builds the tablet vote side panel and turns Sina Weibo login, name and share notifications into
 * short toasts shown over it. viewDidLoad registers the observers and then calls buildPanel, which
 * lays out the bar, the two buttons and the web view and puts the pull-down header into its
 * loading state. The list screen sets the vote's fields and calls reloadData, which loads
 * pageAddress(m_voteID, m_isComplete). closeButtonClick, or a tap left of the panel, blanks the
 * page, drops the vote picture and fades the view out. Sharing uses the vote picture when one is
 * set, otherwise a named fallback image.
 */
#include "media/QBIPadVoteDetailViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

namespace {

// True on system version 7.0 or later; buildPanel lifts the panel 20 points only when this is
// false.
bool votePanelFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

} // namespace

std::shared_ptr<QBIPadVoteDetailViewController>
QBIPadVoteDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadVoteDetailViewController>(nibName);
}

void QBIPadVoteDetailViewController::viewDidLoad() {
    auto self = sharedSelf<QBIPadVoteDetailViewController>();
    std::weak_ptr<QBIPadVoteDetailViewController> weak = self;
    // Each observer captures a weak pointer, so the notification center's handlers do not keep the
    // controller alive, and a toast is shown only while it still exists.
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto s = weak.lock()) s->toast(text);
        };
    };
    auto& center = pf::NotificationCenter::defaultCenter();
    center.addObserver(self, QBSinaWeiboManager::kLoginSuccessNotification, [](const pf::Notification&) {});
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("新浪微博绑定失败"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameSuccessNotification, [weak](const pf::Notification& n) {
        // The user name is stored even when the controller is already gone, because the lock only
        // guards the toast.
        WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(n.object, "name")));
        if (auto s = weak.lock()) s->toast("新浪微博绑定成功");
    });
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("新浪微博绑定失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("新浪微博分享成功"));
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("新浪微博分享失败"));
    buildPanel();
}

// The layout file's side panel: a bar with the title, close and share, the web view below.
void QBIPadVoteDetailViewController::buildPanel() {
    auto self = sharedSelf<QBIPadVoteDetailViewController>();
    auto root = view();
    // The root is set to 1024x768 before the panel is placed, because the panel's x position is
    // derived from this width further down.
    root->setFrame({0, 0, 1024, 768});
    root->setBackgroundColor(pf::Color::clear());

    const double h = root->bounds().height();
    m_infoBottomView = pf::View::create({0, 0, kPanelWidth, h});
    m_infoBottomView->setName("infoBottomView");
    m_infoBottomView->setBackgroundColor(pf::Color::whiteColor());

    m_closeButton = pf::Button::create(pf::ButtonType::Custom, {10, 10, 60, 30});
    m_closeButton->setName("closeButton");
    m_closeButton->setTitle("关闭");
    m_closeButton->setTitleColor(pf::Color::rgb(77, 77, 77));
    m_closeButton->addTarget(self, &QBIPadVoteDetailViewController::closeButtonClick, pf::ControlEvent::TouchUpInside);
    m_infoBottomView->addSubview(m_closeButton);

    m_titleLabel = pf::Label::create({80, 10, kPanelWidth - 160, 30});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setText("投票");
    m_titleLabel->setTextAlignment(pf::TextAlignment::Center);
    m_titleLabel->setFont(pf::Font::boldSystemFont(18));
    m_infoBottomView->addSubview(m_titleLabel);

    m_moreButton = pf::Button::create(pf::ButtonType::Custom, {kPanelWidth - 70, 10, 60, 30});
    m_moreButton->setName("moreButton");
    m_moreButton->setTitle("分享");
    m_moreButton->setTitleColor(pf::Color::rgb(77, 77, 77));
    m_moreButton->addTarget(self, &QBIPadVoteDetailViewController::moreButtonClick, pf::ControlEvent::TouchUpInside);
    m_infoBottomView->addSubview(m_moreButton);

    // The web view starts below the 50-point bar and fills the rest of the height, for example 768
    // - 50 = 718.
    auto page = pf::WebView::create({0, kPanelBarHeight, kPanelWidth, h - kPanelBarHeight});
    page->setName("myWebView");
    page->scrollView()->setBackgroundColor(pf::Color::whiteColor());
    watchPage(page);
    m_infoBottomView->addSubview(page);

    pf::Rect panel = m_infoBottomView->frame();
    // The panel is pinned to the right edge: 1024 - 460 gives an x of 564, and touchesEnded uses
    // that x as the edge that closes the panel.
    panel.origin.x = root->bounds().width() - panel.width();
    if (!votePanelFromSeven()) panel.origin.y = -20;
    m_infoBottomView->setFrame(panel);
    root->addSubview(m_infoBottomView);

    auto scroll = m_webView->scrollView();
    // A 65-point top inset with the offset at -65 leaves the header visible above the page while
    // it shows the loading state set below.
    scroll->setContentInset({kContentInset, 0, 0, 0});
    scroll->setContentOffset({0, -kContentInset});
    m_headerView->setBackgroundColor(scroll->backgroundColor());
    m_headerView->refreshLastUpdatedDate();
    m_headerView->setState(NIVRefreshTableHeaderView::kLoading);
}

// MARK: Filling and closing

void QBIPadVoteDetailViewController::reloadData() {
    // view() is called first so the panel has been built before m_webView is used.
    view();
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_vote_detail_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_vote_detail_out");
    m_webView->loadRequest(pageAddress(m_voteID, m_isComplete));
}

void QBIPadVoteDetailViewController::closeButtonClick() {
    // Holds a strong reference for the whole call, because the fade closure captures only this.
    auto keep = sharedSelf<QBIPadVoteDetailViewController>();
    m_webView->stopLoading();
    // Loading the blank page replaces the old vote's page, so a reopened panel does not show it.
    m_webView->loadRequest(kEmptyPage);
    pageEnded();
    // With the picture cleared, shareThumb falls back to the named image unless the next selection
    // hands over a loaded picture.
    m_voteImage.reset();
    // The view is only faded to alpha 0 and stays in its superview; the next selection sets alpha
    // 0 again and adds it once more.
    pf::View::animate(kFadeDuration, [this] { view()->setAlpha(0); });
}

void QBIPadVoteDetailViewController::touchesEnded(const pf::TouchSet& touches, const pf::Event* event) {
    if (touches.empty() || !m_infoBottomView) return pf::ViewController::touchesEnded(touches, event);
    // Only a touch left of the panel closes it. With the panel at x = 564, a tap at x = 300
    // closes, while a tap at x = 600 does nothing and is not passed on to the base class.
    if (touches.anyObject().locationInView(view().get()).x < m_infoBottomView->frame().x()) closeButtonClick();
}

// MARK: Sharing

pf::ImagePtr QBIPadVoteDetailViewController::shareThumb() {
    return m_voteImage ? m_voteImage : pf::Image::named(kTabletThumbFallback);
}

void QBIPadVoteDetailViewController::toast(const std::string& text) {
    const pf::Rect panel = m_infoBottomView->bounds();
    // A 60-point strip centred vertically in the panel: with a height of 768, y = (768 - 60) / 2 =
    // 354.
    auto alert = CustomAlertView::initWithFrame({0, (panel.height() - 60) / 2, panel.width(), 60}, text);
    m_infoBottomView->addSubview(alert);
    alert->show();
}
