#pragma once
// The phone message centre. For now it shows only its bar with a back button.
#include "messages/MessageBarScreen.h"

#include <memory>
#include <string>

class WDMessageCenterViewController : public MessageBarScreen {
public:
    explicit WDMessageCenterViewController(Token token) : MessageBarScreen(token, "消息中心", true) {}
    static std::shared_ptr<WDMessageCenterViewController> initWithNibName(const std::string& nibName);
};
