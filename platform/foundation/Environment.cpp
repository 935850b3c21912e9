#include "platform/foundation/Environment.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {
Environment* g_current = nullptr;
}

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
}

Environment::~Environment() {
    // Managers may still post or cancel while going: tear them down newest first, while the
    // environment is still current. One going may ask for another (and grow the order), so
    // the order is read by position, each key copied.
    for (size_t i = m_order.size(); i-- > 0;) {
        const std::string key = m_order[i];
        auto found = m_shared.find(key);
        if (found == m_shared.end()) continue;
        auto keep = std::move(found->second);
        m_shared.erase(found);
        keep.reset();
    }
    m_shared.clear();
    m_runLoop.reset();
    m_notifications.reset();
    g_current = nullptr;
}

Environment& Environment::current() {
    if (!g_current) {
        std::fprintf(stderr, "No environment\n");
        std::abort();
    }
    return *g_current;
}

bool Environment::exists() { return g_current != nullptr; }

double Environment::now() const { return m_clock->now(); }

void Environment::setShared(const std::string& key, std::shared_ptr<void> object) {
    if (m_shared.find(key) == m_shared.end()) m_order.push_back(key);
    m_shared[key] = std::move(object);
}

} // namespace pf
