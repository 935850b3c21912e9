/*
 * Makes the process-wide WeChat share manager, registering the configured application id on the
 * shared client when it has none, and sends a web page to a chat or the timeline. The thumbnail is
 * scaled to 100 points wide with its proportions kept, and a send that fails only writes a
 * developer log.
 */
#include "account/WDWeiXinShareManager.h"

#include "data/QBUtil.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/services/WeChatClient.h"

std::shared_ptr<WDWeiXinShareManager> WDWeiXinShareManager::sharedWeiXinShareManager() {
    return pf::Environment::current().service<WDWeiXinShareManager>();
}

std::shared_ptr<WDWeiXinShareManager> WDWeiXinShareManager::create() {
    auto& client = pf::WeChatClient::shared();
    if (client.appId().empty()) (void)client.registerApp(pf::Config::text("weixin.appId")); // no id: shares fail
    return std::make_shared<WDWeiXinShareManager>(Token{});
}

bool WDWeiXinShareManager::weixinAppHasInstalled() const { return pf::WeChatClient::shared().isAppInstalled(); }

void WDWeiXinShareManager::weixinShareWithUrl(const std::string& url, const pf::ImagePtr& thumbImage,
                                              const std::string& title, const std::string& desc, int scene) {
    pf::WeChatWebPage page;
    page.url = url;
    page.title = title;
    page.description = desc;
    // A missing picture, or one zero points wide, is sent without a thumbnail; the width check
    // also keeps the division below from dividing by zero.
    if (thumbImage && thumbImage->size().width > 0) {
        const pf::Size size = thumbImage->size();
        // Height follows the proportions: a 400×300 picture gives {100, 100 * 300 / 400} = {100,
        // 75}.
        page.thumbnail = QBUtil::imageByScalingAndCroppingForSize(
            {kThumbWidth, kThumbWidth * size.height / size.width}, thumbImage);
    }
    // Only 1 selects the timeline; 0 and any other number go to a chat.
    const auto target = scene == kSceneTimeline ? pf::WeChatScene::Timeline : pf::WeChatScene::Session;
    if (!pf::WeChatClient::shared().sendWebPage(page, target)) pf::devLog("WeChat share not sent");
}
