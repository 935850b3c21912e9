#include "platform/net/HttpEngine.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WorkerHandoff.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace pf {

namespace {

// A time-out that is no positive number means the platform's default, never "no limit".
double effectiveTimeout(double timeout) { return std::isfinite(timeout) && timeout > 0 ? timeout : 60.0; }

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool safeHeaderPart(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// The header lines as curl takes them: "Name: value" with the value exactly as given, and
// "Name;" for an empty value (curl would drop "Name:"). Lines that could split the request
// are left out.
CurlHeaderList headerList(const HttpHeaders& headers) {
    CurlHeaderList list;
    auto append = [&list](const std::string& line) {
        // A failed append leaves the list as it was.
        if (curl_slist* longer = curl_slist_append(list.get(), line.c_str())) {
            (void)list.release();
            list.reset(longer);
        }
    };
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.find_first_of(":; \t") != std::string::npos || !safeHeaderPart(name) ||
            !safeHeaderPart(value)) {
            continue;
        }
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "Expect: 100-continue" round trip before a body.
    append("Expect:");
    return list;
}

// Options every transfer shares. The request (and so its body) must outlive the handle.
void configure(CURL* curl, const UrlRequest& request, curl_slist* headers) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    // Decode every encoding curl knows. A caller's own Accept-Encoding header replaces the
    // one sent; decoding stays on.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Connections are reused, and curl sends a request again on a new one when a reused
        // connection closes before any reply: only safe for a request sent twice to no effect.
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    }
}

// The body of a blocking transfer and its cap.
struct BoundedBody {
    std::string bytes;
    size_t max = kDefaultMaxReplyBytes;
};

size_t appendTo(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<BoundedBody*>(user);
    const size_t n = size * count;
    if (n > body.max - body.bytes.size()) return 0; // the transfer fails at once
    body.bytes.append(data, n);
    return n;
}

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// A Content-Length value; 0 for one that is no plain decimal number, the largest size for
// one too long to hold.
size_t declaredLength(std::string_view value) {
    if (value.empty()) return 0;
    size_t length = 0;
    for (char ch : value) {
        if (ch < '0' || ch > '9') return 0;
        const size_t digit = static_cast<size_t>(ch - '0');
        if (length > (SIZE_MAX - digit) / 10) return SIZE_MAX;
        length = length * 10 + digit;
    }
    return length;
}

constexpr int kTimedOut = CURLE_OPERATION_TIMEDOUT;
static_assert(kNotConnected == CURLE_COULDNT_CONNECT);
static_assert(kReplyTooLarge == CURLE_FILESIZE_EXCEEDED);

} // namespace

std::string headerValue(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringASCIICase(key, name)) return value;
    }
    return {};
}

// ---- engine ----

// A transfer as the network thread keeps it. Made on the main thread, then the network
// thread's alone.
struct HttpEngine::Transfer {
    uint64_t id = 0;
    UrlRequest request; // a copy: curl reads the URL and body while it runs
    std::unique_ptr<CurlTransfer> curl;
    HttpHeaders headers;
    bool responseTold = false;
    bool progress = false; // bytes arrived since the last round
    std::string pending;   // body bytes read but not yet handed over
    size_t received = 0;       // decoded body bytes read so far
    size_t declaredLength = 0; // the response's Content-Length, 0 when none
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Where its latest news waits in the hand-over, so that more news joins it.
    uint64_t queuedBatch = UINT64_MAX;
    size_t queuedAt = 0;
};

struct HttpEngine::Event {
    uint64_t id = 0; // 0: dropped
    bool progress = false;
    bool response = false;
    long status = 0;
    HttpHeaders headers;
    std::string data;
    bool ended = false;
    int code = CURLE_OK;
    HttpError error;
};

struct HttpEngine::Shared : WorkerHandoff {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> adding;
    std::vector<uint64_t> removing;
    std::vector<Event> events;
    uint64_t batch = 0; // events taken by the main thread so far
    size_t endedWaiting = 0;
    std::atomic<size_t> turns{0};

    ~Shared() {
        if (multi) curl_multi_cleanup(multi);
    }
    // Main thread, lock held: the network thread has news to hear.
    void tellWorker() {
        curl_multi_wakeup(multi);
        wake.notify_one();
    }
};

std::shared_ptr<HttpEngine> HttpEngine::create() { return std::make_shared<HttpEngine>(Token{}); }

std::shared_ptr<HttpEngine> HttpEngine::current() { return Environment::current().service<HttpEngine>(); }

HttpEngine::HttpEngine(Token) {
    globalInit();
    m_loop = &Environment::current().runLoop();
    m_loop->addSource(this);
}

HttpEngine::~HttpEngine() {
    if (Environment::exists() && &Environment::current().runLoop() == m_loop) m_loop->removeSource(this);
    stopWorker();
    // Whatever still runs ends silently; what the connections kept alive goes last.
    std::vector<std::shared_ptr<void>> retained;
    auto running = std::move(m_running);
    m_running.clear();
    for (auto& [id, connection] : running) retained.push_back(end(*connection));
    running.clear();
    retained.clear();
}

void HttpEngine::stopWorker() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->tellWorker();
    }
    m_worker.join();
    m_shared.reset();
}

size_t HttpEngine::networkTurns() const { return m_shared ? m_shared->turns.load() : 0; }

bool HttpEngine::waitForEnded(size_t n, double realTimeout) const {
    if (!m_shared) return n == 0;
    std::unique_lock lock(m_shared->mutex);
    return m_shared->done.wait_for(lock, std::chrono::duration<double>(realTimeout),
                                   [&] { return m_shared->endedWaiting >= n; });
}

size_t HttpEngine::onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    t.progress = true;
    if (line.rfind("HTTP/", 0) == 0) {
        t.headers.clear();
        t.declaredLength = 0;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        auto& [name, value] = t.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        if (equalsIgnoringASCIICase(name, "Content-Length")) t.declaredLength = declaredLength(value);
    }
    return size * count;
}

size_t HttpEngine::onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    t.progress = true;
    // Counted after decoding, so a small compressed reply cannot grow past the cap in memory.
    if (n > t.request.maxBodyBytes - t.received) {
        t.tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    // The body in one block from the start, as long as the server says, within the cap: a
    // lying length costs no more than the cap, and a longer body still grows past it.
    if (t.received == 0 && t.declaredLength > 0) t.pending.reserve(std::min(t.declaredLength, t.request.maxBodyBytes));
    t.received += n;
    t.pending.append(data, n);
    return n;
}

void HttpEngine::begin(const std::shared_ptr<HttpConnection>& connection) {
    auto& c = *connection;
    c.m_engine = weak_from_this();
    c.m_running = true;
    if (!Reachability::shared().isReachable()) {
        // Network off: the server is not contacted.
        failLater(connection, HttpError{kNotConnected, "The Internet connection appears to be offline."});
        return;
    }
    if (!m_shared) {
        m_shared = std::make_unique<Shared>();
        m_shared->loop = m_loop;
        m_shared->multi = curl_multi_init();
        m_worker = std::thread([shared = m_shared.get()] { work(*shared); });
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = ++m_lastId;
    transfer->request = c.m_request;
    c.m_transferId = transfer->id;
    m_running.emplace(transfer->id, connection);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->adding.push_back(std::move(transfer));
        m_shared->tellWorker();
    }
    std::weak_ptr<HttpConnection> weak = connection;
    std::weak_ptr<HttpEngine> engine = weak_from_this();
    c.m_timeoutTimer = m_loop->after(effectiveTimeout(c.m_request.timeout), [weak, engine] {
        auto e = engine.lock();
        auto conn = weak.lock();
        if (e && conn && conn->m_running) e->timeOut(conn);
    });
}

void HttpEngine::failLater(const std::shared_ptr<HttpConnection>& connection, HttpError error) {
    m_loop->post([connection, error = std::move(error), engine = weak_from_this()] {
        auto e = engine.lock();
        if (!e || !connection->m_running) return;
        auto delegate = connection->m_delegate.lock();
        auto retained = e->end(*connection);
        if (delegate) delegate->didFail(*connection, error);
    });
}

std::shared_ptr<void> HttpEngine::end(HttpConnection& c) {
    if (!c.m_running) return std::move(c.m_retained);
    c.m_running = false;
    if (const uint64_t id = std::exchange(c.m_transferId, 0)) {
        m_running.erase(id); // the caller holds the connection
        std::vector<std::string> dropped; // freed outside the lock
        if (m_shared) {
            std::lock_guard lock(m_shared->mutex);
            // What the network thread already said of it is never told.
            bool ended = false;
            for (auto& event : m_shared->events) {
                if (event.id != id) continue;
                event.id = 0;
                dropped.push_back(std::move(event.data));
                if (event.ended) {
                    ended = true;
                    --m_shared->endedWaiting;
                }
            }
            if (!ended) {
                m_shared->removing.push_back(id);
                m_shared->tellWorker();
            }
        }
    }
    if (c.m_timeoutTimer) c.m_timeoutTimer->invalidate();
    c.m_timeoutTimer.reset();
    return std::move(c.m_retained);
}

void HttpEngine::restartTimer(HttpConnection& c) {
    // The time-out counts seconds without news, as the platform's does.
    if (c.m_timeoutTimer) c.m_timeoutTimer->setFireDate(m_loop->now() + effectiveTimeout(c.m_request.timeout));
}

// The status and headers, once per transfer; false when the delegate cancelled it.
bool HttpEngine::tellResponse(HttpConnection& c, HttpConnectionDelegate& delegate) {
    if (c.m_responseDelivered) return true;
    c.m_responseDelivered = true;
    delegate.didReceiveResponse(c, c.m_status, c.m_responseHeaders);
    return c.m_running;
}

// Tells what the network thread handed over, in its order. Delegates may cancel or start
// transfers while being told: what is told was taken first, and each event finds its
// connection still running or is dropped.
bool HttpEngine::deliver() {
    std::vector<Event> events;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->events.empty()) return false;
        events.swap(m_shared->events);
        ++m_shared->batch;
        m_shared->endedWaiting = 0;
    }
    for (auto& event : events) {
        if (event.id == 0) continue;
        auto it = m_running.find(event.id);
        if (it == m_running.end()) continue;
        auto connection = it->second;
        if (event.response) {
            connection->m_status = event.status;
            connection->m_responseHeaders = std::move(event.headers);
        }
        if (event.ended) {
            finish(connection, event);
        } else {
            tell(connection, event);
        }
    }
    return true;
}

// Response and data that arrived. A delegate that is gone drops the transfer.
void HttpEngine::tell(const std::shared_ptr<HttpConnection>& connection, Event& event) {
    auto& c = *connection;
    if (event.progress) restartTimer(c);
    if (event.data.empty()) return;
    auto delegate = c.m_delegate.lock();
    if (!delegate) {
        auto retained = end(c);
        return;
    }
    if (!tellResponse(c, *delegate)) return;
    delegate->didReceiveBuffer(c, std::move(event.data));
}

void HttpEngine::finish(const std::shared_ptr<HttpConnection>& connection, Event& event) {
    auto& c = *connection;
    // The network thread has let go of it already.
    m_running.erase(std::exchange(c.m_transferId, 0));
    auto delegate = c.m_delegate.lock();
    if (event.code == CURLE_OK) {
        if (delegate && !tellResponse(c, *delegate)) return;
        auto retained = end(c);
        if (delegate) delegate->didFinishLoading(c);
        return;
    }
    auto retained = end(c);
    if (delegate) delegate->didFail(c, event.error);
}

void HttpEngine::timeOut(const std::shared_ptr<HttpConnection>& connection) {
    auto& c = *connection;
    auto delegate = c.m_delegate.lock();
    auto retained = end(c);
    if (delegate) delegate->didFail(c, HttpError{kTimedOut, "The request timed out.", true});
}

void HttpEngine::poll(double maxWait) {
    if (m_running.empty()) return;
    m_shared->waitUnlessReady(maxWait, [this] { return !m_shared->events.empty(); });
    deliver();
}

namespace {

// Network thread, lock held: the transfer's news joins what waits of it in the hand-over, or
// comes after everything there. Body bytes bring the response with them the first time.
template <class Shared, class Transfer, class Event>
void handOver(Shared& s, Transfer& t) {
    Event* event = nullptr;
    if (t.queuedBatch == s.batch && t.queuedAt < s.events.size() && s.events[t.queuedAt].id == t.id &&
        !s.events[t.queuedAt].ended) {
        event = &s.events[t.queuedAt];
    } else {
        event = &s.events.emplace_back();
        event->id = t.id;
        t.queuedBatch = s.batch;
        t.queuedAt = s.events.size() - 1;
    }
    event->progress = event->progress || t.progress;
    t.progress = false;
    if (t.pending.empty()) return;
    if (!t.responseTold) {
        t.responseTold = true;
        event->response = true;
        curl_easy_getinfo(t.curl->easy(), CURLINFO_RESPONSE_CODE, &event->status);
        event->headers = std::move(t.headers);
    }
    if (event->data.empty()) {
        event->data = std::move(t.pending);
    } else {
        event->data.append(t.pending);
    }
    t.pending.clear();
}

} // namespace

void HttpEngine::work(Shared& s) {
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
    std::unordered_map<CURL*, Transfer*> byEasy;
    std::vector<std::unique_ptr<Transfer>> adding;
    std::vector<uint64_t> removing;
    std::vector<std::pair<std::unique_ptr<Transfer>, int>> ended; // in the order they ended
    std::unique_lock lock(s.mutex);
    for (;;) {
        // Nothing in flight: sleep until a transfer comes.
        s.wake.wait(lock, [&] { return s.stop || !s.adding.empty() || !s.removing.empty() || !transfers.empty(); });
        if (s.stop) break;
        adding.swap(s.adding);
        removing.swap(s.removing);
        lock.unlock();
        s.turns.fetch_add(1, std::memory_order_relaxed);

        for (auto& t : adding) {
            CurlHeaderList headers = headerList(t->request.headers);
            CurlEasy curl(curl_easy_init());
            if (curl) {
                configure(curl.get(), t->request, headers.get());
                curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &HttpEngine::onHeader);
                curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, t.get());
                curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &HttpEngine::onBody);
                curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, t.get());
                curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, t->errorBuffer);
            }
            t->curl = std::make_unique<CurlTransfer>(s.multi, std::move(curl), std::move(headers));
            if (!t->curl->attached()) {
                ended.emplace_back(std::move(t), CURLE_FAILED_INIT);
                continue;
            }
            byEasy.emplace(t->curl->easy(), t.get());
            const uint64_t id = t->id;
            transfers.emplace(id, std::move(t));
        }
        adding.clear();
        for (uint64_t id : removing) {
            auto it = transfers.find(id);
            if (it == transfers.end()) continue;
            byEasy.erase(it->second->curl->easy());
            transfers.erase(it);
        }
        removing.clear();

        if (!transfers.empty()) {
            int still = 0;
            curl_multi_perform(s.multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = byEasy.find(msg->easy_handle);
                if (it == byEasy.end()) continue;
                const int code = msg->data.result;
                auto owned = transfers.find(it->second->id);
                byEasy.erase(it);
                ended.emplace_back(std::move(owned->second), code);
                transfers.erase(owned);
            }
        }

        lock.lock();
        if (s.stop) break;
        const size_t before = s.events.size();
        for (auto& [id, t] : transfers) {
            if (t->progress || !t->pending.empty()) handOver<Shared, Transfer, Event>(s, *t);
        }
        for (auto& [t, code] : ended) {
            if (t->progress || !t->pending.empty()) handOver<Shared, Transfer, Event>(s, *t);
            Event& event = s.events.emplace_back();
            event.id = t->id;
            event.ended = true;
            event.code = code;
            if (code == CURLE_OK) {
                if (!t->responseTold) {
                    event.response = true;
                    curl_easy_getinfo(t->curl->easy(), CURLINFO_RESPONSE_CODE, &event.status);
                    event.headers = std::move(t->headers);
                }
            } else if (t->tooLarge) {
                event.error.code = kReplyTooLarge;
                event.error.message = "The reply is larger than " + std::to_string(t->request.maxBodyBytes) + " bytes.";
            } else if (code == CURLE_FAILED_INIT) {
                event.error = HttpError{code, "The transfer could not be started."};
            } else {
                event.error.code = code;
                event.error.message =
                    t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(static_cast<CURLcode>(code));
                event.error.timedOut = code == kTimedOut;
            }
            ++s.endedWaiting;
        }
        // Joining news already waiting tells nothing new: the main thread was woken for it.
        if (s.events.size() > before || !ended.empty()) s.tellDone();
        lock.unlock();
        ended.clear(); // leaves the multi handle outside the lock
        if (!transfers.empty()) curl_multi_poll(s.multi, nullptr, 0, 1000, nullptr);
        lock.lock();
    }
    lock.unlock();
    ended.clear();
    transfers.clear();
}

std::optional<std::string> HttpEngine::sendSynchronous(const UrlRequest& request, long* status) {
    globalInit();
    if (status) *status = 0;
    // The header list is declared first so that it outlives the easy handle.
    CurlHeaderList headers = headerList(request.headers);
    CurlEasy curl(curl_easy_init());
    if (!curl) return std::nullopt;
    configure(curl.get(), request, headers.get());
    BoundedBody body;
    body.max = request.maxBodyBytes;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(effectiveTimeout(request.timeout) * 1000));
    CURLcode code = curl_easy_perform(curl.get());
    long responseCode = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &responseCode);
    if (code != CURLE_OK) return std::nullopt;
    if (status) *status = responseCode;
    return std::move(body.bytes);
}

} // namespace pf
