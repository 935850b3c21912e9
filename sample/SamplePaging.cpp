#include "sample/SamplePaging.h"

#include <algorithm>
#include <charconv>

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
    if (__builtin_mul_overflow(pageNo - 1, page.size, &page.first)) return std::nullopt;
    return page;
}

std::optional<SamplePage> samplePage(const std::string& pageNo, int64_t size) {
    return samplePage(sampleNumber(pageNo), size);
}

} // namespace sample
