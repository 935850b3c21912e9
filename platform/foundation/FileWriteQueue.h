#pragma once
// Files written on a worker thread, one after another in the order given, so a frame never
// waits for the disk. Each write's outcome is told on the main thread, on a later turn, in that
// order. Going, the queue finishes every write it was given and tells nothing more.
#include "platform/foundation/RunLoop.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace pf {

class FileWriteQueue final : public RunLoopSource {
public:
    // Runs on the worker: the bytes written where they belong, true when they are there.
    using Write = std::function<bool(std::string_view bytes)>;
    // Runs on the main thread: whether the write reached the disk.
    using Done = std::function<void(bool written)>;

    explicit FileWriteQueue(RunLoop& loop);
    ~FileWriteQueue() override;
    FileWriteQueue(const FileWriteQueue&) = delete;
    FileWriteQueue& operator=(const FileWriteQueue&) = delete;

    // Queues a write after every one queued before.
    void write(std::shared_ptr<const std::string> bytes, Write write, Done done = nullptr);
    // Waits until every queued write is done and tells them.
    void flush();
    // Drops the writes not begun and waits for the one under way; nothing is told.
    void discard();
    size_t inFlight() const override { return m_inFlight; }

    // Writes never hold the loop: a turn only takes the outcomes that came.
    void poll(double maxWait) override;
    bool busy() const override { return false; }
    bool settle() override;

private:
    struct Shared; // what the queue and its worker share
    struct Job;
    bool deliver(); // true when something was told
    static void work(const std::shared_ptr<Shared>& shared);

    RunLoop& m_loop;
    size_t m_inFlight = 0; // main thread: queued and not yet told
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

} // namespace pf
