#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace pf {

void Timer::invalidate() {
    m_valid = false;
    m_callback = nullptr;
}

void Timer::setFireDate(double date) { m_fireDate = std::isnan(date) ? kDistantFuture : date; }

void Timer::fire() {
    if (!m_valid) return;
    auto keep = shared_from_this();
    auto callback = m_callback;
    if (!m_repeats) invalidate();
    if (callback) callback(*this);
}

RunLoop::RunLoop(Clock& clock) : m_clock(clock) {}

RunLoop::~RunLoop() {
    for (auto& t : m_timers) t->invalidate();
}

double RunLoop::now() const { return m_clock.now(); }

void RunLoop::post(std::function<void()> fn) { m_tasks.push_back(std::move(fn)); }

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn) {
    if (!(interval >= 0)) interval = 0; // a negative delay or one that is no number: now
    auto timer = std::make_shared<Timer>(Timer::Token{});
    timer->m_fireDate = now() + interval;
    timer->m_interval = interval;
    timer->m_repeats = repeats;
    timer->m_callback = std::move(fn);
    timer->m_sequence = ++m_sequence;
    m_timers.push_back(timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::after(double delay, std::function<void()> fn) {
    return scheduleTimer(delay, false, [fn = std::move(fn)](Timer&) { fn(); });
}

void RunLoop::addSource(RunLoopSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void RunLoop::removeSource(RunLoopSource* source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void RunLoop::runTasks() {
    // Tasks posted while running wait for the next turn, so a task that re-posts itself
    // cannot starve the loop.
    size_t n = m_tasks.size();
    for (size_t i = 0; i < n && !m_tasks.empty(); ++i) {
        auto fn = std::move(m_tasks.front());
        m_tasks.pop_front();
        if (fn) fn();
    }
}

std::shared_ptr<Timer> RunLoop::nextTimer() const {
    std::shared_ptr<Timer> best;
    for (const auto& t : m_timers) {
        if (!t->m_valid) continue;
        if (!best || t->m_fireDate < best->m_fireDate ||
            (t->m_fireDate == best->m_fireDate && t->m_sequence < best->m_sequence)) {
            best = t;
        }
    }
    return best;
}

bool RunLoop::fireDueTimers() {
    bool any = false;
    double current = now();
    // Each pass fires the earliest due timer; a timer scheduled during a callback for "now"
    // fires in this same turn only if due.
    for (int guard = 0; guard < 100000; ++guard) {
        auto timer = nextTimer();
        if (!timer || timer->m_fireDate > current) break;
        any = true;
        if (timer->m_repeats) {
            // Missed firings are skipped, not burst: the next one is the first multiple of
            // the interval after now.
            const double interval = std::max(timer->m_interval, 0.0001);
            double next = timer->m_fireDate + interval;
            if (next <= current) {
                next = timer->m_fireDate + (std::floor((current - timer->m_fireDate) / interval) + 1) * interval;
                if (next <= current) next = current + interval;
            }
            timer->m_fireDate = next;
            auto keep = timer;
            auto callback = timer->m_callback;
            if (callback) callback(*timer);
        } else {
            timer->fire();
        }
    }
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->m_valid; }),
                   m_timers.end());
    return any;
}

void RunLoop::pollSources(double maxWait) {
    auto sources = m_sources;
    bool anyBusy = false;
    for (auto* s : sources) anyBusy = anyBusy || s->busy();
    for (auto* s : sources) {
        if (std::find(m_sources.begin(), m_sources.end(), s) == m_sources.end()) continue;
        s->poll(s->busy() ? maxWait : 0);
        maxWait = 0; // only the first busy source may wait
    }
    if (!anyBusy && maxWait > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(maxWait, 0.05)));
    }
}

void RunLoop::runOnce(double maxWait) {
    runTasks();
    fireDueTimers();
    double wait = m_tasks.empty() ? maxWait : 0;
    if (!m_clock.isVirtual()) {
        if (auto t = nextTimer()) wait = std::min(wait, std::max(0.0, t->m_fireDate - now()));
    }
    pollSources(wait);
    runTasks();
}

void RunLoop::run() {
    m_stopped = false;
    while (!m_stopped) runOnce(0.05);
}

void RunLoop::advance(double seconds) {
    auto* vclock = dynamic_cast<VirtualClock*>(&m_clock);
    if (!vclock) return;
    const double target = vclock->now() + seconds;
    runOnce(0);
    for (int guard = 0; guard < 1000000; ++guard) {
        auto t = nextTimer();
        if (!t || t->m_fireDate > target) break;
        if (t->m_fireDate > vclock->now()) vclock->set(t->m_fireDate);
        runOnce(0);
    }
    vclock->set(target);
    runOnce(0);
}

bool RunLoop::runUntil(const std::function<bool()>& cond, double realTimeout) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        runOnce(0.01);
    }
    return true;
}

namespace {
RunLoop& mainLoop() { return Environment::current().runLoop(); }
} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    return Environment::current().shared<DispatchQueue>("queue:main", [] {
        return std::make_shared<DispatchQueue>(Token{}, "com.apple.main-thread");
    });
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    return Environment::current().shared<DispatchQueue>("queue:global", [] {
        return std::make_shared<DispatchQueue>(Token{}, "global");
    });
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<DispatchQueue>(Token{}, std::move(label));
}

void DispatchQueue::async(std::function<void()> fn) { mainLoop().post(std::move(fn)); }

void DispatchQueue::after(double delay, std::function<void()> fn) { mainLoop().after(delay, std::move(fn)); }

} // namespace pf
