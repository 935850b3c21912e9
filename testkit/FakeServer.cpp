/*
 * Runs an HTTP server on loopback, on its own thread, for tests. It records each request and
 * answers from routes the test registers, with the newest matching route winning. A reply can be
 * held by path until released, delayed by virtual time counted on the test's run loop, made to
 * hang until stop, or cut off before its body. Waits is shared by the server threads, the test
 * thread and each environment's ClockSource, which holds it weakly. Construction returns only once
 * the server is listening, and stop wakes every waiting reply before joining the thread.
 */
#include "testkit/FakeServer.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

namespace tk {

namespace {

// Used both as the wait for a new connection's first request and as each read's time-out.
constexpr time_t kRequestWaitSeconds = 5;

// Gives the value of one hex digit in either case, and -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' followed by two hex digits becomes one byte, and '+' becomes a space. A '%' without two
// hex digits after it is kept as it is. For example, "a%2Fb+c" gives "a/b c" and "x%4" stays
// "x%4".
std::string decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits "a=1&&b&c=" into (a,1), (b,"") and (c,""). Empty pieces between ampersands are dropped, a
// piece without '=' gets an empty value, and only the first '=' splits a piece. The results are
// not decoded.
Pairs splitPairs(std::string_view text) {
    Pairs out;
    while (!text.empty()) {
        auto amp = text.find('&');
        auto piece = text.substr(0, amp);
        if (!piece.empty()) {
            auto eq = piece.find('=');
            if (eq == std::string_view::npos) out.emplace_back(std::string(piece), "");
            else out.emplace_back(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return out;
}

// Returns the first pair with that key, so a repeated key answers with its earliest value. Header
// lookups compare names without ASCII case.
const std::string* find(const Pairs& pairs, const std::string& key, bool anyCase) {
    for (const auto& [k, v] : pairs) {
        if (anyCase ? pf::equalsIgnoringASCIICase(k, key) : k == key) return &v;
    }
    return nullptr;
}

// Compresses the whole input with one deflate call, producing a gzip stream because 16 is added to
// the window bits. The buffer is deflateBound plus 32 bytes, and it is cut to total_out
// afterwards.
std::string gzipCompress(const std::string& data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    const pf::CHandle<z_stream, &deflateEnd> ended(&zs); // the stream's state is freed on every path
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    return out;
}

} // namespace

// ---- RecordedRequest ----

std::string RecordedRequest::queryValue(const std::string& key) const {
    // A missing key gives an empty string, the same as a key present with an empty value. hasQuery
    // tells the two apart.
    auto* v = find(query, key, false);
    return v ? *v : std::string();
}
std::string RecordedRequest::header(const std::string& name) const {
    auto* v = find(headers, name, true);
    return v ? *v : std::string();
}
std::string RecordedRequest::formValue(const std::string& key) const {
    auto* v = find(form, key, false);
    return v ? *v : std::string();
}
bool RecordedRequest::hasQuery(const std::string& key) const { return find(query, key, false) != nullptr; }
bool RecordedRequest::hasHeader(const std::string& name) const { return find(headers, name, true) != nullptr; }

// ---- Reply ----

Reply Reply::json(const pf::Value& value, int status) { return jsonText(value.dump(), status); }

// The text is sent as given, with no check that it is valid JSON.
Reply Reply::jsonText(std::string text, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(text);
    return r;
}

Reply Reply::text(std::string body, int status, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::bytes(std::string body, std::string contentType) {
    return text(std::move(body), 200, std::move(contentType));
}

// The Content-Encoding header added here is what makes handle send these bytes untouched.
Reply Reply::gzip(std::string body, std::string contentType) {
    Reply r = text(gzipCompress(body), 200, std::move(contentType));
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
}

Reply Reply::empty(int code) { return text("", code); }

Reply Reply::hang() {
    Reply r;
    r.kind = Kind::Hang;
    return r;
}

Reply Reply::close() {
    Reply r;
    r.kind = Kind::Close;
    return r;
}

// Returns the reply so calls can be chained. A repeated name adds a second pair rather than
// replacing the first.
Reply& Reply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

// ---- FakeServer ----

// Replies waiting on the server's threads: for release(), for the virtual clock, or for
// stop(). Shared with the clock sources of the environments, which may outlive the server.
struct FakeServer::Waits {
    // One waiting reply. It goes once it is neither held nor has delay left, or as soon as the
    // server stops.
    struct Entry {
        std::string path;
        bool held = false;
        double delay = 0;   // seconds of virtual time still to pass; 0 once passed
        bool timed = false; // a clock source counts its delay
    };

    std::mutex mutex;
    std::condition_variable opened;
    // heldPaths and delays apply to requests that arrive later, while entries are the replies
    // already waiting.
    std::set<std::string> heldPaths;
    std::map<std::string, double> delays;
    std::vector<std::shared_ptr<Entry>> entries; // waiting now
    // Set once by stop(). After that, every wait and waitForStop returns.
    bool stopping = false;

    // The wait a request for path gets, or null when its reply goes at once.
    std::shared_ptr<Entry> enter(const std::string& path) {
        std::lock_guard lock(mutex);
        auto entry = std::make_shared<Entry>();
        entry->path = path;
        entry->held = heldPaths.count(path) > 0;
        if (auto it = delays.find(path); it != delays.end()) entry->delay = it->second;
        // A path that is neither held nor delayed gets no entry, so its reply never waits on the
        // condition variable.
        if (!entry->held && entry->delay <= 0) return nullptr;
        entries.push_back(entry);
        return entry;
    }

    void wait(const std::shared_ptr<Entry>& entry) {
        std::unique_lock lock(mutex);
        // Woken by release, by a clock pass or by stop. The entry leaves the list however the wait
        // ended.
        opened.wait(lock, [&] { return stopping || (!entry->held && entry->delay <= 0); });
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }

    void waitForStop() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return stopping; });
    }

    // True while any path has a delay set, which tells waitForRequests that a clock must be
    // counting.
    bool delaying() {
        std::lock_guard lock(mutex);
        return !delays.empty();
    }

    // Called when a clock has passed an entry's delay. Does nothing once the Waits has been freed.
    static void pass(const std::weak_ptr<Waits>& weak, const std::shared_ptr<Entry>& entry) {
        auto waits = weak.lock();
        if (!waits) return;
        {
            std::lock_guard lock(waits->mutex);
            entry->delay = 0;
        }
        waits->opened.notify_all();
    }
};

// On the test's loop: starts the delay of each request it sees arrive, and lets the reply go
// when the virtual clock has passed it. Kept by the environment, and ends with it.
class FakeServer::ClockSource final : public pf::RunLoopSource {
public:
    // The source registers with the loop when constructed and unregisters in its destructor, so
    // its lifetime is how long the loop polls it.
    ClockSource(pf::RunLoop& loop, std::weak_ptr<Waits> waits) : m_loop(loop), m_waits(std::move(waits)) {
        m_loop.addSource(this);
    }
    ~ClockSource() override {
        m_loop.removeSource(this);
        // No later clock passes these delays, and their clients end with the environment.
        for (const auto& entry : m_timed) Waits::pass(m_waits, entry);
    }
    ClockSource(const ClockSource&) = delete;
    ClockSource& operator=(const ClockSource&) = delete;

    // Each poll picks up newly waiting entries that have delay left and marks them timed, so no
    // later poll schedules them twice. It then sets one loop timer per delay after releasing the
    // lock.
    void poll(double) override {
        auto waits = m_waits.lock();
        if (!waits) return;
        std::vector<std::pair<std::shared_ptr<Waits::Entry>, double>> arrived;
        {
            std::lock_guard lock(waits->mutex);
            for (const auto& entry : waits->entries) {
                if (entry->timed || entry->delay <= 0) continue;
                entry->timed = true;
                arrived.emplace_back(entry, entry->delay);
            }
            // Entries whose delay has passed are dropped, leaving only those the destructor must
            // still release.
            m_timed.erase(std::remove_if(m_timed.begin(), m_timed.end(), [](const auto& e) { return e->delay <= 0; }),
                          m_timed.end());
        }
        for (const auto& [entry, delay] : arrived) {
            m_timed.push_back(entry);
            // The timer holds Waits weakly, so a timer that fires after the server is gone does
            // nothing. For example, a 2-second delay first seen at virtual time 10 is passed when
            // the loop's clock reaches 12.
            m_loop.after(delay, [weak = m_waits, entry = entry] { Waits::pass(weak, entry); });
        }
    }
    bool busy() const override { return false; }

private:
    pf::RunLoop& m_loop;
    std::weak_ptr<Waits> m_waits;
    std::vector<std::shared_ptr<Waits::Entry>> m_timed; // delays this loop counts
};

struct FakeServer::Impl {
    // A route matches on the path plus the decoded "method" query value. An anyMethod route
    // ignores that value, and the HTTP verb is never part of the match.
    struct Route {
        std::string path;
        std::string methodParam;
        bool anyMethod = true;
        Handler handler;
    };

    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex; // routes, log, stopped
    std::vector<Route> routes;
    Handler fallback;
    std::vector<RecordedRequest> log;
    bool stopped = false;
    // Held through a shared pointer so that clock sources can hold it weakly past the server's
    // end.
    std::shared_ptr<Waits> waits = std::make_shared<Waits>();
    // Names this server's clock source in each environment.
    const std::string clockKey = "testkit.FakeServer.clock." + std::to_string(nextId());

    // A process-wide counter starting at 1, so two servers in one environment never share a clock
    // key.
    static uint64_t nextId() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }

    // Copies out what tests inspect. The path is taken without its query, and query pairs are kept
    // both raw and decoded. Form pairs come from a url-encoded body and then from the library's
    // multipart fields, and file parts are kept separately.
    RecordedRequest record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.target = req.target;
        auto q = req.target.find('?');
        // With no '?', find gives npos and substr keeps the whole target as the path.
        r.path = req.target.substr(0, q);
        if (q != std::string::npos) {
            r.queryRaw = splitPairs(std::string_view(req.target).substr(q + 1));
            for (const auto& [k, v] : r.queryRaw) r.query.emplace_back(decode(k), decode(v));
        }
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        r.body = req.body;
        // rfind at position 0 is a prefix test, so a type with a charset after it still counts.
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            for (const auto& [k, v] : splitPairs(req.body)) r.form.emplace_back(decode(k), decode(v));
        }
        for (const auto& [key, field] : req.form.fields) r.form.emplace_back(field.name, field.content);
        for (const auto& [key, part] : req.form.files)
            r.files.push_back(FilePart{part.name, part.filename, part.content_type, part.content});
        return r;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r = record(req);
        // Entered before the request is logged: a test that saw it logged finds it waiting.
        const auto wait = waits->enter(r.path);
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.push_back(r);
            // Routes are scanned newest first, so a later route for the same path and method
            // shadows an earlier one. When no route matches, the fallback answers, and with no
            // fallback the reply is 404.
            const std::string method = r.queryValue("method");
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (it->path == r.path && (it->anyMethod || it->methodParam == method)) {
                    handler = it->handler;
                    break;
                }
            }
            if (!handler) handler = fallback;
        }
        // The handler runs outside the lock and before any hold or delay. Only the sending of its
        // reply waits.
        Reply reply = handler ? handler(r) : Reply::empty(404);
        if (wait) waits->wait(wait);
        switch (reply.kind) {
        case Reply::Kind::Hang:
            // A hanging reply holds this server thread until stop(), then answers 503.
            waits->waitForStop();
            res.status = 503;
            return;
        case Reply::Kind::Close:
            // Promise a body, then break off before any of it.
            res.status = 200;
            // The provider returns false on its first call, so the client gets headers announcing
            // 1024 bytes and then no body.
            res.set_content_provider(1024, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        case Reply::Kind::Normal: break;
        }
        // The library answers a range only under 206 (a player seeks its stream by ranges).
        res.status = reply.status == 200 && !req.ranges.empty() ? 206 : reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        // An empty body sets only the content type and no content.
        if (reply.body.empty()) {
            res.set_header("Content-Type", reply.contentType);
            return;
        }
        if (headerSet(reply, "Content-Encoding")) {
            // Already encoded: sent as is (the server would otherwise compress it again).
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // The provider copies any slice asked for from the shared body, which stays alive as
            // long as the provider.
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(body->data() + offset, length);
                                     });
            return;
        }
        res.set_content(reply.body, reply.contentType);
    }

    // Names compare without case, so "content-encoding" counts too.
    static bool headerSet(const Reply& reply, const std::string& name) { return find(reply.headers, name, true); }
};

FakeServer::FakeServer() : m(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { m->handle(req, res); };
    // The pattern is a regular expression that matches any path.
    const std::string all = ".*";
    m->server.Get(all, handler);
    m->server.Post(all, handler);
    m->server.Put(all, handler);
    m->server.Patch(all, handler);
    m->server.Delete(all, handler);
    m->server.Options(all, handler);
    // One request per connection, announced with "Connection: close": a client never reuses a
    // socket the server is closing (a race that failed requests now and then), and no
    // connection idles after its reply. A new connection has seconds for its request to
    // arrive (the keep-alive time-out is also the wait for the first request): under load a
    // client may be set aside between its connect and its send.
    m->server.set_keep_alive_max_count(1);
    m->server.set_keep_alive_timeout(kRequestWaitSeconds);
    m->server.set_read_timeout(kRequestWaitSeconds, 0);
    m->server.set_tcp_nodelay(true);
    m_port = m->server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("FakeServer: cannot bind 127.0.0.1");
    m->thread = std::thread([this] { m->server.listen_after_bind(); });
    // stop() does nothing to a server not yet listening: wait until it is.
    while (!m->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stopping joins the listening thread before m and its handlers are freed.
FakeServer::~FakeServer() { stop(); }

// Only the first call does anything. Waits is marked stopping before the server stops, so handler
// threads blocked on a hold, a delay or a hang wake up and finish, which lets the server's stop
// and the join complete.
void FakeServer::stop() {
    {
        std::lock_guard lock(m->mutex);
        if (m->stopped) return;
        m->stopped = true;
    }
    {
        std::lock_guard lock(m->waits->mutex);
        m->waits->stopping = true;
    }
    m->waits->opened.notify_all();
    m->server.stop();
    if (m->thread.joinable()) m->thread.join();
}

std::string FakeServer::host() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string FakeServer::url(const std::string& pathAndQuery) const { return "http://" + host() + pathAndQuery; }

// The reply is copied into the handler and returned again for every matching request.
void FakeServer::route(const std::string& path, Reply reply) {
    route(path, [reply](const RecordedRequest&) { return reply; });
}

void FakeServer::route(const std::string& path, const std::string& methodParam, Reply reply) {
    route(path, methodParam, [reply](const RecordedRequest&) { return reply; });
}

void FakeServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(m->mutex);
    m->routes.push_back(Impl::Route{path, "", true, std::move(handler)});
}

void FakeServer::route(const std::string& path, const std::string& methodParam, Handler handler) {
    std::lock_guard lock(m->mutex);
    m->routes.push_back(Impl::Route{path, methodParam, false, std::move(handler)});
}

// Answers requests that match no route, and replaces any earlier fallback.
void FakeServer::setFallback(Handler handler) {
    std::lock_guard lock(m->mutex);
    m->fallback = std::move(handler);
}

// Returns a copy of the log, in the order the handlers logged the requests.
std::vector<RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(m->mutex);
    return m->log;
}

size_t FakeServer::requestCount() const {
    std::lock_guard lock(m->mutex);
    return m->log.size();
}

// Gives a default RecordedRequest when nothing has been logged.
RecordedRequest FakeServer::lastRequest() const {
    std::lock_guard lock(m->mutex);
    return m->log.empty() ? RecordedRequest{} : m->log.back();
}

// Clears only the log. Routes, holds and delays all stay.
void FakeServer::clearRequests() {
    std::lock_guard lock(m->mutex);
    m->log.clear();
}

// Runs the current environment's loop until n requests are logged or realTimeout passes, and
// returns whether the count was reached. When any delay is set, it first registers this server's
// clock source, so delayed replies can progress while the test waits.
bool FakeServer::waitForRequests(size_t n, double realTimeout) const {
    if (m->waits->delaying()) watchClock();
    return pf::Environment::current().runLoop().runUntil([&] { return requestCount() >= n; }, realTimeout);
}

// Affects only requests that arrive later. release also frees the replies already waiting.
void FakeServer::hold(const std::string& path) {
    std::lock_guard lock(m->waits->mutex);
    m->waits->heldPaths.insert(path);
}

void FakeServer::release(const std::string& path) {
    {
        std::lock_guard lock(m->waits->mutex);
        m->waits->heldPaths.erase(path);
        for (const auto& entry : m->waits->entries) {
            if (entry->path == path) entry->held = false;
        }
    }
    m->waits->opened.notify_all();
}

// A positive delay applies to later requests on the path, and zero or less removes it. Replies
// already waiting keep the delay they entered with.
void FakeServer::delay(const std::string& path, double seconds) {
    {
        std::lock_guard lock(m->waits->mutex);
        if (seconds > 0) m->waits->delays[path] = seconds;
        else m->waits->delays.erase(path);
    }
    watchClock();
}

// Does nothing when no environment exists. Otherwise it gives the current environment this
// server's ClockSource under the server's own key. The source holds Waits weakly and lives as long
// as the environment keeps it.
void FakeServer::watchClock() const {
    if (!pf::Environment::exists()) return;
    auto& env = pf::Environment::current();
    std::weak_ptr<Waits> waits = m->waits;
    env.shared<ClockSource>(m->clockKey, [&] { return std::make_shared<ClockSource>(env.runLoop(), waits); });
}

} // namespace tk
