#pragma once
// What the two delegate-based request managers share: the delegate's operations and the
// sending, each manager adding only its "referer", its log and its delegate's type.
#include "data/QBServer.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>

namespace pf {
class HttpConnection;
}
class QBServiceRequests;

// Every operation may be left out; a delegate hears only what it answers.
class ServiceReplyDelegate {
public:
    virtual ~ServiceReplyDelegate() = default;
    // The reply parsed as JSON (an object or an array); null when the body is not JSON or
    // not UTF-8. Any reply that arrives whole comes here, whatever its HTTP status.
    virtual void requestDidFinished(const pf::Value& reply) {}
    // The raw body, before requestDidFinished; sent only when answered.
    virtual bool answersForImageData() const { return false; }
    virtual void forImageData(const std::string& data) {}
    // No reply: no connection, time-out (10 seconds) or any other connection error.
    virtual void requestDidFailed() {}
};

class ServiceUrlRequests {
public:
    ServiceUrlRequests(const ServiceUrlRequests&) = delete;
    ServiceUrlRequests& operator=(const ServiceUrlRequests&) = delete;

    // A GET of a whole URL, which is escaped here as a whole (pass it unescaped).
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

protected:
    ServiceUrlRequests() = default;
    ~ServiceUrlRequests(); // running requests end unheard

    std::shared_ptr<QBServiceRequests> m_requests;
};
