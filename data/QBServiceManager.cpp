#include "data/QBServiceManager.h"

#include "data/QBServiceRequests.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"

std::shared_ptr<QBServiceManager> QBServiceManager::create() {
    auto manager = std::make_shared<QBServiceManager>(Token{});
    std::weak_ptr<QBServiceManager> weak = manager;
    auto delegate = [weak]() -> std::shared_ptr<QBServiceManagerDelegate> {
        auto m = weak.lock();
        return m ? m->m_delegate.lock() : nullptr;
    };
    QBServiceRequests::Reports reports;
    reports.wantsData = [delegate] {
        auto d = delegate();
        return d && d->answersForImageData();
    };
    reports.data = [delegate](const std::string& body) {
        if (auto d = delegate()) d->forImageData(body);
    };
    reports.finished = [delegate](const pf::Value& reply) {
        if (auto d = delegate()) d->requestDidFinished(reply);
    };
    reports.failed = [delegate] {
        if (auto d = delegate()) d->requestDidFailed();
    };
    manager->m_requests =
        std::make_shared<QBServiceRequests>([] { return "http://" + QBServer::contentHost(); }, true, std::move(reports));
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
