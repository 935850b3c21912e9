#include "platform/foundation/Reachability.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"

namespace pf {

Reachability& Reachability::shared() { return *Environment::current().service<Reachability>(); }

std::shared_ptr<Reachability> Reachability::make() { return std::shared_ptr<Reachability>(new Reachability()); }

void Reachability::setStatus(NetworkStatus status) {
    if (status == m_status) return;
    m_status = status;
    Environment::current().notifications().post(kReachabilityChangedNotification, Value(), this);
}

} // namespace pf
