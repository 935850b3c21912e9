#pragma once
// The delegate-based request manager of the screens: one GET per send to the channel's
// servers, logged, the outcome told to an owner it does not keep alive.
#include "data/ServiceUrlRequests.h"

#include <memory>

class QBServiceManagerDelegate : public ServiceReplyDelegate {};

class QBServiceManager : public ServiceUrlRequests {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<QBServiceManager> create();
    explicit QBServiceManager(Token) {}

    // Not kept alive; a reply that finds it gone reaches nobody.
    void setDelegate(std::weak_ptr<QBServiceManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<QBServiceManagerDelegate> delegate() const { return m_delegate; }

    // The network notice: nothing on Wi-Fi, else a one-button dialog about the cellular
    // connection or the missing network (widgets/QBServiceManagerCheckNetwork.cpp).
    static void checkNetwork();

private:
    std::weak_ptr<QBServiceManagerDelegate> m_delegate;
};
