/*
 * Parses JSON bodies on one worker thread and hands each result back on the main thread in the
 * order parse was called; the worker also frees large lists of values. The main thread keeps one
 * callback per parse in m_waiting, while the worker takes bodies from the shared deque, parses
 * with the lock released and pushes results onto parsed. deliver() swaps the results out under the
 * lock and pairs each with the oldest waiting callback. The worker thread starts on the first
 * parse or release.
 */
#include "platform/net/ReplyParseQueue.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/WorkerHandoff.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace pf {

struct ReplyParseQueue::Shared : WorkerHandoff {
    std::deque<std::string> bodies;
    std::deque<Value> parsed;
    std::vector<std::vector<Value>> releasing;
    bool parsing = false;
};

ReplyParseQueue::ReplyParseQueue(RunLoop& loop) : m_loop(loop), m_shared(std::make_shared<Shared>()) {
    m_shared->loop = &loop;
    m_loop.addSource(this);
}

std::shared_ptr<ReplyParseQueue> ReplyParseQueue::create() {
    return std::make_shared<ReplyParseQueue>(Environment::current().runLoop());
}

// Leaves the loop first, then under the lock sets stop and takes the queued bodies and results, so
// the worker finds nothing more to do; the taken deques are freed outside the lock when the
// destructor ends.
ReplyParseQueue::~ReplyParseQueue() {
    m_loop.removeSource(this);
    bool parsing = false;
    std::deque<std::string> bodies;
    std::deque<Value> parsed;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        parsing = m_shared->parsing;
        bodies.swap(m_shared->bodies);
        parsed.swap(m_shared->parsed);
    }
    // A reply of many megabytes takes a while: the worker finishes it alone.
    m_shared->letGo(m_worker, parsing);
    // Callbacks still waiting are dropped without being called.
    m_waiting.clear();
}

void ReplyParseQueue::parse(std::string body, std::function<void(Value)> done) {
    // The callback is queued before the body, keeping the two deques in step.
    m_waiting.push_back(std::move(done));
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_worker.joinable()) m_worker = std::thread([shared = m_shared] { work(shared); });
        m_shared->bodies.push_back(std::move(body));
    }
    m_shared->wake.notify_one();
}

void ReplyParseQueue::release(std::vector<Value> values) {
    // Fewer than kFreedAside values are freed right here when the vector goes out of scope.
    if (values.size() < kFreedAside) return;
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_worker.joinable()) m_worker = std::thread([shared = m_shared] { work(shared); });
        m_shared->releasing.push_back(std::move(values));
    }
    m_shared->wake.notify_one();
}

bool ReplyParseQueue::deliver() {
    std::deque<Value> parsed;
    {
        std::lock_guard lock(m_shared->mutex);
        parsed.swap(m_shared->parsed);
    }
    // Results come in the order bodies were queued, so the nth result meets the nth waiting
    // callback.
    for (auto& reply : parsed) {
        // Taken off first: the answer may ask for another parse.
        auto done = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (done) done(std::move(reply));
    }
    return !parsed.empty();
}

void ReplyParseQueue::poll(double maxWait) { m_shared->poll(maxWait, *this); }

bool ReplyParseQueue::settle() { return m_shared->settle(*this); }

bool ReplyParseQueue::underWay() const { return !m_waiting.empty(); }

bool ReplyParseQueue::ready() const { return !m_shared->parsed.empty(); }

void ReplyParseQueue::work(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (!s.awaitWork(lock, s.releasing, [&s] { return !s.bodies.empty(); })) return;
        std::string body = std::move(s.bodies.front());
        s.bodies.pop_front();
        // Tells the destructor a parse is running while the lock is released.
        s.parsing = true;
        lock.unlock();

        // A body that is not JSON becomes a null Value.
        Value reply = parseJSON(body).value_or(nullptr);
        // The body's memory goes before the lock is taken again.
        body = std::string();

        lock.lock();
        s.parsing = false;
        // Set while parsing: the result is dropped and the worker ends.
        if (s.stop) return;
        s.parsed.push_back(std::move(reply));
        s.tellDone();
    }
}

} // namespace pf
