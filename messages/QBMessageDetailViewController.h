/*
 * Sets up the shared system-message detail page for the phone with a fixed title string and a
 * false second setting.
 */
#pragma once
// The phone page of one system message.
#include "messages/SystemMessageDetail.h"

#include <memory>
#include <string>

class QBMessageDetailViewController : public SystemMessageDetail {
public:
    explicit QBMessageDetailViewController(Token token) : SystemMessageDetail(token, "消息中心", false) {}
    static std::shared_ptr<QBMessageDetailViewController> initWithNibName(const std::string& nibName);
};
