#include "media/QBVoteViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <functional>
#include <optional>

namespace {

constexpr const char* kVoteNoWeChatText = "您需要安装微信客户端才能分享";

bool voteFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

QBParams voteParams(int32_t voteID) { return {QBParam("voteid", voteID)}; }

} // namespace

QBVoteViewController::~QBVoteViewController() {
    if (m_webView) {
        m_webView->setDelegate({});
        m_webView->stopLoading();
    }
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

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

// MARK: Addresses

std::string QBVoteViewController::pageAddress(int32_t voteID, bool isComplete) {
    if (isComplete) return shareAddress(voteID, true);
    QBParams params = voteParams(voteID);
    if (WDUserManager::isLogin()) params.emplace_back("userid", pf::text(WDUserManager::getUserID()));
    return QBServer::url(QBServer::pageURL("votepage/index"), params);
}

std::string QBVoteViewController::shareAddress(int32_t voteID, bool isComplete) {
    return QBServer::url(QBServer::pageURL(isComplete ? "votepage/complete" : "votepage/index"), voteParams(voteID));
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
    m_webView = pf::WebView::create({0, m_bar->frame().maxY(), w, h - barHeight});
    m_webView->setName("voteWebView");
    m_webView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    auto scroll = m_webView->scrollView();
    scroll->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(self));
    if (!voteFromSeven()) {
        for (const auto& sub : scroll->subviews())
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
    }
    root->addSubview(m_webView);

    const pf::Rect sb = scroll->bounds();
    m_headerView =
        NIVRefreshTableHeaderView::initWithFrame({0, -sb.height(), sb.width(), sb.height()}, nullptr, nullptr);
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    scroll->addSubview(m_headerView);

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

void QBVoteViewController::endWaiting() {
    m_loadingView->setHidden(true);
    m_isLoading = false;
    m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_webView->scrollView());
}

void QBVoteViewController::webViewDidFinishLoad(pf::WebView&) { endWaiting(); }

void QBVoteViewController::webViewDidFailLoadWithError(pf::WebView&, const pf::WebError&) { endWaiting(); }

void QBVoteViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBVoteViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
}

void QBVoteViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_isLoading = true;
    loadPage();
}

std::optional<double> QBVoteViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}

// MARK: Actions

void QBVoteViewController::backButtonClick() {
    auto keep = sharedSelf<QBVoteViewController>();
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QBVoteViewController::shareButtonClick() {
    auto sheet = QBShareView::initWithShareTitlesArray(shareTitles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBVoteViewController>()));
    sheet->showInView(view());
}

void QBVoteViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex > 4) return;
    if (!m_toShareImage) m_toShareImage = pf::Image::named(kThumbFallback);
    share(buttonIndex, shareAddress(m_voteID, m_isComplete), m_toShareImage, m_voteTitle, m_voteDescription, false);
}

const std::vector<std::string>& QBVoteViewController::shareTitles() {
    static const std::vector<std::string> titles{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博"};
    return titles;
}

void QBVoteViewController::share(int buttonIndex, const std::string& link, const pf::ImagePtr& thumb,
                                 const std::string& title, const std::string& description, bool tablet) {
    auto dialog = [tablet](const std::string& text, const std::string& left, const std::optional<std::string>& right,
                           std::function<void()> leftBlock) {
        if (tablet) {
            auto alert = QBAlertView::initWithText(text, left, right);
            if (leftBlock) alert->setLeftBlock(std::move(leftBlock));
            alert->show();
        } else {
            auto alert = QZAlertView::initWithText(text, left, right);
            if (leftBlock) alert->setLeftBlock(std::move(leftBlock));
            alert->show();
        }
    };
    if (buttonIndex == 0 || buttonIndex == 1) {
        WDShareManager::sharedWDShareManager()->tencentQQShareUrl(link, thumb, title, description, buttonIndex);
    } else if (buttonIndex == 2 || buttonIndex == 3) {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            dialog(kVoteNoWeChatText, "确定", std::nullopt, {});
            return;
        }
        wechat->weixinShareWithUrl(link, thumb, title, description, buttonIndex - 2);
    } else if (buttonIndex == 4) {
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
        const bool loggedIn = tablet ? weibo->isLogin() : (weibo->weibo() && weibo->weibo()->isAuthValid());
        if (loggedIn) {
            weibo->shareText(title, link);
            return;
        }
        auto login = [] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); };
        if (tablet) dialog("您需要绑定新浪微博\n才能分享", "马上绑定", std::string("暂不绑定"), login);
        else dialog("您需要登录微博才能分享", "马上登录", std::string("暂不登录"), login);
    }
}

void QBVoteViewController::toast(const std::string& text) {
    auto root = view();
    const pf::Device& device = pf::Environment::current().device();
    const double y = device.isPad() ? 354 : (device.screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
