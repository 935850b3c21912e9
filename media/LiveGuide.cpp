/*
 * Builds the live addresses from the config hosts and today's local date. The guide is kept in
 * user defaults under kCacheKey, as an object holding the day and its rows. Each row is judged
 * against the local clock by comparing minutes of the day. The idiom helpers pick the tablet or
 * phone value from pf::isPad.
 */
#include "media/LiveGuide.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// The cache's members: the day the rows were stored for, and the row array.
constexpr const char* kLiveTodayKey = "today";
constexpr const char* kLiveDataKey = "data";

bool isLiveDigit(char c) { return c >= '0' && c <= '9'; }

// Minutes of the day from "yyyy-MM-dd HH:mm": hours at places 12-13, minutes at 15-16.
std::optional<int> liveMinuteOfDay(const std::string& time) {
    if (time.size() < 16) return std::nullopt;
    if (!isLiveDigit(time[11]) || !isLiveDigit(time[12]) || !isLiveDigit(time[14]) || !isLiveDigit(time[15]))
        return std::nullopt;
    // "yyyy-MM-dd 09:30" gives 9 * 60 + 30 = 570.
    const int hours = (time[11] - '0') * 10 + (time[12] - '0');
    const int minutes = (time[14] - '0') * 10 + (time[15] - '0');
    return hours * 60 + minutes;
}

bool storeLiveCache(const pf::Value& cache) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setObject(LiveGuide::kCacheKey, cache);
    // Returns false only when synchronize fails; setObject has already been called either way.
    if (defaults.synchronize()) return true;
    pf::devLog("User defaults could not be written: the guide kept in memory");
    return false;
}

} // namespace

int LiveGuide::guideTag() { return pf::isPad() ? 0 : 4; }
int LiveGuide::programTag() { return pf::isPad() ? 1 : 3; }
double LiveGuide::rowHeight() { return pf::isPad() ? 70 : 50; }
const char* LiveGuide::scriptName() { return pf::isPad() ? "LiveForIPad" : "LiveForIPhone"; }

std::string LiveGuide::guideURL() {
    std::string day = today();
    // "yyyy-MM-dd" becomes "yyyyMMdd" for the d parameter.
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    return "http://" + pf::Config::text("hosts.epg") + "/epg/epginfo?serviceId=kivu&c=" + kChannel + "&d=" + day;
}

std::string LiveGuide::programURL(double webViewWidth) {
    // A 320.7-point view on a mode that is not one pixel per point asks for 641.4, which is cut to
    // 641.
    const double width = onePixelPerPoint() ? webViewWidth : webViewWidth * 2;
    return QBServer::contentURL("program") +
           "?method=program&pagesize=1&pageno=1&width=" + std::to_string(static_cast<long long>(std::trunc(width)));
}

std::string LiveGuide::streamURL() { return "http://" + pf::Config::text("hosts.stream") + "/index.m3u8"; }

std::string LiveGuide::today() { return QBUtil::getLocalNowDateString().substr(0, 10); }

bool LiveGuide::hasTodayLiveListData() {
    auto& defaults = pf::UserDefaults::standard();
    // A missing key is first stored as an empty object, which has no day and so fails the test
    // below.
    if (!defaults.hasKey(kCacheKey)) (void)storeLiveCache(pf::Value::object()); // a failed write is logged there
    const pf::Value cache = defaults.objectForKey(kCacheKey);
    if (pf::textAt(cache, kLiveTodayKey) != today()) return false;
    // The tablet accepts today's cache even with no rows; the phone also needs a non-empty array.
    if (pf::isPad()) return true;
    const pf::Value& data = pf::member(cache, kLiveDataKey);
    return pf::isArray(data) && pf::count(data) > 0;
}

pf::Value LiveGuide::rows() {
    const pf::Value cache = pf::UserDefaults::standard().objectForKey(kCacheKey);
    const pf::Value& data = pf::member(cache, kLiveDataKey);
    return pf::isArray(data) ? data : pf::Value::array();
}

int LiveGuide::getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime) {
    const std::string now = QBUtil::getLocalNowDateString();
    // A row of another day, or one whose time can't be read, is over; a row that starts after now
    // is coming.
    if (time.substr(0, 10) != now.substr(0, 10)) return kOver;
    const auto start = liveMinuteOfDay(time);
    const auto current = liveMinuteOfDay(now);
    if (!start || !current) return kOver;
    if (*start > *current) return kComing;
    if (!nextTime) return kOnAir;
    // Only minutes are compared with the successor. For row 09:30, next 10:00 and now 09:45: 570
    // <= 585 < 600, so the row is on air; at 10:00 it is over.
    const auto next = liveMinuteOfDay(*nextTime);
    if (!next || *current >= *next) return kOver;
    return kOnAir;
}

int LiveGuide::rowStatus(const pf::Value& rows, size_t row) {
    const std::string time = pf::textAt(pf::element(rows, row), "time");
    if (time.substr(0, 10) != today()) return kOver;
    std::optional<std::string> next;
    // The last row gets no successor, so it stays on air from its start for the rest of its day.
    if (row + 1 < pf::count(rows)) next = pf::textAt(pf::element(rows, row + 1), "time");
    return getStatusWithTime(time, next);
}

bool LiveGuide::onePixelPerPoint() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    // The current mode must match one of these pixel sizes exactly; any other size gives false.
    auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

int LiveGuide::getLiveIndex() {
    const pf::Value data = rows();
    const size_t n = pf::count(data);
    if (n == 0) return -1;
    // Only the first row's date is checked here. Each row then gets the on-air rule, and the first
    // row on air wins.
    if (pf::textAt(pf::element(data, 0), "time").substr(0, 10) != today()) return -1;
    for (size_t i = 0; i < n; ++i) {
        std::optional<std::string> next;
        if (i + 1 < n) next = pf::textAt(pf::element(data, i + 1), "time");
        if (getStatusWithTime(pf::textAt(pf::element(data, i), "time"), next) == kOnAir) return static_cast<int>(i);
    }
    return -1;
}

void LiveGuide::jump(pf::TableView& table) {
    // An index of -1 gives a negative offset, which the clamp below turns into 0. On the phone,
    // row 3 gives 150.
    double y = getLiveIndex() * rowHeight();
    // The largest offset that still keeps the table full. When the content is shorter than the
    // frame this is negative, and the offset ends at 0.
    double end = table.contentSize().height - table.frame().height();
    if (!pf::isPad()) end = std::trunc(end);
    if (y > end) y = end;
    if (y < 0) y = 0;
    table.setContentOffset({0, y}, true);
}

bool LiveGuide::storeGuideReply(const pf::Value& reply) {
    // Rows come from reply[kChannel]["program"]; anything but a non-empty array stores nothing.
    const pf::Value& program = pf::member(pf::member(reply, kChannel), "program");
    const size_t n = pf::isArray(program) ? pf::count(program) : 0;
    if (n == 0) return false;
    // Read once, so every row's time and the cache's day carry the same date, even across
    // midnight.
    const std::string day = today();
    pf::Value rows = pf::Value::array();
    for (size_t i = 0; i < n; ++i) {
        const pf::Value& entry = pf::element(program, i);
        pf::Value row = pf::Value::object();
        // Kept as received, text or number; nothing reads them.
        if (const pf::Value& st = pf::member(entry, "st"); !st.is_null()) row["startTime"] = st;
        if (const pf::Value& et = pf::member(entry, "et"); !et.is_null()) row["endTime"] = et;
        // Each row's time is today's date, a space, then showTime. Its status therefore depends on
        // showTime having digits at its places 0, 1, 3 and 4.
        row["time"] = day + " " + pf::textAt(entry, "showTime");
        row["name"] = pf::textAt(entry, "t");
        rows.push_back(std::move(row));
    }
    pf::Value cache = pf::Value::object();
    cache[kLiveTodayKey] = day;
    cache[kLiveDataKey] = std::move(rows);
    (void)storeLiveCache(cache); // a failed write is logged there; the rows still show
    return true;
}

std::optional<std::string> LiveGuide::programContent(const pf::Value& reply) {
    const auto result = QBServer::resultText(reply);
    // Any result text other than "1000", or none, is logged and yields nullopt.
    if (result != "1000") {
        pf::devLog("error code = " + result.value_or("(null)"));
        return std::nullopt;
    }
    const pf::Value& list = pf::member(reply, "programlist");
    if (!pf::isArray(list) || pf::count(list) == 0) {
        pf::devLog("jiemu no data");
        return std::nullopt;
    }
    // Only the first list entry's programcontent is used.
    return pf::textAt(pf::element(list, 0), "programcontent");
}

void LiveGuide::runScript(pf::WebView& webView) {
    const auto path = pf::Bundle::pathForResource(scriptName(), "js");
    // A missing resource path and an unreadable file both end in the log line below, and no script
    // runs.
    const auto script = path ? pf::Files::readFile(*path) : std::nullopt;
    if (!script) {
        pf::devLog(std::string("the script ") + scriptName() + ".js is missing");
        return;
    }
    (void)webView.stringByEvaluatingJavaScriptFromString(*script); // its result is not used
}
