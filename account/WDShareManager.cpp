#include "account/WDShareManager.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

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
