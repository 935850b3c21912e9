#pragma once
// What a run-loop source and its one worker thread share: the lock, the wake-ups each way and
// the stop. The worker frees what it is handed to free outside the lock; the source waits for
// finished work in poll and settle alike.
#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <mutex>
#include <thread>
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
    // Main thread, once stop is set: wakes the worker and waits for it to end, unless it is
    // busy with a long piece of work, which it then finishes alone.
    void letGo(std::thread& worker, bool busy) {
        wake.notify_all();
        if (!worker.joinable()) return;
        if (busy) {
            worker.detach();
        } else {
            worker.join();
        }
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
    // Worker, lock held: waits for work, freeing what it is handed meanwhile; false once
    // stopped.
    template <class List, class HasWork>
    bool awaitWork(std::unique_lock<std::mutex>& lock, std::vector<List>& releasing, HasWork hasWork) {
        for (;;) {
            wake.wait(lock, [&] { return stop || hasWork() || !releasing.empty(); });
            if (!freeHanded(lock, releasing)) return !stop;
        }
    }
    // Main thread, a source's poll and settle, for a source with underWay(), ready() (called
    // under the lock) and deliver() (true when something was delivered).
    template <class Source>
    void poll(double maxWait, Source& source) {
        if (!source.underWay()) return;
        waitUnlessReady(maxWait, [&] { return source.ready(); });
        source.deliver();
    }
    // Delivers until nothing is under way, waiting for the worker each time.
    template <class Source>
    bool settle(Source& source) {
        bool delivered = false;
        while (source.underWay()) {
            {
                std::unique_lock lock(mutex);
                done.wait(lock, [&] { return source.ready(); });
            }
            delivered = source.deliver() || delivered;
        }
        return delivered;
    }
};

} // namespace pf
