// The browser view through real HTTP on loopback: who is answered, what is refused, the key a
// page keeps, and that idle clients and long requests cannot hold it.
#include "app/BrowserView.h"
#include "app/Console.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "testkit/LoopbackConnection.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace browser_view_test {

// A client gives up after this long: a request the view leaves waiting fails the test.
constexpr int kClientPatienceSeconds = 20;

// A client connection to the view. Connecting does not wait, so that many can be opened at
// once; connected() waits for this one.
class Socket {
public:
    explicit Socket(int port) { m_fd = tk::connectToLoopback(port, m_failed); }
    ~Socket() { ::close(m_fd); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() {
        pollfd p{m_fd, POLLOUT, 0};
        if (m_failed || ::poll(&p, 1, kClientPatienceSeconds * 1000) != 1) return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        const timeval patience{kClientPatienceSeconds, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        return true;
    }
    // Sends all it can; the view may close early on a request it refuses. What was sent.
    size_t send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        return sent;
    }
    // What has come so far, without waiting.
    std::string receiveNow() {
        std::string in;
        char buffer[65536];
        for (ssize_t n; (n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            in.append(buffer, static_cast<size_t>(n));
        return in;
    }
    // Everything until the view closes, or until it keeps silent too long.
    std::string receiveAll() {
        std::string in;
        char buffer[65536];
        for (ssize_t n; (n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0;) in.append(buffer, static_cast<size_t>(n));
        return in;
    }

private:
    int m_fd = -1;
    bool m_failed = false;
};

struct Answer {
    int status = 0;   // 0: none came
    std::string head; // the status line and headers
    std::string body;
};

struct Request {
    std::string method = "GET";
    std::string path = "/version";
    std::string host;                 // "": 127.0.0.1:PORT
    std::vector<std::string> headers; // "Name: value" each
    std::string token;                // "": none sent
    std::string body;

    Request& at(std::string h) {
        host = std::move(h);
        return *this;
    }
    Request& with(std::string header) {
        headers.push_back(std::move(header));
        return *this;
    }
    Request& carrying(std::string t) {
        token = std::move(t);
        return *this;
    }
};

Request get(std::string path = "/version") {
    Request r;
    r.path = std::move(path);
    return r;
}

Request post(std::string path, std::string body = "") {
    Request r;
    r.method = "POST";
    r.path = std::move(path);
    r.body = std::move(body);
    return r;
}

Answer ask(int port, const Request& r) {
    std::string text = r.method + " " + r.path +
                       " HTTP/1.1\r\nHost: " + (r.host.empty() ? "127.0.0.1:" + std::to_string(port) : r.host) +
                       "\r\nConnection: close\r\n";
    for (const auto& h : r.headers) text += h + "\r\n";
    if (!r.token.empty()) text += "X-View-Token: " + r.token + "\r\n";
    if (r.method == "POST") text += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    text += "\r\n" + r.body;
    Socket socket(port);
    if (!socket.connected()) return {};
    socket.send(text);
    const std::string reply = socket.receiveAll();
    std::smatch m;
    if (!std::regex_search(reply, m, std::regex("^HTTP/1\\.1 (\\d{3})"))) return {};
    const auto bodyAt = reply.find("\r\n\r\n");
    if (bodyAt == std::string::npos) return {std::stoi(m[1]), reply, ""};
    return {std::stoi(m[1]), reply.substr(0, bodyAt + 2), reply.substr(bodyAt + 4)};
}

// The key in the address the view prints; "" when the address is not one with a key.
std::string keyOf(const app::BrowserView& view) {
    std::smatch m;
    const std::string address = view.address();
    const std::regex keyed("http://127\\.0\\.0\\.1:" + std::to_string(view.port()) + "/\\?token=([0-9a-f]{32})");
    return std::regex_match(address, m, keyed) ? m[1].str() : "";
}

// A view over a scene with one button, its home the scene's, and its key read from the
// address it prints.
struct Stage {
    tk::TestScene scene;
    app::Console console;
    std::shared_ptr<pf::Button> button = pf::Button::create(pf::ButtonType::Custom, {0, 100, 320, 100});
    int taps = 0;
    std::unique_ptr<app::BrowserView> view;
    std::string token;

    explicit Stage(std::chrono::milliseconds answerWithin = app::BrowserView::kAnswerWithin) {
        button->setTitle("按钮");
        button->addAction([this](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
        scene.screen()->addSubview(button);
        std::string error;
        view = app::BrowserView::start(0, pf::Environment::current().home(), error, answerWithin);
        EXPECT_TRUE(view) << error;
        token = keyOf(*view);
        EXPECT_EQ(token.size(), 32u) << view->address();
    }
    int port() const { return view->port(); }
    // Asks on another thread while this (main) thread serves the view, as the host does.
    Answer served(Request r) {
        auto pending = std::async(std::launch::async, [this, r] { return ask(port(), r); });
        while (pending.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) view->serve(console);
        return pending.get();
    }
};

TEST(BrowserView, AnswersOnlyItsOwnPageAtThisMachinesNames) {
    Stage stage;
    const std::string at = ":" + std::to_string(stage.port());
    const std::string own = "Origin: http://127.0.0.1" + at;
    struct Case {
        Request request;
        int status;
    };
    const std::vector<Case> cases{
        {get().carrying(stage.token), 200},
        {get().at("localhost" + at).carrying(stage.token), 200},
        {get().at("[::1]" + at).carrying(stage.token), 200},
        {get().at("LOCALHOST" + at).carrying(stage.token), 200},
        // A rebound name, another port.
        {get().at("attacker.example" + at).carrying(stage.token), 421},
        {get("/").at("attacker.example" + at), 421},
        {get().at("127.0.0.1:1").carrying(stage.token), 421},
        // No token, or another.
        {get(), 403},
        {get().carrying("0123456789abcdef0123456789abcdef"), 403},
        {get("/screen.png"), 403},
        {post("/tap?x=10&y=150"), 403},
        {post("/touch?phase=down&x=10&y=150"), 403},
        {get("/frames"), 403},
        {post("/command", "dump"), 403},
        // Another site's page: its origin, or its browser's word that it is one.
        {post("/device", "tablet").with("Origin: http://attacker.example").carrying(stage.token), 403},
        {post("/device", "tablet").with("Origin: null").carrying(stage.token), 403},
        {post("/device", "tablet").with(own).with("Sec-Fetch-Site: cross-site").carrying(stage.token), 403},
        {post("/command", "dump").with(own).with("Sec-Fetch-Site: same-origin").carrying(stage.token), 200},
    };
    for (const auto& c : cases) {
        const Answer a = stage.served(c.request);
        EXPECT_EQ(a.status, c.status) << c.request.method << " " << c.request.path << " host " << c.request.host
                                      << " token " << c.request.token << ": " << a.body;
    }
    EXPECT_FALSE(stage.view->hasDeviceRequest());
    // Another home has its own key.
    std::string error;
    auto other = app::BrowserView::start(0, pf::Environment::current().home() + "/other", error);
    ASSERT_TRUE(other);
    EXPECT_EQ(keyOf(*other).size(), 32u);
    EXPECT_NE(keyOf(*other), stage.token);
}

// As another user's process would ask: without the key, or with a wrong one, nothing is
// answered but the refusal, which names no key, draws no screen and does nothing.
TEST(BrowserView, WithoutItsKeyARequestGetsNoKeyNoScreenAndNoAction) {
    Stage stage;
    const std::string cookie = "Cookie: opera-view-" + std::to_string(stage.port()) + "=";
    const std::string wrong = "0123456789abcdef0123456789abcdef";
    Request head = get("/");
    head.method = "HEAD";
    const std::vector<Request> cases{
        get("/"),
        head,
        get("/?token=" + wrong),
        get("/?token="),
        get("/?token=" + stage.token.substr(0, 31)),
        get("/?token=" + stage.token + "0"),
        get("/").with(cookie + wrong),
        get("/").with(cookie),
        get("/").carrying(wrong),
        // The key in the address opens the page only.
        get("/version?token=" + stage.token),
        get("/screen.png?token=" + stage.token),
        get("/version"),
        get("/screen.png"),
        get("/screen.png").with(cookie + wrong),
        get("/frames"),
        post("/tap?x=160&y=150"),
        post("/tap?x=160&y=150").carrying(wrong),
        post("/tap?x=160&y=150").with(cookie + wrong),
        post("/press?x=160&y=150"),
        post("/touch?phase=down&x=160&y=150"),
        post("/drag", "[[160,150,0],[160,160,100]]"),
        post("/type", "abc"),
        post("/key?name=return"),
        post("/command", "dump"),
        post("/command", "back"),
        post("/device", "tablet"),
    };
    for (const auto& c : cases) {
        const Answer a = stage.served(c);
        const std::string what = c.method + " " + c.path + (c.headers.empty() ? "" : " " + c.headers[0]);
        EXPECT_EQ(a.status, 403) << what << ": " << a.body;
        EXPECT_EQ((a.head + a.body).find(stage.token), std::string::npos) << what;
        EXPECT_EQ(a.head.find("Set-Cookie"), std::string::npos) << what;
        EXPECT_NE(a.body.rfind("\x89PNG", 0), 0u) << what;
        EXPECT_EQ(a.body.find("<canvas"), std::string::npos) << what;
    }
    EXPECT_EQ(stage.taps, 0);
    EXPECT_FALSE(stage.view->hasDeviceRequest());
    // The page's refusal says where the address with the key is.
    const Answer page = stage.served(get("/"));
    EXPECT_NE(page.body.find("prints the address with the key on the console"), std::string::npos) << page.body;
}

// Opened from the address with the key, the page is given a cookie with it (out of its
// scripts' reach, kept from other sites' requests), and the cookie alone opens the page
// again and drives the application.
TEST(BrowserView, TheAddressWithTheKeySetsACookieThatIsKeyEnough) {
    Stage stage;
    const Answer opened = stage.served(get("/?token=" + stage.token));
    EXPECT_EQ(opened.status, 200) << opened.body;
    EXPECT_NE(opened.body.find("<canvas"), std::string::npos);
    EXPECT_EQ(opened.body.find(stage.token), std::string::npos) << "the page holds no key of its own";
    const std::string cookie = "opera-view-" + std::to_string(stage.port()) + "=" + stage.token;
    EXPECT_NE(opened.head.find("Set-Cookie: " + cookie + "; Path=/; HttpOnly; SameSite=Strict\r\n"), std::string::npos)
        << opened.head;
    const Answer reloaded = stage.served(get("/").with("Cookie: " + cookie));
    EXPECT_EQ(reloaded.status, 200);
    EXPECT_NE(reloaded.body.find("<canvas"), std::string::npos);
    const Answer tap = stage.served(post("/tap?x=160&y=150").with("Cookie: theme=dark; " + cookie + "; lang=zh"));
    EXPECT_EQ(tap.status, 200) << tap.body;
    EXPECT_EQ(stage.taps, 1);
    const Answer shot = stage.served(get("/screen.png").with("Cookie: " + cookie));
    EXPECT_EQ(shot.status, 200);
    EXPECT_EQ(shot.body.substr(1, 3), "PNG");
}

// The key is kept in the home, for its user alone, so that a page left open takes up the
// program started again; a file others could read is no key, and a home that cannot keep one
// gives a key for this start only.
TEST(BrowserView, TheKeyIsKeptForItsUserAloneAndTakenAgainAtTheNextStart) {
    tk::TestScene scene;
    const std::string home = pf::Environment::current().home() + "/keyed";
    const std::string file = home + "/browser-view-token";
    std::string error;
    const auto started = [&](const std::string& at) {
        auto view = app::BrowserView::start(0, at, error);
        EXPECT_TRUE(view) << error;
        return view ? std::make_pair(keyOf(*view), view->keepsToken()) : std::make_pair(std::string(), false);
    };
    const auto mode = [&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const auto [key, kept] = started(home);
    ASSERT_EQ(key.size(), 32u);
    EXPECT_TRUE(kept);
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(pf::Files::readFile(file).value_or(""), key + "\n");
    EXPECT_EQ(started(home).first, key);
    EXPECT_EQ(started(home).first, key);

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const std::string replaced = started(home).first;
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, key);
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(started(home).first, replaced);

    // A file where the home's folder would be.
    ASSERT_TRUE(pf::Files::writeAtomic(home + "/file", "x"));
    const auto [once, keptThere] = started(home + "/file");
    EXPECT_EQ(once.size(), 32u);
    EXPECT_FALSE(keptThere);
    EXPECT_NE(started(home + "/file").first, once);
}

TEST(BrowserView, TheTokenedPageDrivesTheApplication) {
    Stage stage;
    const Answer tap = stage.served(post("/tap?x=160&y=150").carrying(stage.token));
    EXPECT_EQ(tap.status, 200) << tap.body;
    EXPECT_EQ(stage.taps, 1);
    const Answer shot = stage.served(get("/screen.png?v=1").carrying(stage.token));
    EXPECT_EQ(shot.status, 200);
    EXPECT_EQ(shot.body.substr(1, 3), "PNG");
}

TEST(BrowserView, AFingerFromThePageGoesDownMovesAndLifts) {
    Stage stage;
    struct Case {
        const char* path;
        int status;
        int taps;
    };
    for (const Case c : {Case{"/touch?phase=up&x=160&y=150", 409, 0}, Case{"/touch?phase=down&x=160&y=150", 200, 0},
                         Case{"/touch?phase=move&x=161&y=152", 200, 0}, Case{"/touch?phase=up&x=161&y=152", 200, 1},
                         Case{"/touch?phase=sideways&x=1&y=1", 400, 1}}) {
        const Answer a = stage.served(post(c.path).carrying(stage.token));
        EXPECT_EQ(a.status, c.status) << c.path << ": " << a.body;
        EXPECT_EQ(stage.taps, c.taps) << c.path;
    }
}

// The page's stream is sent what the loop's work changes on the screen (a task run, a timer
// fired), though nothing was touched: each frame is seen by its header.
// A page's frame stream, read while the loop turns as the host turns it, a frame pushed after
// each turn.
struct FrameWatch {
    Stage& stage;
    Socket stream{stage.port()};
    std::string received;

    explicit FrameWatch(Stage& s) : stage(s) {
        EXPECT_TRUE(stream.connected());
        stream.send("GET /frames HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(stage.port()) +
                    "\r\nX-View-Token: " + stage.token + "\r\n\r\n");
    }
    // The strips' headers come so far.
    std::vector<nlohmann::json> headers() const {
        std::vector<nlohmann::json> out;
        for (size_t at = 0; (at = received.find("{\"frame\"", at)) != std::string::npos; ++at) {
            const size_t close = received.find('}', at);
            if (close == std::string::npos) break;
            out.push_back(nlohmann::json::parse(received.substr(at, close + 1 - at), nullptr, false));
        }
        return out;
    }
    bool turnsUntilMoreThan(size_t seen) {
        auto& loop = pf::Environment::current().runLoop();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kClientPatienceSeconds);
        while (std::chrono::steady_clock::now() < end) {
            stage.view->serve(stage.console);
            loop.runOnce(0.005);
            stage.view->pushFrame();
            received += stream.receiveNow();
            if (headers().size() > seen) return true;
        }
        return false;
    }
};

TEST(BrowserView, TheStreamShowsWhatTheLoopChanges) {
    Stage stage;
    FrameWatch watch(stage);
    auto& loop = pf::Environment::current().runLoop();
    ASSERT_TRUE(watch.turnsUntilMoreThan(0)) << "the whole screen first";
    size_t seen = watch.headers().size();
    loop.post([&] { stage.button->setTitle("任务"); });
    EXPECT_TRUE(watch.turnsUntilMoreThan(seen)) << "a task's change";
    seen = watch.headers().size();
    auto timer = loop.after(1, [&] { stage.button->setTitle("定时"); });
    loop.advance(1);
    EXPECT_TRUE(watch.turnsUntilMoreThan(seen)) << "a timer's change";
}

// The page shows a frame only whole: each strip says which frame it belongs to, its place in
// it and how many strips the frame has, and a frame's strips come together, in order.
TEST(BrowserView, EachStripSaysItsFrameAndHowManyStripsMakeIt) {
    Stage stage;
    FrameWatch watch(stage);
    auto& loop = pf::Environment::current().runLoop();
    ASSERT_TRUE(watch.turnsUntilMoreThan(0));
    loop.post([&] { stage.button->setTitle("任务"); });
    ASSERT_TRUE(watch.turnsUntilMoreThan(watch.headers().size()));
    // The frame's last strip may still be on its way.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kClientPatienceSeconds);
    auto complete = [&] {
        const auto h = watch.headers();
        return !h.empty() && h.back().value("strip", -1) + 1 == h.back().value("strips", 0);
    };
    while (!complete() && std::chrono::steady_clock::now() < end) watch.received += watch.stream.receiveNow();
    const auto headers = watch.headers();
    ASSERT_TRUE(complete());
    std::vector<std::vector<nlohmann::json>> frames;
    for (const auto& h : headers) {
        ASSERT_TRUE(h.is_object()) << watch.received;
        if (frames.empty() || frames.back().front()["frame"] != h["frame"]) frames.emplace_back();
        frames.back().push_back(h);
    }
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front().size(), 4u) << "the whole screen goes as four strips";
    for (size_t f = 0; f < frames.size(); ++f) {
        if (f > 0) {
            EXPECT_GT(frames[f].front()["frame"], frames[f - 1].front()["frame"]);
        }
        for (size_t i = 0; i < frames[f].size(); ++i) {
            EXPECT_EQ(frames[f][i]["strip"], i);
            EXPECT_EQ(frames[f][i]["strips"], frames[f].size());
        }
    }
}

TEST(BrowserView, RefusesABodyOrADragLargerThanItTakes) {
    Stage stage;
    auto drag = [](int points, int milliseconds) {
        std::string path = "[";
        for (int i = 0; i < points; ++i)
            path += (i ? "," : "") + std::string("[160,") + std::to_string(100 + i % 100) + "," +
                    std::to_string(milliseconds * i / std::max(points - 1, 1)) + "]";
        return path + "]";
    };
    auto zigzag = [](int points) {
        std::string path = "[";
        for (int i = 0; i < points; ++i) path += (i ? "," : "") + std::string(i % 2 ? "[160,150,900]" : "[160,150,0]");
        return path + "]";
    };
    struct Case {
        std::string path;
        std::string body;
        int status;
    };
    const std::vector<Case> cases{
        {"/type", std::string(2 * 1024 * 1024, 'a'), 413},
        {"/drag", drag(5000, 2000), 400},
        {"/drag", drag(1001, 2000), 400},
        {"/drag", drag(500, 10500), 400},
        // Back and forth in time: each step forward waits, though it ends where it began.
        {"/drag", zigzag(24), 400},
        {"/drag", "not a path", 400},
        {"/drag", drag(1000, 9900), 200},
    };
    for (const auto& c : cases) {
        const Answer a = stage.served(post(c.path, c.body).carrying(stage.token));
        EXPECT_EQ(a.status, c.status) << c.path << " of " << c.body.size() << " bytes: " << a.body;
    }
}

TEST(BrowserView, ARefusalEndsItsConnectionAndWhatFollowsIsNoRequest) {
    Stage stage;
    const std::string at = "127.0.0.1:" + std::to_string(stage.port());
    const std::string token = "X-View-Token: " + stage.token + "\r\n";
    // Sent on after each refusal: a request the view would answer, were it read as one.
    const std::string next = "GET /version HTTP/1.1\r\nHost: " + at + "\r\n" + token + "\r\n";
    struct Case {
        const char* what;
        std::string head;
        const char* status;
    };
    // The view reads a body up to what it takes (1 MB) before it refuses it.
    const std::string overTheLimit(2 * 1024 * 1024, 'a');
    const std::vector<Case> cases{
        {"a body larger than it takes",
         "POST /type HTTP/1.1\r\nHost: " + at + "\r\n" + token + "Content-Length: 2147483648\r\n\r\n" + overTheLimit,
         "HTTP/1.1 413"},
        {"no token", "POST /type HTTP/1.1\r\nHost: " + at + "\r\nContent-Length: 2147483648\r\n\r\n", "HTTP/1.1 403"},
        {"another host name", "POST /type HTTP/1.1\r\nHost: attacker.example\r\nContent-Length: 9\r\n\r\n",
         "HTTP/1.1 421"},
        {"a length that is no number", "POST /type HTTP/1.1\r\nHost: " + at + "\r\nContent-Length: many\r\n\r\n",
         "HTTP/1.1 403"},
    };
    // The next request goes once the refusal has come, so that the view could only have it by
    // reading on; a connection merely left to idle ends after the keep-alive (2 s).
    const auto soonerThanKeepAlive = std::chrono::milliseconds(1500);
    for (const auto& k : cases) {
        auto reply = std::async(std::launch::async, [&] {
            Socket socket(stage.port());
            if (!socket.connected()) return std::string();
            socket.send(k.head);
            std::string answers;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kClientPatienceSeconds);
            while (answers.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < end)
                answers += socket.receiveNow();
            socket.send(next);
            const auto sent = std::chrono::steady_clock::now();
            answers += socket.receiveAll();
            if (std::chrono::steady_clock::now() - sent > soonerThanKeepAlive) answers += "\n(left open)";
            return answers;
        });
        while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            stage.view->serve(stage.console);
        const std::string answers = reply.get();
        EXPECT_EQ(answers.rfind(k.status, 0), 0u) << k.what << ": " << answers;
        EXPECT_EQ(answers.find("HTTP/1.1 ", 1), std::string::npos) << k.what << ": " << answers;
        EXPECT_EQ(answers.find("(left open)"), std::string::npos) << k.what << ": " << answers;
    }
}

TEST(BrowserView, ALineThatNeverEndsIsNotReadOn) {
    Stage stage;
    // More than the connection's buffers on both sides hold: a view reading on takes it all.
    const std::string endless(32u << 20, 'a');
    for (const std::string start : {"GET /", "GET / HTTP/1.1\r\nX-Long: "}) {
        Socket socket(stage.port());
        ASSERT_TRUE(socket.connected());
        EXPECT_LT(socket.send(start + endless), start.size() + endless.size()) << start;
        EXPECT_EQ(socket.receiveAll().find("HTTP/1.1 2"), std::string::npos) << start;
    }
    EXPECT_EQ(stage.served(get().carrying(stage.token)).status, 200);
}

TEST(BrowserView, IdleConnectionsLeaveThePageAnswered) {
    Stage stage;
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<Socket>(stage.port()));
    for (auto& socket : idle) ASSERT_TRUE(socket->connected());
    const Answer a = stage.served(get().carrying(stage.token));
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_NE(a.body.find("\"version\""), std::string::npos) << a.body;
}

TEST(BrowserView, WorkNotBegunInTimeIsWithdrawnWithItsAnswer) {
    // Long enough that a served request is begun in time on a loaded machine.
    Stage stage(std::chrono::milliseconds(300));
    // Nothing serves meanwhile: the request waits out its time and is answered 503.
    const Answer late = ask(stage.port(), post("/tap?x=160&y=150").carrying(stage.token));
    EXPECT_EQ(late.status, 503) << late.body;
    stage.view->serve(stage.console);
    EXPECT_EQ(stage.taps, 0);
    const Answer tap = stage.served(post("/tap?x=160&y=150").carrying(stage.token));
    EXPECT_EQ(tap.status, 200) << tap.body;
    EXPECT_EQ(stage.taps, 1);
}

// A port is one program's: a second view cannot share it, and once the view has ended any
// program may take the port up at once, though the view's side closed its connections first
// and they wait out their time on it (as a browser's do after a page's requests).
TEST(BrowserView, APortIsOneViewsAndFreeOnceItEnds) {
    int port = 0;
    {
        Stage stage;
        port = stage.port();
        std::string error;
        EXPECT_FALSE(app::BrowserView::start(port, pf::Environment::current().home(), error));
        EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(port));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(stage.served(get().carrying(stage.token)).status, 200);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    ::close(fd);
    EXPECT_EQ(bound, 0) << std::strerror(error);
    std::string why;
    tk::TestScene scene;
    EXPECT_TRUE(app::BrowserView::start(port, pf::Environment::current().home(), why)) << why;
}

} // namespace browser_view_test
