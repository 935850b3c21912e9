#pragma once
// Playing real streams in a test: the decoders' workers run on their own threads, so virtual
// time moves only once they have caught up (their pictures queued, ended or failed). The one
// place a test waits on them, each time at most kStreamWait seconds of real time.
#include "testkit/TestEnvironment.h"

namespace tk {

constexpr double kStreamWait = 20;
// Steps a thirtieth of a second at a time, each after the workers caught up; false when one
// did not within the wait.
[[nodiscard]] bool playStreams(TestEnvironment& t, double seconds);
// Waits for the workers, then lets one step of time pass so the players take what came.
[[nodiscard]] bool settleStreams(TestEnvironment& t);

} // namespace tk
