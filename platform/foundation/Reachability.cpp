/*
 * Holds the settable network status and posts a change notification, with this object as sender,
 * only when the status actually differs.
 */
#include "platform/foundation/Reachability.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"

namespace pf {

Reachability& Reachability::shared() { return *Environment::current().service<Reachability>(); }

std::shared_ptr<Reachability> Reachability::create() { return std::make_shared<Reachability>(Token{}); }

void Reachability::setStatus(NetworkStatus status) {
    // Setting the same status again posts nothing, so observers see only real changes.
    if (status == m_status) return;
    m_status = status;
    Environment::current().notifications().post(kReachabilityChangedNotification, Value(), this);
}

} // namespace pf
