#pragma once
// An asynchronous transfer in the style of the platform's URL connection: it starts at once,
// the engine keeps it alive until it ends, and it reports to a delegate it does not own.
#include "platform/net/HttpConnectionDelegate.h"
#include "platform/net/UrlRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pf {

class HttpEngine;
class Timer;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
    struct Token {
        explicit Token() = default;
    };

public:
    // Starts the transfer on the current environment's engine. A delegate that is gone by
    // the time an event arrives is not called (and the transfer is dropped).
    static std::shared_ptr<HttpConnection> start(UrlRequest request, std::weak_ptr<HttpConnectionDelegate> delegate);
    HttpConnection(Token, UrlRequest request, std::weak_ptr<HttpConnectionDelegate> delegate);

    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Stops the transfer; the delegate hears nothing more. Safe at any time, also from a
    // delegate call.
    void cancel();
    const UrlRequest& request() const { return m_request; }
    bool isRunning() const { return m_running; }
    // The response status once a response arrived, else 0.
    long statusCode() const { return m_status; }
    // Keeps owner alive until the transfer ends (the request objects built on connections).
    void retainWhileRunning(std::shared_ptr<void> owner) { m_retained = std::move(owner); }

private:
    friend class HttpEngine;
    UrlRequest m_request;
    std::weak_ptr<HttpConnectionDelegate> m_delegate;
    std::weak_ptr<HttpEngine> m_engine;
    std::shared_ptr<Timer> m_timeoutTimer;
    std::shared_ptr<void> m_retained;
    uint64_t m_transferId = 0; // while the network thread runs it
    long m_status = 0;
    HttpHeaders m_responseHeaders;
    bool m_responseDelivered = false;
    bool m_running = false;
};

} // namespace pf
