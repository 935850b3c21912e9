#pragma once
// The process-wide WeChat manager: whether WeChat is installed, and web pages shared to a
// chat or the moments timeline. No result reaches the caller.
#include "platform/ui/Image.h"

#include <memory>
#include <string>

class WDWeiXinShareManager final {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr int kSceneSession = 0;
    static constexpr int kSceneTimeline = 1;
    static constexpr double kThumbWidth = 100;

    // The process-wide instance, kept in the environment.
    static std::shared_ptr<WDWeiXinShareManager> sharedWeiXinShareManager();
    // Registers the configured application id with the WeChat library when nothing has yet.
    static std::shared_ptr<WDWeiXinShareManager> create();
    explicit WDWeiXinShareManager(Token) {}

    bool weixinAppHasInstalled() const;
    // The picture scaled and cropped to 100 points wide, keeping its proportions, as the
    // thumbnail; scene 1 the moments timeline, any other a chat.
    void weixinShareWithUrl(const std::string& url, const pf::ImagePtr& thumbImage, const std::string& title,
                            const std::string& desc, int scene);
};
