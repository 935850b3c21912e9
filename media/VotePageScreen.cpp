#include "media/VotePageScreen.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "media/ShareDialog.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <functional>

namespace {

QBParams votePageParams(int32_t voteID) { return {QBParam("voteid", voteID)}; }

} // namespace

VotePageScreen::~VotePageScreen() {
    if (m_webView) {
        m_webView->setDelegate({});
        m_webView->stopLoading();
    }
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void VotePageScreen::watchPage(const std::shared_ptr<pf::WebView>& webView) {
    auto self = sharedSelf<VotePageScreen>();
    m_webView = webView;
    m_webView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    auto scroll = m_webView->scrollView();
    scroll->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(self));
    if (pf::Environment::current().device().systemVersionNumber() < 7.0) {
        for (const auto& sub : scroll->subviews())
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
    }
    const pf::Rect sb = scroll->bounds();
    m_headerView =
        NIVRefreshTableHeaderView::initWithFrame({0, -sb.height(), sb.width(), sb.height()}, nullptr, nullptr);
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    scroll->addSubview(m_headerView);
}

// MARK: Addresses

std::string VotePageScreen::pageAddress(int32_t voteID, bool isComplete) {
    if (isComplete) return shareAddress(voteID, true);
    QBParams params = votePageParams(voteID);
    if (WDUserManager::isLogin()) params.emplace_back("userid", pf::text(WDUserManager::getUserID()));
    return QBServer::url(QBServer::pageURL("votepage/index"), params);
}

std::string VotePageScreen::shareAddress(int32_t voteID, bool isComplete) {
    return QBServer::url(QBServer::pageURL(isComplete ? "votepage/complete" : "votepage/index"),
                         votePageParams(voteID));
}

// MARK: Loading

void VotePageScreen::pageEnded() {
    m_isLoading = false;
    m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_webView->scrollView());
}

void VotePageScreen::webViewDidFinishLoad(pf::WebView&) { pageEnded(); }

void VotePageScreen::webViewDidFailLoadWithError(pf::WebView&, const pf::WebError&) { pageEnded(); }

void VotePageScreen::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void VotePageScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
}

void VotePageScreen::nivRefreshTableDidTriggerRefresh(int) {
    m_isLoading = true;
    reloadPage();
}

// MARK: Sharing

void VotePageScreen::showShareSheet() {
    auto sheet = QBShareView::initWithShareTitlesArray(shareTitles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<VotePageScreen>()));
    sheet->showInView(view());
}

void VotePageScreen::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex > 4) return;
    share(buttonIndex, shareAddress(m_voteID, m_isComplete), shareThumb(), m_voteTitle, m_voteDescription, m_tablet);
}

const std::vector<std::string>& VotePageScreen::shareTitles() {
    static const std::vector<std::string> titles{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博"};
    return titles;
}

void VotePageScreen::share(int buttonIndex, const std::string& link, const pf::ImagePtr& thumb,
                           const std::string& title, const std::string& description, bool tablet) {
    if (buttonIndex == 0 || buttonIndex == 1) {
        WDShareManager::sharedWDShareManager()->tencentQQShareUrl(link, thumb, title, description, buttonIndex);
    } else if (buttonIndex == 2 || buttonIndex == 3) {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            showShareDialog(tablet, kShareNoWeChatText, "确定", std::nullopt, {});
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
        if (tablet) showShareDialog(true, "您需要绑定新浪微博\n才能分享", "马上绑定", std::string("暂不绑定"), login);
        else showShareDialog(false, "您需要登录微博才能分享", "马上登录", std::string("暂不登录"), login);
    }
}
