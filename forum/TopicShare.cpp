#include "forum/TopicShare.h"

#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "forum/QBLunTanDetailRequests.h"
#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <memory>

const std::vector<std::string>& TopicShare::titles() {
    static const std::vector<std::string> all{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博", "举报"};
    return all;
}

pf::ImagePtr TopicShare::thumbnail(const pf::ImagePtr& picture) {
    if (picture && picture->size().width > 0) {
        const pf::Size size = picture->size();
        if (auto scaled = QBUtil::imageByScalingAndCroppingForSize({100, size.height * 100 / size.width}, picture))
            return scaled;
    }
    return pf::Image::named("app_lumo.png");
}

TopicShare::Content TopicShare::content(const pf::Value& topic, const pf::ImagePtr& picture) {
    Content c;
    c.url = QBLunTanDetailRequests::shareURL(QBLunTanDetailRequests::topicID(topic));
    c.title = QBServer::shownText(pf::textAt(topic, "topictitle"));
    c.desc = QBServer::shownText(pf::textAt(topic, "topiccontent"));
    c.thumbnail = thumbnail(picture);
    c.hasPicture = picture != nullptr;
    return c;
}

namespace {

void topicShareNotice(const std::string& text, bool systemAlert) {
    if (systemAlert) QBAlertView::initWithText(text, "确定", std::nullopt)->show();
    else QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

} // namespace

bool TopicShare::share(int index, const Content& content, bool systemAlert) {
    switch (index) {
    case 0:
    case 1:
        WDShareManager::sharedWDShareManager()->tencentQQShareUrl(content.url, content.thumbnail, content.title,
                                                                  content.desc, index);
        return true;
    case 2:
    case 3: {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            topicShareNotice(kNoWeChatText, systemAlert);
            return true;
        }
        wechat->weixinShareWithUrl(content.url, content.thumbnail, content.title, content.desc,
                                   index == 2 ? WDWeiXinShareManager::kSceneSession
                                              : WDWeiXinShareManager::kSceneTimeline);
        return true;
    }
    case 4: {
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
        if (!weibo->isLogin()) {
            showWeiboPrompt(systemAlert);
            return true;
        }
        if (content.hasPicture) weibo->shareText(content.title, content.url, content.thumbnail);
        else weibo->shareText(content.title, content.url);
        return true;
    }
    default: return false;
    }
}

void TopicShare::showWeiboPrompt(bool systemAlert) {
    auto login = [] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); };
    if (systemAlert) {
        auto alert = QBAlertView::initWithText(kWeiboPromptText, "马上绑定", std::string("暂不绑定"));
        alert->setLeftBlock(login);
        alert->show();
        return;
    }
    auto alert = QZAlertView::initWithText(kWeiboPromptText, "马上绑定", std::string("暂不绑定"));
    alert->setLeftBlock(login);
    alert->show();
}

std::optional<std::string> TopicShare::weiboToast(WeiboResult result) {
    switch (result) {
    case WeiboResult::LoginSuccess: return std::nullopt;
    case WeiboResult::LoginFailed:
    case WeiboResult::UserNameFailed: return "新浪微博绑定失败:(";
    case WeiboResult::UserNameSuccess: return "新浪微博绑定成功:)";
    case WeiboResult::ShareSuccess: return "分享成功:)";
    case WeiboResult::ShareFailed: return "分享失败:(";
    }
    return std::nullopt;
}

void TopicShare::storeWeiboName(const pf::Value& user) {
    const pf::Value& name = pf::member(user, "screen_name");
    WDUserManager::setUserSinaWeiboName(name.is_string() ? std::optional<std::string>(pf::text(name)) : std::nullopt);
}
