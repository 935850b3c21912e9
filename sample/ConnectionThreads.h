#pragma once
// An HTTP server's connections served each on a thread of its own, so that a client that keeps
// its connection open between requests, or idles or trickles, holds only its own. Header only.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sample {

// One thread a connection, up to `maxConnections`; the accept loop waits for room beyond.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t maxConnections) : m_max(maxConnections) {}

    bool enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] { return m_running < m_max; });
        reapEnded();
        ++m_running;
        auto ended = std::make_shared<bool>(false);
        m_threads.push_back({std::thread([this, fn = std::move(fn), ended] {
                                 fn();
                                 std::lock_guard<std::mutex> done(m_mutex);
                                 *ended = true;
                                 --m_running;
                                 m_room.notify_all();
                             }),
                             ended});
        return true;
    }

    void shutdown() override {
        std::vector<Connection> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads = std::move(m_threads);
        }
        for (auto& c : threads) c.thread.join();
    }

private:
    struct Connection {
        std::thread thread;
        std::shared_ptr<bool> ended; // under m_mutex
    };

    // Joins the threads whose connection is over; m_mutex held.
    void reapEnded() {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (!*it->ended) {
                ++it;
                continue;
            }
            it->thread.join();
            it = m_threads.erase(it);
        }
    }

    const size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_room;
    size_t m_running = 0;
    std::vector<Connection> m_threads;
};

} // namespace sample
