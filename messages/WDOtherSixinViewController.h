#pragma once
// The settings of one conversation. For now it keeps what the conversation gives it and shows
// only its bar with a back button.
#include "messages/MessageBarScreen.h"
#include "messages/SixinInfo.h"
#include "messages/WDOtherSixinViewControllerDelegate.h"

#include <memory>

class WDOtherSixinViewController : public MessageBarScreen {
public:
    explicit WDOtherSixinViewController(Token token) : MessageBarScreen(token, "私信信息", false) {}
    static std::shared_ptr<WDOtherSixinViewController> create();

    const SixinInfo& user() const { return m_user; }
    void setUser(SixinInfo user) { m_user = std::move(user); }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int istype() const { return m_istype; }
    void setIstype(int istype) { m_istype = istype; }
    // Not kept alive.
    std::shared_ptr<WDOtherSixinViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WDOtherSixinViewControllerDelegate> d) { m_delegate = std::move(d); }

private:
    SixinInfo m_user;
    int m_type = 0;
    int m_istype = 0;
    std::weak_ptr<WDOtherSixinViewControllerDelegate> m_delegate;
};
