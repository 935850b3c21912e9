/*
 * Connections are made only through start, which hands each one to the current engine at once;
 * cancel has the engine end a running one.
 */
#include "platform/net/HttpConnection.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpEngine.h"

namespace pf {

std::shared_ptr<HttpConnection> HttpConnection::start(UrlRequest request,
                                                      std::weak_ptr<HttpConnectionDelegate> delegate) {
    auto connection = std::make_shared<HttpConnection>(Token{}, std::move(request), std::move(delegate));
    HttpEngine::current()->begin(connection);
    return connection;
}

HttpConnection::HttpConnection(Token, UrlRequest request, std::weak_ptr<HttpConnectionDelegate> delegate)
    : m_request(std::move(request)), m_delegate(std::move(delegate)) {}

HttpConnection::~HttpConnection() = default;

void HttpConnection::cancel() {
    if (!m_running) return;
    // Keeps this alive while end drops the engine's reference; the owner that end returns is
    // released on return, before self.
    auto self = shared_from_this();
    std::shared_ptr<void> retained;
    if (auto engine = m_engine.lock()) retained = engine->end(*this);
}

} // namespace pf
