/*
 * Tests pf::HttpRequest, the higher-level request with a tag, user info, a delegate and completion
 * and failed blocks, against a FakeServer and a hand-made RawReplyServer. An Owner delegate logs
 * "finished N" or "failed N" by tag, and waitHeard drives the environment's virtual time until
 * enough entries arrive. The tests cover a plain GET, form and multipart posts, how the method is
 * chosen, failure, timeout and cancel, and reply caps. The last covers replies whose
 * Content-Length disagrees with the bytes that come. Each test then checks the delegate log, the
 * blocks and what the server received.
 */
#include "platform/net/HttpRequest.h"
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

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_request_test {

struct Owner : pf::HttpRequestDelegate {
    std::vector<std::string> heard;
    // The tag identifies which request reported, so one owner can serve several requests at once.
    void requestFinished(pf::HttpRequest& r) override { heard.push_back("finished " + std::to_string(r.tag())); }
    void requestFailed(pf::HttpRequest& r) override { heard.push_back("failed " + std::to_string(r.tag())); }
};

class HttpRequestTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    tk::TestEnvironment te{tk::serving(server.host())};
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();

    // Runs virtual time until the owner has heard at least n reports; false if they do not come.
    bool waitHeard(size_t n) {
        return te.runUntil([&] { return owner->heard.size() >= n; });
    }
};

TEST_F(HttpRequestTest, AGetReportsFinishedOnceWithTheReplyAndRunsItsBlockAfterTheDelegate) {
    // Routed on both the path and the method query value, so the query must reach the server
    // intact.
    server.route("/weibo/mivost/api", "getweiboinfo", tk::Reply::json({{"result", "1000"}}));
    std::vector<std::string> order;
    {
        auto request = pf::HttpRequest::requestWithURL(server.url("/weibo/mivost/api?method=getweiboinfo&pageno=1"));
        request->setTag(7);
        request->setUserInfo({{"page", 1}});
        request->addRequestHeader("referer", "first");
        // The same header set again in a different case replaces the first; the server must see
        // only "second".
        request->addRequestHeader("Referer", "second");
        request->setDelegate(owner);
        request->setCompletionBlock([&](pf::HttpRequest& r) {
            order.push_back("block");
            // Inside the completion block the delegate has already been told, which fixes the
            // order: delegate first, then block.
            EXPECT_EQ(owner->heard.size(), 1u);
            EXPECT_EQ(r.responseStatusCode(), 200);
            EXPECT_EQ(pf::parseJSON(r.responseString()).value_or(nullptr), (pf::Value{{"result", "1000"}}));
            EXPECT_EQ(pf::integerAt(r.userInfo(), "page"), 1);
            EXPECT_FALSE(r.error());
        });
        request->setFailedBlock([&](pf::HttpRequest&) { order.push_back("failed block"); });
        request->startAsynchronous();
    } // only the engine holds it now
    ASSERT_TRUE(waitHeard(1));
    // Further virtual time must bring no second report and no failed block.
    te.advance(30);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"finished 7"});
    EXPECT_EQ(order, std::vector<std::string>{"block"});
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.header("Referer"), "second");
}

TEST_F(HttpRequestTest, AFormPostSendsItsFieldsEscaped) {
    server.route("/mivost/insertletter", tk::Reply::json({{"result", "1000"}}));
    auto request = pf::HttpRequest::requestWithURL(server.url("/mivost/insertletter"));
    // The value holds &, =, +, space, #, % and Chinese, which all need escaping in a form body;
    // the server must decode it back to the same string.
    request->setPostValue("remark", "a&b=c+d #戏 100%");
    request->setPostValue("sid", "42");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.form, (tk::Pairs{{"remark", "a&b=c+d #戏 100%"}, {"sid", "42"}}));
    EXPECT_EQ(sent.header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_TRUE(sent.queryRaw.empty());
}

TEST_F(HttpRequestTest, AMultipartUploadArrivesWithItsParts) {
    server.route("/upload", tk::Reply::json({{"result", "1000"}}));
    // The file bytes contain a NUL, CRLF and "--x", so only a correctly built multipart boundary
    // keeps the part intact.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\r\n--x\xFF\xD9", 12);
    auto request = pf::HttpRequest::requestWithURL(server.url("/upload?method=upload"));
    request->setPostValue("userid", "42");
    request->addData(jpeg, "avatar.jpg", "image/jpeg", "pic");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(sent.formValue("userid"), "42");
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].key, "pic");
    EXPECT_EQ(sent.files[0].fileName, "avatar.jpg");
    EXPECT_EQ(sent.files[0].contentType, "image/jpeg");
    EXPECT_EQ(sent.files[0].content, jpeg);
}

TEST_F(HttpRequestTest, MethodsFollowTheFormUnlessSet) {
    struct Case {
        std::string method; // set explicitly, or ""
        bool field;
        std::string sent;
    };
    for (const Case& c :
         std::vector<Case>{{"", false, "GET"}, {"", true, "POST"}, {"POST", false, "POST"}, {"GET", false, "GET"}}) {
        auto request = pf::HttpRequest::requestWithURL(server.url("/m?x=1"));
        if (!c.method.empty()) request->setRequestMethod(c.method);
        if (c.field) request->setPostValue("k", "v");
        // buildRequest produces the request without sending it, so the method choice is checked
        // without the server.
        EXPECT_EQ(request->buildRequest().method, c.sent);
    }
    // A POST with an empty form still arrives as a POST with its query.
    auto request = pf::HttpRequest::requestWithURL(server.url("/mivost/insertcomment?method=insertcomment&sid=1"));
    // With no form fields, the method was set explicitly; the query must still carry sid.
    request->setRequestMethod("POST");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().queryValue("sid"), "1");
}

TEST_F(HttpRequestTest, FailureTimeOutAndCancel) {
    server.route("/hang", tk::Reply::hang());
    tk::FakeServer gone;
    const std::string refused = gone.url("/x");
    gone.stop();

    auto failing = pf::HttpRequest::requestWithURL(refused);
    failing->setTag(1);
    int failedBlocks = 0;
    failing->setFailedBlock([&](pf::HttpRequest& r) {
        ++failedBlocks;
        EXPECT_TRUE(r.error());
    });
    failing->setDelegate(owner);
    failing->startAsynchronous();

    auto hanging = pf::HttpRequest::requestWithURL(server.url("/hang"));
    hanging->setTag(2);
    hanging->setDelegate(owner);
    hanging->startAsynchronous();

    auto cancelled = pf::HttpRequest::requestWithURL(server.url("/hang"));
    cancelled->setTag(3);
    cancelled->setDelegate(owner);
    cancelled->setCompletionBlock([&](pf::HttpRequest&) { ADD_FAILURE() << "cancelled request finished"; });
    cancelled->startAsynchronous();

    // The refused request fails first, with no virtual time needed.
    ASSERT_TRUE(waitHeard(1));
    // Both the hanging and the about-to-be-cancelled requests have reached the server before the
    // clock moves.
    ASSERT_TRUE(server.waitForRequests(2));
    cancelled->cancel();
    // No timeout was set on these requests, yet the hanging one must be silent at 9.9 virtual
    // seconds and fail at 10.
    te.advance(9.9);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"failed 1"});
    te.advance(0.1);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"failed 1", "failed 2"}));
    ASSERT_TRUE(hanging->error());
    EXPECT_TRUE(hanging->error()->timedOut);
    // Only the refused request has a failed block, and it ran once.
    EXPECT_EQ(failedBlocks, 1);
    te.advance(60);
    // After another minute, the cancelled request has still reported nothing.
    EXPECT_EQ(owner->heard.size(), 2u);
}

TEST_F(HttpRequestTest, AReplyPastItsCapIsAFailure) {
    server.route("/long", tk::Reply::text(std::string(5000, 'x')));
    auto request = pf::HttpRequest::requestWithURL(server.url("/long"));
    // Default cap is 16 MiB; 4096 below is smaller than the 5000-byte reply, so it must fail.
    EXPECT_EQ(request->maxResponseBytes(), size_t(16) << 20);
    request->setTag(4);
    request->setMaxResponseBytes(4096);
    request->setDelegate(owner);
    int failedBlocks = 0;
    request->setFailedBlock([&](pf::HttpRequest& r) {
        ++failedBlocks;
        ASSERT_TRUE(r.error());
        EXPECT_EQ(r.error()->code, pf::kReplyTooLarge);
        // Whatever was kept before the failure stays within the cap.
        EXPECT_LE(r.responseData().size(), 4096u);
    });
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    te.advance(30);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"failed 4"});
    EXPECT_EQ(failedBlocks, 1);

    // The same request started again with a cap that fits the reply finishes under the same tag.
    request->setMaxResponseBytes(5000);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(2));
    EXPECT_EQ(owner->heard.back(), "finished 4");
    EXPECT_EQ(request->responseData().size(), 5000u);
}

// A server on loopback made by hand: it answers each request with the bytes given, exactly,
// then closes the connection, whatever those bytes claim about themselves.
class RawReplyServer {
public:
    std::string url(const std::string& path) const { return m_server.url(path); }
    // Sets the bytes sent to every following connection; the server thread copies them under the
    // mutex.
    void answer(std::string raw) {
        std::lock_guard lock(m_mutex);
        m_raw = std::move(raw);
    }

private:
    // Serves one connection at a time until the stop eventfd is readable.
    void serve(int listening, int stop) {
        for (;;) {
            pollfd polled[] = {{stop, POLLIN, 0}, {listening, POLLIN, 0}};
            if (::poll(polled, 2, -1) < 0 || polled[0].revents) return;
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string in;
            char buffer[4096];
            // Reads only until the end of the headers; the requests here carry no body.
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                in.append(buffer, static_cast<size_t>(n));
            }
            std::string raw;
            {
                std::lock_guard lock(m_mutex);
                raw = m_raw;
            }
            // Loops over partial sends so the whole raw reply goes out.
            for (size_t sent = 0; sent < raw.size();) {
                const ssize_t n = ::send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            // Reads until the client closes before closing, so the client's unread request bytes
            // do not make the close reset the connection and lose reply data.
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(fd);
        }
    }

    // Guards m_raw, written by the test thread and read by the server thread.
    std::mutex m_mutex;
    std::string m_raw;
    // Last: its thread serves what the members above hold, and stops first.
    HandMadeServer m_server{[this](int listening, int stop) { serve(listening, stop); }};
};

std::string gzipped(const std::string& bytes) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives enough room for the whole output, so a single Z_FINISH call must end the
    // stream.
    std::string out(deflateBound(&zs, bytes.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to what deflate actually wrote.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Splits into 7000-byte chunks, each preceded by its size in hex (7000 is "1b58"), and ends with
// the zero-size chunk and a blank line.
std::string chunked(const std::string& bytes) {
    std::string out;
    constexpr size_t kChunk = 7000;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::string piece = bytes.substr(at, kChunk);
        char size[32];
        snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TEST_F(HttpRequestTest, TheBodyIsWhatCameWhateverItsContentLengthSaysAndTheCapStillHolds) {
    // Large enough to arrive in many pieces, and no two pieces alike.
    std::string body;
    // Rows carry increasing numbers, so a duplicated or missing piece would change the body; it
    // grows to at least 300000 bytes.
    for (int i = 0; body.size() < 300000; ++i) body += "{\"row\":" + std::to_string(i) + "},";
    const std::string size = std::to_string(body.size());
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    const std::string encoded = gzipped(body);
    struct Case {
        std::string name;
        std::string raw;
        size_t cap;
        bool fits;
    };
    // Each case pairs a raw reply with a cap. Chunked framing wins over any Content-Length, even a
    // wrong one or one too large for any integer. A Content-Length far past the cap must not fail
    // a reply whose real body equals the cap. The last three cases go past the cap and must fail.
    const std::vector<Case> cases{
        {"its true length", head + "Content-Length: " + size + "\r\n\r\n" + body, pf::kDefaultMaxReplyBytes, true},
        {"no length, ended by the close", head + "\r\n" + body, pf::kDefaultMaxReplyBytes, true},
        {"the length of the encoded body",
         head + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(encoded.size()) + "\r\n\r\n" + encoded,
         pf::kDefaultMaxReplyBytes, true},
        {"a length too short, chunked",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n" + chunked(body), pf::kDefaultMaxReplyBytes,
         true},
        {"a length far past the cap, chunked",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 1000000000000\r\n\r\n" + chunked(body), body.size(),
         true},
        {"a length past any size, chunked",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 999999999999999999999999999\r\n\r\n" + chunked(body),
         pf::kDefaultMaxReplyBytes, true},
        {"its true length, one byte past the cap", head + "Content-Length: " + size + "\r\n\r\n" + body,
         body.size() - 1, false},
        {"no length, past the cap", head + "\r\n" + body, body.size() / 2, false},
        {"encoded, past the cap once decoded",
         head + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(encoded.size()) + "\r\n\r\n" + encoded,
         body.size() - 1, false},
    };
    RawReplyServer raw;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raw.answer(c.raw);
        auto request = pf::HttpRequest::requestWithURL(raw.url("/list"));
        request->setMaxResponseBytes(c.cap);
        int finished = 0, failed = 0;
        request->setCompletionBlock([&](pf::HttpRequest&) { ++finished; });
        request->setFailedBlock([&](pf::HttpRequest&) { ++failed; });
        request->startAsynchronous();
        // Waits on the request itself, since these requests have no delegate.
        ASSERT_TRUE(te.runUntil([&] { return request->isFinished(); }, 30));
        te.advance(30);
        // Exactly one block runs, whether finished or failed.
        EXPECT_EQ(finished + failed, 1);
        EXPECT_LE(request->responseData().size(), c.cap);
        if (c.fits) {
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(request->responseData(), body);
        } else {
            EXPECT_EQ(failed, 1);
        }
        // Every case with a cap below the body size must fail with kReplyTooLarge.
        if (c.cap < body.size()) {
            ASSERT_TRUE(request->error());
            EXPECT_EQ(request->error()->code, pf::kReplyTooLarge);
        }
    }
}

TEST_F(HttpRequestTest, AnOwnerGoneBeforeTheReplyIsNotCalled) {
    server.route("/slow", tk::Reply::text("x"));
    auto request = pf::HttpRequest::requestWithURL(server.url("/slow"));
    request->setDelegate(owner);
    request->startAsynchronous();
    // A weak pointer checks, after the reset, that the request did not keep the owner alive.
    std::weak_ptr<Owner> gone = owner;
    owner.reset();
    ASSERT_TRUE(te.runUntil([&] { return request->isFinished(); }));
    EXPECT_TRUE(gone.expired());
    // The request ends with no transfer left running on the engine.
    EXPECT_EQ(pf::HttpEngine::current()->runningCount(), 0u);
}

} // namespace http_request_test
