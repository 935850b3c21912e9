#include "sample/SampleStages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

namespace sample {

namespace {

constexpr int kDaysBack = 40;
constexpr int kDaysAhead = 90;
constexpr int kMaxShows = 12;
// Of every 100 days about this many have shows: some 60 of the window's 131.
constexpr uint64_t kShowDaysPercent = 46;

struct Playhouse {
    const char* theater;
    const char* city;
};
constexpr std::array<const char*, 12> kPlays = {"锁麟囊",   "霸王别姬", "贵妃醉酒", "空城计", "白蛇传",   "穆桂英挂帅",
                                                "四郎探母", "牡丹亭",   "野猪林",   "红娘",   "天女散花", "群英会"};
constexpr std::array<Playhouse, 8> kPlayhouses = {{{"长安大戏院", "北京"},
                                                   {"梅兰芳大剧院", "北京"},
                                                   {"天蟾逸夫舞台", "上海"},
                                                   {"中国大戏院", "天津"},
                                                   {"人民大舞台", "上海"},
                                                   {"湖广会馆大戏楼", "北京"},
                                                   {"南京紫金大戏院", "南京"},
                                                   {"广州大剧院", "广州"}}};

struct Show {
    std::string title, city, theater;
    double start = 0, end = 0;
    bool hasPage = false;
};

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Days since 1970 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The local day a time falls on, as days since 1970.
int64_t localDay(double now) {
    const auto t = static_cast<std::time_t>(std::floor(now));
    std::tm tm{};
    localtime_r(&t, &tm);
    return daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

// Local midnight of a day given as days since 1970.
double localMidnight(int64_t day) {
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    std::tm tm{};
    tm.tm_year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2)) - 1900;
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

// The shows of a day: none outside the window, always some today and on the days next to it.
std::vector<Show> showsOf(int64_t day, int64_t today) {
    const int64_t offset = day - today;
    if (offset < -kDaysBack || offset > kDaysAhead) return {};
    const uint64_t h = mix(static_cast<uint64_t>(day));
    if (offset < -1 || offset > 1) {
        if (h % 100 >= kShowDaysPercent) return {};
    }
    const int count = 1 + static_cast<int>((h >> 8) % kMaxShows);
    const double midnight = localMidnight(day);
    std::vector<Show> shows;
    for (int i = 0; i < count; ++i) {
        const uint64_t s = mix(h + static_cast<uint64_t>(i));
        const Playhouse& house = kPlayhouses[s % kPlayhouses.size()];
        Show show;
        show.title = kPlays[(s >> 8) % kPlays.size()];
        show.city = house.city;
        show.theater = house.theater;
        // From 9:30 on, an hour apart: the twelfth starts at 20:30.
        show.start = midnight + 9.5 * 3600 + i * 3600;
        show.end = show.start + 2.5 * 3600;
        show.hasPage = (s >> 16) % 5 != 0;
        shows.push_back(std::move(show));
    }
    return shows;
}

std::string millis(double seconds) { return std::to_string(static_cast<long long>(std::llround(seconds * 1000))); }

std::string pageName(int64_t day, int index) { return std::to_string(day) + "-" + std::to_string(index); }

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string clockText(double seconds) {
    const auto t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return std::string(text, n);
}

} // namespace

std::optional<SampleStages::Answer> SampleStages::answer(const std::string& path, const std::string& method,
                                                         const std::string& host, double now) {
    if (path == "/mivost/api" && method == "stagecount") {
        return Answer{stageCountReply(host, now), "application/json; charset=utf-8"};
    }
    const std::string prefix = "/stage/";
    const std::string suffix = ".html";
    if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    auto page = showPage(name, now);
    if (!page) return std::nullopt;
    return Answer{std::move(*page), "text/html; charset=utf-8"};
}

std::string SampleStages::stageCountReply(const std::string& host, double now) {
    const int64_t today = localDay(now);
    nlohmann::json countlist = nlohmann::json::array();
    for (int64_t day = today - kDaysBack; day <= today + kDaysAhead; ++day) {
        const std::vector<Show> shows = showsOf(day, today);
        if (shows.empty()) continue;
        nlohmann::json stagelist = nlohmann::json::array();
        for (size_t i = 0; i < shows.size(); ++i) {
            const Show& s = shows[i];
            nlohmann::json entry = {{"stagetitle", s.title},
                                    {"stagecity", s.city},
                                    {"stagetheater", s.theater},
                                    {"starttime", millis(s.start)},
                                    {"endtime", millis(s.end)}};
            if (s.hasPage)
                entry["stageurl"] = "http://" + host + "/stage/" + pageName(day, static_cast<int>(i)) + ".html";
            stagelist.push_back(std::move(entry));
        }
        countlist.push_back({{"showdatetime", millis(localMidnight(day))},
                             {"datecount", static_cast<int>(shows.size())},
                             {"stagelist", std::move(stagelist)}});
    }
    return nlohmann::json{{"result", "1000"}, {"method", "stagecount"}, {"countlist", std::move(countlist)}}.dump();
}

std::optional<std::string> SampleStages::showPage(const std::string& name, double now) {
    const size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= name.size() || name.size() > 32) return std::nullopt;
    int64_t day = 0;
    int index = 0;
    const char* first = name.data();
    const char* middle = first + dash;
    const char* last = first + name.size();
    if (std::from_chars(first, middle, day).ptr != middle) return std::nullopt;
    if (std::from_chars(middle + 1, last, index).ptr != last) return std::nullopt;
    const std::vector<Show> shows = showsOf(day, localDay(now));
    if (index < 0 || static_cast<size_t>(index) >= shows.size() || !shows[static_cast<size_t>(index)].hasPage) {
        return std::nullopt;
    }
    const Show& s = shows[static_cast<size_t>(index)];
    const std::string title = escapeHtml(s.title);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body>\n<h1>" +
           title + "</h1>\n<p>" + escapeHtml(s.city) + " · " + escapeHtml(s.theater) + "</p>\n<p>" +
           clockText(s.start) + " — " + clockText(s.end).substr(11) +
           "</p>\n<p>京剧名段，名家领衔，欢迎购票。</p>\n</body></html>\n";
}

} // namespace sample
