#include "data/QBServiceManager.h"

#include "data/QBServiceRequests.h"

#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"
#include <nlohmann/json.hpp>

std::shared_ptr<QBServiceManager> QBServiceManager::create() {
    auto manager = std::make_shared<QBServiceManager>(Token{});
    manager->m_requests =
        QBServiceRequests::create([] { return "http://" + QBServer::contentHost(); }, true,
                                  QBServiceRequests::reportsTo(std::weak_ptr<QBServiceManager>(manager)));
    return manager;
}

QBServiceManager::QBServiceManager(Token) {}

QBServiceManager::~QBServiceManager() {
    if (m_requests) m_requests->cancelAll();
}

void QBServiceManager::sendUrlRequest(const std::string& url) { m_requests->send(pf::escapeURL(url)); }

void QBServiceManager::sendUrlRequest(const std::string& base, const QBParams& params) {
    m_requests->send(QBServer::url(base, params));
}

void QBServiceManager::cancel() { m_requests->cancelAll(); }

std::shared_ptr<pf::HttpConnection> QBServiceManager::appListFeedConnection() const { return m_requests->current(); }

pf::Value QBServiceManager::sendSyncUrlRequest(const std::string& url, bool returnJson) {
    return QBServiceRequests::sendSync(url, returnJson);
}

bool QBServiceManager::hasNetWork() { return pf::Reachability::shared().isReachable(); }
