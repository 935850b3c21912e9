#pragma once
// Events of an HttpConnection, all on the main run loop. Every operation may be left out.
#include "platform/net/UrlRequest.h"

#include <string_view>

namespace pf {

class HttpConnection;

class HttpConnectionDelegate {
public:
    virtual ~HttpConnectionDelegate() = default;
    // The final response's status and header fields, once, before any data.
    virtual void didReceiveResponse(HttpConnection&, long status, const HttpHeaders& headers) {}
    // The next piece of the (decoded) body.
    virtual void didReceiveData(HttpConnection&, std::string_view data) {}
    // The whole reply has arrived, whatever its status.
    virtual void didFinishLoading(HttpConnection&) {}
    // No reply: no connection, time-out, dropped transfer. Sent at most once, and never
    // after didFinishLoading.
    virtual void didFail(HttpConnection&, const HttpError& error) {}
};

} // namespace pf
