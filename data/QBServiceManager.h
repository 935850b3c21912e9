#pragma once
// The delegate-based request manager of the screens: one GET per send to the channel's
// servers, the outcome told to an owner it does not keep alive.
#include "data/QBServer.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>

namespace pf {
class HttpConnection;
}
class QBServiceRequests;

// Every operation may be left out; a delegate hears only what it answers.
class QBServiceManagerDelegate {
public:
    virtual ~QBServiceManagerDelegate() = default;
    // The reply parsed as JSON (an object or an array); null when the body is not JSON or
    // not UTF-8. Any reply that arrives whole comes here, whatever its HTTP status.
    virtual void requestDidFinished(const pf::Value& reply) {}
    // The raw body, before requestDidFinished; sent only when answered.
    virtual bool answersForImageData() const { return false; }
    virtual void forImageData(const std::string& data) {}
    // No reply: no connection, time-out (10 seconds) or any other connection error.
    virtual void requestDidFailed() {}
};

class QBServiceManager {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<QBServiceManager> create();
    explicit QBServiceManager(Token);
    ~QBServiceManager(); // running requests end unheard
    QBServiceManager(const QBServiceManager&) = delete;
    QBServiceManager& operator=(const QBServiceManager&) = delete;

    // Not kept alive; a reply that finds it gone reaches nobody.
    void setDelegate(std::weak_ptr<QBServiceManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<QBServiceManagerDelegate> delegate() const { return m_delegate; }

    // A GET of a whole URL, which is escaped here as a whole (pass it unescaped). Logged.
    void sendUrlRequest(const std::string& url);
    // A GET of base with the parameters in order, each escaped as a URL component and the
    // URL not escaped again: what the parameters hold cannot change the request.
    void sendUrlRequest(const std::string& base, const QBParams& params);
    // Stops every running request; nothing of them is reported.
    void cancel();
    // The request started last, while it runs; null when idle.
    std::shared_ptr<pf::HttpConnection> appListFeedConnection() const;

    // A blocking GET of the URL as it stands, no extra headers, 10 seconds at most. With
    // returnJson the reply parsed (null when not JSON), else the body as a binary value
    // (null when the request failed).
    static pf::Value sendSyncUrlRequest(const std::string& url, bool returnJson);
    // The network-availability monitor reports the internet reachable.
    static bool hasNetWork();
    // The network notice: nothing on Wi-Fi, else a one-button dialog about the cellular
    // connection or the missing network (widgets/QBServiceManagerCheckNetwork.cpp).
    static void checkNetwork();

private:
    std::shared_ptr<QBServiceRequests> m_requests;
    std::weak_ptr<QBServiceManagerDelegate> m_delegate;
};
