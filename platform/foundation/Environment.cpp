#include "platform/foundation/Environment.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace pf {

namespace {
Environment* g_current = nullptr;
// The environment as its own thread sees it: other threads see none.
thread_local Environment* t_current = nullptr;
} // namespace

Environment::Environment(EnvironmentOptions options) : m_options(std::move(options)) {
    if (g_current) {
        std::fprintf(stderr, "An environment exists already\n");
        std::abort();
    }
    if (m_options.virtualClock) {
        m_clock = std::make_unique<VirtualClock>(m_options.virtualStart);
    } else {
        m_clock = std::make_unique<RealClock>();
    }
    m_runLoop = std::make_unique<RunLoop>(*m_clock);
    m_notifications = std::make_unique<NotificationCenter>();
    g_current = this;
    t_current = this;
}

Environment::~Environment() {
    // Managers may still post or cancel while going: tear them down newest first, while the
    // environment is still current. A destructor may make a shared object again; each round
    // walks a snapshot of the order, and rounds go on until nothing is left.
    m_endingShared = true;
    m_bySlot.clear();
    while (!m_order.empty()) {
        const std::vector<std::string> order = std::exchange(m_order, {});
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto found = m_shared.find(*it);
            if (found == m_shared.end()) continue;
            auto keep = std::move(found->second);
            m_shared.erase(found);
            keep.reset();
        }
    }
    m_shared.clear();
    m_runLoop.reset();
    m_notifications.reset();
    g_current = nullptr;
    t_current = nullptr;
}

Environment& Environment::current() {
    if (!g_current) {
        std::fprintf(stderr, "No environment\n");
        std::abort();
    }
    return *g_current;
}

bool Environment::exists() { return g_current != nullptr; }

bool Environment::existsOnThisThread() { return t_current != nullptr; }

double Environment::now() const { return m_clock->now(); }

void Environment::noteWriteRefused(const std::string& reason) {
    if (m_writeRefused.empty()) m_writeRefused = reason;
}

size_t Environment::nextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Environment::remember(size_t slot, const std::string& key) {
    if (m_endingShared) return;
    auto it = m_shared.find(key);
    if (it == m_shared.end()) return;
    if (slot >= m_bySlot.size()) m_bySlot.resize(slot + 1, nullptr);
    m_bySlot[slot] = &it->second;
}

void Environment::setShared(const std::string& key, std::shared_ptr<void> object) {
    if (m_shared.find(key) == m_shared.end()) m_order.push_back(key);
    m_shared[key] = std::move(object);
}

} // namespace pf
