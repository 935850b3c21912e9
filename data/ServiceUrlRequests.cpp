#include "data/ServiceUrlRequests.h"

#include "data/QBServiceRequests.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"

ServiceUrlRequests::~ServiceUrlRequests() {
    if (m_requests) m_requests->cancelAll();
}

void ServiceUrlRequests::sendUrlRequest(const std::string& url) { m_requests->send(pf::escapeURL(url)); }

void ServiceUrlRequests::sendUrlRequest(const std::string& base, const QBParams& params) {
    m_requests->send(QBServer::url(base, params));
}

void ServiceUrlRequests::cancel() { m_requests->cancelAll(); }

std::shared_ptr<pf::HttpConnection> ServiceUrlRequests::appListFeedConnection() const { return m_requests->current(); }

pf::Value ServiceUrlRequests::sendSyncUrlRequest(const std::string& url, bool returnJson) {
    return QBServiceRequests::sendSync(url, returnJson);
}

bool ServiceUrlRequests::hasNetWork() { return pf::Reachability::shared().isReachable(); }
