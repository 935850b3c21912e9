#pragma once
// The phone list of system messages "消息中心". Once popped it tells the shell the centre is
// no longer shown ("iscenter" "NO").
#include "messages/SystemMessageList.h"

#include <memory>
#include <string>

class WDMessageCenterViewController : public SystemMessageList {
public:
    explicit WDMessageCenterViewController(Token token) : SystemMessageList(token, "消息中心", false) {}
    static std::shared_ptr<WDMessageCenterViewController> initWithNibName(const std::string& nibName);

    void didMoveToParentViewController(pf::ViewController* parent) override;

protected:
    std::shared_ptr<pf::ViewController> detailFor(const CMMessage& message) override;
};
