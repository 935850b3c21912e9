#include "platform/ui/ImageCacheWriter.h"

#include "platform/foundation/Files.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace pf {

struct ImageCacheWriter::Job {
    std::string url;
    std::string path; // empty: the file for url
    std::shared_ptr<const std::string> bytes;
    std::function<void()> failed; // main thread only
    bool written = false;
};

struct ImageCacheWriter::Shared {
    std::mutex mutex;
    std::condition_variable wake; // the worker: a write or the stop
    std::condition_variable done; // the main thread: a write done
    std::deque<Job> queue;
    std::deque<Job> finished;
    bool writing = false;
    bool stop = false;
    RunLoop* loop = nullptr; // woken when a write is done
    FileFor fileFor;
    WriteFile writeFile;
};

ImageCacheWriter::ImageCacheWriter(RunLoop& loop, FileFor fileFor, WriteFile writeFile)
    : m_loop(loop), m_shared(std::make_shared<Shared>()) {
    m_shared->loop = &loop;
    m_shared->fileFor = std::move(fileFor);
    m_shared->writeFile = writeFile ? std::move(writeFile) : [](const std::string& path, std::string_view bytes) {
        return Files::writeCached(path, bytes);
    };
    m_loop.addSource(this);
    // Started now rather than at the first write, which comes as a screen fills.
    m_worker = std::thread([shared = m_shared] { work(shared); });
}

ImageCacheWriter::~ImageCacheWriter() {
    m_loop.removeSource(this);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    // The worker writes what is queued before it stops.
    if (m_worker.joinable()) m_worker.join();
}

void ImageCacheWriter::write(std::string url, std::shared_ptr<const std::string> bytes, std::function<void()> failed) {
    queue({std::move(url), {}, std::move(bytes), std::move(failed)});
}

void ImageCacheWriter::writeTo(std::string path, std::shared_ptr<const std::string> bytes,
                               std::function<void()> failed) {
    std::string key = path;
    queue({std::move(key), std::move(path), std::move(bytes), std::move(failed)});
}

void ImageCacheWriter::queue(Job job) {
    if (!job.bytes) return;
    m_queued[job.url] = job.bytes;
    ++m_inFlight;
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_worker.joinable()) m_worker = std::thread([shared = m_shared] { work(shared); });
        m_shared->queue.push_back(std::move(job));
    }
    m_shared->wake.notify_one();
}

std::shared_ptr<const std::string> ImageCacheWriter::queued(const std::string& url) const {
    auto it = m_queued.find(url);
    return it == m_queued.end() ? nullptr : it->second;
}

bool ImageCacheWriter::deliver() {
    std::deque<Job> finished;
    {
        std::lock_guard lock(m_shared->mutex);
        finished.swap(m_shared->finished);
    }
    m_inFlight -= finished.size();
    for (auto& job : finished) {
        // A later write of the same file keeps its bytes here until it is done too.
        if (auto it = m_queued.find(job.url); it != m_queued.end() && it->second == job.bytes) m_queued.erase(it);
    }
    for (auto& job : finished) {
        if (!job.written && job.failed) job.failed();
    }
    return !finished.empty();
}

void ImageCacheWriter::flush() {
    if (m_inFlight == 0) return;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->done.wait(lock, [this] { return m_shared->queue.empty() && !m_shared->writing; });
    }
    deliver();
}

void ImageCacheWriter::discard() {
    if (m_inFlight == 0) return;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->queue.clear();
        m_shared->done.wait(lock, [this] { return !m_shared->writing; });
        m_shared->finished.clear();
    }
    m_inFlight = 0;
    m_queued.clear();
}

void ImageCacheWriter::poll(double) {
    if (m_inFlight > 0) deliver();
}

bool ImageCacheWriter::settle() {
    if (m_inFlight == 0) return false;
    flush();
    return true;
}

void ImageCacheWriter::work(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stop || !s.queue.empty(); });
        if (s.queue.empty()) return; // stopped, with everything written
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        s.writing = true;
        lock.unlock();
        job.written = s.writeFile(job.path.empty() ? s.fileFor(job.url) : job.path, *job.bytes);
        lock.lock();
        s.writing = false;
        s.finished.push_back(std::move(job));
        s.done.notify_all();
        // Under the lock: the loop outlives the writer, whose going waits for this worker.
        s.loop->wakeUp();
    }
}

} // namespace pf
