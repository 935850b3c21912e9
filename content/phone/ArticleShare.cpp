/*
 * Maps a share-sheet index to a service: 0 and 1 to QQ, 2 and 3 to WeChat, and 4 to the microblog.
 * titles() lists the sheet in that same order, so the two must change together.
 */
#include "content/phone/ArticleShare.h"

#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

#include <optional>

const std::vector<std::string>& ArticleShare::titles() {
    static const std::vector<std::string> all{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博"};
    return all;
}

bool ArticleShare::share(int index, const std::string& link, const pf::ImagePtr& image, const std::string& title,
                         bool systemAlert) {
    switch (index) {
    case 0:
    // The sheet index is passed through as the last argument, so 0 and 1 reach the QQ call
    // unchanged.
    case 1: WDShareManager::sharedWDShareManager()->tencentQQShareUrl(link, image, title, "", index); break;
    case 2:
    case 3: {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            if (systemAlert) QBAlertView::initWithText(kNoWeChatText, "确定", std::nullopt)->show();
            else QZAlertView::initWithText(kNoWeChatText, "确定", std::nullopt)->show();
        } else if (index == 2) {
            // A friend share passes kWeChatShareTitle and the article title as its two texts. The
            // timeline share passes the title and an empty text.
            wechat->weixinShareWithUrl(link, image, kWeChatShareTitle, title, WDWeiXinShareManager::kSceneSession);
        } else {
            wechat->weixinShareWithUrl(link, image, title, "", WDWeiXinShareManager::kSceneTimeline);
        }
        break;
    }
    case 4: {
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
        // Returning before the break skips the final true, which is how the caller learns a login
        // is needed.
        if (!weibo->weibo() || !weibo->weibo()->isLoggedIn()) return false;
        weibo->shareText(title, link);
        break;
    }
    // Any other index shares nothing, yet still returns true.
    default: break;
    }
    return true;
}
