#include "account/WDShareManager.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/services/QQClient.h"

std::shared_ptr<WDShareManager> WDShareManager::sharedWDShareManager() {
    return pf::Environment::current().service<WDShareManager>();
}

std::shared_ptr<WDShareManager> WDShareManager::create() { return std::make_shared<WDShareManager>(Token{}); }

std::string WDShareManager::qqScheme() {
    const std::string id = pf::Config::text("qq.appId");
    return id.empty() ? std::string() : pf::asciiLower("tencent" + id);
}

std::string WDShareManager::weixinScheme() {
    const std::string id = pf::asciiLower(pf::Config::text("weixin.appId"));
    // The id carries its "wx"; one without it registers no scheme.
    return id.size() > 2 && id.starts_with("wx") ? id : std::string();
}

bool WDShareManager::isOwnURL(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    return !scheme.empty() && (scheme == qqScheme() || scheme == weixinScheme());
}

bool WDShareManager::handleOpenURL(const std::string& url) { return isOwnURL(url); }

const std::shared_ptr<pf::QQClient>& WDShareManager::tencentOAuth() {
    if (!m_tencentOAuth) m_tencentOAuth = pf::QQClient::create(pf::Config::text("qq.appId"), {});
    return m_tencentOAuth;
}

void WDShareManager::tencentQQShareUrl(const std::string& url, const pf::ImagePtr& thumbImage,
                                       const std::string& title, const std::string& desc, int shareType) {
    m_shareType = kShareTypeQQ;
    pf::QQLinkMessage message;
    message.url = url;
    message.title = title;
    message.description = desc;
    if (thumbImage) {
        auto data = thumbImage->pngData();
        if (!data || data->empty()) data = thumbImage->jpegData(1.0);
        if (data) message.previewData = *data;
    }
    const int result =
        tencentOAuth()->sendMessage(message, shareType == 0 ? pf::QQShareTarget::Friends : pf::QQShareTarget::QZone);
    if (result != pf::QQSendResult::Sent) pf::devLog("QQ share not sent: " + std::to_string(result));
}
