#pragma once
// The twin of QBServiceManager for the avatar picture view: the same request, with the
// configured picture token as "referer" and no log line.
#include "data/QBServer.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>

namespace pf {
class HttpConnection;
}
class QBServiceRequests;

// The same three operations as QBServiceManagerDelegate, in the same order.
class WDServiceManagerDelegate {
public:
    virtual ~WDServiceManagerDelegate() = default;
    virtual void requestDidFinished(const pf::Value& reply) {}
    virtual bool answersForImageData() const { return false; }
    virtual void forImageData(const std::string& data) {}
    virtual void requestDidFailed() {}
};

class WDServiceManager {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<WDServiceManager> create();
    explicit WDServiceManager(Token);
    ~WDServiceManager();
    WDServiceManager(const WDServiceManager&) = delete;
    WDServiceManager& operator=(const WDServiceManager&) = delete;

    void setDelegate(std::weak_ptr<WDServiceManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<WDServiceManagerDelegate> delegate() const { return m_delegate; }

    void sendUrlRequest(const std::string& url);
    void sendUrlRequest(const std::string& base, const QBParams& params);
    void cancel();
    std::shared_ptr<pf::HttpConnection> appListFeedConnection() const;

    static pf::Value sendSyncUrlRequest(const std::string& url, bool returnJson);
    static bool hasNetWork();
    // The network notice of this twin does nothing.
    static void checkNetwork() {}

private:
    std::shared_ptr<QBServiceRequests> m_requests;
    std::weak_ptr<WDServiceManagerDelegate> m_delegate;
};
