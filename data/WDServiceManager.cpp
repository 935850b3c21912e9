#include "data/WDServiceManager.h"

#include "data/QBServiceRequests.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

std::shared_ptr<WDServiceManager> WDServiceManager::create() {
    auto manager = std::make_shared<WDServiceManager>(Token{});
    manager->m_requests =
        QBServiceRequests::create([] { return pf::Config::text("picture.refererToken"); }, false,
                                  QBServiceRequests::reportsTo(std::weak_ptr<WDServiceManager>(manager)));
    return manager;
}

WDServiceManager::WDServiceManager(Token) {}

WDServiceManager::~WDServiceManager() {
    if (m_requests) m_requests->cancelAll();
}

void WDServiceManager::sendUrlRequest(const std::string& url) { m_requests->send(pf::escapeURL(url)); }

void WDServiceManager::sendUrlRequest(const std::string& base, const QBParams& params) {
    m_requests->send(QBServer::url(base, params));
}

void WDServiceManager::cancel() { m_requests->cancelAll(); }

std::shared_ptr<pf::HttpConnection> WDServiceManager::appListFeedConnection() const { return m_requests->current(); }

pf::Value WDServiceManager::sendSyncUrlRequest(const std::string& url, bool returnJson) {
    return QBServiceRequests::sendSync(url, returnJson);
}

bool WDServiceManager::hasNetWork() { return pf::Reachability::shared().isReachable(); }
