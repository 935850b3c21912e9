#include "account/QBSinaWeiboManager.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

#include <algorithm>

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::shareSinaWeiboManager() {
    return pf::Environment::current().service<QBSinaWeiboManager>();
}

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::create() {
    return std::make_shared<QBSinaWeiboManager>(Token{});
}

std::vector<std::string> QBSinaWeiboManager::schemes() {
    const std::string key = pf::asciiLower(pf::Config::text("weibo.appKey"));
    if (key.empty()) return {};
    return {"wb" + key, "sinaweibosso." + key};
}

bool QBSinaWeiboManager::isOwnURL(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    const auto own = schemes();
    return !scheme.empty() && std::find(own.begin(), own.end(), scheme) != own.end();
}

bool QBSinaWeiboManager::handleOpenURL(const std::string& url) { return isOwnURL(url); }
