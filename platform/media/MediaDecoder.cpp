#include "platform/media/MediaDecoder.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace pf {

// FFmpeg's handles, each released by its own function.
namespace ffmpeg {
void closeInput(AVFormatContext* f) { avformat_close_input(&f); }
void freeCodec(AVCodecContext* c) { avcodec_free_context(&c); }
void freePacket(AVPacket* p) { av_packet_free(&p); }
void freeFrame(AVFrame* f) { av_frame_free(&f); }
using Input = CHandle<AVFormatContext, &closeInput>;
using Codec = CHandle<AVCodecContext, &freeCodec>;
using Packet = CHandle<AVPacket, &freePacket>;
using DecodedPicture = CHandle<AVFrame, &freeFrame>;
using Scaler = CHandle<SwsContext, &sws_freeContext>;

} // namespace ffmpeg

namespace {

using ffmpeg::Codec;

// Pictures decoded ahead of the one shown: about half a second of a usual stream.
constexpr size_t kFramesAhead = 8;
// The widest picture kept; larger streams are scaled down on the worker.
constexpr int kMaxPictureWidth = 960;
// A read that gets nothing for this long fails the stream (microseconds).
constexpr const char* kReadTimeout = "15000000";

struct MediaDecoding {
    static std::shared_ptr<MediaDecoding> create() { return std::make_shared<MediaDecoding>(); }
    bool enabled = false;
};

// Workers alive, and those not waiting, process-wide.
std::atomic<int> g_running{0};
std::mutex g_busyMutex;
std::condition_variable g_busyChanged;
int g_busy = 0;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Codec openCodec(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    Codec ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
    ctx->thread_count = 1; // one worker per stream, no more
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
    return ctx;
}

} // namespace

// The worker's view of one open stream.
struct MediaDecoderRun {
    MediaDecoder& d;
    ffmpeg::Input input{};
    ffmpeg::Codec video{};
    ffmpeg::Codec audio{};
    int videoIndex = -1;
    int audioIndex = -1;
    double start = 0;
    double timeBase = 0;
    double frameStep = 1.0 / 25;
    double last = -1;      // stream time of the last picture made
    double skipUntil = -1; // after a seek: pictures before it are not kept
    ffmpeg::Scaler scaler{};

    // A monotonic time: a live stream that starts its clock over goes on from the last picture.
    double pictureTime(const AVFrame& f) {
        double t =
            f.best_effort_timestamp == AV_NOPTS_VALUE ? last + frameStep : f.best_effort_timestamp * timeBase - start;
        if (last >= 0 && (t < last - 0.5 || t > last + 5)) t = last + frameStep;
        return std::max(t, 0.0);
    }

    ImagePtr picture(const AVFrame& f) {
        int w = f.width;
        int h = f.height;
        if (w > kMaxPictureWidth) {
            h = std::max(1, h * kMaxPictureWidth / w);
            w = kMaxPictureWidth;
        }
        scaler.reset(sws_getCachedContext(scaler.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format), w,
                                          h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) return nullptr;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {w * 4, 0, 0, 0};
        if (sws_scale(scaler.get(), f.data, f.linesize, 0, f.height, planes, strides) != h) return nullptr;
        return std::make_shared<Image>(w, h, 1, std::move(pixels), std::string(), std::string());
    }

    // Hands every picture the decoder has to the queue; false when the worker is to stop.
    bool drainVideo(AVFrame& f) {
        while (avcodec_receive_frame(video.get(), &f) == 0) {
            const double t = pictureTime(f);
            last = t;
            if (t + frameStep / 2 < skipUntil) continue;
            skipUntil = -1;
            auto pic = picture(f);
            av_frame_unref(&f);
            if (!pic) continue;
            std::unique_lock lock(d.m_mutex);
            d.m_decoded = std::max(d.m_decoded, t);
            d.m_queue.push_back({t, std::move(pic)});
            if (d.m_queue.size() >= kFramesAhead) d.setIdle(true);
            d.m_wake.wait(lock, [&] { return d.m_stop || d.m_seekTo >= 0 || d.m_queue.size() < kFramesAhead; });
            d.setIdle(false);
            if (d.m_stop) return false;
            if (d.m_seekTo >= 0) return true; // the read loop seeks
        }
        return true;
    }

    void drainAudio(AVFrame& f) {
        while (avcodec_receive_frame(audio.get(), &f) == 0) av_frame_unref(&f); // no sound device: dropped
    }

    // Seeks when asked; false when the worker is to stop.
    bool seekIfAsked() {
        double to;
        {
            std::lock_guard lock(d.m_mutex);
            if (d.m_stop) return false;
            to = d.m_seekTo;
            if (to < 0) return true;
            d.m_seekTo = -1;
            d.m_queue.clear();
            d.m_handedOut = false;
            d.m_state = MediaDecoder::State::Open;
        }
        const auto ts = static_cast<int64_t>((to + start) * AV_TIME_BASE);
        (void)avformat_seek_file(input.get(), -1, INT64_MIN, ts, ts, 0); // a stream that cannot seek plays on
        avcodec_flush_buffers(video.get());
        if (audio) avcodec_flush_buffers(audio.get());
        last = -1;
        skipUntil = to;
        return true;
    }

    // After the end: wait for a seek or the stop; false to stop.
    bool waitAtEnd() {
        std::unique_lock lock(d.m_mutex);
        if (d.m_seekTo >= 0) return !d.m_stop;
        d.m_state = MediaDecoder::State::Ended;
        d.m_lastTime = std::max(last, 0.0) + frameStep;
        d.setIdle(true);
        d.m_wake.wait(lock, [&] { return d.m_stop || d.m_seekTo >= 0; });
        d.setIdle(false);
        return !d.m_stop;
    }
};

bool MediaDecoder::isEnabled() { return Environment::current().service<MediaDecoding>()->enabled; }
void MediaDecoder::setEnabled(bool on) { Environment::current().service<MediaDecoding>()->enabled = on; }
int MediaDecoder::runningWorkers() { return g_running.load(); }

bool MediaDecoder::waitForWorkers(double timeoutSeconds) {
    std::unique_lock lock(g_busyMutex);
    return g_busyChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return g_busy == 0; });
}

std::unique_ptr<MediaDecoder> MediaDecoder::open(const std::string& url) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); }); // failures reach the player's error instead
    auto d = std::make_unique<MediaDecoder>(Token{}, url);
    ++g_running;
    {
        std::lock_guard lock(g_busyMutex);
        ++g_busy;
    }
    d->m_thread = std::thread([raw = d.get()] { raw->work(); });
    return d;
}

MediaDecoder::MediaDecoder(Token, std::string url) : m_url(std::move(url)) {}

MediaDecoder::~MediaDecoder() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
        --g_running;
    }
}

void MediaDecoder::setIdle(bool idle) {
    if (idle == m_idle) return;
    m_idle = idle;
    {
        std::lock_guard lock(g_busyMutex);
        g_busy += idle ? -1 : 1;
    }
    g_busyChanged.notify_all();
}

int MediaDecoder::interrupted(void* self) { return static_cast<MediaDecoder*>(self)->m_stop.load() ? 1 : 0; }

MediaDecoder::State MediaDecoder::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::string MediaDecoder::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

MediaDecoder::StreamInfo MediaDecoder::info() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

double MediaDecoder::decodedUpTo() const {
    std::lock_guard lock(m_mutex);
    return m_decoded;
}

bool MediaDecoder::starved() const {
    std::lock_guard lock(m_mutex);
    return m_queue.empty() && (m_state == State::Open || m_state == State::Opening);
}

double MediaDecoder::lastFrameTime() const {
    std::lock_guard lock(m_mutex);
    return m_lastTime;
}

ImagePtr MediaDecoder::frameAt(double time) {
    std::lock_guard lock(m_mutex);
    ImagePtr due;
    if (!m_handedOut && !m_queue.empty()) {
        due = std::move(m_queue.front().picture);
        m_queue.pop_front();
        m_handedOut = true;
    }
    while (!m_queue.empty() && m_queue.front().time <= time) {
        due = std::move(m_queue.front().picture);
        m_queue.pop_front();
    }
    if (due && m_idle && m_state == State::Open) {
        setIdle(false); // counted busy before it wakes, so a waiting test sees it refill
        m_wake.notify_all();
    }
    return due;
}

void MediaDecoder::seek(double seconds) {
    {
        std::lock_guard lock(m_mutex);
        m_seekTo = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0;
        m_queue.clear();
        m_handedOut = false;
        if (m_state == State::Ended) m_state = State::Open;
        if (m_state != State::Failed) setIdle(false);
    }
    m_wake.notify_all();
}

void MediaDecoder::fail(const std::string& why) {
    std::lock_guard lock(m_mutex);
    if (!m_stop) {
        m_state = State::Failed;
        m_error = why;
    }
    setIdle(true);
}

void MediaDecoder::work() {
    decodeStream();
    std::lock_guard lock(m_mutex);
    setIdle(true);
}

void MediaDecoder::decodeStream() {
    MediaDecoderRun run{*this};
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) return fail("out of memory");
    opened->interrupt_callback = {&MediaDecoder::interrupted, this};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", kReadTimeout, 0);
    const int openResult = avformat_open_input(&opened, m_url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (openResult < 0) return fail(avError(openResult)); // the context is freed on failure
    run.input.reset(opened);
    if (const int r = avformat_find_stream_info(run.input.get(), nullptr); r < 0) return fail(avError(r));
    run.videoIndex = av_find_best_stream(run.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (run.videoIndex < 0) return fail("the stream has no pictures");
    const AVStream* videoStream = run.input->streams[run.videoIndex];
    run.video = openCodec(videoStream);
    if (!run.video) return fail("the pictures cannot be decoded");
    run.audioIndex = av_find_best_stream(run.input.get(), AVMEDIA_TYPE_AUDIO, -1, run.videoIndex, nullptr, 0);
    if (run.audioIndex >= 0) run.audio = openCodec(run.input->streams[run.audioIndex]);
    run.timeBase = av_q2d(videoStream->time_base);
    if (videoStream->start_time != AV_NOPTS_VALUE) run.start = videoStream->start_time * run.timeBase;
    const AVRational rate = av_guess_frame_rate(run.input.get(), const_cast<AVStream*>(videoStream), nullptr);
    if (rate.num > 0 && rate.den > 0) run.frameStep = av_q2d(av_inv_q(rate));
    {
        std::lock_guard lock(m_mutex);
        m_info.duration = run.input->duration > 0 ? static_cast<double>(run.input->duration) / AV_TIME_BASE : 0;
        m_info.naturalSize = {static_cast<double>(run.video->width), static_cast<double>(run.video->height)};
        m_state = State::Open;
    }

    ffmpeg::Packet packet(av_packet_alloc());
    ffmpeg::DecodedPicture frame(av_frame_alloc());
    if (!packet || !frame) return fail("out of memory");
    bool flushed = false;
    while (run.seekIfAsked()) {
        const int r = flushed ? AVERROR_EOF : av_read_frame(run.input.get(), packet.get());
        if (r == AVERROR_EOF) {
            if (!flushed) {
                (void)avcodec_send_packet(run.video.get(), nullptr); // drain what is left; the end is reported below
                if (!run.drainVideo(*frame)) return;
                flushed = true;
            }
            if (!run.waitAtEnd()) return;
            flushed = false;
            continue;
        }
        if (r < 0) return fail(avError(r));
        if (packet->stream_index == run.videoIndex) {
            // A damaged packet is skipped, as players do; the next key picture recovers.
            if (avcodec_send_packet(run.video.get(), packet.get()) >= 0 && !run.drainVideo(*frame)) return;
        } else if (packet->stream_index == run.audioIndex && run.audio) {
            if (avcodec_send_packet(run.audio.get(), packet.get()) >= 0) run.drainAudio(*frame);
        }
        av_packet_unref(packet.get());
    }
}

} // namespace pf
