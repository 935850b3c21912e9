#pragma once
// What the players' decoder and its decoding module (FFmpeg's side, loaded on the first play)
// say to each other. Plain types only: the module links nothing of the platform.
#include <cstdint>
#include <vector>

namespace pf {

class StreamSink {
public:
    enum class Next { Stop, Go, Seek };

    virtual ~StreamSink() = default;
    virtual const char* url() const = 0;
    // Asked by FFmpeg between its waits: whether the worker is to stop.
    virtual bool stopped() const = 0;
    // The stream is open: its length (0 for a live stream) and its pictures' size in pixels.
    virtual void opened(double duration, int width, int height) = 0;
    // Queues an RGBA picture, then waits while enough pictures are queued.
    virtual Next picture(double time, int width, int height, std::vector<uint8_t>&& rgba) = 0;
    // The time a seek asked for (the queue is then emptied), or -1; Stop when stopping.
    virtual Next takeSeek(double& to) = 0;
    // After the last picture, ending at `end`: waits for a seek or the stop.
    virtual Next waitAtEnd(double end) = 0;
    virtual void fail(const char* why) = 0;
};

// The module's entry point: decodes the sink's address until the end, the stop or a failure.
using DecodeStreamFunction = void (*)(StreamSink& sink);
constexpr const char* kDecodeStreamSymbol = "opera_decode_stream";

// Compiled into both sides: a program loads only a module that says the same number. Bump it
// with any change to this file's types or to what the module reports.
constexpr int kDecoderInterface = 1;
using DecoderInterfaceFunction = int (*)();
constexpr const char* kDecoderInterfaceSymbol = "opera_decoder_interface";

// Opening a stream (to its first picture's stream information) gives up after this long.
constexpr int kDecoderOpenSeconds = 10;

} // namespace pf
