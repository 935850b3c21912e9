#pragma once
// One stream address read and decoded with FFmpeg on a worker thread: the players' source of
// pictures, times and ends. The worker keeps a few pictures ahead of the one shown and then
// waits; the players take them on the run loop as their clock passes each picture's time.
// Sound is decoded and dropped (there is no sound device). FFmpeg's side is a module of its own
// (opera-decoder.so, next to the program), loaded on the first open. Only http and https
// addresses are opened. The worker stops when the decoder goes; a stream that stops sending is
// interrupted then, and a worker that still does not end within a second is left to end alone.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace pf {

class MediaDecoder {
    struct Token {
        explicit Token() = default;
    };

public:
    // A stream still Opening once the module's open limit and a second more have passed on the
    // environment's clock has Failed.
    enum class State { Opening, Open, Ended, Failed };
    struct StreamInfo {
        double duration = 0; // seconds; 0 for a live stream
        Size naturalSize;    // pixels of the stream's pictures
    };

    // Whether players of the current environment open their streams: on in the program;
    // tests that play real streams turn it on, the others drive the players by their hooks.
    static bool isEnabled();
    static void setEnabled(bool on);
    // Workers alive in the process.
    static int runningWorkers();
    // For the test kit: blocks until every worker waits (pictures queued, ended or failed),
    // at most `timeoutSeconds` of real time; false when one is still working.
    static bool waitForWorkers(double timeoutSeconds);

    // Starts the worker on the address.
    static std::unique_ptr<MediaDecoder> open(const std::string& url);
    // Where the decoding module is looked for: the one set for this environment, else next to
    // the program, then where it was built. A module of another build is not used: the stream
    // fails with the loader's words.
    static std::string modulePath();
    // For tests: a stand-in module for this environment's players; empty for the program's own.
    static void setModulePath(const std::string& path);
    MediaDecoder(Token, std::string url);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    State state() const;
    // Why the stream failed, in FFmpeg's words.
    std::string error() const;
    // Known once the state is past Opening.
    StreamInfo info() const;
    // The newest picture due at `time` (those before it are dropped), or the first picture
    // when none was handed out yet; nullptr when nothing new is due.
    ImagePtr frameAt(double time);
    // Seconds of stream decoded so far (the loaded range).
    double decodedUpTo() const;
    // No picture is queued and the stream has not ended: a player waits for data.
    bool starved() const;
    // The stream time of the last picture (once ended: the end of the stream).
    double lastFrameTime() const;
    // Reads again from the time (after the end too); queued pictures are dropped.
    void seek(double seconds);

private:
    class Stream; // what the decoder and its worker share
    std::shared_ptr<Stream> m_stream;
    double m_openDeadline = 0; // the environment's clock
};

} // namespace pf
