#include "app/BrowserView.h"

#include "app/Console.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewDump.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app {

// Named, not anonymous: the server's jobs hold these types.
namespace browser_view {

constexpr auto kAnswerWithin = std::chrono::seconds(30);

struct Reply {
    int status = 200;
    std::string type = "text/plain; charset=utf-8";
    std::string body;
};

// The buttons' commands; nothing else reaches the console from the page.
const std::set<std::string> kPageCommands = {"back",         "wait 1", "network wifi", "network cellular",
                                             "network none", "dump"};

Reply outcomeReply(const Outcome& o) { return {o.ok ? 200 : 409, "text/plain; charset=utf-8", o.message}; }

double number(const httplib::Request& req, const char* key) {
    try {
        const double v = std::stod(req.get_param_value(key));
        return std::isfinite(v) ? v : 0;
    } catch (...) {
        return 0;
    }
}

constexpr const char* kPage = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"><title>opera-channel</title>
<style>
body { font-family: sans-serif; margin: 12px; background: #2b2b2b; color: #eee; }
#bar button { margin: 0 4px 8px 0; }
#screen { display: block; border: 1px solid #000; cursor: pointer; user-select: none; }
#keys { position: absolute; left: -1000px; width: 10px; height: 10px; }
#said { min-height: 1.2em; margin: 6px 0; }
#dump { white-space: pre; font-size: 11px; background: #111; padding: 6px; overflow: auto; }
</style></head>
<body>
<div id="bar">
<button data-cmd="back">Back</button><button data-cmd="wait 1">Wait 1 s</button>
<button data-cmd="network wifi">Wi-Fi</button><button data-cmd="network cellular">Cellular</button>
<button data-cmd="network none">No network</button>
<button data-device="phone">Phone</button><button data-device="tablet">Tablet</button>
<button data-cmd="dump">Dump</button>
</div>
<img id="screen" draggable="false" alt="screen">
<textarea id="keys" autocomplete="off"></textarea>
<div id="said"></div>
<pre id="dump"></pre>
<script>
const img = document.getElementById('screen');
const keys = document.getElementById('keys');
const said = document.getElementById('said');
let shown = null, size = {width: 0, height: 0}, down = null;
async function post(path, body) {
  const r = await fetch(path, {method: 'POST', body: body || ''});
  const text = await r.text();
  said.textContent = text;
  return text;
}
async function poll() {
  try {
    const s = await (await fetch('/version')).json();
    size = s;
    img.style.width = s.width + 'px';
    img.style.height = s.height + 'px';
    if (s.version !== shown) { shown = s.version; img.src = '/screen.png?v=' + s.version; }
  } catch (e) {}
  setTimeout(poll, 200);
}
function at(e) {
  const r = img.getBoundingClientRect();
  return {x: (e.clientX - r.left) * size.width / r.width, y: (e.clientY - r.top) * size.height / r.height};
}
img.addEventListener('mousedown', e => {
  e.preventDefault();
  const p = at(e);
  down = {start: performance.now(), path: [[p.x, p.y, 0]], moved: false};
});
window.addEventListener('mousemove', e => {
  if (!down) return;
  const p = at(e), first = down.path[0];
  if (Math.hypot(p.x - first[0], p.y - first[1]) > 4) down.moved = true;
  down.path.push([p.x, p.y, performance.now() - down.start]);
});
window.addEventListener('mouseup', e => {
  if (!down) return;
  const d = down; down = null;
  const p = at(e);
  d.path.push([p.x, p.y, performance.now() - d.start]);
  keys.focus();
  const q = '?x=' + d.path[0][0] + '&y=' + d.path[0][1];
  if (d.moved) post('/drag', JSON.stringify(d.path));
  else if (performance.now() - d.start > 500) post('/press' + q);
  else post('/tap' + q);
});
keys.addEventListener('input', () => { const t = keys.value; keys.value = ''; if (t) post('/type', t); });
keys.addEventListener('keydown', e => {
  if (e.key === 'Backspace') { e.preventDefault(); post('/key?name=delete'); }
  if (e.key === 'Enter') { e.preventDefault(); post('/key?name=return'); }
});
document.querySelectorAll('[data-cmd]').forEach(b => b.addEventListener('click', async () => {
  const text = await post('/command', b.dataset.cmd);
  if (b.dataset.cmd === 'dump') document.getElementById('dump').textContent = text;
}));
document.querySelectorAll('[data-device]').forEach(b => b.addEventListener('click', () => post('/device', b.dataset.device)));
keys.focus();
poll();
</script>
</body></html>
)PAGE";

} // namespace browser_view

struct BrowserView::Impl {
    struct Job {
        std::function<browser_view::Reply(Console&)> work;
        std::promise<browser_view::Reply> done;
    };

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> jobs;
    bool closing = false;
    std::string deviceRequest;
    // Main thread only.
    std::string lastDump;
    long version = 0;

    // Hands the work to the main thread and waits for its answer.
    browser_view::Reply onMain(std::function<browser_view::Reply(Console&)> work) {
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        auto answer = job->done.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closing) return {503, "text/plain", "the application is closing"};
            jobs.push_back(job);
        }
        if (answer.wait_for(browser_view::kAnswerWithin) != std::future_status::ready) {
            return {503, "text/plain", "the application did not answer in time"};
        }
        return answer.get();
    }

    void route(const std::string& path, bool post,
               std::function<browser_view::Reply(const httplib::Request&, Console&)> work) {
        auto handler = [this, work](const httplib::Request& req, httplib::Response& res) {
            const browser_view::Reply r = onMain([&req, work](Console& console) { return work(req, console); });
            res.status = r.status;
            res.set_header("Cache-Control", "no-store");
            res.set_content(r.body, r.type);
        };
        if (post) server.Post(path, handler);
        else server.Get(path, handler);
    }

    // Input changes the screen even where its dump would not show it.
    browser_view::Reply input(const Outcome& o) {
        ++version;
        return browser_view::outcomeReply(o);
    }

    void addRoutes() {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(browser_view::kPage, "text/html; charset=utf-8");
        });
        route("/version", false, [this](const httplib::Request&, Console&) {
            std::string dump = pf::dumpKeyWindow();
            if (dump != lastDump) {
                lastDump = std::move(dump);
                ++version;
            }
            const pf::Size size = pf::Screen::mainScreen().bounds().size;
            const nlohmann::json body = {{"version", version}, {"width", size.width}, {"height", size.height}};
            return browser_view::Reply{200, "application/json", body.dump()};
        });
        route("/screen.png", false, [](const httplib::Request&, Console&) {
            auto png = pf::ScreenRenderer::drawScreen()->pngData();
            if (!png) return browser_view::Reply{500, "text/plain", "the screen could not be drawn"};
            return browser_view::Reply{200, "image/png", std::move(*png)};
        });
        route("/tap", true, [this](const httplib::Request& req, Console& c) {
            return input(c.tapAtPoint({browser_view::number(req, "x"), browser_view::number(req, "y")}));
        });
        route("/press", true, [this](const httplib::Request& req, Console& c) {
            return input(c.pressAtPoint({browser_view::number(req, "x"), browser_view::number(req, "y")}));
        });
        route("/drag", true, [this](const httplib::Request& req, Console& c) {
            std::vector<Console::TimedPoint> path;
            const auto points = nlohmann::json::parse(req.body, nullptr, false);
            if (points.is_array()) {
                for (const auto& p : points) {
                    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                        continue;
                    path.push_back({{p[0].get<double>(), p[1].get<double>()}, p[2].get<double>() / 1000});
                }
            }
            return input(c.dragThrough(path));
        });
        route("/type", true, [this](const httplib::Request& req, Console& c) {
            return input(c.run("type \"" + oneLine(req.body) + "\""));
        });
        route("/key", true, [this](const httplib::Request& req, Console& c) {
            const std::string name = req.get_param_value("name");
            if (name != "delete" && name != "return") return browser_view::Reply{400, "text/plain", "unknown key"};
            return input(c.run(name));
        });
        route("/command", true, [this](const httplib::Request& req, Console& c) {
            if (!browser_view::kPageCommands.count(req.body))
                return browser_view::Reply{400, "text/plain", "not a command of the page"};
            const Outcome o = c.run(req.body);
            if (req.body == "dump") return browser_view::Reply{200, "text/plain; charset=utf-8", c.screen()};
            return input(o);
        });
        route("/device", true, [this](const httplib::Request& req, Console&) {
            if (req.body != "phone" && req.body != "tablet")
                return browser_view::Reply{400, "text/plain", "phone or tablet"};
            std::lock_guard<std::mutex> lock(mutex);
            deviceRequest = req.body;
            return browser_view::Reply{200, "text/plain", "switching to the " + req.body};
        });
    }

    // The console takes the rest of a line, its outer quotes dropped: one line, quoted.
    static std::string oneLine(const std::string& text) {
        std::string out;
        for (char ch : text) {
            if (ch != '\n' && ch != '\r') out += ch;
        }
        return out;
    }
};

std::unique_ptr<BrowserView> BrowserView::start(int port, std::string& error) {
    auto view = std::make_unique<BrowserView>(Token{});
    Impl& impl = *view->m_impl;
    impl.addRoutes();
    if (port == 0) {
        impl.port = impl.server.bind_to_any_port("127.0.0.1");
    } else if (impl.server.bind_to_port("127.0.0.1", port)) {
        impl.port = port;
    }
    if (impl.port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return nullptr;
    }
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    return view;
}

BrowserView::BrowserView(Token) : m_impl(std::make_unique<Impl>()) {}

BrowserView::~BrowserView() {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->closing = true;
        for (auto& job : m_impl->jobs) job->done.set_value({503, "text/plain", "the application is closing"});
        m_impl->jobs.clear();
    }
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

int BrowserView::port() const { return m_impl->port; }

void BrowserView::serve(Console& console) {
    for (;;) {
        std::shared_ptr<Impl::Job> job;
        {
            std::lock_guard<std::mutex> lock(m_impl->mutex);
            if (m_impl->jobs.empty()) return;
            job = std::move(m_impl->jobs.front());
            m_impl->jobs.pop_front();
        }
        browser_view::Reply reply;
        try {
            reply = job->work(console);
        } catch (const std::exception& e) {
            reply = {500, "text/plain", e.what()};
        }
        job->done.set_value(std::move(reply));
    }
}

bool BrowserView::hasDeviceRequest() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return !m_impl->deviceRequest.empty();
}

std::string BrowserView::takeDeviceRequest() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return std::exchange(m_impl->deviceRequest, std::string());
}

} // namespace app
