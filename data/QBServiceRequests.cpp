#include "data/QBServiceRequests.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace {

constexpr double kTimeout = 10.0;

void setNetworkActivityIndicatorVisible(bool visible) {
    pf::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

pf::Value parseReply(const std::string& body) {
    if (!pf::isValidUTF8(body)) return nullptr;
    return pf::parseJSON(body).value_or(nullptr);
}

} // namespace

QBServiceRequests::QBServiceRequests(std::function<std::string()> referer, bool logs, Reports reports)
    : m_referer(std::move(referer)), m_logs(logs), m_reports(std::move(reports)) {}

QBServiceRequests::~QBServiceRequests() { cancelAll(); }

void QBServiceRequests::send(const std::string& url) {
    if (m_logs) pf::devLog(url);
    pf::UrlRequest request;
    request.url = url;
    request.method = "GET";
    request.timeout = kTimeout;
    request.headers = {{"referer", m_referer()}, {"Accept-Encoding", " gzip, deflate"}};
    setNetworkActivityIndicatorVisible(true);
    auto connection = pf::HttpConnection::start(std::move(request), weak_from_this());
    m_running.push_back({connection, {}});
}

void QBServiceRequests::cancelAll() {
    if (m_running.empty()) return;
    std::vector<Running> running;
    running.swap(m_running);
    for (Running& r : running) r.connection->cancel();
    setNetworkActivityIndicatorVisible(false);
}

pf::Value QBServiceRequests::sendSync(const std::string& url, bool returnJson) {
    pf::UrlRequest request;
    request.url = url;
    request.timeout = kTimeout;
    std::optional<std::string> body = pf::HttpEngine::sendSynchronous(request);
    if (!body) return nullptr;
    if (returnJson) return parseReply(*body);
    return pf::Value::binary(std::vector<uint8_t>(body->begin(), body->end()));
}

QBServiceRequests::Running* QBServiceRequests::find(const pf::HttpConnection& connection) {
    auto it = std::find_if(m_running.begin(), m_running.end(),
                           [&](const Running& r) { return r.connection.get() == &connection; });
    return it == m_running.end() ? nullptr : &*it;
}

std::string QBServiceRequests::end(const pf::HttpConnection& connection) {
    std::string body;
    auto it = std::find_if(m_running.begin(), m_running.end(),
                           [&](const Running& r) { return r.connection.get() == &connection; });
    if (it != m_running.end()) {
        body = std::move(it->body);
        m_running.erase(it);
    }
    return body;
}

void QBServiceRequests::didReceiveResponse(pf::HttpConnection& connection, long, const pf::HttpHeaders&) {
    if (Running* r = find(connection)) r->body.clear();
}

void QBServiceRequests::didReceiveData(pf::HttpConnection& connection, std::string_view data) {
    if (Running* r = find(connection)) r->body.append(data);
}

void QBServiceRequests::didFinishLoading(pf::HttpConnection& connection) {
    if (!find(connection)) return;
    auto self = shared_from_this(); // a report may drop the manager
    std::string body = end(connection);
    setNetworkActivityIndicatorVisible(false);
    if (m_reports.wantsData()) m_reports.data(body);
    if (m_logs && pf::isValidUTF8(body)) pf::devLog(body);
    m_reports.finished(parseReply(body));
}

void QBServiceRequests::didFail(pf::HttpConnection& connection, const pf::HttpError&) {
    if (!find(connection)) return;
    auto self = shared_from_this();
    end(connection);
    setNetworkActivityIndicatorVisible(false);
    m_reports.failed();
}
