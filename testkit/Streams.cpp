#include "testkit/Streams.h"

#include "platform/media/MediaDecoder.h"

#include <cmath>

namespace tk {

namespace {
constexpr double kStreamStep = 1.0 / 30;
}

bool settleStreams(TestEnvironment& t) {
    const bool settled = pf::MediaDecoder::waitForWorkers(kStreamWait);
    t.advance(kStreamStep);
    return settled;
}

bool playStreams(TestEnvironment& t, double seconds) {
    const auto steps = static_cast<long>(std::ceil(seconds / kStreamStep - 1e-9));
    for (long i = 0; i < steps; ++i) {
        if (!pf::MediaDecoder::waitForWorkers(kStreamWait)) return false;
        t.advance(kStreamStep);
    }
    return pf::MediaDecoder::waitForWorkers(kStreamWait);
}

} // namespace tk
