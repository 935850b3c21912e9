#pragma once
// The tablet page of one system message, inside its content area `bottomView`.
#include "messages/SystemMessageDetail.h"

#include <memory>
#include <string>

class QBNotificationDetailViewController : public SystemMessageDetail {
public:
    explicit QBNotificationDetailViewController(Token token) : SystemMessageDetail(token, "系统通知", true) {}
    static std::shared_ptr<QBNotificationDetailViewController> initWithNibName(const std::string& nibName);
};
