#include "app/BrowserView.h"

#include "app/Console.h"
#include "app/FrameEncoder.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenActivity.h"
#include "platform/ui/ViewDump.h"
#include "sample/ConnectionThreads.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace app {

// Named, not anonymous: the server's jobs hold these types.
namespace browser_view {

// What one request may ask: idle and slow clients are dropped after a short while, and no
// body or drag can hold the main loop for long.
constexpr size_t kMaxBodyBytes = 1024 * 1024;
constexpr size_t kMaxDragPoints = 1000;
constexpr double kMaxDragSeconds = 10;
constexpr int kIdleSeconds = 2;
// Connections served at once, each on its own thread, so that clients that connect and idle
// or trickle hold only their own; more wait to be accepted.
constexpr size_t kMaxConnections = 1024;

// Frames: at most one a display frame while the screen is moving or touched, a few a second
// when it is still (timers and replies change it too). A page that lags behind is sent the
// whole screen instead of the changes it missed.
constexpr std::chrono::microseconds kFrameGap{16667};
constexpr std::chrono::milliseconds kStillGap{200};
constexpr std::chrono::seconds kMovingFor{1};
constexpr size_t kMaxQueuedFrames = 8;
constexpr std::chrono::seconds kStreamHeartbeat{1};

// The key every request carries: the page's in its cookie, set when the address with the key
// is opened; a script's in this header. It is kept in the home, so that a page left open takes
// up the program started again.
constexpr const char* kTokenHeader = "X-View-Token";
constexpr const char* kTokenFile = "browser-view-token";
constexpr size_t kTokenLength = 32;

struct Reply {
    int status = 200;
    std::string type = "text/plain; charset=utf-8";
    std::string body;
};

// The buttons' commands; nothing else reaches the console from the page.
const std::set<std::string> kPageCommands = {"back",         "wait 1", "network wifi", "network cellular",
                                             "network none", "dump"};

Reply outcomeReply(const Outcome& o) { return {o.ok ? 200 : 409, "text/plain; charset=utf-8", o.message}; }

// What a request asked, copied, so that a job outlives the request it came with.
struct Asked {
    std::string body;
    httplib::Params params;

    std::string param(const char* key) const {
        const auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    }
};

double number(const Asked& asked, const char* key) {
    try {
        const double v = std::stod(asked.param(key));
        return std::isfinite(v) ? v : 0;
    } catch (...) {
        return 0;
    }
}

// The pointer's path of a drag ([x, y, milliseconds] each), or nullopt and why when it is
// none or longer than a drag may be.
std::optional<std::vector<Console::TimedPoint>> dragPath(const std::string& body, std::string& why) {
    const auto points = nlohmann::json::parse(body, nullptr, false);
    if (!points.is_array()) {
        why = "a drag is a list of [x, y, milliseconds]";
        return std::nullopt;
    }
    if (points.size() > kMaxDragPoints) {
        why = "a drag has at most " + std::to_string(kMaxDragPoints) + " points";
        return std::nullopt;
    }
    std::vector<Console::TimedPoint> path;
    for (const auto& p : points) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) continue;
        path.push_back({{p[0].get<double>(), p[1].get<double>()}, p[2].get<double>() / 1000});
    }
    if (Console::dragSeconds(path) > kMaxDragSeconds) {
        why = "a drag lasts at most " + std::to_string(static_cast<int>(kMaxDragSeconds)) + " seconds";
        return std::nullopt;
    }
    return path;
}

std::string makeToken() {
    std::random_device random;
    std::string token;
    for (int i = 0; i < 8; ++i) {
        char part[5];
        std::snprintf(part, sizeof part, "%04x", random() & 0xffff);
        token += part;
    }
    return token;
}

bool isToken(std::string_view text) {
    return text.size() == kTokenLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The key kept in the file, or a new one written there. A file that others could read is
// replaced; when the file cannot be written the key is this start's only (kept false).
std::string keptToken(const std::string& file, bool& kept) {
    const auto read = [&file] {
        const pf::FileContents contents = pf::Files::readContents(file, 1024);
        struct stat st {};
        const bool own = ::stat(file.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        const std::string text = pf::trimWhitespaceAndNewlines(contents.bytes);
        return std::make_pair(contents.status, contents.status == pf::FileContents::Status::Read && own && isToken(text)
                                                   ? text
                                                   : std::string());
    };
    const auto [status, token] = read();
    kept = !token.empty();
    if (kept) return token;
    const std::string fresh = makeToken();
    if (status == pf::FileContents::Status::Missing) {
        kept = pf::Files::writeNew(file, fresh + "\n");
        if (kept) return fresh;
        // Another program of this home wrote its key meanwhile: both use it.
        const auto theirs = read().second;
        kept = !theirs.empty();
        return kept ? theirs : fresh;
    }
    kept = pf::Files::writeAtomic(file, fresh + "\n");
    return fresh;
}

// Compared in time that does not depend on where they differ.
bool sameToken(std::string_view given, const std::string& token) {
    if (given.size() != token.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

// Whether one of the request's cookies of this name holds the token.
bool cookieHolds(const httplib::Request& req, const std::string& name, const std::string& token) {
    bool holds = false;
    for (size_t i = 0, n = req.get_header_value_count("Cookie"); i < n; ++i) {
        const std::string header = req.get_header_value("Cookie", "", i);
        for (size_t at = 0; at <= header.size();) {
            size_t end = header.find(';', at);
            if (end == std::string::npos) end = header.size();
            const std::string pair = pf::trimWhitespace(std::string_view(header).substr(at, end - at));
            const size_t equals = pair.find('=');
            if (equals != std::string::npos && pair.compare(0, equals, name) == 0 && equals == name.size())
                holds = sameToken(std::string_view(pair).substr(equals + 1), token) || holds;
            at = end + 1;
        }
    }
    return holds;
}

// What a request for the page without the key is told: where the address with it is.
std::string refusalPage(int port) {
    return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>opera-channel</title></head><body>\n"
           "<p>This page opens only with its key. The program prints the address with the key on the console "
           "where it runs, as \"Browser view on http://127.0.0.1:" +
           std::to_string(port) + "/?token=&hellip;\": open that address.</p>\n</body></html>\n";
}

// One frame on the stream, a message a strip: the lengths (big-endian, 4 bytes) and bytes of
// a JSON header (the frame's number, the strip's place in it and their count, the strip's
// place on the screen, the whole picture's pixels, the screen's points) and of its PNG. The
// page shows a frame only once all its strips have come.
std::string frameMessage(const app::PixelsView& pixels, const app::PixelRect& rect, pf::Size points, uint64_t frame) {
    std::string out;
    const auto parts = app::encodeFrame(pixels, rect);
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        const std::string header = nlohmann::json{{"frame", frame},          {"strip", i},
                                                  {"strips", parts.size()},  {"x", part.rect.x},
                                                  {"y", part.rect.y},        {"width", pixels.width},
                                                  {"height", pixels.height}, {"points", {points.width, points.height}}}
                                       .dump();
        for (const std::string* bytes : {&header, &part.png}) {
            const auto n = static_cast<uint32_t>(bytes->size());
            const char length[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                                    static_cast<char>(n)};
            out.append(length, 4);
            out += *bytes;
        }
    }
    return out;
}

// A page's frame stream: what waits to be sent to it, a whole frame a message.
struct FrameStream {
    std::deque<std::string> messages;
    bool needsWhole = true;
};

constexpr const char* kPage = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"><title>opera-channel</title>
<style>
body { font-family: sans-serif; margin: 12px; background: #2b2b2b; color: #eee; }
#bar button { margin: 0 4px 8px 0; }
#screen { display: block; border: 1px solid #000; cursor: pointer; user-select: none; touch-action: none; }
body.gone #screen { opacity: 0.4; }
#gone { padding: 6px; margin: 6px 0; background: #7a1f1f; }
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
<div id="gone" hidden></div>
<canvas id="screen" width="0" height="0"></canvas>
<textarea id="keys" autocomplete="off"></textarea>
<div id="said"></div>
<pre id="dump"></pre>
<script>
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const keys = document.getElementById('keys');
const said = document.getElementById('said');
const gone = document.getElementById('gone');
// The key came in the address and stays in the page's cookie: out of the address bar.
if (location.search) history.replaceState(null, '', '/');
let points = {width: 0, height: 0}, frames = 0;

// Input goes in order, one request after the other; moves waiting are merged into the newest.
const queue = [];
let sending = false;
function send(path, body, then) { queue.push({path, body, then}); pump(); }
function sendMove(path) {
  const last = queue[queue.length - 1];
  if (last && last.move) last.path = path; else queue.push({path, move: true});
  pump();
}
async function pump() {
  if (sending) return;
  sending = true;
  while (queue.length) {
    const q = queue.shift();
    try {
      const r = await fetch(q.path, {method: 'POST', body: q.body || ''});
      const text = await r.text();
      if (!q.move) said.textContent = text;
      if (q.then) q.then(text);
    } catch (e) {}
  }
  sending = false;
}

// Frames come pushed on one stream, a message a strip: [header length][JSON header][PNG
// length][PNG], lengths big-endian; each strip is drawn at its place in the screen's pixels.
// A frame is shown only whole, so the new screen never shows over part of the old: its
// strips, marked with its number and their count, are decoded side by side and drawn in one
// animation frame, and never before the frames that came first. A frame cut short with its
// stream is dropped.
let drawing = Promise.resolve(), undrawn = 0, streams = 0, failed = 0;
async function stream() {
  const mine = ++streams;
  try {
    const r = await fetch('/frames');
    if (!r.ok) throw new Error('refused');
    const reader = r.body.getReader();
    // What has come and is not taken yet: buffer[start, end), grown by doubling.
    let buffer = new Uint8Array(1 << 16), start = 0, end = 0;
    // The strips come so far of the frame coming.
    let strips = [];
    for (;;) {
      const {value, done} = await reader.read();
      if (done) break;
      if (end + value.length > buffer.length) {
        const live = buffer.subarray(start, end);
        const grown = new Uint8Array(Math.max(buffer.length, 2 * (live.length + value.length)));
        grown.set(live);
        buffer = grown;
        end = live.length;
        start = 0;
      }
      buffer.set(value, end);
      end += value.length;
      for (;;) {
        const view = new DataView(buffer.buffer, start, end - start);
        if (end - start < 4) break;
        const h = view.getUint32(0);
        if (end - start < 8 + h) break;
        const p = view.getUint32(4 + h);
        if (end - start < 8 + h + p) break;
        const head = h ? JSON.parse(new TextDecoder().decode(buffer.subarray(start + 4, start + 4 + h))) : null;
        const png = buffer.slice(start + 8 + h, start + 8 + h + p);
        start += 8 + h + p;
        if (!head) continue;
        if (strips.length && strips[0].head.frame !== head.frame) strips = [];
        strips.push({head, png});
        if (strips.length < head.strips) continue;
        const shown = show(strips, mine);
        strips = [];
        // Read on only while few frames wait: a page that cannot keep up leaves them to the
        // program, which sends it the whole screen instead.
        if (undrawn > 2) await shown;
      }
      if (failed === mine) throw new Error('a frame could not be decoded');
    }
  } catch (e) {}
  ended();
}
function show(strips, from) {
  const decoded = Promise.all(strips.map(s => createImageBitmap(new Blob([s.png], {type: 'image/png'}))));
  ++undrawn;
  drawing = drawing.then(async () => {
    try {
      const bitmaps = await decoded;
      if (failed === from) return bitmaps.forEach(b => b.close());
      await nextPaint();
      paint(strips, bitmaps);
    } catch (e) {
      failed = from;
    } finally {
      --undrawn;
    }
  });
  return drawing;
}
// The next animation frame; at once where there is none (a hidden page draws none).
function nextPaint() {
  return new Promise(resolve => {
    if (document.hidden) return resolve();
    const now = () => {
      document.removeEventListener('visibilitychange', now);
      resolve();
    };
    document.addEventListener('visibilitychange', now);
    requestAnimationFrame(now);
  });
}
function paint(strips, bitmaps) {
  const head = strips[0].head;
  if (canvas.width !== head.width || canvas.height !== head.height) {
    canvas.width = head.width;
    canvas.height = head.height;
  }
  points = {width: head.points[0], height: head.points[1]};
  canvas.style.width = points.width + 'px';
  canvas.style.height = points.height + 'px';
  strips.forEach((s, i) => {
    // Each strip says which frame it is of, for whoever watches what the canvas holds.
    Object.assign(bitmaps[i], {frame: s.head.frame, strip: s.head.strip, strips: s.head.strips});
    context.drawImage(bitmaps[i], s.head.x, s.head.y);
    bitmaps[i].close();
  });
  canvas.dataset.frame = head.frame;
  canvas.dataset.frames = ++frames;
}
// The stream is gone: say so, and take the program up again once it answers on this port. The
// page stays where it is meanwhile: loaded again while the program is away, or while it is
// still going, the browser would show its own error page, with no script left to come back.
const script = document.currentScript.textContent;
function ended() {
  gone.textContent = 'The program has ended. This page comes back by itself when the program runs again on this port.';
  gone.hidden = false;
  document.body.classList.add('gone');
  const retry = async () => {
    try {
      // The key is the home's: ours when just the stream was lost (a throttled tab, a cut
      // connection), or a new program's of the same home. One that is going, or that does not
      // know the key, refuses.
      const version = await fetch('/version', {cache: 'no-store'});
      if (version.status === 403) {
        gone.textContent = 'The program runs with another key: open this page again from the address it printed.';
      } else if (version.ok) {
        const r = await fetch('/', {cache: 'no-store'});
        if (r.ok) {
          // Written apart, as the page's own end tag would end this script.
          if (!(await r.text()).includes('<script>' + script + '<' + '/script>')) return location.reload();
          gone.hidden = true;
          document.body.classList.remove('gone');
          stream();
          return;
        }
      }
    } catch (e) {}
    setTimeout(retry, 1000);
  };
  setTimeout(retry, 1000);
}

function at(x, y) {
  const r = canvas.getBoundingClientRect();
  return {x: (x - r.left) * points.width / r.width, y: (y - r.top) * points.height / r.height};
}
function touchPath(phase, p) { return '/touch?phase=' + phase + '&x=' + p.x + '&y=' + p.y; }
// A finger (the mouse held, or a touch): down, moves at the display's rate, up.
let held = false, pending = null, scheduled = false;
function down(x, y) { held = true; pending = null; send(touchPath('down', at(x, y))); }
function move(x, y) {
  if (!held) return;
  pending = at(x, y);
  if (scheduled) return;
  scheduled = true;
  requestAnimationFrame(() => {
    scheduled = false;
    if (held && pending) sendMove(touchPath('move', pending));
    pending = null;
  });
}
function up(x, y) {
  if (!held) return;
  held = false;
  pending = null;
  send(touchPath('up', at(x, y)));
  // Not brought into view: the page would jump on a short window.
  keys.focus({preventScroll: true});
}
canvas.addEventListener('mousedown', e => { e.preventDefault(); down(e.clientX, e.clientY); });
window.addEventListener('mousemove', e => move(e.clientX, e.clientY));
window.addEventListener('mouseup', e => up(e.clientX, e.clientY));
const first = e => e.changedTouches[0];
canvas.addEventListener('touchstart', e => { e.preventDefault(); down(first(e).clientX, first(e).clientY); }, {passive: false});
canvas.addEventListener('touchmove', e => { e.preventDefault(); move(first(e).clientX, first(e).clientY); }, {passive: false});
canvas.addEventListener('touchend', e => { e.preventDefault(); up(first(e).clientX, first(e).clientY); }, {passive: false});
canvas.addEventListener('touchcancel', e => { e.preventDefault(); up(first(e).clientX, first(e).clientY); }, {passive: false});

// Typing: plain keys as they come, an input method's text when its composition ends.
keys.addEventListener('input', e => {
  if (e.isComposing) return;
  const t = keys.value;
  keys.value = '';
  if (t) send('/type', t);
});
keys.addEventListener('compositionend', e => {
  keys.value = '';
  if (e.data) send('/type', e.data);
});
keys.addEventListener('keydown', e => {
  if (e.isComposing) return;
  if (e.key === 'Backspace') { e.preventDefault(); send('/key?name=delete'); }
  if (e.key === 'Enter') { e.preventDefault(); send('/key?name=return'); }
});
document.querySelectorAll('[data-cmd]').forEach(b => b.addEventListener('click', () => {
  const show = b.dataset.cmd === 'dump' ? text => { document.getElementById('dump').textContent = text; } : null;
  send('/command', b.dataset.cmd, show);
}));
document.querySelectorAll('[data-device]').forEach(b => b.addEventListener('click', () => send('/device', b.dataset.device)));
keys.focus({preventScroll: true});
stream();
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
    std::atomic<bool> listenEnded{false};
    int port = 0;
    std::chrono::milliseconds answerWithin{0};
    // Set before the server starts, read only after.
    std::string token;
    bool tokenKept = false;
    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> jobs;
    bool closing = false;
    std::string deviceRequest;
    // Readable when the main thread has something to do for the view (a job, a page to be
    // sent its first frame, a device switch): the run loop's wait ends on it.
    pf::FileDescriptor wake{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
    std::condition_variable framesWaiting;
    std::vector<std::shared_ptr<browser_view::FrameStream>> streams; // under mutex
    // Main thread only.
    std::string lastDump;
    long version = 0;
    // The screen last sent, and the one being drawn: their storage is kept from frame to frame
    // (a whole tablet screen is 12 MB, which fresh memory would fault in page by page).
    pf::ScreenPixels shown, drawn;
    std::chrono::steady_clock::time_point lastFrame{}, movingUntil{};
    uint64_t framesMade = 0;
    // What had happened when the screen was last drawn.
    pf::ScreenActivity::Mark drawnAt;
    // A frame held back to keep to the pace; it is drawn at nextFrame.
    bool framePending = false;
    std::chrono::steady_clock::time_point nextFrame{};

    void wakeMain() {
        const uint64_t one = 1;
        while (::write(wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    static void answer(httplib::Response& res, const browser_view::Reply& r) {
        res.status = r.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(r.body, r.type);
    }

    // Hands the work to the main thread and waits for its answer. Work not begun in time is
    // withdrawn, so it never runs after its request has been answered.
    browser_view::Reply onMain(std::function<browser_view::Reply(Console&)> work) {
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        auto answer = job->done.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closing) return {503, "text/plain", "the application is closing"};
            jobs.push_back(job);
        }
        wakeMain();
        if (answer.wait_for(answerWithin) != std::future_status::ready) {
            std::lock_guard<std::mutex> lock(mutex);
            const auto queued = std::find(jobs.begin(), jobs.end(), job);
            if (queued != jobs.end()) jobs.erase(queued);
            if (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return {503, "text/plain", "the application did not answer in time"};
        }
        return answer.get();
    }

    void route(const std::string& path, bool post,
               std::function<browser_view::Reply(const browser_view::Asked&, Console&)> work) {
        auto handler = [this, work](const httplib::Request& req, httplib::Response& res) {
            browser_view::Asked asked{req.body, req.params};
            answer(res, onMain([asked = std::move(asked), work](Console& console) { return work(asked, console); }));
        };
        if (post) server.Post(path, handler);
        else server.Get(path, handler);
    }

    // The page's cookie: named for the port, as a browser sends a host's cookies to all its ports.
    std::string cookieName() const { return "opera-view-" + std::to_string(port); }

    // Only this machine's page gets an answer: a request under another host name (a rebound
    // one) is misdirected, a post from another site's page or without the key refused. The
    // page is given to the address with the key, or to a request that carries it.
    browser_view::Reply door(const httplib::Request& req) const {
        const std::string at = ":" + std::to_string(port);
        const std::string host = pf::asciiLower(req.get_header_value("Host"));
        if (host != "127.0.0.1" + at && host != "localhost" + at && host != "[::1]" + at)
            return {421, "text/plain", "this view answers at 127.0.0.1" + at + " only"};
        if (req.method == "POST") {
            if (req.has_header("Origin") && pf::asciiLower(req.get_header_value("Origin")) != "http://" + host)
                return {403, "text/plain", "a page of another site cannot drive this view"};
            if (req.get_header_value("Sec-Fetch-Site") == "cross-site")
                return {403, "text/plain", "a page of another site cannot drive this view"};
        }
        const bool page = req.path == "/" && (req.method == "GET" || req.method == "HEAD");
        const bool keyed = page && req.has_param("token")
                               ? browser_view::sameToken(req.get_param_value("token"), token)
                               : browser_view::sameToken(req.get_header_value(browser_view::kTokenHeader), token) ||
                                     browser_view::cookieHolds(req, cookieName(), token);
        if (keyed) return {};
        if (page) return {403, "text/html; charset=utf-8", browser_view::refusalPage(port)};
        return {403, "text/plain", "only the view's own page can ask this"};
    }

    // Input changes the screen even where its dump would not show it.
    browser_view::Reply input(const Outcome& o) {
        ++version;
        movingUntil = std::chrono::steady_clock::now() + browser_view::kMovingFor;
        return browser_view::outcomeReply(o);
    }

    // The screen drawn and what changed sent to each stream, at most once a display frame.
    void pushFrame() {
        using Steady = std::chrono::steady_clock;
        const auto now = Steady::now();
        bool whole = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (streams.empty()) {
                shown = {};
                drawn = {};
                return;
            }
            for (const auto& s : streams) whole = whole || s->needsWhole;
        }
        auto& activity = pf::ScreenActivity::shared();
        // Nothing ran that could change it: the screen last sent still stands, and goes whole
        // to a page that needs it.
        const bool mayHaveChanged = shown.rgba.empty() || activity.mayHaveChangedSince(drawnAt);
        if (!mayHaveChanged && !whole) {
            framePending = false;
            return;
        }
        const auto gap = whole || now < movingUntil
                             ? std::chrono::duration_cast<Steady::duration>(browser_view::kFrameGap)
                             : std::chrono::duration_cast<Steady::duration>(browser_view::kStillGap);
        framePending = now - lastFrame < gap;
        if (framePending) {
            nextFrame = lastFrame + gap;
            return;
        }
        lastFrame = now;
        if (!mayHaveChanged) return sendFrames(shown, std::nullopt, true);
        drawnAt = activity.mark();
        pf::ScreenRenderer::drawScreen(drawn);
        if (drawn.width <= 0 || drawn.height <= 0) return;
        const PixelsView after{drawn.rgba.data(), drawn.width, drawn.height};
        const PixelsView before =
            shown.rgba.empty() ? PixelsView{} : PixelsView{shown.rgba.data(), shown.width, shown.height};
        const auto changed = changedRect(before, after);
        if (changed) movingUntil = now + browser_view::kMovingFor;
        if (!changed && !whole) return;
        std::swap(shown, drawn);
        sendFrames(shown, changed, whole);
    }

    // What changed of the picture to each stream, and the whole of it to those that need it.
    void sendFrames(const pf::ScreenPixels& picture, const std::optional<PixelRect>& changed, bool whole) {
        const PixelsView after{picture.rgba.data(), picture.width, picture.height};
        const pf::Size points = pf::Screen::mainScreen().bounds().size;
        const std::string delta =
            changed ? browser_view::frameMessage(after, *changed, points, ++framesMade) : std::string();
        const std::string all =
            whole ? browser_view::frameMessage(after, {0, 0, after.width, after.height}, points, ++framesMade)
                  : std::string();
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& s : streams) {
            if (s->needsWhole) {
                // A page that came after this frame was begun waits for the next, whole.
                if (!whole) continue;
                s->messages = {all};
                s->needsWhole = false;
            } else if (changed && s->messages.size() >= browser_view::kMaxQueuedFrames) {
                s->messages.clear();
                s->needsWhole = true;
            } else if (changed) {
                s->messages.push_back(delta);
            }
        }
        framesWaiting.notify_all();
    }

    // The frames a page is sent, on its connection's thread, until the page or the view goes.
    void streamFrames(httplib::Response& res) {
        auto stream = std::make_shared<browser_view::FrameStream>();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closing) return answer(res, {503, "text/plain", "the application is closing"});
            streams.push_back(stream);
        }
        wakeMain(); // its first frame
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "application/octet-stream",
            [this, stream](size_t, httplib::DataSink& sink) {
                std::deque<std::string> messages;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    framesWaiting.wait_for(lock, browser_view::kStreamHeartbeat,
                                           [&] { return closing || !stream->messages.empty(); });
                    if (closing) {
                        sink.done();
                        return true;
                    }
                    messages.swap(stream->messages);
                }
                // Nothing new: an empty message, so a page that has gone is noticed.
                if (messages.empty()) messages.push_back(std::string(8, '\0'));
                for (const auto& m : messages) {
                    if (!sink.write(m.data(), m.size())) return false;
                }
                return true;
            },
            [this, stream](bool) {
                std::lock_guard<std::mutex> lock(mutex);
                streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
            });
    }

    void addRoutes() {
        server.new_task_queue = [] { return new sample::ConnectionThreads(browser_view::kMaxConnections); };
        server.set_read_timeout(browser_view::kIdleSeconds, 0);
        server.set_write_timeout(browser_view::kIdleSeconds, 0);
        server.set_keep_alive_timeout(browser_view::kIdleSeconds);
        server.set_payload_max_length(browser_view::kMaxBodyBytes);
        // The port is this program's alone (no second program shares it, as SO_REUSEPORT would
        // let one), and free to the next the moment it ends, though the connections it closed
        // first still wait out their time on it.
        server.set_socket_options([](socket_t sock) {
            const int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            const browser_view::Reply refused = door(req);
            if (refused.status == 200) return httplib::Server::HandlerResponse::Unhandled;
            answer(res, refused);
            return httplib::Server::HandlerResponse::Handled;
        });
        // Opened from the address with the key, the page keeps the key in its cookie (out of
        // its scripts' reach, never sent by another site's page) and takes it out of the
        // address bar.
        server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Cache-Control", "no-store");
            if (req.has_param("token"))
                res.set_header("Set-Cookie", cookieName() + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
            res.set_content(browser_view::kPage, "text/html; charset=utf-8");
        });
        route("/version", false, [this](const browser_view::Asked&, Console&) {
            std::string dump = pf::dumpKeyWindow();
            if (dump != lastDump) {
                lastDump = std::move(dump);
                ++version;
            }
            const pf::Size size = pf::Screen::mainScreen().bounds().size;
            const nlohmann::json body = {{"version", version}, {"width", size.width}, {"height", size.height}};
            return browser_view::Reply{200, "application/json", body.dump()};
        });
        route("/screen.png", false, [](const browser_view::Asked&, Console&) {
            auto png = pf::ScreenRenderer::drawScreen()->pngData();
            if (!png) return browser_view::Reply{500, "text/plain", "the screen could not be drawn"};
            return browser_view::Reply{200, "image/png", std::move(*png)};
        });
        server.Get("/frames", [this](const httplib::Request&, httplib::Response& res) { streamFrames(res); });
        route("/touch", true, [this](const browser_view::Asked& a, Console& c) {
            const std::string phase = a.param("phase");
            const pf::Point p{browser_view::number(a, "x"), browser_view::number(a, "y")};
            if (phase == "down") return input(c.touchAtPoint(Console::Touch::Down, p));
            if (phase == "move") return input(c.touchAtPoint(Console::Touch::Move, p));
            if (phase == "up") return input(c.touchAtPoint(Console::Touch::Up, p));
            return browser_view::Reply{400, "text/plain", "a touch is down, move or up"};
        });
        route("/tap", true, [this](const browser_view::Asked& a, Console& c) {
            return input(c.tapAtPoint({browser_view::number(a, "x"), browser_view::number(a, "y")}));
        });
        route("/press", true, [this](const browser_view::Asked& a, Console& c) {
            return input(c.pressAtPoint({browser_view::number(a, "x"), browser_view::number(a, "y")}));
        });
        // The path is read here, on the server's thread: a drag too long is refused before the
        // main loop sees it.
        server.Post("/drag", [this](const httplib::Request& req, httplib::Response& res) {
            std::string why;
            auto path = browser_view::dragPath(req.body, why);
            if (!path) return answer(res, {400, "text/plain", why});
            answer(res, onMain([this, path = std::move(*path)](Console& c) { return input(c.dragThrough(path)); }));
        });
        route("/type", true, [this](const browser_view::Asked& a, Console& c) {
            return input(c.run("type \"" + oneLine(a.body) + "\""));
        });
        route("/key", true, [this](const browser_view::Asked& a, Console& c) {
            const std::string name = a.param("name");
            if (name != "delete" && name != "return") return browser_view::Reply{400, "text/plain", "unknown key"};
            return input(c.run(name));
        });
        route("/command", true, [this](const browser_view::Asked& a, Console& c) {
            if (!browser_view::kPageCommands.count(a.body))
                return browser_view::Reply{400, "text/plain", "not a command of the page"};
            const Outcome o = c.run(a.body);
            if (a.body == "dump") return browser_view::Reply{200, "text/plain; charset=utf-8", c.screen()};
            return input(o);
        });
        route("/device", true, [this](const browser_view::Asked& a, Console&) {
            if (a.body != "phone" && a.body != "tablet")
                return browser_view::Reply{400, "text/plain", "phone or tablet"};
            {
                std::lock_guard<std::mutex> lock(mutex);
                deviceRequest = a.body;
            }
            wakeMain();
            return browser_view::Reply{200, "text/plain", "switching to the " + a.body};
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

std::unique_ptr<BrowserView> BrowserView::start(int port, const std::string& home, std::string& error,
                                                std::chrono::milliseconds answerWithin) {
    auto view = std::make_unique<BrowserView>(Token{});
    Impl& impl = *view->m_impl;
    impl.answerWithin = answerWithin;
    impl.token =
        browser_view::keptToken((std::filesystem::path(home) / browser_view::kTokenFile).string(), impl.tokenKept);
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
    impl.thread = std::thread([&impl] {
        impl.server.listen_after_bind();
        impl.listenEnded = true;
    });
    // Stopped before it runs, the server would not see the stop and never end.
    while (!impl.server.is_running() && !impl.listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    m_impl->framesWaiting.notify_all();
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

int BrowserView::port() const { return m_impl->port; }

std::string BrowserView::address() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/?token=" + m_impl->token;
}

bool BrowserView::keepsToken() const { return m_impl->tokenKept; }

void BrowserView::pushFrame() { m_impl->pushFrame(); }

int BrowserView::wakeDescriptor() const { return m_impl->wake.get(); }

double BrowserView::secondsToNextFrame() const {
    if (!m_impl->framePending) return std::numeric_limits<double>::infinity();
    const auto left = m_impl->nextFrame - std::chrono::steady_clock::now();
    return std::max(0.0, std::chrono::duration<double>(left).count());
}

void BrowserView::serve(Console& console) {
    uint64_t woken = 0;
    (void)::read(m_impl->wake.get(), &woken, sizeof woken); // only empties it: the jobs are below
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
        pf::ScreenActivity::shared().noteInput();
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
