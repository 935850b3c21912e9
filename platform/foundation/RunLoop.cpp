#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

namespace {
// The longest wait of one source while another is busy too.
constexpr double kSharedWait = 0.005;
// Settled work may set more going, which is settled too, up to this many times a turn.
constexpr size_t kSettleRounds = 16;
} // namespace

void Timer::invalidate() {
    if (!m_valid) return;
    auto keep = shared_from_this(); // the loop's schedule may hold the last reference
    m_valid = false;
    m_callback = nullptr;
    m_call = nullptr;
    if (m_loop) m_loop->unschedule(*this);
}

void Timer::setFireDate(double date) {
    if (std::isnan(date)) date = kDistantFuture;
    if (m_loop) {
        m_loop->moveTimer(*this, date);
    } else {
        m_fireDate = date;
    }
}

void Timer::fire() {
    if (!m_valid) return;
    auto keep = shared_from_this();
    if (m_call) {
        auto call = m_repeats ? m_call : std::move(m_call);
        if (!m_repeats) invalidate();
        call();
        return;
    }
    auto callback = m_repeats ? m_callback : std::move(m_callback);
    if (!m_repeats) invalidate();
    if (callback) callback(*this);
}

void Timer::setTolerance(double seconds) {
    m_tolerance = seconds > 0 ? seconds : 0; // a negative one or one that is no number: none
    if (m_loop) m_loop->moveTimer(*this, m_fireDate);
}

RunLoop::RunLoop(Clock& clock) : m_clock(clock), m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    m_placed.fill(m_slots.end());
}

RunLoop::~RunLoop() {
    auto slots = std::move(m_slots);
    m_slots.clear();
    m_placed.fill(m_slots.end());
    for (auto& [start, slot] : slots) {
        for (auto* entries : {&slot.entries, &slot.late}) {
            for (const TimerEntry& entry : *entries) {
                if (!entry.timer || !isCurrent(entry)) continue; // taken, or stale
                entry.timer->m_loop = nullptr;
                entry.timer->invalidate();
            }
        }
    }
}

double RunLoop::now() const { return m_clock.now(); }

void RunLoop::post(std::function<void()> fn) { m_tasks.push_back(std::move(fn)); }

bool RunLoop::isCurrent(const TimerEntry& entry) const {
    return entry.timer->m_loop == this && entry.stamp == entry.timer->m_stamp;
}

namespace {
// How far ahead of its firing a timer's object is fetched: with many timers they are out of the
// cache, and fetching them early overlaps the wait with the firings before.
constexpr size_t kAhead = 6;

void prefetch(const Timer* timer) {
    const auto* bytes = reinterpret_cast<const char*>(timer);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
}
} // namespace

void RunLoop::recycle(Slots::iterator it) {
    constexpr size_t kSpareSlots = 64;
    constexpr size_t kSpareEntries = 256; // a slot that held more gives its storage back
    if (auto& cached = placed(it->first); cached == it) cached = m_slots.end();
    auto node = m_slots.extract(it);
    if (m_spareSlots.size() == kSpareSlots) return;
    TimerSlot& slot = node.mapped();
    for (auto* entries : {&slot.entries, &slot.late}) {
        if (entries->capacity() > kSpareEntries) *entries = {};
        entries->clear();
    }
    slot.next = 0;
    slot.sorted = false;
    m_spareSlots.push_back(std::move(node));
}

RunLoop::Slots::iterator& RunLoop::placed(double start) {
    // Dates out of the integers' range (infinities among them) share one place.
    if (!(std::fabs(start) < 9e18)) return m_placed[0];
    return m_placed[static_cast<uint64_t>(static_cast<int64_t>(start)) % kPlacedSlots];
}

void RunLoop::push(std::shared_ptr<Timer> timer) {
    double date = timer->m_fireDate;
    if (timer->m_tolerance > 0 && std::isfinite(date)) {
        date = std::max(date, std::ceil(date / timer->m_tolerance) * timer->m_tolerance);
    }
    const double start = std::floor(date * kSlotsPerSecond);
    auto& cached = placed(start);
    auto it = cached;
    if (it == m_slots.end() || it->first != start) {
        it = m_slots.lower_bound(start);
        if (it == m_slots.end() || it->first != start) {
            if (m_spareSlots.empty()) {
                it = m_slots.emplace_hint(it, start, TimerSlot{});
            } else {
                auto node = std::move(m_spareSlots.back());
                m_spareSlots.pop_back();
                node.key() = start;
                it = m_slots.insert(it, std::move(node));
            }
        }
        cached = it;
    }
    TimerSlot& slot = it->second;
    const uint64_t sequence = timer->m_sequence;
    const uint64_t stamp = ++timer->m_stamp;
    if (slot.sorted) {
        slot.late.push_back({date, sequence, stamp, std::move(timer)});
        std::push_heap(slot.late.begin(), slot.late.end(), FiresLater{});
    } else {
        slot.entries.push_back({date, sequence, stamp, std::move(timer)});
    }
    ++m_entries;
    if (m_entries > 64 && m_entries > 2 * m_liveTimers) dropStaleEntries();
}

void RunLoop::dropStaleEntries() {
    m_entries = 0;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        TimerSlot& slot = it->second;
        const auto stale = [this](const TimerEntry& e) { return !e.timer || !isCurrent(e); };
        std::erase_if(slot.entries, stale); // keeps the order of a sorted slot; the taken go too
        slot.next = 0;
        std::erase_if(slot.late, stale);
        std::make_heap(slot.late.begin(), slot.late.end(), FiresLater{});
        m_entries += slot.entries.size() + slot.late.size();
        if (slot.entries.empty() && slot.late.empty()) {
            recycle(it++);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn) {
    return schedule(interval, repeats, std::move(fn), nullptr);
}

std::shared_ptr<Timer> RunLoop::schedule(double interval, bool repeats, std::function<void(Timer&)> fn,
                                         std::function<void()> call) {
    if (!(interval >= 0)) interval = 0; // a negative delay or one that is no number: now
    auto timer = std::make_shared<Timer>(Timer::Token{});
    timer->m_fireDate = now() + interval;
    timer->m_interval = interval;
    timer->m_repeats = repeats;
    timer->m_callback = std::move(fn);
    timer->m_call = std::move(call);
    timer->m_sequence = ++m_sequence;
    timer->m_loop = this;
    ++m_liveTimers;
    push(timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::after(double delay, std::function<void()> fn) {
    return schedule(delay, false, nullptr, std::move(fn));
}

void RunLoop::setLimits(Limits limits) {
    m_limits.timersPerTurn = std::max<size_t>(limits.timersPerTurn, 1);
    m_limits.turnsPerAdvance = std::max<size_t>(limits.turnsPerAdvance, 1);
}

void RunLoop::addSource(RunLoopSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void RunLoop::removeSource(RunLoopSource* source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

size_t RunLoop::workInFlight() const {
    size_t total = 0;
    for (const auto* s : m_sources) total += s->inFlight();
    return total;
}

size_t RunLoop::workEndingSoon() const {
    size_t total = 0;
    for (const auto* s : m_sources) total += s->endsSoon() ? s->inFlight() : 0;
    return total;
}

void RunLoop::runTasks() {
    // Tasks posted while running wait for the next turn, so a task that re-posts itself
    // cannot starve the loop.
    size_t n = m_tasks.size();
    for (size_t i = 0; i < n && !m_tasks.empty(); ++i) {
        auto fn = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_handled;
        if (fn) fn();
    }
}

RunLoop::TimerEntry* RunLoop::TimerSlot::first() {
    TimerEntry* taken = next < entries.size() ? &entries[next] : nullptr;
    if (late.empty()) return taken;
    if (!taken || earlier(late.front(), *taken)) return &late.front();
    return taken;
}

void RunLoop::sortSlot(double start, std::vector<TimerEntry>& entries) {
    const auto byDate = [](const TimerEntry& a, const TimerEntry& b) { return earlier(a, b); };
    // A crowded stretch is first dealt into narrower ones by date, each then sorted on its own:
    // the cost per timer stays flat however many share the stretch.
    constexpr size_t kDealt = 32;
    const size_t n = entries.size();
    if (n < kDealt) {
        std::sort(entries.begin(), entries.end(), byDate);
        return;
    }
    const size_t parts = n / 2;
    const auto partOf = [start, parts](const TimerEntry& e) {
        const double within = e.date * kSlotsPerSecond - start; // in [0, 1), unless out of range
        return within > 0 ? std::min(parts - 1, static_cast<size_t>(within * static_cast<double>(parts))) : 0;
    };
    m_partEnds.assign(parts + 1, 0);
    for (const TimerEntry& e : entries) ++m_partEnds[partOf(e) + 1];
    for (size_t i = 1; i <= parts; ++i) m_partEnds[i] += m_partEnds[i - 1];
    m_dealt.resize(n);
    m_partFill.assign(m_partEnds.begin(), m_partEnds.end() - 1);
    for (TimerEntry& e : entries) m_dealt[m_partFill[partOf(e)]++] = std::move(e);
    for (size_t i = 0; i < parts; ++i) {
        const auto first = m_dealt.begin() + static_cast<std::ptrdiff_t>(m_partEnds[i]);
        const auto last = m_dealt.begin() + static_cast<std::ptrdiff_t>(m_partEnds[i + 1]);
        if (last - first > 1) std::sort(first, last, byDate);
    }
    entries.swap(m_dealt);
    m_dealt.clear();
}

RunLoop::TimerEntry* RunLoop::front() {
    while (!m_slots.empty()) {
        TimerSlot& slot = m_slots.begin()->second;
        if (!slot.sorted) {
            sortSlot(m_slots.begin()->first, slot.entries);
            slot.sorted = true;
            slot.next = 0;
            for (size_t i = 0; i < std::min(slot.entries.size(), kAhead); ++i) prefetch(slot.entries[i].timer.get());
        }
        for (TimerEntry* entry; (entry = slot.first()); popFront()) {
            if (isCurrent(*entry)) return entry;
        }
        recycle(m_slots.begin());
    }
    return nullptr;
}

void RunLoop::popFront() {
    TimerSlot& slot = m_slots.begin()->second;
    if (!slot.late.empty() && slot.first() == &slot.late.front()) {
        std::pop_heap(slot.late.begin(), slot.late.end(), FiresLater{});
        slot.late.pop_back();
    } else {
        slot.entries[slot.next++].timer.reset();
        if (slot.next + kAhead - 1 < slot.entries.size()) prefetch(slot.entries[slot.next + kAhead - 1].timer.get());
    }
    --m_entries;
}

std::optional<double> RunLoop::nextFireDate() {
    const TimerEntry* entry = front();
    if (!entry) return std::nullopt;
    return entry->date;
}

void RunLoop::moveTimer(Timer& timer, double date) {
    timer.m_fireDate = date;
    if (timer.m_loop == this) push(timer.shared_from_this());
}

void RunLoop::unschedule(Timer& timer) {
    if (timer.m_loop != this) return;
    timer.m_loop = nullptr;
    --m_liveTimers;
}

void RunLoop::reportCut(std::string_view what) {
    ++m_cutRuns;
    devLog("run loop: " + std::string(what) + " cut short with timers still due");
}

bool RunLoop::fireDueTimers() {
    const double current = now();
    // Each pass fires the earliest due timer; a timer scheduled during a callback for "now"
    // fires in this same turn.
    for (size_t fired = 0;; ++fired) {
        TimerEntry* entry = front();
        if (!entry || entry->date > current) break;
        if (fired == m_limits.timersPerTurn) return true;
        auto timer = std::move(entry->timer);
        popFront();
        ++m_timerFirings;
        ++m_handled;
        if (timer->m_repeats) {
            // Missed firings are skipped, not burst: the next one is the first multiple of
            // the interval after now.
            const double interval = std::max(timer->m_interval, 0.0001);
            double next = timer->m_fireDate + interval;
            if (next <= current) {
                next = timer->m_fireDate + (std::floor((current - timer->m_fireDate) / interval) + 1) * interval;
            }
            if (!(next > current)) next = current + interval; // rounding, or a date of minus infinity
            timer->m_fireDate = next;
            if (timer->m_loop == this) push(timer);
            auto callback = timer->m_callback;
            if (callback) callback(*timer);
        } else {
            timer->fire();
        }
    }
    return false;
}

void RunLoop::pollSources(double maxWait) {
    auto sources = m_sources;
    RunLoopSource* waiter = nullptr; // the first busy source waits; the others are only polled
    size_t busy = 0;
    for (auto* s : sources) {
        if (!s->busy()) continue;
        ++busy;
        if (!waiter) waiter = s;
    }
    m_handled += busy;
    // A source waiting cannot hear another's news: with several busy, none waits long.
    if (busy > 1) maxWait = std::min(maxWait, kSharedWait);
    for (auto* s : sources) {
        if (std::find(m_sources.begin(), m_sources.end(), s) == m_sources.end()) continue;
        s->poll(s == waiter ? maxWait : 0);
    }
    // Nothing under way: sleep until the next timer, a wake-up or the turn's descriptor.
    if (!waiter && maxWait > 0) waitForWake(maxWait);
}

void RunLoop::wakeUp() {
    const uint64_t one = 1;
    // A full counter already wakes the loop; nothing else can fail here.
    while (::write(m_wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

std::vector<int> RunLoop::wakeDescriptors() const {
    std::vector<int> fds{m_wake.get()};
    for (int fd : m_wakeOn)
        if (fd >= 0) fds.push_back(fd);
    return fds;
}

void RunLoop::waitForWake(double seconds) {
    std::vector<pollfd> fds;
    for (int fd : wakeDescriptors()) fds.push_back({fd, POLLIN, 0});
    // Rounded up: a wait shorter than a millisecond would otherwise not wait at all.
    const int ms = seconds > 0 ? static_cast<int>(std::min(std::ceil(seconds * 1000), double{INT_MAX})) : 0;
    if (::poll(fds.data(), fds.size(), ms) > 0 && (fds[0].revents & POLLIN)) {
        uint64_t count = 0;
        (void)::read(m_wake.get(), &count, sizeof count); // only empties the counter
    }
}

void RunLoop::settleSources() {
    for (size_t round = 0; round < kSettleRounds; ++round) {
        bool delivered = false;
        for (auto* s : std::vector<RunLoopSource*>(m_sources)) {
            if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end())
                delivered = s->settle() || delivered;
        }
        if (delivered) ++m_handled;
        if (!delivered) return;
        runTasks();
    }
}

bool RunLoop::turn(double maxWait) {
    ++m_turns;
    runTasks();
    const bool cut = fireDueTimers();
    double wait = m_tasks.empty() && !cut ? maxWait : 0;
    if (!m_clock.isVirtual()) {
        if (auto date = nextFireDate()) wait = std::min(wait, std::max(0.0, *date - now()));
    }
    pollSources(wait);
    runTasks();
    if (m_clock.isVirtual()) settleSources();
    return cut;
}

void RunLoop::runOnce(double maxWait, std::vector<int> wakeOn) {
    m_wakeOn = std::move(wakeOn);
    const bool cut = turn(maxWait);
    m_wakeOn.clear();
    if (cut) reportCut("a turn of the run loop");
}

void RunLoop::run() {
    m_stopped = false;
    while (!m_stopped) runOnce(0.05);
}

void RunLoop::advance(double seconds) {
    auto* vclock = dynamic_cast<VirtualClock*>(&m_clock);
    if (!vclock) {
        waitReal(seconds);
        return;
    }
    const double target = vclock->now() + seconds;
    // A cut turn means a runaway at one instant: the advance stops there rather than spin.
    bool cut = turn(0);
    for (size_t turns = 0; !cut; ++turns) {
        auto date = nextFireDate();
        if (!date || *date > target) break;
        if (turns == m_limits.turnsPerAdvance) {
            cut = true;
            break;
        }
        if (*date > vclock->now()) vclock->set(*date);
        cut = turn(0);
    }
    vclock->set(target);
    if (!cut) cut = turn(0);
    if (cut) reportCut("an advance of the virtual clock");
}

void RunLoop::waitReal(double seconds) {
    const double target = now() + seconds;
    // Each turn sleeps only until the next timer, the network or the end, whichever is first.
    for (double left = seconds; left > 0; left = target - now()) {
        if (turn(left)) reportCut("a wait on the real clock");
    }
    // What fell due at the very end fires before the wait returns.
    if (turn(0)) reportCut("a wait on the real clock");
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
    return Environment::current().shared<DispatchQueue>(
        "queue:main", [] { return std::make_shared<DispatchQueue>(Token{}, "com.apple.main-thread"); });
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    return Environment::current().shared<DispatchQueue>(
        "queue:global", [] { return std::make_shared<DispatchQueue>(Token{}, "global"); });
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::make_shared<DispatchQueue>(Token{}, std::move(label));
}

void DispatchQueue::async(std::function<void()> fn) { mainLoop().post(std::move(fn)); }

void DispatchQueue::after(double delay, std::function<void()> fn) { mainLoop().after(delay, std::move(fn)); }

} // namespace pf
