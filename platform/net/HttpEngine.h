#pragma once
// The environment's HTTP engine: libcurl's multi interface, run on a network thread of its own
// that connects, sends and reads. The main run loop hands transfers over and tells each
// connection's delegate what arrived, on the main thread, in order. Time-outs run on the
// environment's clock.
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    ~HttpEngine() override; // the network thread stops; transfers in flight end untold
    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

    // A blocking transfer, limited to request.timeout real seconds. The body of any reply
    // (whatever its status), nullopt when none arrived. Needs no environment.
    [[nodiscard]] static std::optional<std::string> sendSynchronous(const UrlRequest& request, long* status = nullptr);

    size_t runningCount() const { return m_running.size(); }
    // Rounds the network thread has taken (started on the first transfer): none while
    // nothing is in flight.
    size_t networkTurns() const;
    // Waits at most realTimeout real seconds, telling nothing, until n transfers have ended on
    // the network thread and wait to be told. For tests that race it.
    bool waitForEnded(size_t n, double realTimeout = 5.0) const;

    // RunLoopSource
    void poll(double maxWait) override;
    // A transfer in flight is busy, but not settled: a reply may never come, and what a turn
    // set going is heard on a later turn, never the same one.
    bool busy() const override { return !m_running.empty(); }
    size_t inFlight() const override { return m_running.size(); }
    bool endsSoon() const override { return false; }

private:
    friend class HttpConnection;
    struct Shared;   // what the engine and its network thread share
    struct Transfer; // the network thread's side of a connection
    struct Event;    // news of one transfer, for the main thread

    void begin(const std::shared_ptr<HttpConnection>& connection);
    // Tells the failure on a later turn, as a transfer that failed would.
    void failLater(const std::shared_ptr<HttpConnection>& connection, HttpError error);
    // Removes the transfer; reports nothing. Hands back what the connection kept alive, to
    // be let go once the last report is made.
    std::shared_ptr<void> end(HttpConnection& connection);
    bool tellResponse(HttpConnection& connection, HttpConnectionDelegate& delegate);
    bool deliver(); // true when there was news
    void tell(const std::shared_ptr<HttpConnection>& connection, Event& event);
    void finish(const std::shared_ptr<HttpConnection>& connection, Event& event);
    void timeOut(const std::shared_ptr<HttpConnection>& connection);
    void restartTimer(HttpConnection& connection);
    void stopWorker();
    static void work(Shared& shared);
    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static size_t onBody(char* data, size_t size, size_t count, void* user);

    RunLoop* m_loop = nullptr;
    std::unique_ptr<Shared> m_shared; // made with the network thread, on the first transfer
    std::thread m_worker;
    uint64_t m_lastId = 0;
    // By transfer id; a transfer that never reached the network is not here.
    std::unordered_map<uint64_t, std::shared_ptr<HttpConnection>> m_running;
};

} // namespace pf
