#include "account/OutsideLogins.h"

#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

void OutsideLogins::endQQAndWeibo() {
    auto share = WDShareManager::sharedWDShareManager();
    if (share->tencentQQIsLogin()) {
        share->tencentQQLogout();
        WDUserManager::removeTencentQQAuthData();
    }
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    if (weibo->isLogin()) weibo->logout();
}

void OutsideLogins::endAll() {
    endQQAndWeibo();
    if (WDUserManager::userWXOpenID()) WDUserManager::removeWeiXinOpenId();
}

void OutsideLogins::endEveryLogin() {
    endAll();
    WDUserManager::setLocalUserInfo(pf::Value::object());
}

void OutsideLogins::endRestoredWeibo() {
    auto share = WDShareManager::sharedWDShareManager();
    if (share->sinaWeiboIsLogin()) {
        share->sinaWeiboLogout();
        WDUserManager::removeSinaWeiboAuthData();
    }
}
