#include "media/QBVoteViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

namespace {

bool voteFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

} // namespace

std::shared_ptr<QBVoteViewController> QBVoteViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBVoteViewController>(nibName);
    std::weak_ptr<QBVoteViewController> weak = c;
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto s = weak.lock()) s->toast(text);
        };
    };
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::shared_ptr<const void> self(c, static_cast<const void*>(c.get()));
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameSuccessNotification, [](const pf::Notification& n) {
        WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(n.object, "name")));
    });
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("微博分享成功"));
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("微博分享失败"));
    return c;
}

// MARK: View

void QBVoteViewController::viewDidLoad() {
    auto self = sharedSelf<QBVoteViewController>();
    const pf::Device& device = pf::Environment::current().device();
    const double w = device.isPad() ? 1024 : device.screenWidth;
    const double h = device.isPad() ? 768 : device.screenHeight;
    auto root = view();

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText);
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string(kTitle), true, true);
    std::weak_ptr<QBVoteViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        if (auto s = weak.lock()) s->backButtonClick();
    });
    m_bar->setRightButtonBlock([weak] {
        if (auto s = weak.lock()) s->shareButtonClick();
    });
    root->addSubview(m_bar);

    const double barHeight = m_bar->frame().height();
    auto page = pf::WebView::create({0, m_bar->frame().maxY(), w, h - barHeight});
    page->setName("voteWebView");
    watchPage(page);
    root->addSubview(page);

    loadPage();
}

void QBVoteViewController::viewWillAppear(bool) {
    if (voteFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView(m_isComplete ? "lumo_iphone_vote_done_in" : "lumo_iphone_vote_ing_in");
}

void QBVoteViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(m_isComplete ? "lumo_iphone_vote_done_out" : "lumo_iphone_vote_ing_out");
}

void QBVoteViewController::loadPage() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
    m_webView->loadRequest(pageAddress(m_voteID, m_isComplete));
}

void QBVoteViewController::pageEnded() {
    m_loadingView->setHidden(true);
    VotePageScreen::pageEnded();
}

// MARK: Actions

void QBVoteViewController::backButtonClick() {
    auto keep = sharedSelf<QBVoteViewController>();
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

pf::ImagePtr QBVoteViewController::shareThumb() {
    if (!m_toShareImage) m_toShareImage = pf::Image::named(kThumbFallback);
    return m_toShareImage;
}

void QBVoteViewController::toast(const std::string& text) {
    auto root = view();
    const pf::Device& device = pf::Environment::current().device();
    const double y = device.isPad() ? 354 : (device.screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
