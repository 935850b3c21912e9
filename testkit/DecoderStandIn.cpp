// A stand-in for the decoding module, for the players' tests: it says an interface number
// (this build's, or one ahead when built so) and never reports a stream. An address ending in
// "/silent" returns at once; any other is held until the worker is stopped.
#include "platform/media/StreamSink.h"

#include <chrono>
#include <string_view>
#include <thread>

extern "C" __attribute__((visibility("default"))) int opera_decoder_interface() {
    return pf::kDecoderInterface + OPERA_STANDIN_AHEAD;
}

extern "C" __attribute__((visibility("default"))) void opera_decode_stream(pf::StreamSink& sink) {
    if (std::string_view(sink.url()).ends_with("/silent")) return;
    // As FFmpeg does while it waits: it looks at the stop now and then.
    while (!sink.stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
