/*
 * Turns query texts into bounded row ranges and dates sample rows relative to the local day.
 */
#include "sample/SamplePaging.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace sample {

int64_t sampleNumber(const std::string& text) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() ? v : 0;
}

std::optional<SamplePage> samplePage(int64_t pageNo, int64_t size) {
    if (pageNo < 1 || pageNo > kSampleMaxPageNo || size < 1) return std::nullopt;
    SamplePage page;
    page.size = std::min(size, kSampleMaxPageSize);
    // first is (pageNo − 1) × size, so page 3 at 20 a page starts at row 40.
    if (__builtin_mul_overflow(pageNo - 1, page.size, &page.first)) return std::nullopt;
    return page;
}

std::optional<SamplePage> samplePage(const std::string& pageNo, int64_t size) {
    return samplePage(sampleNumber(pageNo), size);
}

double sampleDayStart(double now) {
    const auto t = static_cast<std::time_t>(std::floor(now));
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Setting -1 lets mktime settle daylight saving for midnight itself.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

double sampleRecent(double now, int64_t index) {
    const double today = sampleDayStart(now);
    const auto i = static_cast<double>(std::max<int64_t>(index, 0));
    // At 00:20, row 0 is 300 seconds old and row 2 is 900 seconds old, both still today; at 10:00
    // the three rows lie 30, 60 and 90 minutes back.
    if (i < 3) return now - std::min(1800 * (i + 1), (now - today) * (i + 1) / 4);
    return today - 3600 - 21600 * (i - 3);
}

} // namespace sample
