#pragma once
// What a run-loop source and its one worker thread share: the lock, the wake-ups each way and
// the stop. The worker frees what it is handed to free outside the lock; the source waits for
// finished work in poll and settle alike.
#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace pf {

struct WorkerHandoff {
    std::mutex mutex;
    std::condition_variable wake; // the worker: work, something to free, or the stop
    std::condition_variable done; // the main thread: work done
    bool stop = false;
    RunLoop* loop = nullptr; // woken when work is done

    // Worker, lock held: frees the lists handed over, with the lock let go meanwhile. True
    // when there were some.
    template <class List>
    bool freeHanded(std::unique_lock<std::mutex>& lock, std::vector<List>& releasing) {
        if (releasing.empty()) return false;
        std::vector<List> freed = std::move(releasing);
        releasing.clear();
        lock.unlock();
        freed.clear();
        lock.lock();
        return true;
    }
    // Worker, lock held: tells the main thread. Under the lock and before any stop: the loop
    // outlives every source that is not stopped.
    void tellDone() {
        done.notify_all();
        loop->wakeUp();
    }
    // Main thread: waits at most maxWait for the worker unless something is ready already;
    // input or a timer may end the wait first.
    template <class Ready>
    void waitUnlessReady(double maxWait, Ready ready) {
        bool any = false;
        {
            std::lock_guard lock(mutex);
            any = ready();
        }
        if (!any && maxWait > 0) loop->waitForWake(maxWait);
    }
    // Main thread: delivers until nothing is under way, waiting for the worker each time.
    template <class UnderWay, class Ready, class Deliver>
    bool settle(UnderWay underWay, Ready ready, Deliver deliver) {
        bool delivered = false;
        while (underWay()) {
            {
                std::unique_lock lock(mutex);
                done.wait(lock, ready);
            }
            delivered = deliver() || delivered;
        }
        return delivered;
    }
};

} // namespace pf
