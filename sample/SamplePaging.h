#pragma once
// Page arithmetic of the sample lists. Query values come from anyone: sizes are capped, far
// pages refused and first rows computed without overflow, so no query buys endless work.
#include <cstdint>
#include <optional>
#include <string>

namespace sample {

constexpr int64_t kSampleMaxPageSize = 100;
constexpr int64_t kSampleMaxPageNo = 1000000;

// A decimal number at the start of text, or 0 when there is none or it does not fit.
int64_t sampleNumber(const std::string& text);

// Rows [first, first + size) of a list.
struct SamplePage {
    int64_t first = 0;
    int64_t size = 0;
};

// Page pageNo (from 1) at size rows a page, the size capped at a hundred; nullopt for a page
// below 1 or beyond a million, or a size below 1.
std::optional<SamplePage> samplePage(int64_t pageNo, int64_t size);
std::optional<SamplePage> samplePage(const std::string& pageNo, int64_t size);

// Local midnight of the day now falls on (seconds since 1970, the process's zone).
double sampleDayStart(double now);
// The date of a list's row by its place, newest first: the first three are of today however
// early it is, the rest from yesterday back, six hours apart.
double sampleRecent(double now, int64_t index);

} // namespace sample
