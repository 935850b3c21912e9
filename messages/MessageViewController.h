#pragma once
// The phone message screen. For now it shows only its bar with a back button.
#include "messages/MessageBarScreen.h"

#include <memory>
#include <string>

class MessageViewController : public MessageBarScreen {
public:
    explicit MessageViewController(Token token) : MessageBarScreen(token, "消息", true) {}
    static std::shared_ptr<MessageViewController> initWithNibName(const std::string& nibName);
};
