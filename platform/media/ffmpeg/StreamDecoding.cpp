// The decoding module: FFmpeg's side of the players' decoder, built as a shared module of its
// own and loaded on the first play, so the program starts without FFmpeg's libraries.
// It reads one address with FFmpeg and hands RGBA pictures to the sink; sound is dropped.
#include "platform/foundation/CHandle.h"
#include "platform/media/StreamSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace {

void closeInput(AVFormatContext* f) { avformat_close_input(&f); }
void freeCodec(AVCodecContext* c) { avcodec_free_context(&c); }
void freePacket(AVPacket* p) { av_packet_free(&p); }
void freeFrame(AVFrame* f) { av_frame_free(&f); }
void freeDictionary(AVDictionary* d) { av_dict_free(&d); }
using Input = pf::CHandle<AVFormatContext, &closeInput>;
using Codec = pf::CHandle<AVCodecContext, &freeCodec>;
using Packet = pf::CHandle<AVPacket, &freePacket>;
using DecodedPicture = pf::CHandle<AVFrame, &freeFrame>;
using Scaler = pf::CHandle<SwsContext, &sws_freeContext>;
using Dictionary = pf::CHandle<AVDictionary, &freeDictionary>;
using Next = pf::StreamSink::Next;
using Clock = std::chrono::steady_clock;

// The widest picture kept; larger streams are scaled down here.
constexpr int kMaxPictureWidth = 960;
// A read that gets nothing for this long fails the stream (microseconds).
constexpr const char* kReadTimeout = "15000000";
// Whatever a server names, FFmpeg reads it only over these, nested opens (playlists, their
// segments, keys, redirects) included: never stdin, files, devices or a listening socket.
constexpr const char* kProtocols = "http,https,tls,tcp,crypto";
// What the channel serves: MPEG-TS, HLS playlists, MP4 and FLV.
constexpr const char* kFormats = "mpegts,hls,mov,flv";
// Opening gives up after its time, and after this many addresses opened: a playlist naming
// itself would otherwise be read for ever.
constexpr auto kOpenDeadline = std::chrono::seconds(pf::kDecoderOpenSeconds);
constexpr int kMaxOpensWhileOpening = 8;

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

// One open stream, on the worker.
struct Decoding {
    pf::StreamSink& sink;
    Input input{};
    Codec video{};
    Codec audio{};
    int videoIndex = -1;
    int audioIndex = -1;
    double start = 0;
    double timeBase = 0;
    double frameStep = 1.0 / 25;
    double last = -1;      // stream time of the last picture made
    double skipUntil = -1; // after a seek: pictures before it are not kept
    Scaler scaler{};
    // While opening: its deadline, and the addresses opened so far.
    bool opening = true;
    Clock::time_point deadline = Clock::now() + kOpenDeadline;
    int opens = 0;
    int (*openDefault)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;

    static int interrupted(void* self) {
        const auto& d = *static_cast<const Decoding*>(self);
        return d.sink.stopped() || (d.opening && Clock::now() > d.deadline) ? 1 : 0;
    }

    // Every address FFmpeg opens for this stream passes here, nested ones included.
    static int countedOpen(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
        auto& d = *static_cast<Decoding*>(s->opaque);
        if (d.opening && ++d.opens > kMaxOpensWhileOpening) return AVERROR(ELOOP);
        return d.openDefault(s, pb, url, flags, options);
    }

    // A monotonic time: a live stream that starts its clock over goes on from the last picture.
    double pictureTime(const AVFrame& f) {
        double t =
            f.best_effort_timestamp == AV_NOPTS_VALUE ? last + frameStep : f.best_effort_timestamp * timeBase - start;
        if (last >= 0 && (t < last - 0.5 || t > last + 5)) t = last + frameStep;
        return std::max(t, 0.0);
    }

    // The frame as RGBA pixels at most kMaxPictureWidth wide; empty when it cannot be made.
    std::vector<uint8_t> pixels(const AVFrame& f, int& w, int& h) {
        w = f.width;
        h = f.height;
        if (w > kMaxPictureWidth) {
            h = std::max(1, h * kMaxPictureWidth / w);
            w = kMaxPictureWidth;
        }
        scaler.reset(sws_getCachedContext(scaler.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format), w,
                                          h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) return {};
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {w * 4, 0, 0, 0};
        if (sws_scale(scaler.get(), f.data, f.linesize, 0, f.height, planes, strides) != h) return {};
        return rgba;
    }

    // Hands every picture the decoder has to the sink; Seek returns early for the read loop.
    Next drainVideo(AVFrame& f) {
        while (avcodec_receive_frame(video.get(), &f) == 0) {
            const double t = pictureTime(f);
            last = t;
            if (t + frameStep / 2 < skipUntil) continue;
            skipUntil = -1;
            int w = 0;
            int h = 0;
            auto rgba = pixels(f, w, h);
            av_frame_unref(&f);
            if (rgba.empty()) continue;
            if (const Next next = sink.picture(t, w, h, std::move(rgba)); next != Next::Go) return next;
        }
        return Next::Go;
    }

    void drainAudio(AVFrame& f) {
        while (avcodec_receive_frame(audio.get(), &f) == 0) av_frame_unref(&f); // no sound device: dropped
    }

    // Seeks when asked; false when the worker is to stop.
    bool seekIfAsked() {
        double to = -1;
        if (sink.takeSeek(to) == Next::Stop) return false;
        if (to < 0) return true;
        const auto ts = static_cast<int64_t>((to + start) * AV_TIME_BASE);
        (void)avformat_seek_file(input.get(), -1, INT64_MIN, ts, ts, 0); // a stream that cannot seek plays on
        avcodec_flush_buffers(video.get());
        if (audio) avcodec_flush_buffers(audio.get());
        last = -1;
        skipUntil = to;
        return true;
    }

    void open();
    void run();
};

void Decoding::open() {
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) return sink.fail("out of memory");
    opened->interrupt_callback = {&Decoding::interrupted, this};
    opened->opaque = this;
    openDefault = opened->io_open;
    opened->io_open = &Decoding::countedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", kReadTimeout, 0);
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    // Each playlist and segment on a connection of its own, so every address passes the count.
    av_dict_set(&options, "http_persistent", "0", 0);
    // The open takes the options and leaves back those it did not use.
    const int openResult = avformat_open_input(&opened, sink.url(), nullptr, &options);
    const Dictionary unused(options);
    if (openResult < 0) return sink.fail(avError(openResult).c_str()); // the context is freed on failure
    input.reset(opened);
    if (const int r = avformat_find_stream_info(input.get(), nullptr); r < 0) return sink.fail(avError(r).c_str());
    videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) return sink.fail("the stream has no pictures");
    const AVStream* videoStream = input->streams[videoIndex];
    video = openCodec(videoStream);
    if (!video) return sink.fail("the pictures cannot be decoded");
    audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0) audio = openCodec(input->streams[audioIndex]);
    timeBase = av_q2d(videoStream->time_base);
    if (videoStream->start_time != AV_NOPTS_VALUE) start = videoStream->start_time * timeBase;
    const AVRational rate = av_guess_frame_rate(input.get(), const_cast<AVStream*>(videoStream), nullptr);
    if (rate.num > 0 && rate.den > 0) frameStep = av_q2d(av_inv_q(rate));
    opening = false;
    sink.opened(input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE : 0, video->width,
                video->height);
}

void Decoding::run() {
    open();
    if (opening) return; // failed
    Packet packet(av_packet_alloc());
    DecodedPicture frame(av_frame_alloc());
    if (!packet || !frame) return sink.fail("out of memory");
    bool flushed = false;
    while (seekIfAsked()) {
        const int r = flushed ? AVERROR_EOF : av_read_frame(input.get(), packet.get());
        if (r == AVERROR_EOF) {
            if (!flushed) {
                (void)avcodec_send_packet(video.get(), nullptr); // drain what is left; the end is reported below
                if (drainVideo(*frame) == Next::Stop) return;
                flushed = true;
            }
            if (sink.waitAtEnd(std::max(last, 0.0) + frameStep) == Next::Stop) return;
            flushed = false;
            continue;
        }
        if (r < 0) return sink.fail(avError(r).c_str());
        if (packet->stream_index == videoIndex) {
            // A damaged packet is skipped, as players do; the next key picture recovers.
            if (avcodec_send_packet(video.get(), packet.get()) >= 0 && drainVideo(*frame) == Next::Stop) return;
        } else if (packet->stream_index == audioIndex && audio) {
            if (avcodec_send_packet(audio.get(), packet.get()) >= 0) drainAudio(*frame);
        }
        av_packet_unref(packet.get());
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int opera_decoder_interface() { return pf::kDecoderInterface; }

extern "C" __attribute__((visibility("default"))) void opera_decode_stream(pf::StreamSink& sink) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET); // failures reach the player's error instead
        return true;
    }();
    (void)quiet;
    Decoding{sink}.run();
}
