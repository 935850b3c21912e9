#include "app/FrameEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace app {

namespace {

void appendBigEndian(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

void appendChunk(std::string& out, const char* type, const uint8_t* data, size_t size) {
    appendBigEndian(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.append(type, 4);
    if (size) out.append(reinterpret_cast<const char*>(data), size);
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    appendBigEndian(out, static_cast<uint32_t>(crc32(0L, typed, static_cast<uInt>(size + 4))));
}

const uint8_t* rowAt(const PixelsView& p, int y) {
    return p.data + static_cast<size_t>(y) * static_cast<size_t>(p.width) * 4;
}

// The threads that encode the strips after the first, kept for the process: each keeps its
// buffers and deflate state, where a thread made per frame would map them afresh every frame.
class StripWorkers {
public:
    static StripWorkers& shared() {
        static StripWorkers workers;
        return workers;
    }
    StripWorkers() = default;
    StripWorkers(const StripWorkers&) = delete;
    StripWorkers& operator=(const StripWorkers&) = delete;
    ~StripWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }

    // Runs `mine` on the calling thread and the others on the workers; returns when all are done.
    void run(const std::function<void()>& mine, std::vector<std::function<void()>> others) {
        size_t left = others.size();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (m_threads.size() < std::min(others.size(), kThreads)) m_threads.emplace_back([this] { work(); });
            for (auto& job : others) {
                m_jobs.push_back([job = std::move(job), &left, this] {
                    job();
                    std::lock_guard<std::mutex> done(m_mutex);
                    if (--left == 0) m_done.notify_all();
                });
            }
        }
        m_wake.notify_all();
        mine();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&left] { return left == 0; });
    }

private:
    static constexpr size_t kThreads = 3;

    void work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty()) return; // stopping
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

// One deflate state a thread, reset for each strip instead of made anew.
class StripDeflater {
public:
    StripDeflater() { m_ready = deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK; }
    StripDeflater(const StripDeflater&) = delete;
    StripDeflater& operator=(const StripDeflater&) = delete;
    ~StripDeflater() {
        if (m_ready) deflateEnd(&m_z);
    }
    z_stream* stream() { return m_ready && deflateReset(&m_z) == Z_OK ? &m_z : nullptr; }

private:
    z_stream m_z{};
    bool m_ready = false;
};

} // namespace

std::optional<PixelRect> changedRect(const PixelsView& before, const PixelsView& after) {
    if (before.width != after.width || before.height != after.height || !before.data)
        return PixelRect{0, 0, after.width, after.height};
    const size_t rowBytes = static_cast<size_t>(after.width) * 4;
    int top = 0;
    while (top < after.height && std::memcmp(rowAt(before, top), rowAt(after, top), rowBytes) == 0) ++top;
    if (top == after.height) return std::nullopt;
    int bottom = after.height - 1;
    while (bottom > top && std::memcmp(rowAt(before, bottom), rowAt(after, bottom), rowBytes) == 0) --bottom;
    int left = after.width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(rowAt(before, y));
        const auto* b = reinterpret_cast<const uint32_t*>(rowAt(after, y));
        int x = 0;
        while (x < std::min(left, after.width) && a[x] == b[x]) ++x;
        left = std::min(left, x);
        int r = after.width - 1;
        while (r > right && a[r] == b[r]) --r;
        right = std::max(right, r);
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

std::string encodeFramePng(const PixelsView& pixels, const PixelRect& rect) {
    if (!pixels.data || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > pixels.width || rect.y + rect.height > pixels.height)
        return {};
    // Each row: the filter byte (1, the difference from the left), then RGB. The buffers stay
    // with the thread, so a frame does not pay for fresh memory.
    const size_t rowBytes = 1 + static_cast<size_t>(rect.width) * 3;
    thread_local std::vector<uint8_t> raw;
    thread_local std::vector<uint8_t> packed;
    raw.resize(rowBytes * static_cast<size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        const uint8_t* in = rowAt(pixels, rect.y + y) + static_cast<size_t>(rect.x) * 4;
        uint8_t* out = raw.data() + rowBytes * static_cast<size_t>(y);
        *out++ = 1;
        uint8_t pr = 0, pg = 0, pb = 0;
        for (int x = 0; x < rect.width; ++x, in += 4, out += 3) {
            out[0] = static_cast<uint8_t>(in[0] - pr);
            out[1] = static_cast<uint8_t>(in[1] - pg);
            out[2] = static_cast<uint8_t>(in[2] - pb);
            pr = in[0];
            pg = in[1];
            pb = in[2];
        }
    }
    thread_local StripDeflater deflater;
    z_stream* z = deflater.stream();
    if (!z) return {};
    packed.resize(deflateBound(z, static_cast<uLong>(raw.size())));
    z->next_in = raw.data();
    z->avail_in = static_cast<uInt>(raw.size());
    z->next_out = packed.data();
    z->avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(z, Z_FINISH);
    const size_t packedSize = packed.size() - z->avail_out;
    if (done != Z_STREAM_END) return {};

    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(packedSize + 64);
    uint8_t header[13] = {};
    const auto put = [&](int at, uint32_t v) {
        header[at] = static_cast<uint8_t>(v >> 24);
        header[at + 1] = static_cast<uint8_t>(v >> 16);
        header[at + 2] = static_cast<uint8_t>(v >> 8);
        header[at + 3] = static_cast<uint8_t>(v);
    };
    put(0, static_cast<uint32_t>(rect.width));
    put(4, static_cast<uint32_t>(rect.height));
    header[8] = 8; // bits a sample
    header[9] = 2; // RGB
    appendChunk(png, "IHDR", header, sizeof header);
    appendChunk(png, "IDAT", packed.data(), packedSize);
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

std::vector<FramePart> encodeFrame(const PixelsView& pixels, const PixelRect& rect) {
    // A large rectangle goes as strips encoded side by side.
    constexpr int64_t kStripPixels = 160000;
    const int64_t area = static_cast<int64_t>(rect.width) * rect.height;
    const int strips = static_cast<int>(std::clamp<int64_t>(area / kStripPixels, 1, 4));
    std::vector<FramePart> parts(static_cast<size_t>(strips));
    const int step = (rect.height + strips - 1) / strips;
    for (int i = 0; i < strips; ++i) {
        const int top = rect.y + i * step;
        parts[static_cast<size_t>(i)].rect = {rect.x, top, rect.width, std::min(step, rect.y + rect.height - top)};
    }
    std::vector<std::function<void()>> others;
    for (size_t i = 1; i < parts.size(); ++i) {
        others.push_back([&pixels, &part = parts[i]] { part.png = encodeFramePng(pixels, part.rect); });
    }
    StripWorkers::shared().run([&pixels, &part = parts[0]] { part.png = encodeFramePng(pixels, part.rect); },
                               std::move(others));
    return parts;
}

} // namespace app
