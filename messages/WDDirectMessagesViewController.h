#pragma once
// The conversation screen with one other user. For now it keeps what its opener gives it and
// shows only its bar (the other user's name) with a back button.
#include "messages/MessageBarScreen.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewControllerDelegate.h"

#include <memory>

class WDDirectMessagesViewController : public MessageBarScreen {
public:
    explicit WDDirectMessagesViewController(Token token) : MessageBarScreen(token, "私信", false) {}
    static std::shared_ptr<WDDirectMessagesViewController> create();

    void viewDidLoad() override;

    const SixinInfo& user() const { return m_user; }
    void setUser(SixinInfo user) { m_user = std::move(user); }
    // 1 when opened from another user's page.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    // Set: the back button only pops.
    bool isOtherCore() const { return m_isOtherCore; }
    void setIsOtherCore(bool on) { m_isOtherCore = on; }
    // Not kept alive.
    std::shared_ptr<WDDirectMessagesViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WDDirectMessagesViewControllerDelegate> d) { m_delegate = std::move(d); }

private:
    SixinInfo m_user;
    int m_type = 0;
    bool m_isOtherCore = false;
    std::weak_ptr<WDDirectMessagesViewControllerDelegate> m_delegate;
};
