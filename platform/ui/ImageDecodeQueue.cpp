#include "platform/ui/ImageDecodeQueue.h"

#include <utility>

namespace pf {

ImageDecodeQueue::ImageDecodeQueue(RunLoop& loop) : m_loop(loop) { m_loop.addSource(this); }

ImageDecodeQueue::~ImageDecodeQueue() {
    m_loop.removeSource(this);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    // Answers still due are dropped here, not with the jobs: a job's callback may hold what
    // holds the job, and the pair would outlive the queue.
    for (auto* jobs : {&m_backlog, &m_queue, &m_finished}) {
        for (const auto& job : *jobs) {
            job->done = nullptr;
            job->shown.clear();
        }
        jobs->clear();
    }
}

std::shared_ptr<ImageDecodeQueue::Job> ImageDecodeQueue::decode(std::string name,
                                                                std::shared_ptr<const std::string> bytes,
                                                                std::function<void(Decoded)> done) {
    auto job = std::make_shared<Job>(std::move(name), std::move(bytes), std::move(done));
    ++m_inFlight;
    if (m_handed < kMaxHanded) {
        hand(job);
    } else {
        m_backlog.push_back(job);
    }
    return job;
}

void ImageDecodeQueue::hand(std::shared_ptr<Job> job) {
    ++m_handed;
    {
        std::lock_guard lock(m_mutex);
        if (!m_worker.joinable()) m_worker = std::thread([this] { work(); });
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool ImageDecodeQueue::addShown(Job& job, ShownPixels shown) {
    std::lock_guard lock(m_mutex);
    if (job.reducing) return false;
    job.shown.push_back(std::move(shown));
    return true;
}

bool ImageDecodeQueue::deliver() {
    std::deque<std::shared_ptr<Job>> finished;
    {
        std::lock_guard lock(m_mutex);
        finished.swap(m_finished);
    }
    m_handed -= finished.size();
    m_inFlight -= finished.size();
    while (m_handed < kMaxHanded && !m_backlog.empty()) {
        hand(std::move(m_backlog.front()));
        m_backlog.pop_front();
    }
    for (const auto& job : finished) {
        auto done = std::move(job->done);
        if (done) done(std::move(job->decoded));
    }
    return !finished.empty();
}

void ImageDecodeQueue::poll(double maxWait) {
    if (m_inFlight == 0) return;
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        finished = !m_finished.empty();
    }
    // The worker wakes the loop when a decode is done; input or a timer may end the wait first.
    if (!finished && maxWait > 0) m_loop.waitForWake(maxWait);
    deliver();
}

bool ImageDecodeQueue::settle() {
    bool delivered = false;
    while (m_inFlight > 0) {
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] { return !m_finished.empty(); });
        }
        delivered = deliver() || delivered;
    }
    return delivered;
}

void ImageDecodeQueue::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        std::shared_ptr<Job> job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();

        Decoded decoded;
        decoded.picture = Image::fromData(*job->bytes, 1, job->name);
        lock.lock();
        job->reducing = true;
        std::vector<ShownPixels> shown = std::move(job->shown);
        lock.unlock();
        if (const auto& picture = decoded.picture) {
            for (const auto& pixelsFor : shown) {
                const auto side = pixelsFor ? picture->pixelsToShow(pixelsFor(picture->size())) : std::nullopt;
                if (!side) continue;
                bool made = false;
                for (const auto& r : decoded.reduced) {
                    made = made || (r->pixelWidth() == side->first && r->pixelHeight() == side->second);
                }
                if (made) continue;
                if (auto reduced = picture->reducedTo(side->first, side->second)) {
                    decoded.reduced.push_back(std::move(reduced));
                }
            }
            // As on the main thread: the whole pixels come back only if some view draws them.
            if (!decoded.reduced.empty()) picture->discardPixels();
        }
        shown.clear();

        lock.lock();
        job->decoded = std::move(decoded);
        m_finished.push_back(std::move(job));
        m_done.notify_all();
        m_loop.wakeUp();
    }
}

} // namespace pf
