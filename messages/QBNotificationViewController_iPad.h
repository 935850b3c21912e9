#pragma once
// The tablet list of system notifications. For now it shows only its bar with a back button.
#include "messages/MessageBarScreen.h"

#include <memory>
#include <string>

class QBNotificationViewController_iPad : public MessageBarScreen {
public:
    explicit QBNotificationViewController_iPad(Token token) : MessageBarScreen(token, "系统通知", false) {}
    static std::shared_ptr<QBNotificationViewController_iPad> initWithNibName(const std::string& nibName);
};
