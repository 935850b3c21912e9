#pragma once
// The tablet list of system messages, inside its content area `bottomView`.
#include "messages/SystemMessageList.h"

#include <memory>
#include <string>

class QBNotificationViewController_iPad : public SystemMessageList {
public:
    explicit QBNotificationViewController_iPad(Token token) : SystemMessageList(token, "系统通知", true) {}
    static std::shared_ptr<QBNotificationViewController_iPad> initWithNibName(const std::string& nibName);

protected:
    std::shared_ptr<pf::ViewController> detailFor(const CMMessage& message) override;
};
