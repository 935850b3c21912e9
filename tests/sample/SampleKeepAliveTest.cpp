// The sample server keeps a connection for further requests and closes it once idle; a client
// whose kept connection it closed connects anew, and a form it posts is taken once.
#include "platform/foundation/Value.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpConnectionDelegate.h"
#include "testkit/LoopbackConnection.h"
#include "testkit/TestEnvironment.h"
#include "tests/sample/SampleChannel.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

namespace sample_keep_alive_test {

using sample_channel::Channel;
using sample_channel::Fields;
using sample_channel::query;

// Longer than the server keeps an idle connection.
constexpr int kPatienceMs = 20000;

// A connection made by hand: requests written whole, answers read whole (by Content-Length).
class RawConnection {
public:
    explicit RawConnection(int port) {
        bool refused = false;
        m_fd = tk::connectToLoopback(port, refused);
        EXPECT_FALSE(refused);
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // The answer's status line, "" when the server closed or did not answer.
    std::string ask(const std::string& path) {
        std::string out = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        while (!out.empty()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, kPatienceMs) != 1) return {};
            const ssize_t n = ::send(m_fd, out.data(), out.size(), MSG_NOSIGNAL);
            if (n <= 0) return {};
            out.erase(0, static_cast<size_t>(n));
        }
        std::string in;
        for (;;) {
            if (const size_t end = in.find("\r\n\r\n"); end != std::string::npos) {
                const size_t at = in.find("Content-Length: ");
                const size_t body = at < end ? std::stoul(in.substr(at + 16)) : 0;
                if (in.size() >= end + 4 + body) return in.substr(0, in.find("\r\n"));
            }
            if (!readSome(in)) return {};
        }
    }
    // Whether the server closes the connection, left idle, before the patience runs out.
    bool closedByServer() {
        std::string ignored;
        while (readSome(ignored)) {
        }
        return m_closed;
    }

private:
    bool readSome(std::string& in) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kPatienceMs) != 1) return false;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        m_closed = n == 0;
        if (n <= 0) return false;
        in.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_closed = false;
};

TEST(SampleKeepAlive, AConnectionServesRequestsInTurn) {
    Channel c;
    RawConnection connection(c.server->port());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(connection.ask("/mivost/api?method=contents&categoryid=4&pageno=1"), "HTTP/1.1 200 OK") << i;
    }
}

// Through the application's own engine, which keeps connections between requests.
struct Collected : pf::HttpConnectionDelegate {
    long status = 0;
    std::string body;
    bool ended = false;
    void didReceiveResponse(pf::HttpConnection&, long s, const pf::HttpHeaders&) override { status = s; }
    void didReceiveData(pf::HttpConnection&, std::string_view data) override { body.append(data); }
    void didFinishLoading(pf::HttpConnection&) override { ended = true; }
    void didFail(pf::HttpConnection&, const pf::HttpError&) override { ended = true; }
};

TEST(SampleKeepAlive, AClientWhoseIdleConnectionTheServerClosedAsksAgainAndPostsOnce) {
    Channel c;
    tk::TestEnvironment te;
    const auto send = [&](const std::string& method, const std::string& pathAndQuery) {
        pf::UrlRequest request;
        request.url = "http://" + c.server->host() + pathAndQuery;
        request.method = method;
        request.timeout = 10;
        if (method == "POST") request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        auto collected = std::make_shared<Collected>();
        pf::HttpConnection::start(request, collected);
        EXPECT_TRUE(te.runUntil([&] { return collected->ended; }, kPatienceMs / 1000.0)) << pathAndQuery;
        return collected;
    };
    const std::string list = "/mivost/api?method=contents&categoryid=4&pageno=1";
    const auto countOf = [&] {
        auto reply = send("GET", list);
        EXPECT_EQ(reply->status, 200);
        const pf::Value json = pf::parseJSON(reply->body).value_or(pf::Value());
        return pf::integerAt(pf::element(pf::member(json, "list"), 0), "commentcount");
    };
    const std::string item = [&] {
        const pf::Value json = pf::parseJSON(send("GET", list)->body).value_or(pf::Value());
        return pf::textAt(pf::element(pf::member(json, "list"), 0), "contentsid");
    }();
    const int64_t before = countOf();

    // A connection opened after the engine's last request closes, idle, after the engine's.
    RawConnection later(c.server->port());
    ASSERT_EQ(later.ask(list), "HTTP/1.1 200 OK");
    ASSERT_TRUE(later.closedByServer());

    const Fields comment{{"method", "insertcomment"},
                         {"contentsid", item},
                         {"iscommentid", "0"},
                         {"issid", "0"},
                         {"sid", "20417"},
                         {"remark", "1"},
                         {"pkey", "k"}};
    const auto posted = send("POST", "/mivost/insertcomment?" + query(comment));
    EXPECT_EQ(posted->status, 200);
    EXPECT_EQ(pf::textAt(pf::parseJSON(posted->body).value_or(pf::Value()), "result"), "1000");
    EXPECT_EQ(countOf(), before + 1);
}

} // namespace sample_keep_alive_test
