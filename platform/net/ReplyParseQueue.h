#pragma once
// Large reply bodies parsed as JSON on a worker thread, so a megabyte of list costs the main
// thread no frame. Answers come back on the main thread, on a later turn of the loop, in the
// order asked. While parses are under way the queue is busy: the loop neither sleeps past a
// finished one nor counts as idle. A queue that goes mid-parse does not wait for it: the
// worker finishes alone and its answer is dropped.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pf {

class ReplyParseQueue final : public RunLoopSource {
public:
    // Bodies from this size on are worth a trip to the worker; smaller ones parse in well
    // under a millisecond.
    static constexpr size_t kParsedAside = 256 * 1024;
    // Lists of at least this many values are freed on the worker.
    static constexpr size_t kFreedAside = 1000;

    explicit ReplyParseQueue(RunLoop& loop);
    // One per environment, on its run loop.
    static std::shared_ptr<ReplyParseQueue> create();
    ~ReplyParseQueue() override; // the worker stops; answers still due are dropped
    ReplyParseQueue(const ReplyParseQueue&) = delete;
    ReplyParseQueue& operator=(const ReplyParseQueue&) = delete;

    // The body as JSON (null when it is not JSON) to `done`, on the main thread.
    void parse(std::string body, std::function<void(Value)> done);
    // Frees the values on the worker when there are many; a few are freed at once.
    void release(std::vector<Value> values);
    // Parses asked for and not yet delivered.
    size_t inFlight() const override { return m_waiting.size(); }

    void poll(double maxWait) override;
    bool busy() const override { return !m_waiting.empty(); }
    bool settle() override;

private:
    struct Shared; // what the queue and its worker share
    friend struct WorkerHandoff; // polls and settles through these
    bool underWay() const;
    bool ready() const; // under the hand-off's lock
    bool deliver(); // true when something was delivered
    static void work(const std::shared_ptr<Shared>& shared);

    RunLoop& m_loop;
    std::deque<std::function<void(Value)>> m_waiting; // main thread: one per parse, in order
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker; // started on first use
};

} // namespace pf
