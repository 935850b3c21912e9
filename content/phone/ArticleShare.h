#pragma once
// Sharing an article, as the phone article screen and the tablet news panes both do it: the
// share sheet's titles, which service each title goes to and what WeChat is given.
#include "platform/ui/Image.h"

#include <string>
#include <vector>

class ArticleShare {
public:
    static constexpr const char* kNoWeChatText = "您需要安装微信客户端才能分享";
    static constexpr const char* kWeChatShareTitle = "明台戏曲";

    static const std::vector<std::string>& titles();
    // Shares the link for the sheet's title at `index`. Without WeChat it says so, in the system
    // alert when `systemAlert`, else in the drawn one. False when the microblog wants a login
    // first: the caller asks for it in its own words.
    static bool share(int index, const std::string& link, const pf::ImagePtr& image, const std::string& title,
                      bool systemAlert);
};
