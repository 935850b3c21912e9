#pragma once
// The environment's HTTP engine: libcurl's multi interface, polled by the main run loop (no
// threads). Every HttpConnection runs here; time-outs run on the environment's clock.
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace pf {

class HttpConnection;
class HttpConnectionDelegate;

class HttpEngine final : public RunLoopSource, public std::enable_shared_from_this<HttpEngine> {
    struct Token {
        explicit Token() = default;
    };

public:
    // The service of the current environment: Environment::current().service<HttpEngine>().
    static std::shared_ptr<HttpEngine> create();
    static std::shared_ptr<HttpEngine> current();

    explicit HttpEngine(Token);
    ~HttpEngine() override;
    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

    // A blocking transfer, limited to request.timeout real seconds. The body of any reply
    // (whatever its status), nullopt when none arrived. Needs no environment.
    [[nodiscard]] static std::optional<std::string> sendSynchronous(const UrlRequest& request, long* status = nullptr);

    size_t runningCount() const { return m_running.size(); }

    // RunLoopSource
    void poll(double maxWait) override;
    bool busy() const override { return !m_running.empty(); }

private:
    friend class HttpConnection;
    void begin(const std::shared_ptr<HttpConnection>& connection);
    // Tells the failure on a later turn, as a transfer that failed would.
    void failLater(const std::shared_ptr<HttpConnection>& connection, HttpError error);
    // Removes the transfer; reports nothing. Hands back what the connection kept alive, to
    // be let go once the last report is made.
    std::shared_ptr<void> end(HttpConnection& connection);
    bool tellResponse(HttpConnection& connection, HttpConnectionDelegate& delegate);
    void deliver(const std::shared_ptr<HttpConnection>& connection);
    void finish(const std::shared_ptr<HttpConnection>& connection, int code);
    void timeOut(const std::shared_ptr<HttpConnection>& connection);
    void restartTimer(HttpConnection& connection);
    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static size_t onBody(char* data, size_t size, size_t count, void* user);

    // The multi handle (a CURLM*), kept out of this header.
    struct MultiCleanup {
        void operator()(void* multi) const;
    };

    RunLoop* m_loop = nullptr;
    std::unique_ptr<void, MultiCleanup> m_multi;
    // By easy handle; a transfer that never reached the network is not here.
    std::unordered_map<void*, std::shared_ptr<HttpConnection>> m_running;
};

} // namespace pf
