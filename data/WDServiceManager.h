#pragma once
// The twin of QBServiceManager for the avatar picture view: the same request, with the
// configured picture token as "referer" and no log line.
#include "data/ServiceUrlRequests.h"

#include <memory>

class WDServiceManagerDelegate : public ServiceReplyDelegate {};

class WDServiceManager : public ServiceUrlRequests {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<WDServiceManager> create();
    explicit WDServiceManager(Token) {}

    void setDelegate(std::weak_ptr<WDServiceManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<WDServiceManagerDelegate> delegate() const { return m_delegate; }

    // The network notice of this twin does nothing.
    static void checkNetwork() {}

private:
    std::weak_ptr<WDServiceManagerDelegate> m_delegate;
};
