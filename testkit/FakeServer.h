#pragma once
// A loopback HTTP server for tests: 127.0.0.1 on an ephemeral port, its own thread. Routes by
// path and optionally by the `method` query value; canned replies; a log of every request.
// A reply can be held until the test releases it, or delayed on the test's virtual clock.
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tk {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct FilePart {
    std::string key, fileName, contentType, content;
};

struct RecordedRequest {
    std::string method; // GET, POST, ...
    std::string path;   // without the query
    std::string target; // path and query as sent
    Pairs queryRaw;     // query pairs in order, as sent (still escaped)
    Pairs query;        // the same, decoded
    Pairs headers;      // header fields (names as sent; the server's order)
    std::string body;
    Pairs form;                  // URL-encoded fields, or the plain fields of a multipart body
    std::vector<FilePart> files; // multipart parts with a file name

    // First value of a query key (decoded), header (any case) or form field; "" when absent.
    std::string queryValue(const std::string& key) const;
    std::string header(const std::string& name) const;
    std::string formValue(const std::string& key) const;
    bool hasQuery(const std::string& key) const;
    bool hasHeader(const std::string& name) const;
};

struct Reply {
    enum class Kind { Normal, Hang, Close };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    Pairs headers;
    std::string body;

    static Reply json(const pf::Value& value, int status = 200);
    static Reply jsonText(std::string text, int status = 200);
    static Reply text(std::string body, int status = 200, std::string contentType = "text/plain; charset=utf-8");
    static Reply bytes(std::string body, std::string contentType = "application/octet-stream");
    // The body gzip-compressed, with "Content-Encoding: gzip".
    static Reply gzip(std::string body, std::string contentType = "application/json; charset=utf-8");
    // An empty body with the status.
    static Reply empty(int status);
    // Never answers; the connection is held until the server stops.
    static Reply hang();
    // Sends the status line and headers of a longer body, then drops the connection.
    static Reply close();
    Reply& header(std::string name, std::string value);
};

class FakeServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    FakeServer();
    ~FakeServer(); // stops and joins
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return m_port; }
    std::string host() const;                               // "127.0.0.1:PORT"
    std::string url(const std::string& pathAndQuery) const; // "http://127.0.0.1:PORT" + it

    // Any request to path (any `method` value) gets the reply. Later routes win.
    void route(const std::string& path, Reply reply);
    // Requests to path whose `method` query value is methodParam.
    void route(const std::string& path, const std::string& methodParam, Reply reply);
    void route(const std::string& path, Handler handler);
    void route(const std::string& path, const std::string& methodParam, Handler handler);
    // Unrouted requests: 404 with an empty body unless set.
    void setFallback(Handler handler);

    // Thread-safe log.
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    RecordedRequest lastRequest() const;
    void clearRequests();
    // Runs the current environment's loop until n requests are logged (false after
    // realTimeout seconds). A request is logged once its reply's hold or delay applies.
    bool waitForRequests(size_t n, double realTimeout = 5.0) const;

    // Replies to requests for path that arrive from now on are made, then wait until
    // release(path): the client sees nothing of them till then. The server's thread waits;
    // the test never does.
    void hold(const std::string& path);
    // Sends every held reply to path and stops holding it.
    void release(const std::string& path);
    // Replies to requests for path that arrive from now on are sent once the test's virtual
    // clock has moved `seconds` past the turn of its loop that saw the request come (wait for
    // it with waitForRequests before advancing). 0 sends them at once again. Call it, or
    // waitForRequests, with the test's environment alive.
    void delay(const std::string& path, double seconds);

    // Stops serving; hanging, held and delayed requests are let go. Idempotent.
    void stop();

private:
    struct Impl;
    struct Waits;
    class ClockSource;
    void watchClock() const;
    std::unique_ptr<Impl> m;
    int m_port = 0;
};

} // namespace tk
