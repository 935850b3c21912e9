/*
 * Runs one decoding worker thread per opened address. The worker loads the decoding module once
 * per path and hands it the shared Stream as its sink. The worker queues pictures and blocks while
 * kFramesAhead are queued, at the end, or after a failure. The run-loop side takes pictures with
 * frameAt, asks for seeks and reads the state under the same mutex, and wakes the worker through
 * m_wake. A process-wide busy count rises while a worker works and falls while it waits, so
 * waitForWorkers can block until all rest. Destroying the decoder sets the stop flag, then joins
 * or detaches the thread.
 */
#include "platform/media/MediaDecoder.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/StreamSink.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace pf {

namespace {

// Pictures decoded ahead of the one shown: about half a second of a usual stream.
constexpr size_t kFramesAhead = 8;
// How long a stop waits for the worker to end before leaving it to end alone.
constexpr auto kStopWait = std::chrono::seconds(1);
// Looked for beside the program first; as a bare name the dynamic loader searches its own paths.
constexpr const char* kModuleName = "opera-decoder.so";
constexpr const char* kRefused = "only http and https addresses are played";

// A stream still opening this long after the module's own limit is given up: the module has
// not reported (seconds of the environment's clock).
constexpr double kOpenGrace = 1;
// Set by state() once an open has passed its deadline without a report from the module.
constexpr const char* kNotOpened = "the stream did not open in time";
constexpr const char* kSilent = "the decoder ended without a word";

// Held per environment as a service; decoding starts off, and an empty path means modulePath()
// picks the module.
struct MediaDecoding {
    static std::shared_ptr<MediaDecoding> create() { return std::make_shared<MediaDecoding>(); }
    bool enabled = false;
    std::string modulePath; // empty: the program's own
};

// Workers alive, and those not waiting, process-wide.
std::atomic<int> g_running{0};
// Guards g_busy, which only setIdle changes: each Stream adds one while it is not idle.
std::mutex g_busyMutex;
std::condition_variable g_busyChanged;
int g_busy = 0;

// A decoding module, loaded once by the first worker that needs it.
struct DecoderModule {
    // Null when loading failed; error then holds the reason.
    DecodeStreamFunction decode = nullptr;
    std::string error;
};

// Checks the module's interface number before taking the decode entry, so a mismatched module
// yields only an error. Each failure reads as the prefix plus the loader's message, or the path
// when the loader has none.
DecoderModule loadDecoderModule(const std::string& path) {
    DecoderModule m;
    const std::string prefix = "the decoder cannot be loaded: ";
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not
    // mid-stream.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); // kept for the process's life
    if (!handle) {
        const char* why = dlerror();
        m.error = prefix + (why ? why : path);
        return m;
    }
    // A module of another build may read the sink's types otherwise: it is never called.
    const auto version = reinterpret_cast<DecoderInterfaceFunction>(dlsym(handle, kDecoderInterfaceSymbol));
    // A module without the interface symbol counts as 0 and is reported as "none".
    const int theirs = version ? version() : 0;
    if (theirs != kDecoderInterface) {
        m.error = prefix + "it is of another build (interface " + (version ? std::to_string(theirs) : "none") +
                  ", this program's " + std::to_string(kDecoderInterface) + ")";
        return m;
    }
    m.decode = reinterpret_cast<DecodeStreamFunction>(dlsym(handle, kDecodeStreamSymbol));
    if (!m.decode) {
        const char* why = dlerror();
        m.error = prefix + (why ? why : path);
    }
    return m;
}

// Keeps one result per path, failures included, so a failing module is tried only once per
// process; the mutex makes concurrent workers share a single load.
const DecoderModule& decoderModule(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, DecoderModule> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(path);
    if (it == loaded.end()) it = loaded.emplace(path, loadDecoderModule(path)).first;
    return it->second; // a map's entries stay where they are
}

} // namespace

// The sink callbacks run on the worker thread; the decoder's methods reach the same fields under
// m_mutex.
class MediaDecoder::Stream final : public StreamSink {
public:
    Stream(std::string address, std::string module) : m_url(std::move(address)), m_module(std::move(module)) {}

    const char* url() const override { return m_url.c_str(); }
    bool stopped() const override { return m_stop.load(); }

    // Ignored once state() has turned an overdue open into Failed, so a late report cannot revive
    // the stream.
    void opened(double duration, int width, int height) override {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Opening) return; // given up on already
        m_info.duration = duration;
        m_info.naturalSize = {static_cast<double>(width), static_cast<double>(height)};
        m_state = State::Open;
    }

    // Queues the picture, then blocks while kFramesAhead or more are queued, until frameAt makes
    // room, a seek is asked or stop is set. Only that wait counts as idle. Stop wins over Seek,
    // Seek over Go.
    Next picture(double time, int width, int height, std::vector<uint8_t>&& rgba) override {
        auto pic = std::make_shared<Image>(width, height, 1, std::move(rgba), std::string(), std::string());
        std::unique_lock lock(m_mutex);
        // Only grows: decoded to 30 s and sought back to 10, decodedUpTo stays 30 until pictures
        // pass 30.
        m_decoded = std::max(m_decoded, time);
        m_queue.push_back({time, std::move(pic)});
        if (m_queue.size() >= kFramesAhead) setIdle(true);
        m_wake.wait(lock, [&] { return m_stop || m_seekTo >= 0 || m_queue.size() < kFramesAhead; });
        setIdle(false);
        if (m_stop) return Next::Stop;
        return m_seekTo >= 0 ? Next::Seek : Next::Go;
    }

    // Takes a pending seek: drops queued pictures, lets the next picture out at once, and reopens
    // an Ended stream. With no seek pending, `to` is -1 and Go is returned.
    Next takeSeek(double& to) override {
        std::lock_guard lock(m_mutex);
        if (m_stop) return Next::Stop;
        to = m_seekTo;
        if (to < 0) return Next::Go;
        m_seekTo = -1;
        m_queue.clear();
        m_handedOut = false;
        m_state = State::Open;
        return Next::Seek;
    }

    // Records the end as the last picture's time and rests until a seek or stop; a seek asked
    // already returns without marking Ended.
    Next waitAtEnd(double end) override {
        std::unique_lock lock(m_mutex);
        if (m_seekTo >= 0) return m_stop ? Next::Stop : Next::Seek;
        m_state = State::Ended;
        m_lastTime = end;
        setIdle(true);
        m_wake.wait(lock, [&] { return m_stop || m_seekTo >= 0; });
        setIdle(false);
        return m_stop ? Next::Stop : Next::Seek;
    }

    // Keeps only the first reason, and none after stop, so the kSilent from work() never replaces
    // the module's own message.
    void fail(const char* why) override {
        std::lock_guard lock(m_mutex);
        if (!m_stop && m_state != State::Failed) {
            m_state = State::Failed;
            m_error = why;
        }
        setIdle(true);
    }

    // The worker's whole life.
    void work() {
        const auto& module = decoderModule(m_module);
        if (module.decode) {
            // Blocks for the whole life of the stream.
            module.decode(*this);
            // It returns only once stopped, or after its failure: anything else went unsaid.
            fail(kSilent);
        } else {
            fail(module.error.c_str());
        }
        // Lowered before m_finished is set, so the count already leaves out a worker whose end the
        // destructor has seen.
        --g_running;
        std::lock_guard lock(m_mutex);
        setIdle(true);
        m_finished = true;
        // Wakes the destructor's timed wait.
        m_ended.notify_all();
    }

    // Under m_mutex: whether the worker counts as waiting.
    void setIdle(bool idle) {
        if (idle == m_idle) return;
        m_idle = idle;
        {
            std::lock_guard lock(g_busyMutex);
            g_busy += idle ? -1 : 1;
        }
        g_busyChanged.notify_all();
    }

    struct Frame {
        double time;
        ImagePtr picture;
    };
    const std::string m_url;
    const std::string m_module;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // the worker: room, a seek or the stop
    std::condition_variable m_ended; // the decoder: the worker has ended
    std::deque<Frame> m_queue;
    State m_state = State::Opening;
    std::string m_error;
    StreamInfo m_info;
    double m_decoded = 0;
    double m_lastTime = 0;
    // -1 means no seek pending; seek() clamps requests to 0 or more.
    double m_seekTo = -1;
    // Whether the first picture since open or the last seek has been given out regardless of its
    // time.
    bool m_handedOut = false;
    // Starts idle so open's setIdle(false) counts the worker busy exactly once.
    bool m_idle = true;
    bool m_finished = false;
    // Atomic so the module can poll stopped() without the mutex.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool MediaDecoder::isEnabled() { return Environment::current().service<MediaDecoding>()->enabled; }
void MediaDecoder::setEnabled(bool on) { Environment::current().service<MediaDecoding>()->enabled = on; }
void MediaDecoder::setModulePath(const std::string& path) {
    Environment::current().service<MediaDecoding>()->modulePath = path;
}
int MediaDecoder::runningWorkers() { return g_running.load(); }

// Waits in real time, not on the environment's clock; true at once when no worker is busy.
bool MediaDecoder::waitForWorkers(double timeoutSeconds) {
    std::unique_lock lock(g_busyMutex);
    return g_busyChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return g_busy == 0; });
}

std::string MediaDecoder::modulePath() {
    if (const auto& chosen = Environment::current().service<MediaDecoding>()->modulePath; !chosen.empty())
        return chosen;
    std::error_code ec;
    // Read through /proc, so beside-the-program lookup works only where /proc/self/exe exists; on
    // error it is skipped.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = program.parent_path() / kModuleName;
        if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
    }
#ifdef OPERA_DECODER_MODULE
    return OPERA_DECODER_MODULE;
#else
    return kModuleName;
#endif
}

// The deadline is the module's limit plus kOpenGrace from now. A refused address gets a decoder
// already Failed and finished, with no thread, so the destructor returns without joining.
std::unique_ptr<MediaDecoder> MediaDecoder::open(const std::string& url) {
    auto d = std::make_unique<MediaDecoder>(Token{}, url);
    d->m_openDeadline = Environment::current().now() + kDecoderOpenSeconds + kOpenGrace;
    Stream& s = *d->m_stream;
    const std::string scheme = urlScheme(url);
    if (scheme != "http" && scheme != "https") {
        devLog("player: not opened, " + std::string(kRefused) + ": " + url.substr(0, 200));
        s.m_state = State::Failed;
        s.m_error = kRefused;
        s.m_finished = true;
        return d;
    }
    // Counted running and busy before the thread starts, so waitForWorkers right after open waits
    // for it instead of seeing nothing busy.
    ++g_running;
    {
        std::lock_guard lock(s.m_mutex);
        s.setIdle(false);
    }
    // The thread holds its own shared_ptr to the Stream, which keeps it alive after a detached
    // decoder is gone.
    s.m_thread = std::thread([stream = d->m_stream] { stream->work(); });
    return d;
}

// The module path is resolved here, in the opener's environment; the worker receives only the
// string.
MediaDecoder::MediaDecoder(Token, std::string url) : m_stream(std::make_shared<Stream>(std::move(url), modulePath())) {}

// Sets stop under the lock, wakes a worker blocked in picture or waitAtEnd, then waits up to
// kStopWait for work() to finish.
MediaDecoder::~MediaDecoder() {
    Stream& s = *m_stream;
    std::unique_lock lock(s.m_mutex);
    s.m_stop = true;
    s.m_wake.notify_all();
    const bool ended = s.m_ended.wait_for(lock, kStopWait, [&] { return s.m_finished; });
    lock.unlock();
    // Not joinable for a refused address, which never started a thread.
    if (!s.m_thread.joinable()) return;
    if (ended) {
        s.m_thread.join();
    } else {
        // Blocked where FFmpeg does not look at the stop (a name lookup): it holds its own
        // share of the stream and ends alone.
        devLog("player: a decoder did not stop within a second; left to end alone");
        s.m_thread.detach();
    }
}

// The deadline is checked only when asked: if the limit were 10 s and open happened at 100, a call
// at 111 with no report turns the stream Failed.
MediaDecoder::State MediaDecoder::state() const {
    Stream& s = *m_stream;
    std::lock_guard lock(s.m_mutex);
    // A module that never reports leaves no stream opening for ever.
    if (s.m_state == State::Opening && Environment::current().now() >= m_openDeadline) {
        devLog("player: " + std::string(kNotOpened));
        s.m_state = State::Failed;
        s.m_error = kNotOpened;
    }
    return s.m_state;
}

std::string MediaDecoder::error() const {
    std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_error;
}

MediaDecoder::StreamInfo MediaDecoder::info() const {
    std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_info;
}

double MediaDecoder::decodedUpTo() const {
    std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_decoded;
}

// Opening counts as well, so a player waits before the first picture; Ended and Failed never
// starve.
bool MediaDecoder::starved() const {
    std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_queue.empty() && (m_stream->m_state == State::Open || m_stream->m_state == State::Opening);
}

double MediaDecoder::lastFrameTime() const {
    std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_lastTime;
}

// After open or a seek the head picture is handed out whatever its time, so something shows at
// once; then every picture due by `time` is dropped except the newest. Queue 0.00, 0.04, 0.08 at
// time 0.05 returns 0.04 and keeps 0.08.
ImagePtr MediaDecoder::frameAt(double time) {
    Stream& s = *m_stream;
    std::lock_guard lock(s.m_mutex);
    ImagePtr due;
    if (!s.m_handedOut && !s.m_queue.empty()) {
        due = std::move(s.m_queue.front().picture);
        s.m_queue.pop_front();
        s.m_handedOut = true;
    }
    while (!s.m_queue.empty() && s.m_queue.front().time <= time) {
        due = std::move(s.m_queue.front().picture);
        s.m_queue.pop_front();
    }
    // Wakes only a resting worker of an open stream after a picture was taken, since the queue now
    // has room.
    if (due && s.m_idle && s.m_state == State::Open) {
        s.setIdle(false); // counted busy before it wakes, so a waiting test sees it refill
        s.m_wake.notify_all();
    }
    return due;
}

// A time that is no number seeks to 0 and negatives clamp to 0. Ended reopens so the worker in
// waitAtEnd reads again; a Failed stream stays idle.
void MediaDecoder::seek(double seconds) {
    Stream& s = *m_stream;
    {
        std::lock_guard lock(s.m_mutex);
        s.m_seekTo = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0;
        s.m_queue.clear();
        s.m_handedOut = false;
        if (s.m_state == State::Ended) s.m_state = State::Open;
        if (s.m_state != State::Failed) s.setIdle(false);
    }
    // Notified after the lock is released.
    s.m_wake.notify_all();
}

} // namespace pf
