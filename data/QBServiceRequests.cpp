/*
 * Runs GET requests, each on its own connection with an entry in m_running that holds its body and
 * network-activity indicator. Connection callbacks find their entry by connection identity and
 * append incoming data to it. On finish, the entry is removed and the data is reported, logged,
 * parsed and reported again; on failure, it is removed and failed() is called. sendSync bypasses
 * the list and blocks until the server replies.
 */
#include "data/QBServiceRequests.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpEngine.h"

#include <algorithm>

namespace {

// Null when the body is not UTF-8 JSON.

} // namespace

std::shared_ptr<QBServiceRequests> QBServiceRequests::create(std::function<std::string()> referer, bool logs,
                                                             Reports reports) {
    return std::make_shared<QBServiceRequests>(Token{}, std::move(referer), logs, std::move(reports));
}

QBServiceRequests::QBServiceRequests(Token, std::function<std::string()> referer, bool logs, Reports reports)
    : m_referer(std::move(referer)), m_logs(logs), m_reports(std::move(reports)) {}

// Cancels any connections still running, so none calls back into a destroyed object.
QBServiceRequests::~QBServiceRequests() { cancelAll(); }

void QBServiceRequests::send(const std::string& url) {
    if (m_logs) pf::devLog(url);
    pf::UrlRequest request;
    request.url = url;
    request.method = "GET";
    request.timeout = QBServiceRequests::kTimeout;
    // The referer function is called anew on every send.
    request.headers = {{"referer", m_referer()}, {"Accept-Encoding", " gzip, deflate"}};
    auto activity = pf::NetworkActivity::begin();
    auto connection = pf::HttpConnection::start(std::move(request), weak_from_this());
    // Appended last, so current() returns this connection until another send starts.
    m_running.push_back({connection, {}, std::move(activity)});
}

void QBServiceRequests::cancelAll() {
    if (m_running.empty()) return;
    // The list is emptied before cancelling, so a callback that cancel triggers finds no entry and
    // reports nothing.
    std::vector<Running> running;
    running.swap(m_running);
    for (Running& r : running) r.connection->cancel();
}

pf::Value QBServiceRequests::sendSync(const std::string& url, bool returnJson) {
    pf::UrlRequest request;
    request.url = url;
    request.timeout = QBServiceRequests::kTimeout;
    std::optional<std::string> body = pf::HttpEngine::sendSynchronous(request);
    // No body gives a null value; with returnJson false, the raw bytes come back as binary.
    if (!body) return nullptr;
    if (returnJson) return QBServiceRequests::parseReply(*body);
    return pf::Value::binary(std::vector<uint8_t>(body->begin(), body->end()));
}

std::vector<QBServiceRequests::Running>::iterator QBServiceRequests::find(const pf::HttpConnection& connection) {
    // Matched by address: a callback from a connection no longer listed finds nothing and is
    // ignored.
    return std::find_if(m_running.begin(), m_running.end(),
                        [&](const Running& r) { return r.connection.get() == &connection; });
}

std::string QBServiceRequests::end(std::vector<Running>::iterator running) {
    std::string body = std::move(running->body);
    m_running.erase(running);
    return body;
}

void QBServiceRequests::didReceiveResponse(pf::HttpConnection& connection, long, const pf::HttpHeaders&) {
    auto running = find(connection);
    // A new response discards any data received earlier on the same connection.
    if (running != m_running.end()) running->body.clear();
}

void QBServiceRequests::didReceiveBuffer(pf::HttpConnection& connection, std::string&& data) {
    auto running = find(connection);
    if (running == m_running.end()) return;
    // The first buffer is moved in rather than copied.
    if (running->body.empty()) running->body = std::move(data);
    else running->body.append(data);
}

void QBServiceRequests::didFinishLoading(pf::HttpConnection& connection) {
    auto running = find(connection);
    if (running == m_running.end()) return;
    auto self = shared_from_this(); // a report may drop the manager
    // Removed before any report, so a report that sends or cancels sees a list without this
    // finished connection.
    const std::string body = end(running);
    if (m_reports.wantsData()) m_reports.data(body);
    // Only a body that is valid UTF-8 is logged.
    if (m_logs && pf::isValidUTF8(body)) pf::devLogReplyBody({}, body);
    // A body that is not JSON is reported as null.
    m_reports.finished(QBServiceRequests::parseReply(body));
}

void QBServiceRequests::didFail(pf::HttpConnection& connection, const pf::HttpError&) {
    auto running = find(connection);
    if (running == m_running.end()) return;
    auto self = shared_from_this();
    // The partly received body is discarded.
    end(running);
    m_reports.failed();
}

pf::Value QBServiceRequests::parseReply(const std::string& body) { return pf::parseJSON(body).value_or(nullptr); }
