/*
 * Decodes picture bytes on one worker thread, or reads a file's bytes there first, and reduces
 * each picture to the sizes that views asked for through addShown. The main thread queues jobs and
 * hands at most kMaxHanded to the worker; the rest wait in m_backlog. The worker moves each job
 * from Shared::queue through current into finished. deliver then takes the finished jobs, refills
 * the worker from the backlog and calls each done, while claim can take one job back early. Shared
 * is held by the queue and the worker alike, so a worker that is let go can outlive its queue.
 */
#include "platform/ui/ImageDecodeQueue.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/WorkerHandoff.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace pf {

namespace {
// Counts workers let go mid-decode that have not returned yet. The destructor raises it, and the
// worker lowers it when it finds stop set.
std::atomic<int> g_workersLetGo{0};
}

// Everything here is guarded by the hand-off's mutex: jobs waiting for the worker, jobs done and
// waiting for deliver, the job being decoded, and pixel buffers to free off the main thread.
struct ImageDecodeQueue::Shared : WorkerHandoff {
    std::deque<std::shared_ptr<Job>> queue;
    std::deque<std::shared_ptr<Job>> finished;
    std::shared_ptr<Job> current;                // being decoded
    std::vector<std::vector<uint8_t>> releasing; // pixels the worker frees
};

// Shared is made here rather than with the worker, so hand and release can lock its mutex before
// any thread exists.
ImageDecodeQueue::ImageDecodeQueue(RunLoop& loop) : m_loop(loop), m_shared(std::make_shared<Shared>()) {
    m_shared->loop = &loop;
    m_loop.addSource(this);
}

int ImageDecodeQueue::workersLetGo() { return g_workersLetGo.load(); }

// The source is removed first, so the loop stops calling in. stop is then set under the lock, so
// the worker sees it at its next check.
ImageDecodeQueue::~ImageDecodeQueue() {
    m_loop.removeSource(this);
    bool decoding = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        if (const auto& job = m_shared->current) {
            // A large picture can take seconds: the worker finishes it alone, answering no one.
            decoding = true;
            // The worker lowers this count when it returns on stop, so workersLetGo tells how many
            // such workers are still running.
            ++g_workersLetGo;
            job->done = nullptr;
            job->shown.clear();
        }
    }
    m_shared->letGo(m_worker, decoding);
    // Answers still due are dropped here, not with the jobs: a job's callback may hold what
    // holds the job, and the pair would outlive the queue.
    std::lock_guard lock(m_shared->mutex);
    for (auto* jobs : {&m_backlog, &m_shared->queue, &m_shared->finished}) {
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
    return queue(std::make_shared<Job>(std::move(name), std::move(bytes), std::move(done)));
}

std::shared_ptr<ImageDecodeQueue::Job> ImageDecodeQueue::decodeFile(std::string path,
                                                                    std::function<void(Decoded)> done) {
    return queue(std::make_shared<Job>(std::string(), nullptr, std::move(done), std::move(path)));
}

// Every job counts in m_inFlight until it is delivered or claimed. When 32 jobs are already
// handed, a 33rd waits in m_backlog until deliver or claim frees a place.
std::shared_ptr<ImageDecodeQueue::Job> ImageDecodeQueue::queue(std::shared_ptr<Job> job) {
    ++m_inFlight;
    if (m_handed < kMaxHanded) {
        hand(job);
    } else {
        m_backlog.push_back(job);
    }
    return job;
}

// The worker is started and the job pushed under one lock; the worker is woken only after the lock
// is released.
void ImageDecodeQueue::hand(std::shared_ptr<Job> job) {
    ++m_handed;
    {
        std::lock_guard lock(m_shared->mutex);
        startWorker();
        m_shared->queue.push_back(std::move(job));
    }
    m_shared->wake.notify_one();
}

void ImageDecodeQueue::startWorker() {
    // Starts at most once. The thread holds its own copy of m_shared, which keeps the shared state
    // alive if the queue goes first.
    if (!m_worker.joinable()) m_worker = std::thread([shared = m_shared] { work(shared); });
}

void ImageDecodeQueue::release(std::vector<uint8_t> pixels) {
    // Below malloc's mapping threshold a free costs about nothing.
    constexpr size_t kFreedHere = 128 * 1024;
    // A buffer whose capacity is under 128 KiB is freed right here, when pixels goes out of scope;
    // only larger ones are moved to the worker.
    if (pixels.capacity() < kFreedHere) return;
    {
        std::lock_guard lock(m_shared->mutex);
        startWorker();
        m_shared->releasing.push_back(std::move(pixels));
    }
    m_shared->wake.notify_one();
}

// The worker sets reducing and takes job.shown under this same mutex. A view added before that
// gets its copy made; one added after gets false.
bool ImageDecodeQueue::addShown(Job& job, ShownPixels shown) {
    std::lock_guard lock(m_shared->mutex);
    if (job.reducing) return false;
    job.shown.push_back(std::move(shown));
    return true;
}

// The finished list is swapped out under the lock, so the callbacks run without the lock held and
// may queue more decodes.
bool ImageDecodeQueue::deliver() {
    std::deque<std::shared_ptr<Job>> finished;
    {
        std::lock_guard lock(m_shared->mutex);
        finished.swap(m_shared->finished);
    }
    // Counts drop and the backlog is handed before any callback runs. For example, with 3 jobs
    // finished and 32 handed, m_handed becomes 29 and up to 3 backlog jobs are handed at once.
    m_handed -= finished.size();
    m_inFlight -= finished.size();
    handBacklog();
    for (const auto& job : finished) {
        // done is moved out, so the job keeps no callback afterwards; an empty done is skipped.
        auto done = std::move(job->done);
        if (done) done(std::move(job->decoded));
    }
    return !finished.empty();
}

void ImageDecodeQueue::handBacklog() {
    while (m_handed < kMaxHanded && !m_backlog.empty()) {
        hand(std::move(m_backlog.front()));
        m_backlog.pop_front();
    }
}

// Matches on the identity of the bytes pointer, not on the content of the bytes. A job queued by
// decodeFile has null bytes, and a job already delivered is in no list, so neither is ever found.
std::optional<ImageDecodeQueue::Decoded> ImageDecodeQueue::claim(const std::shared_ptr<const std::string>& bytes) {
    auto same = [&bytes](const std::shared_ptr<Job>& job) { return job && job->bytes == bytes; };
    auto take = [&same](std::deque<std::shared_ptr<Job>>& jobs) {
        std::shared_ptr<Job> job;
        if (auto it = std::find_if(jobs.begin(), jobs.end(), same); it != jobs.end()) {
            job = std::move(*it);
            jobs.erase(it);
        }
        return job;
    };
    if (!bytes) return std::nullopt;
    // A backlog job was never handed to the worker, so only m_inFlight drops.
    if (auto job = take(m_backlog)) {
        --m_inFlight;
        return std::nullopt;
    }
    std::shared_ptr<Job> job;
    bool begun = false;
    {
        std::unique_lock lock(m_shared->mutex);
        job = take(m_shared->queue);
        if (!job) {
            // Decoding it twice would cost more than waiting for the worker to finish it.
            m_shared->done.wait(lock, [&] { return !same(m_shared->current); });
            // A job that is finished but not yet delivered makes the wait end at once, and the job
            // is taken from finished.
            job = take(m_shared->finished);
            begun = job != nullptr;
        }
    }
    if (!job) return std::nullopt;
    // A job taken from queue or from finished had been handed, so both counts drop and its place
    // goes to the backlog.
    --m_handed;
    --m_inFlight;
    handBacklog();
    // Whoever queued the job may still hold it; after a claim it keeps no callback.
    job->done = nullptr;
    if (!begun) return std::nullopt;
    return std::move(job->decoded);
}

void ImageDecodeQueue::poll(double maxWait) { m_shared->poll(maxWait, *this); }

bool ImageDecodeQueue::settle() { return m_shared->settle(*this); }

bool ImageDecodeQueue::underWay() const { return m_inFlight > 0; }

bool ImageDecodeQueue::ready() const { return !m_shared->finished.empty(); }

// Each turn takes the front job under the lock and marks it as current, so claim can wait on it,
// then decodes with the lock released. After relocking, reducing is set and the shown copies are
// taken in one step.
void ImageDecodeQueue::work(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (!s.awaitWork(lock, s.releasing, [&s] { return !s.queue.empty(); })) return;
        std::shared_ptr<Job> job = std::move(s.queue.front());
        s.queue.pop_front();
        s.current = job;
        lock.unlock();

        Decoded decoded;
        decoded.source = job->bytes;
        // A file job reads its bytes here. If the file cannot be read, source and picture both
        // stay null, and the job still finishes.
        if (!decoded.source && !job->path.empty()) {
            if (auto read = Files::readFile(job->path)) {
                decoded.source = std::make_shared<const std::string>(std::move(*read));
            }
        }
        if (decoded.source) decoded.picture = Image::fromData(*decoded.source, 1, job->name);
        lock.lock();
        // Going: no one waits for the copies, nor for the pictures still queued.
        if (s.stop) {
            s.current = nullptr;
            --g_workersLetGo;
            return;
        }
        job->reducing = true;
        std::vector<ShownPixels> shown = std::move(job->shown);
        lock.unlock();
        if (const auto& picture = decoded.picture) {
            for (const auto& partFor : shown) {
                // A shown function that is empty, or for which pixelsToShow gives nothing, is
                // skipped. Views that ask for the same Reduction share one copy, so each how
                // appears in reduced only once.
                const auto how = partFor ? picture->pixelsToShow(partFor(picture->size())) : std::nullopt;
                if (!how) continue;
                const bool made = std::any_of(decoded.reduced.begin(), decoded.reduced.end(),
                                              [&](const Reduced& r) { return r.how == *how; });
                if (made) continue;
                if (auto reduced = picture->reducedTo(*how)) decoded.reduced.push_back({*how, std::move(reduced)});
            }
            // As on the main thread: the whole pixels come back only if some view draws them.
            if (!decoded.reduced.empty()) picture->discardPixels();
        }
        // The shown functions and what they captured are destroyed here, before the lock is taken
        // again.
        shown.clear();

        lock.lock();
        // current is cleared under the lock, before the job joins finished, so a claim waiting on
        // these bytes finds the job there.
        s.current = nullptr;
        if (s.stop) {
            --g_workersLetGo;
            return;
        }
        job->decoded = std::move(decoded);
        s.finished.push_back(std::move(job));
        s.tellDone();
    }
}

} // namespace pf
