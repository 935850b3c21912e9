#pragma once
// The main run loop: posted tasks, timers and delayed calls on the environment's clock, and
// event sources (HTTP transfers) it polls. Everything of the application runs here.
#include "platform/foundation/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class Clock;
class VirtualClock;
class RunLoop;

// Made only by the run loop (scheduleTimer, after).
class Timer : public std::enable_shared_from_this<Timer> {
    friend class RunLoop;
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Timer(Token) {}

    double fireDate() const { return m_fireDate; }
    // Moves the next firing; kDistantFuture keeps the timer silent until moved back.
    // A date that is no number keeps it silent too.
    void setFireDate(double date);
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }
    void invalidate();
    // Fires now, out of schedule; a one-shot timer is then invalid.
    void fire();
    // How late the loop may fire it: each firing waits for the next multiple of the tolerance
    // on the clock, so timers that allow a frame's lateness wake the loop together, at most
    // once a frame. 0 (the default) fires at the date itself.
    double tolerance() const { return m_tolerance; }
    void setTolerance(double seconds);

private:
    RunLoop* m_loop = nullptr; // the loop whose schedule holds it; cleared when it leaves
    double m_fireDate = 0;
    double m_interval = 0;
    double m_tolerance = 0;
    bool m_repeats = false;
    bool m_valid = true;
    uint64_t m_sequence = 0;
    uint64_t m_stamp = 0; // which of the schedule's entries for it is current
    std::function<void(Timer&)> m_callback;
    std::function<void()> m_call; // a delayed call's, held as given: no wrapper to allocate
};

// Something the loop polls for events (the HTTP engine, picture decodes).
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    // Deliver what has arrived, waiting at most maxWait real seconds for something. A wait
    // also ends when one of the loop's wake descriptors is readable (wakeDescriptors).
    virtual void poll(double maxWait) = 0;
    // Whether anything is under way (an idle source is polled without waiting).
    virtual bool busy() const = 0;
    // Under a virtual clock, at the end of each turn: work that always ends soon by itself
    // (decodes on a worker) is waited for and delivered, so that what a turn set going is
    // done when the turn ends, however loaded the machine. True when something was delivered.
    virtual bool settle() { return false; }
    // Work handed to a worker or the network and not yet delivered: transfers, decodes,
    // parses, writes.
    virtual size_t inFlight() const { return 0; }
    // Whether that work always ends soon by itself (a decode, a parse, a write); a transfer
    // may wait on the network for long.
    virtual bool endsSoon() const { return true; }
};

class RunLoop {
public:
    explicit RunLoop(Clock& clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() { return m_clock; }
    double now() const;

    // Runs fn on a later turn of the loop, in posting order.
    void post(std::function<void()> fn);
    // A timer firing first after `interval` seconds.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fn);
    // A one-shot call after `delay` seconds; invalidate the returned timer to cancel it.
    std::shared_ptr<Timer> after(double delay, std::function<void()> fn);

    void addSource(RunLoopSource* source);
    void removeSource(RunLoopSource* source);

    // One turn: posted tasks, due timers, sources. Waits at most maxWait real seconds
    // for events (on the real clock, also for the next timer); with nothing under way the
    // loop sleeps until then, or until wakeUp or one of the descriptors wakeOn is readable
    // (the loop does not read them).
    void runOnce(double maxWait = 0, std::vector<int> wakeOn = {});
    // Ends the current or next wait early. Safe from any thread.
    void wakeUp();
    // What a source waiting on its own also watches: the loop's wake-up and the turn's wakeOn.
    std::vector<int> wakeDescriptors() const;
    // Waits at most seconds for wakeUp or the turn's wakeOn (0: only takes a wake-up that
    // came); for sources with nothing of their own to wait on.
    void waitForWake(double seconds);
    // Turns taken so far: an idle loop takes few.
    size_t turns() const { return m_turns; }
    // Real clock: runs until stop(). Virtual clock: use advance and runUntil.
    void run();
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

    // Virtual clock: moves time forward, firing every due timer at its own time, in order,
    // and delivering the network events that have arrived. A turn cut short by the guard
    // ends the firing there (time still moves to the end).
    // Real clock: runs the loop until that much real time has passed.
    void advance(double seconds);
    // Runs turns (without moving virtual time) until cond holds or realTimeout real
    // seconds pass. Returns cond().
    bool runUntil(const std::function<bool()>& cond, double realTimeout = 5.0);

    size_t pendingTasks() const { return m_tasks.size(); }
    // The work in flight of every source: what is still to come back to this loop; and the
    // part of it that ends soon by itself.
    size_t workInFlight() const;
    size_t workEndingSoon() const;

    // Guards against runaway timers (a callback that schedules another for now, forever):
    // at most this many firings in one turn, and this many turns in one advance.
    struct Limits {
        size_t timersPerTurn = 100000;
        size_t turnsPerAdvance = 1000000;
    };
    void setLimits(Limits limits);
    // Runs (turns and advances) a guard stopped while timers were still due; each is also
    // written to the developer log.
    size_t cutRuns() const { return m_cutRuns; }
    // Timers fired by the schedule so far, each firing of a repeating one counted: what wakes
    // the loop.
    size_t timerFirings() const { return m_timerFirings; }
    // Tasks run, timer firings and polls of a source with work under way, so far: while it
    // stays the same, nothing of the application has run.
    size_t handled() const { return m_handled; }

private:
    friend class Timer;
    // One place of a timer in the schedule, by its firing date (the tolerance applied), then
    // its scheduling order. Moving or invalidating a timer leaves its old entry behind, stale,
    // to be dropped when its turn comes (or when stale entries outnumber live ones).
    struct TimerEntry {
        double date;
        uint64_t sequence;
        uint64_t stamp;
        std::shared_ptr<Timer> timer;
    };
    static bool earlier(const TimerEntry& a, const TimerEntry& b) {
        return a.date < b.date || (a.date == b.date && a.sequence < b.sequence);
    }
    struct FiresLater {
        bool operator()(const TimerEntry& a, const TimerEntry& b) const { return earlier(b, a); }
    };
    // The entries due in one short stretch of time, unordered until the stretch comes: then
    // sorted once and taken in order from `next`, so a crowded stretch costs no deeper per
    // firing than a sparse one, and the timers coming next are known early enough to fetch.
    // What arrives in a stretch already sorted waits in `late`, a heap. A repeating timer moves
    // from stretch to stretch at a cost that does not grow with how many wait, and an emptied
    // slot keeps its map node and storage for a later stretch, so that firing allocates nothing.
    struct TimerSlot {
        std::vector<TimerEntry> entries;
        size_t next = 0; // entries before it have been taken (sorted slots only)
        bool sorted = false;
        std::vector<TimerEntry> late;
        TimerEntry* first(); // the earliest entry left, current or not, or null
    };
    static constexpr double kSlotsPerSecond = 4096;
    using Slots = std::map<double, TimerSlot>; // by the stretch's start, in slots
    bool isCurrent(const TimerEntry& entry) const;
    void recycle(Slots::iterator it);
    Slots::iterator& placed(double start);

    bool turn(double maxWait); // true when the turn was cut short
    void runTasks();
    bool fireDueTimers(); // fires the timers due now; true when cut short with some still due
    std::optional<double> nextFireDate();
    std::shared_ptr<Timer> schedule(double interval, bool repeats, std::function<void(Timer&)> fn,
                                    std::function<void()> call);
    TimerEntry* front(); // the earliest current entry, or null
    void popFront();     // drops the entry front() gave
    void push(std::shared_ptr<Timer> timer);
    void dropStaleEntries();
    void sortSlot(double start, std::vector<TimerEntry>& entries);
    void moveTimer(Timer& timer, double date);
    void unschedule(Timer& timer);
    void reportCut(std::string_view what);
    void pollSources(double maxWait);
    void settleSources();
    void waitReal(double seconds);

    Clock& m_clock;
    std::deque<std::function<void()>> m_tasks;
    Slots m_slots;
    std::vector<Slots::node_type> m_spareSlots;
    // Slots placed in lately, by their start: timers coming back at their own intervals go to
    // many slots in turn, each found here without a search of the map.
    static constexpr size_t kPlacedSlots = 512;
    std::array<Slots::iterator, kPlacedSlots> m_placed;
    size_t m_entries = 0;                         // in all slots, stale ones too
    // Room for sorting a crowded slot, kept from slot to slot.
    std::vector<TimerEntry> m_dealt;
    std::vector<size_t> m_partEnds;
    std::vector<size_t> m_partFill;
    size_t m_liveTimers = 0;
    std::vector<RunLoopSource*> m_sources;
    FileDescriptor m_wake;     // an eventfd
    std::vector<int> m_wakeOn; // the current turn's
    size_t m_turns = 0;
    uint64_t m_sequence = 0;
    bool m_stopped = false;
    Limits m_limits;
    size_t m_cutRuns = 0;
    size_t m_timerFirings = 0;
    size_t m_handled = 0;
};

// Dispatch queues: the main queue, global queues and named serial queues all
// run their blocks as tasks on the main run loop, in order.
class DispatchQueue {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    const std::string& label() const { return m_label; }
    void async(std::function<void()> fn);
    void after(double delay, std::function<void()> fn);

    DispatchQueue(Token, std::string label) : m_label(std::move(label)) {}

private:
    std::string m_label;
};

} // namespace pf
