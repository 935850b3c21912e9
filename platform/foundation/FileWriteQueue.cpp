#include "platform/foundation/FileWriteQueue.h"

#include "platform/foundation/Files.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace pf {

struct FileWriteQueue::Job {
    std::shared_ptr<const std::string> bytes;
    Write write; // worker only
    Done done;   // main thread only
    bool written = false;
    std::optional<WriteRefusal> refused = std::nullopt; // caught on the worker, noted on the main thread
};

struct FileWriteQueue::Shared {
    std::mutex mutex;
    std::condition_variable wake; // the worker: a write or the stop
    std::condition_variable done; // the main thread: a write done
    std::deque<Job> queue;
    std::deque<Job> finished;
    bool writing = false;
    bool stop = false;
    RunLoop* loop = nullptr; // woken when a write is done
};

FileWriteQueue::FileWriteQueue(RunLoop& loop) : m_loop(loop), m_shared(std::make_shared<Shared>()) {
    m_shared->loop = &loop;
    m_loop.addSource(this);
    m_worker = std::thread([shared = m_shared] { work(shared); });
}

FileWriteQueue::~FileWriteQueue() {
    m_loop.removeSource(this);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    // The worker writes what is queued before it stops.
    m_worker.join();
}

void FileWriteQueue::write(std::shared_ptr<const std::string> bytes, Write write, Done done) {
    if (!bytes) return;
    ++m_inFlight;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queue.push_back({std::move(bytes), std::move(write), std::move(done)});
    }
    m_shared->wake.notify_one();
}

bool FileWriteQueue::deliver() {
    std::deque<Job> finished;
    {
        std::lock_guard lock(m_shared->mutex);
        finished.swap(m_shared->finished);
    }
    m_inFlight -= finished.size();
    for (auto& job : finished) {
        if (job.refused) Files::noteRefused(*job.refused);
        if (job.done) job.done(job.written);
    }
    return !finished.empty();
}

void FileWriteQueue::flush() {
    if (m_inFlight == 0) return;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->done.wait(lock, [this] { return m_shared->queue.empty() && !m_shared->writing; });
    }
    deliver();
}

void FileWriteQueue::discard() {
    if (m_inFlight == 0) return;
    std::deque<Job> finished;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->queue.clear();
        m_shared->done.wait(lock, [this] { return !m_shared->writing; });
        finished.swap(m_shared->finished);
    }
    m_inFlight = 0;
    // Untold, but a refusal still counts.
    for (const auto& job : finished) {
        if (job.refused) Files::noteRefused(*job.refused);
    }
}

void FileWriteQueue::poll(double) {
    if (m_inFlight > 0) deliver();
}

bool FileWriteQueue::settle() {
    if (m_inFlight == 0) return false;
    flush();
    return true;
}

void FileWriteQueue::work(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stop || !s.queue.empty(); });
        if (s.queue.empty()) return; // stopped, with everything written
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        s.writing = true;
        lock.unlock();
        {
            Files::RefusalCatch refusals;
            job.written = job.write(*job.bytes);
            job.refused = refusals.caught();
        }
        lock.lock();
        s.writing = false;
        s.finished.push_back(std::move(job));
        s.done.notify_all();
        // Under the lock: the loop outlives the queue, whose going waits for this worker.
        s.loop->wakeUp();
    }
}

} // namespace pf
