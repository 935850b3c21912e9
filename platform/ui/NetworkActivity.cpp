/*
 * Counts one in-flight request on the current environment's application and uncounts it on end, on
 * destruction, or when a move-assignment replaces it. The application is held weakly, so each
 * counted request is uncounted at most once, and not at all if the application is gone.
 */
#include "platform/ui/NetworkActivity.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"

#include <utility>

namespace pf {

NetworkActivity NetworkActivity::begin() {
    auto application = Environment::current().service<Application>();
    application->beginNetworkActivity();
    return NetworkActivity(application);
}

NetworkActivity::~NetworkActivity() { end(); }

NetworkActivity::NetworkActivity(NetworkActivity&& other) noexcept
    : m_application(std::exchange(other.m_application, {})) {}

NetworkActivity& NetworkActivity::operator=(NetworkActivity&& other) noexcept {
    if (this != &other) {
        end();
        m_application = std::exchange(other.m_application, {});
    }
    return *this;
}

void NetworkActivity::end() {
    // Clearing the link before locking it makes a second end, or the end of a moved-from object,
    // do nothing.
    if (auto application = std::exchange(m_application, {}).lock()) application->endNetworkActivity();
}

} // namespace pf
