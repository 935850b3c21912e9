#pragma once
// An older record of one message. Nothing in the application uses it any more.
#include <string>

struct WDMessage {
    std::string UserName;
    std::string MessageTitle;
    std::string MessageContent;
    std::string FaceImageUrl;
    std::string Time_1;
    std::string Time_2;
    std::string Item;

    bool operator==(const WDMessage&) const = default;
};
