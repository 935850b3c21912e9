#include "data/WDServiceManager.h"

#include "data/QBServiceRequests.h"
#include "platform/foundation/Config.h"

std::shared_ptr<WDServiceManager> WDServiceManager::create() {
    auto manager = std::make_shared<WDServiceManager>(Token{});
    manager->m_requests =
        QBServiceRequests::create([] { return pf::Config::text("picture.refererToken"); }, false,
                                  QBServiceRequests::reportsTo(std::weak_ptr<WDServiceManager>(manager)));
    return manager;
}
