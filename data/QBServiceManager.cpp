/*
 * Creates a manager whose requests send the content host as referer, log each send, and report to
 * whatever delegate it has through a weak pointer.
 */
#include "data/QBServiceManager.h"

#include "data/QBServiceRequests.h"

std::shared_ptr<QBServiceManager> QBServiceManager::create() {
    auto manager = std::make_shared<QBServiceManager>(Token{});
    manager->m_requests =
        QBServiceRequests::create([] { return "http://" + QBServer::contentHost(); }, true,
                                  QBServiceRequests::reportsTo(std::weak_ptr<QBServiceManager>(manager)));
    return manager;
}
