// Uploads into the sample server's object storage: a body larger than a photo is refused
// before it is read, whether announced or chunked, and only a few are read at once. A refusal
// ends its connection, no line of a request is read however long it grows, and a request's
// head holds a few short lines at most.
#include "testkit/LoopbackConnection.h"
#include "tests/sample/SampleChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace sample_upload_test {

using sample_channel::Channel;

// A client gives up after this long: a request the server leaves waiting fails the test.
constexpr int kPatienceMs = 20000;
// Shorter than the server keeps an idle connection (5 s).
constexpr int kSoonerThanKeepAliveMs = 2500;
constexpr size_t kLimit = 8u << 20;
const std::string kName = "0123456789abcdef0123456789abcdef.jpg";

// A raw connection, so that a request can announce more than it sends.
class Upload {
public:
    explicit Upload(int port) {
        bool refused = false; // a refusal shows as no answer
        m_fd = tk::connectToLoopback(port, refused);
    }
    ~Upload() { ::close(m_fd); }
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;

    // Sends what it can of bytes until the server answers or closes; the answer's status
    // line, "" when none came.
    std::string send(const std::string& bytes) {
        m_out += bytes;
        while (!answered()) {
            pollfd p{m_fd, static_cast<short>(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&p, 1, kPatienceMs) != 1) return {};
            if (p.revents & POLLIN) {
                char buffer[4096];
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0) return statusLine();
                m_in.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (m_out.empty()) continue;
            if (p.revents & (POLLERR | POLLHUP)) return statusLine();
            const ssize_t n = ::send(m_fd, m_out.data(), std::min<size_t>(m_out.size(), 1 << 16), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return statusLine();
            if (n > 0) m_out.erase(0, static_cast<size_t>(n));
            if (m_out.empty() && m_stopAfterSending) return {};
        }
        return statusLine();
    }
    // send() returns once all is sent, without waiting for an answer.
    void sendOnly(const std::string& bytes) {
        m_stopAfterSending = true;
        (void)send(bytes);
        m_stopAfterSending = false;
    }
    // Sends bytes after the answer, in a write of their own, whatever is left unsent of the
    // request before them; the server may have closed already.
    void sendOn(const std::string& bytes) {
        m_out.clear();
        (void)::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Reads until the server closes; false when it kept the connection open for patienceMs.
    // Every answer read is kept.
    bool closedByServer(int patienceMs = kPatienceMs) {
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, patienceMs) != 1) return false;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) return n == 0 || errno == ECONNRESET;
            m_in.append(buffer, static_cast<size_t>(n));
        }
    }
    size_t answers() const {
        size_t count = 0;
        for (size_t at = 0; (at = m_in.find("HTTP/1.1 ", at)) != std::string::npos; ++at) ++count;
        return count;
    }
    size_t unsent() const { return m_out.size(); }

private:
    bool answered() const { return m_in.find("\r\n") != std::string::npos; }
    std::string statusLine() const { return m_in.substr(0, m_in.find("\r\n")); }

    int m_fd = -1;
    std::string m_out, m_in;
    bool m_stopAfterSending = false;
};

std::string head(const std::string& name, const std::string& framing) {
    return "PUT /vuziroziz/" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: image/jpeg\r\n" + framing + "\r\n";
}

std::string chunk(size_t size) {
    char line[32];
    std::snprintf(line, sizeof line, "%zx\r\n", size);
    return line + std::string(size, 'j') + "\r\n";
}

TEST(SampleUpload, ABodyLargerThanAPhotoIsRefusedBeforeItIsRead) {
    Channel c;
    struct Case {
        const char* what;
        std::string request;
        std::string status;
    };
    std::string chunked = head(kName, "Transfer-Encoding: chunked\r\n");
    for (size_t sent = 0; sent <= kLimit; sent += 1 << 16) chunked += chunk(1 << 16);
    chunked += "0\r\n\r\n";
    const std::vector<Case> cases{
        // Only the start of the body is sent: the answer cannot wait for the rest.
        {"2 GiB announced", head(kName, "Content-Length: 2147483648\r\n") + "\xff\xd8\xff\xe0", "HTTP/1.1 413"},
        {"one byte over", head(kName, "Content-Length: " + std::to_string(kLimit + 1) + "\r\n") + "\xff\xd8",
         "HTTP/1.1 413"},
        {"a length that is no number", head(kName, "Content-Length: 99999999999999999999999\r\n"), "HTTP/1.1 4"},
        {"chunked past the limit", chunked, "HTTP/1.1 413"},
        {"a form of 2 GiB",
         "POST /mivost/insertcomment HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2147483648\r\n\r\nsid=1",
         "HTTP/1.1 413"},
    };
    for (const Case& k : cases) {
        Upload upload(c.server->port());
        EXPECT_EQ(upload.send(k.request).rfind(k.status, 0), 0u) << k.what;
    }
    // Nothing of them was kept, and a photo still is.
    EXPECT_NE(c.get("/pictures/" + kName).body.size(), kLimit);
    const std::string photo = std::string("\xff\xd8\xff\xe0", 4) + std::string(kLimit - 4, 'p');
    EXPECT_EQ(c.put("/vuziroziz/" + kName, photo).status, 200);
    EXPECT_EQ(c.get("/pictures/" + kName).body, photo);
}

TEST(SampleUpload, ARefusalEndsItsConnectionAndWhatFollowsIsNoRequest) {
    Channel c;
    // Sent on after each refusal: a request the server would answer, were it read as one.
    const std::string next =
        "GET /mivost/api?method=contents&categoryid=4&pageno=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string pastTheLimit = head(kName, "Transfer-Encoding: chunked\r\n");
    for (size_t sent = 0; sent <= kLimit; sent += 1 << 16) pastTheLimit += chunk(1 << 16);
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const std::vector<Case> cases{
        {"an announced upload too large", head(kName, "Content-Length: 2147483648\r\n"), "HTTP/1.1 413"},
        {"a length that is no number", head(kName, "Content-Length: many\r\n"), "HTTP/1.1 413"},
        {"a chunked form",
         "POST /mivost/insertcomment HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 411"},
        {"a chunked upload past the limit", pastTheLimit, "HTTP/1.1 413"},
    };
    for (const Case& k : cases) {
        Upload upload(c.server->port());
        // The next request goes once the refusal has come, so that the server could only have
        // it by reading on; a connection merely left to idle would end after the keep-alive.
        EXPECT_EQ(upload.send(k.request).rfind(k.status, 0), 0u) << k.what;
        upload.sendOn(next);
        EXPECT_TRUE(upload.closedByServer(kSoonerThanKeepAliveMs)) << k.what;
        EXPECT_EQ(upload.answers(), 1u) << k.what;
    }
}

TEST(SampleUpload, ALineThatNeverEndsIsNotReadOn) {
    Channel c;
    // More than the connection's buffers on both sides hold: a server reading on takes it all.
    const std::string endless(32u << 20, 'a');
    struct Case {
        const char* what;
        std::string start;
    };
    const std::vector<Case> cases{
        {"a request line", "GET /"},
        {"a header line", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: "},
    };
    for (const Case& k : cases) {
        Upload flood(c.server->port());
        EXPECT_EQ(flood.send(k.start + endless).rfind("HTTP/1.1 2", 0), std::string::npos) << k.what;
        EXPECT_GT(flood.unsent(), 0u) << k.what;
        EXPECT_TRUE(flood.closedByServer()) << k.what;
    }
    EXPECT_EQ(c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "4"}, {"pageno", "1"}}).status, 200);
}

TEST(SampleUpload, AHeadHoldsWhatABrowserSendsAndNoMore) {
    Channel c;
    // The bounds of a head, as CMakeLists.txt sets them for the server library: header lines,
    // and the bytes of one (its CRLF too). A browser sends some twenty lines of under 200.
    constexpr int kMostLines = 24;
    constexpr size_t kLongestLine = 2048;
    const auto head = [](int lines, size_t longest) {
        std::string h = "GET /mivost/api?method=contents&categoryid=4&pageno=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        h += "Cookie: " + std::string(longest - 10, 'c') + "\r\n";
        for (int i = 2; i < lines; ++i) h += "X-Line-" + std::to_string(i) + ": " + std::string(150, 'x') + "\r\n";
        return h + "\r\n";
    };
    struct Case {
        const char* what;
        std::string head;
        const char* status;
        bool refused;
    };
    const std::vector<Case> cases{
        {"as many lines as it takes, one as long", head(kMostLines, kLongestLine), "HTTP/1.1 200", false},
        {"a line more", head(kMostLines + 1, kLongestLine), "HTTP/1.1 400", true},
        {"a line a byte longer", head(kMostLines, kLongestLine + 1), "HTTP/1.1 400", true},
    };
    for (const Case& k : cases) {
        Upload request(c.server->port());
        EXPECT_EQ(request.send(k.head).rfind(k.status, 0), 0u) << k.what;
        // A refused head ends its connection: what follows is no request. An accepted one keeps it.
        request.sendOn(head(2, 100));
        EXPECT_EQ(request.closedByServer(kSoonerThanKeepAliveMs), k.refused) << k.what;
        EXPECT_EQ(request.answers(), k.refused ? 1u : 2u) << k.what;
    }
}

TEST(SampleUpload, OnlyAFewUploadsAreReadAtOnce) {
    Channel c;
    const std::string body(1 << 20, 'b');
    const auto named = [](int i) { return std::string(31, 'a') + std::to_string(i) + ".jpg"; };
    const std::string announced = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Two uploads that have sent half their body hold the server's reading.
    Upload first(c.server->port()), second(c.server->port());
    first.sendOnly(head(named(1), announced) + body.substr(0, body.size() / 2));
    second.sendOnly(head(named(2), announced) + body.substr(0, body.size() / 2));
    // A third is turned away, not read, once both are being read (each try a new upload).
    std::string third;
    for (int tries = 0; tries < 1000 && third != "HTTP/1.1 503 Service Unavailable"; ++tries) {
        Upload another(c.server->port());
        third = another.send(head(named(3), announced) + body);
    }
    EXPECT_EQ(third, "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(first.send(body.substr(body.size() / 2)), "HTTP/1.1 200 OK");
    EXPECT_EQ(second.send(body.substr(body.size() / 2)), "HTTP/1.1 200 OK");
    EXPECT_EQ(c.get("/pictures/" + named(1)).body, body);
    EXPECT_EQ(c.put("/vuziroziz/" + named(3), body).status, 200);
}

} // namespace sample_upload_test
