/*
 * Tests pf::HttpConnection's asynchronous transfers and HttpEngine's blocking send against servers
 * on loopback. A Recorder delegate logs each callback in order. Each test starts a transfer,
 * drives the test environment's virtual time with runUntil or advance until the recorder sees an
 * end, then checks event order, status, body, error and what the server received. Most tests then
 * advance further, so a late or second report would show up. Behaviour no library server gives on
 * purpose, such as closing a kept connection under a request, comes from ClosingServer, built on
 * HandMadeServer.
 */
#include "platform/net/HttpConnection.h"
#include "platform/foundation/CHandle.h"
#include "platform/foundation/Reachability.h"
#include "platform/net/HttpEngine.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"
#include "tests/net/HandMadeServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace http_connection_test {

// Delegate that turns callbacks into a compact log, so a whole exchange compares as one vector
// such as {"response", "data", "finished"}.
struct Recorder : pf::HttpConnectionDelegate {
    std::vector<std::string> events;
    long status = 0;
    pf::HttpHeaders headers;
    std::string body;
    std::optional<pf::HttpError> error;
    // When set, the transfer is cancelled from inside didReceiveResponse, to test a cancel made
    // during a delegate call.
    bool cancelOnResponse = false;

    void didReceiveResponse(pf::HttpConnection& c, long s, const pf::HttpHeaders& h) override {
        events.push_back("response");
        status = s;
        headers = h;
        if (cancelOnResponse) c.cancel();
    }
    void didReceiveData(pf::HttpConnection&, std::string_view data) override {
        // Consecutive chunks collapse into a single "data" entry, so the log does not depend on
        // how the body was split on the wire; body still gathers every byte.
        if (events.empty() || events.back() != "data") events.push_back("data");
        body.append(data);
    }
    void didFinishLoading(pf::HttpConnection&) override { events.push_back("finished"); }
    void didFail(pf::HttpConnection&, const pf::HttpError& e) override {
        events.push_back("failed");
        error = e;
    }
    // A transfer has ended once its last entry is "finished" or "failed"; the tests' runUntil
    // conditions poll this.
    bool ended() const { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }
};

// A gzip stream of `decoded` zero bytes, made piece by piece: about a thousandth its size.
std::string gzipBomb(size_t decoded) {
    z_stream zs{};
    // Window bits 15 + 16 select a 15-bit window with a gzip header and trailer, as
    // Content-Encoding: gzip expects; memLevel 9 is zlib's largest.
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // Pairs the stream with deflateEnd for the rest of the function, so every return path releases
    // zlib's state.
    const pf::CHandle<z_stream, &deflateEnd> ended(&zs);
    // One MiB of zeros is fed again and again, so a 256 MiB bomb never needs 256 MiB of input in
    // memory.
    std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    // The loop goes on while input is left to feed or zlib still holds fed input, and refills only
    // once zlib has taken all of the last piece.
    for (size_t left = decoded; left > 0 || zs.avail_in > 0;) {
        if (zs.avail_in == 0) {
            const size_t piece = std::min(left, zeros.size());
            zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
            zs.avail_in = static_cast<uInt>(piece);
            left -= piece;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        deflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    int rc = Z_OK;
    // Z_FINISH may need several passes to flush everything into the 64 KiB buffer; output is
    // appended after each pass until deflate says Z_STREAM_END.
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = deflate(&zs, Z_FINISH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    return out;
}

// Sends already-compressed bytes labelled gzip, so the client must decode them; with gzipBomb this
// makes small replies that inflate far past a cap.
tk::Reply gzipped(std::string encoded) {
    return tk::Reply::bytes(std::move(encoded), "application/json; charset=utf-8").header("Content-Encoding", "gzip");
}

class HttpConnectionTest : public ::testing::Test {
protected:
    tk::FakeServer server; // outlives the environment, whose engine closes its connections first
    tk::TestEnvironment te{tk::serving(server.host())};

    // The recorder becomes the delegate; the returned connection lets a test check isRunning or
    // cancel, and a test may drop it while the transfer goes on.
    std::shared_ptr<pf::HttpConnection> get(const std::string& path, std::shared_ptr<Recorder> recorder,
                                            pf::HttpHeaders headers = {}, double timeout = 10,
                                            size_t maxBodyBytes = pf::kDefaultMaxReplyBytes) {
        pf::UrlRequest request;
        request.url = server.url(path);
        request.headers = std::move(headers);
        request.timeout = timeout;
        request.maxBodyBytes = maxBodyBytes;
        return pf::HttpConnection::start(request, recorder);
    }
    // Runs a second transfer to its end: what the first would have reported has arrived.
    void settle() {
        // Settling depends on the engine delivering callbacks in the order its transfers end, so
        // anything pending for the earlier transfers has reached its delegate by the time this one
        // ends.
        server.route("/settle", tk::Reply::text("ok"));
        auto r = std::make_shared<Recorder>();
        get("/settle", r);
        ASSERT_TRUE(te.runUntil([&] { return r->ended(); }));
    }
};

TEST_F(HttpConnectionTest, HeadersArriveAsSetAndAGzipBodyIsDecoded) {
    const std::string json = R"({"result":"1000","list":["戏曲","京剧"]})";
    server.route("/mivost/api", tk::Reply::gzip(json));
    auto recorder = std::make_shared<Recorder>();
    get("/mivost/api?method=category", recorder,
        {{"referer", "http://" + server.host()}, {"Accept-Encoding", " gzip, deflate"}});
    ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); }));

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(recorder->status, 200);
    EXPECT_EQ(recorder->body, json);
    EXPECT_EQ(pf::headerValue(recorder->headers, "content-encoding"), "gzip");

    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.queryValue("method"), "category");
    EXPECT_EQ(sent.header("Referer"), "http://" + server.host());
    EXPECT_EQ(sent.header("Accept-Encoding"), "gzip, deflate"); // the server trims the blank
    size_t encodings = 0;
    // Counts every Accept-Encoding line, so the connection adding one of its own beside the
    // caller's would fail the test.
    for (const auto& [name, value] : sent.headers) encodings += name == "Accept-Encoding";
    EXPECT_EQ(encodings, 1u);
}

TEST_F(HttpConnectionTest, ABodyPastItsCapFailsWithoutBeingKept) {
    constexpr size_t kCap = 64 * 1024;
    struct Case {
        std::string name;
        tk::Reply reply;
        bool fits;
    };
    // Cap is 64 KiB. "At the cap" is exactly 65536 bytes and must finish; one byte more must fail.
    // The gzip cases check the cap against decoded bytes, not against bytes on the wire.
    const std::vector<Case> cases{
        {"at the cap", tk::Reply::text(std::string(kCap, 'x')), true},
        {"one byte over", tk::Reply::text(std::string(kCap + 1, 'x')), false},
        {"far over", tk::Reply::text(std::string(40 * kCap, 'x')), false},
        {"gzip at the cap", gzipped(gzipBomb(kCap)), true},
        // 256 MiB of zeros in about a quarter of a megabyte.
        {"gzip bomb", gzipped(gzipBomb(size_t(256) << 20)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/big", c.reply);
        auto recorder = std::make_shared<Recorder>();
        auto connection = get("/big", recorder, {}, 10, kCap);
        // The 30 passed to runUntil is larger than the 10 passed to get, which leaves room to
        // finish inflating the 256 MiB bomb.
        ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); }, 30));
        // Thirty more virtual seconds after the end, so a timeout or second report from the same
        // transfer would be caught.
        te.advance(30);
        EXPECT_LE(recorder->body.size(), kCap) << "never more than the cap held";
        if (c.fits) {
            EXPECT_EQ(recorder->events.back(), "finished");
            EXPECT_EQ(recorder->body.size(), kCap);
            continue;
        }
        EXPECT_EQ(recorder->events.back(), "failed");
        // Exactly one failure, even though a too-large body could keep producing data after the
        // cap is crossed.
        EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "failed"), 1);
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, pf::kReplyTooLarge);
        EXPECT_FALSE(recorder->error->timedOut);
        EXPECT_FALSE(connection->isRunning());
    }
}

TEST_F(HttpConnectionTest, RepliesAreCappedBySixteenMegabytesUnlessSaidOtherwise) {
    // A default UrlRequest caps at 16 MiB; the bomb below decodes to 17 MiB, one MiB past it.
    EXPECT_EQ(pf::UrlRequest{}.maxBodyBytes, size_t(16) << 20);
    server.route("/bomb", gzipped(gzipBomb(size_t(17) << 20)));
    auto recorder = std::make_shared<Recorder>();
    get("/bomb", recorder);
    ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); }, 30));
    EXPECT_EQ(recorder->events.back(), "failed");
    EXPECT_LE(recorder->body.size(), size_t(16) << 20);

    pf::UrlRequest request;
    request.url = server.url("/bomb");
    request.timeout = 10;
    request.maxBodyBytes = 1 << 20;
    long status = 0;
    // The blocking path keeps the same cap: 1 MiB gives no body at all, and 32 MiB lets the full
    // 17 MiB through.
    EXPECT_FALSE(pf::HttpEngine::sendSynchronous(request, &status).has_value()) << "blocking transfers too";
    request.maxBodyBytes = size_t(32) << 20;
    auto body = pf::HttpEngine::sendSynchronous(request, &status);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), size_t(17) << 20);
}

// Any HTTP status, 404 and 500 included, counts as a completed exchange reported through
// didFinishLoading, not as a failure.
TEST_F(HttpConnectionTest, AnyStatusIsAFinishedReply) {
    struct Case {
        tk::Reply reply;
        long status;
        std::string body;
    };
    std::vector<Case> cases{
        {tk::Reply::text("plain"), 200, "plain"},
        {tk::Reply::empty(404), 404, ""},
        {tk::Reply::text("oops", 500), 500, "oops"},
        {tk::Reply::bytes(std::string("\x89PNG\0\x01", 6), "image/png"), 200, std::string("\x89PNG\0\x01", 6)}};
    for (size_t i = 0; i < cases.size(); ++i) {
        server.route("/case" + std::to_string(i), cases[i].reply);
        auto recorder = std::make_shared<Recorder>();
        get("/case" + std::to_string(i), recorder);
        ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); }));
        EXPECT_EQ(recorder->events.back(), "finished") << i;
        EXPECT_EQ(recorder->events.front(), "response") << i;
        EXPECT_EQ(recorder->status, cases[i].status) << i;
        EXPECT_EQ(recorder->body, cases[i].body) << i;
    }
}

TEST_F(HttpConnectionTest, AServerThatNeverAnswersFailsAfterTenVirtualSeconds) {
    server.route("/hang", tk::Reply::hang());
    auto recorder = std::make_shared<Recorder>();
    auto connection = get("/hang", recorder);
    // Waiting until the server holds the request makes the virtual ten seconds start after the
    // request has been sent.
    ASSERT_TRUE(server.waitForRequests(1));
    // At 9.9 virtual seconds nothing has been reported yet; only reaching 10.0 must fail with
    // timedOut set.
    te.advance(9.9);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(connection->isRunning());
    te.advance(0.1);
    ASSERT_EQ(recorder->events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(recorder->error->timedOut);
    EXPECT_FALSE(connection->isRunning());
    // A minute more adds no second report after the timeout.
    te.advance(60);
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST_F(HttpConnectionTest, ATimeOutThatIsNoPositiveNumberMeansTheDefaultSixtySeconds) {
    server.route("/hang", tk::Reply::hang());
    // Both zero and a negative timeout must fail at the same 60-second mark, proven by silence at
    // 59.9 and a failure at 60.
    for (double timeout : {0.0, -1.0}) {
        auto recorder = std::make_shared<Recorder>();
        auto connection = get("/hang", recorder, {}, timeout);
        te.advance(59.9);
        EXPECT_TRUE(recorder->events.empty()) << timeout;
        te.advance(0.1);
        EXPECT_EQ(recorder->events, std::vector<std::string>{"failed"}) << timeout;
    }
}

TEST_F(HttpConnectionTest, CancelReportsNothing) {
    server.route("/hang", tk::Reply::hang());
    server.route("/reply", tk::Reply::text("late"));
    auto hung = std::make_shared<Recorder>();
    auto c1 = get("/hang", hung);
    ASSERT_TRUE(server.waitForRequests(1));
    c1->cancel();
    EXPECT_FALSE(c1->isRunning());

    auto quick = std::make_shared<Recorder>();
    get("/reply", quick)->cancel(); // before anything was sent
    auto inside = std::make_shared<Recorder>();
    inside->cancelOnResponse = true; // from inside a delegate call
    auto c3 = get("/reply", inside);
    ASSERT_TRUE(te.runUntil([&] { return !c3->isRunning(); }));

    // Lets the cancelled transfers have every chance to report before the checks below.
    settle();
    te.advance(30);
    EXPECT_TRUE(hung->events.empty());
    EXPECT_TRUE(quick->events.empty());
    // Only the response that triggered the cancel reaches this delegate; no data, finished or
    // failed follows.
    EXPECT_EQ(inside->events, std::vector<std::string>{"response"});
    // No transfer remains running once all three are cancelled.
    EXPECT_EQ(pf::HttpEngine::current()->runningCount(), 0u);
}

// The engine going while transfers run ends them without a word and lets go of their
// handles (the leak check sees them) and of what they kept alive.
TEST(HttpEngineLifetime, AnEngineThatGoesEndsItsTransfersSilently) {
    tk::FakeServer server;
    server.route("/hang", tk::Reply::hang());
    auto recorder = std::make_shared<Recorder>();
    // Only use_count is checked, to see whether the connection still holds a share.
    auto kept = std::make_shared<int>(0);
    std::shared_ptr<pf::HttpConnection> connection;
    {
        tk::TestEnvironment te{tk::serving(server.host())};
        pf::UrlRequest request;
        request.url = server.url("/hang");
        request.headers = {{"X-Kept", "1"}};
        connection = pf::HttpConnection::start(request, recorder);
        // While the transfer runs, the connection keeps a second share of kept, hence the
        // use_count of 2 below.
        connection->retainWhileRunning(kept);
        ASSERT_TRUE(server.waitForRequests(1));
        EXPECT_EQ(kept.use_count(), 2);
    }
    EXPECT_FALSE(connection->isRunning());
    // The connection has let go of kept, and nothing was reported.
    EXPECT_EQ(kept.use_count(), 1);
    // Cancelling a connection whose engine is gone is allowed and still reports nothing.
    connection->cancel();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(HttpConnectionTest, ADelegateGoneBeforeTheReplyGetsNoCall) {
    std::vector<std::string> heard;
    // Logs to a vector outside itself, so calls made after the owner is destroyed would still be
    // visible to the test.
    struct Owner : Recorder {
        std::vector<std::string>* log = nullptr;
        void didFinishLoading(pf::HttpConnection&) override { log->push_back("finished"); }
        void didFail(pf::HttpConnection&, const pf::HttpError&) override { log->push_back("failed"); }
    };
    server.route("/reply", tk::Reply::text("body"));
    auto owner = std::make_shared<Owner>();
    owner->log = &heard;
    auto connection = get("/reply", owner);
    // The test's share of the delegate goes before any reply arrives; afterwards heard must stay
    // empty.
    owner.reset();
    settle();
    te.advance(30);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(connection->isRunning());
}

TEST_F(HttpConnectionTest, FailuresAreReportedExactlyOnce) {
    server.route("/close", tk::Reply::close());
    tk::FakeServer gone;
    const std::string refused = gone.url("/nothing");
    // The URL is taken before stopping, so it names a port on which nothing listens any more: a
    // refused connection.
    gone.stop();

    // Three different failures: refused, closed by the server without a reply, and a scheme other
    // than http.
    for (const std::string& url : {refused, server.url("/close"), std::string("ftp://127.0.0.1/file")}) {
        auto recorder = std::make_shared<Recorder>();
        pf::UrlRequest request;
        request.url = url;
        request.timeout = 10;
        // The returned connection is not kept; the transfer must still run and report its failure
        // to the recorder.
        pf::HttpConnection::start(request, recorder);
        ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); })) << url;
        te.advance(30);
        EXPECT_EQ(recorder->events.back(), "failed") << url;
        EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "failed"), 1) << url;
        EXPECT_FALSE(recorder->error->timedOut) << url;
        EXPECT_FALSE(recorder->error->message.empty()) << url;
    }
}

TEST_F(HttpConnectionTest, WithTheNetworkOffARequestFailsOnceOnALaterTurnWithoutContactingTheServer) {
    server.route("/reply", tk::Reply::text("body"));
    // Marking the network unreachable makes start fail without reaching the server, with
    // kNotConnected.
    pf::Reachability::shared().setStatus(pf::NetworkStatus::None);
    auto recorder = std::make_shared<Recorder>();
    auto connection = get("/reply", recorder);
    EXPECT_TRUE(recorder->events.empty()); // never inside the call
    EXPECT_TRUE(connection->isRunning());
    auto cancelled = std::make_shared<Recorder>();
    get("/reply", cancelled)->cancel();

    ASSERT_TRUE(te.runUntil([&] { return recorder->ended(); }));
    te.advance(30);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"failed"});
    EXPECT_EQ(recorder->error->code, pf::kNotConnected);
    EXPECT_FALSE(recorder->error->timedOut);
    EXPECT_FALSE(connection->isRunning());
    EXPECT_TRUE(cancelled->events.empty());
    // The failures were produced locally: the server saw no request at all.
    EXPECT_EQ(server.requestCount(), 0u);

    // Once reachability says Cellular, requests go out again.
    pf::Reachability::shared().setStatus(pf::NetworkStatus::Cellular);
    auto back = std::make_shared<Recorder>();
    get("/reply", back);
    ASSERT_TRUE(te.runUntil([&] { return back->ended(); }));
    EXPECT_EQ(back->body, "body");
}

TEST_F(HttpConnectionTest, BlockingGetAnswersAndFailsCleanly) {
    server.route("/sync", tk::Reply::gzip(R"({"result":"1000"})"));
    long status = -1;
    pf::UrlRequest request;
    request.url = server.url("/sync?x=1");
    request.timeout = 10;
    // The blocking send returns the decoded body, not the gzip bytes, and writes the status
    // through the pointer.
    EXPECT_EQ(pf::HttpEngine::sendSynchronous(request, &status), std::optional<std::string>(R"({"result":"1000"})"));
    EXPECT_EQ(status, 200);

    tk::FakeServer gone;
    request.url = gone.url("/sync");
    gone.stop();
    // On failure the result is nullopt and the status is reset to 0, even though the previous call
    // left 200 in it.
    EXPECT_EQ(pf::HttpEngine::sendSynchronous(request, &status), std::nullopt);
    EXPECT_EQ(status, 0);
}

// A server on loopback made by hand that answers the first request of each connection, keeping
// the connection, and closes it unanswered on reading a second: a server whose keep-alive time
// ran out as that request came, at worst after it had read it. Records every request it read.
class ClosingServer {
public:
    std::string url(const std::string& path) const { return m_server.url(path); }
    // Each request's first line, as read.
    std::vector<std::string> requests() const {
        // Taken under the mutex because the server thread appends while the test reads.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Per-connection state: in buffers bytes not yet parsed into whole requests; answered counts
    // requests read on this connection so far.
    struct Connection {
        int fd = -1;
        std::string in{};
        int answered = 0;
    };

    void serve(int listening, int stop) {
        std::vector<Connection> connections;
        for (;;) {
            // Slot 0 is the stop eventfd, slot 1 the listening socket, then one slot per
            // connection, so polled[i] matches connections[i - 2].
            std::vector<pollfd> polled{{stop, POLLIN, 0}, {listening, POLLIN, 0}};
            for (const auto& c : connections) polled.push_back({c.fd, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), -1) < 0) break;
            if (polled[0].revents) break;
            if (polled[1].revents & POLLIN) {
                const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
                // A connection accepted in this round is appended after the polled vector was
                // built, so it is not looked at until the next round and the index mapping stays
                // valid.
                if (fd >= 0) connections.push_back({.fd = fd, .in = {}});
            }
            for (size_t i = 2; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                Connection& c = connections[i - 2];
                char buffer[4096];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) c.in.append(buffer, static_cast<size_t>(n));
                // A read of zero or less means the peer closed or the read failed; the connection
                // is closed and marked with fd -1 for removal.
                if (n <= 0 || !readRequests(c)) {
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
            // Removal is done after the loop, so the indices used inside it stay aligned with
            // polled.
            std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
        }
        for (const auto& c : connections) ::close(c.fd);
    }
    // False when the connection is to be closed.
    bool readRequests(Connection& c) {
        for (;;) {
            // Works only on whole requests: without the blank line that ends the headers, it waits
            // for more bytes.
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) return true;
            size_t body = 0;
            // Content-Length is honoured only inside the headers; 16 is the length of
            // "Content-Length: ", and stoul reads the digits that follow.
            if (const size_t at = c.in.find("Content-Length: "); at != std::string::npos && at < end) {
                body = std::stoul(c.in.substr(at + 16));
            }
            // Waits until the body has fully arrived too; e.g. "text=1" needs six bytes past end +
            // 4.
            if (c.in.size() < end + 4 + body) return true;
            {
                std::lock_guard lock(m_mutex);
                // The first line is recorded before deciding whether to answer, so a request
                // closed unanswered is still counted.
                m_requests.push_back(c.in.substr(0, c.in.find("\r\n")));
            }
            c.in.erase(0, end + 4 + body);
            // The second request on a connection is read but never answered; returning false
            // closes the connection under it.
            if (c.answered++ > 0) return false;
            // Keep-alive with a two-byte body invites the client to reuse this connection for its
            // next request.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
            if (::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size()))
                return false;
        }
    }

    // Guards m_requests, which the server thread writes and requests() reads from the test thread.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    // Last: its thread serves what the members above hold, and stops first.
    HandMadeServer m_server{[this](int listening, int stop) { serve(listening, stop); }};
};

TEST(HttpConnectionReuse, ARequestOnAConnectionClosedUnderItIsSentAgainOnANewOneButAPostIsNeverSentTwice) {
    ClosingServer server;
    tk::TestEnvironment te;
    // Sends one request and waits until it ends; GET requests go to the kept connection, a POST
    // carries a small form body.
    auto send = [&](const std::string& method, const std::string& path) {
        pf::UrlRequest request;
        request.url = server.url(path);
        request.method = method;
        if (method == "POST") request.body = "text=1";
        request.timeout = 10;
        auto recorder = std::make_shared<Recorder>();
        pf::HttpConnection::start(request, recorder);
        EXPECT_TRUE(te.runUntil([&] { return recorder->ended(); })) << path;
        return recorder;
    };
    EXPECT_EQ(send("GET", "/first")->body, "ok");
    // On the kept connection, which the server closes on reading it: asked again on a new one.
    auto again = send("GET", "/again");
    EXPECT_EQ(again->events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(again->body, "ok");
    // A post is sent on a new connection of its own, never on a kept one that may close.
    auto posted = send("POST", "/post");
    EXPECT_EQ(posted->events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(posted->body, "ok");
    // /again appears twice: once on the kept connection that was closed under it, then on a new
    // one. /post appears once: it is never sent on a kept connection, so it is never retried.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /first HTTP/1.1", "GET /again HTTP/1.1",
                                                           "GET /again HTTP/1.1", "POST /post HTTP/1.1"}));
}

} // namespace http_connection_test
