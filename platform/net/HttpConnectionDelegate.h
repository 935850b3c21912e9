#pragma once
// Events of an HttpConnection, all on the main run loop. Every operation may be left out.
#include "platform/net/UrlRequest.h"

#include <string>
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
    // The same piece, handed over: a delegate that keeps the body may take the buffer instead
    // of copying it (the first piece comes with room for the whole declared length). What the
    // engine calls; by default it goes on to didReceiveData.
    virtual void didReceiveBuffer(HttpConnection& connection, std::string&& data) {
        didReceiveData(connection, std::string_view(data));
    }
    // The whole reply has arrived, whatever its status.
    virtual void didFinishLoading(HttpConnection&) {}
    // No reply: no connection, time-out, dropped transfer. Sent at most once, and never
    // after didFinishLoading.
    virtual void didFail(HttpConnection&, const HttpError& error) {}
};

} // namespace pf
