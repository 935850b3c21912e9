#pragma once
// The tablet message-centre hub. For now it shows only its bar with a back button.
#include "messages/MessageBarScreen.h"

#include <memory>
#include <string>

class WDMessageListViewController_ipad : public MessageBarScreen {
public:
    explicit WDMessageListViewController_ipad(Token token) : MessageBarScreen(token, "消息中心", false) {}
    static std::shared_ptr<WDMessageListViewController_ipad> initWithNibName(const std::string& nibName);
};
