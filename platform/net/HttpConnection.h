#pragma once
// An asynchronous transfer in the style of the platform's URL connection: it starts at once,
// the engine keeps it alive until it ends, and it reports to a delegate it does not own.
#include "platform/net/HttpConnectionDelegate.h"
#include "platform/net/UrlRequest.h"

#include <cstddef>
#include <memory>
#include <string>

namespace pf {

class CurlTransfer;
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
    std::unique_ptr<CurlTransfer> m_transfer; // while running over the network
    long m_status = 0;
    HttpHeaders m_responseHeaders;
    bool m_responseDelivered = false;
    bool m_progress = false; // bytes arrived since the time-out was last restarted
    bool m_running = false;
    std::string m_pending; // body bytes read but not yet delivered
    size_t m_received = 0; // decoded body bytes read so far
    size_t m_declaredLength = 0; // the response's Content-Length, 0 when none
    bool m_tooLarge = false;
    char m_errorBuffer[256] = {};
};

} // namespace pf
