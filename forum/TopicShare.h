#pragma once
// Sharing a forum topic, as the phone detail and the tablet panel do it: the share sheet's
// titles, the shared content, which manager each title goes to, the microblog prompt and the
// toasts of the microblog manager's results.
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"

#include <optional>
#include <string>
#include <vector>

class TopicShare {
public:
    // The sheet's last title; the caller opens its report form for it.
    static constexpr int kReportIndex = 5;
    static constexpr const char* kNoWeChatText = "您需要安装微信客户端才能分享";
    static constexpr const char* kWeiboPromptText = "您需要绑定新浪微博\n才能分享";

    struct Content {
        std::string url;
        std::string title;
        std::string desc;
        pf::ImagePtr thumbnail;
        // The topic's own picture had been downloaded.
        bool hasPicture = false;
    };

    static const std::vector<std::string>& titles();
    // 100 points wide in the picture's proportions; "app_lumo.png" without a picture.
    static pf::ImagePtr thumbnail(const pf::ImagePtr& picture);
    // The topic's share page, its title and text shown decoded.
    static Content content(const pf::Value& topic, const pf::ImagePtr& picture);
    // Sends the content for one of the first five titles; false for any other index. Without
    // WeChat or a microblog login it only shows its dialog: the phone's drawn one, or the
    // system alert when `systemAlert`.
    static bool share(int index, const Content& content, bool systemAlert = false);
    static void showWeiboPrompt(bool systemAlert = false);

    enum class WeiboResult { LoginSuccess, LoginFailed, UserNameSuccess, UserNameFailed, ShareSuccess, ShareFailed };
    // The toast for a microblog result; nullopt for none.
    static std::optional<std::string> weiboToast(WeiboResult result);
    // Stores the user's "screen_name" as the microblog name.
    static void storeWeiboName(const pf::Value& user);
};
