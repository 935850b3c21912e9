#pragma once
// A time of the audio-visual player: a count of units of 1/timescale seconds, as the
// platform keeps it. A timescale of 0 or less is an invalid time (a duration not known yet).
#include <cmath>
#include <cstdint>

namespace pf {

struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 0;

    // The timescale the player reports times in.
    static constexpr int32_t kPreferredTimescale = 600;

    // Seconds rounded to the nearest unit; an invalid time for a number that is no number.
    static MediaTime withSeconds(double seconds, int32_t timescale = kPreferredTimescale) {
        if (!std::isfinite(seconds) || timescale <= 0 || std::fabs(seconds) * timescale > 9e18) return {};
        return {static_cast<int64_t>(std::llround(seconds * timescale)), timescale};
    }
    static MediaTime zero() { return {0, 1}; }

    bool isValid() const { return timescale > 0; }
    // NaN for an invalid time.
    double seconds() const { return isValid() ? static_cast<double>(value) / timescale : std::nan(""); }
    // value / timescale in whole-number division; 0 for an invalid time.
    int64_t wholeSeconds() const { return isValid() ? value / timescale : 0; }

    bool operator==(const MediaTime&) const = default;
};

struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;
    bool operator==(const MediaTimeRange&) const = default;
};

} // namespace pf
