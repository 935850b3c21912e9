#pragma once
// What both live tabs do with the day's programme guide, the programme page and the stream,
// written once and chosen by idiom where the tabs differ (request tags, row height, script
// name, how strict the cache test is): the addresses, the day cache "livelist", the on-air
// rule and the scroll to the on-air row.
//
// Today's date is read once per guide reply, so one cache never mixes two dates. A "time"
// shorter than 16 characters or without digits at the hour and minute places counts as over.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <optional>
#include <string>

class LiveGuide {
public:
    static constexpr const char* kCacheKey = "livelist";
    static constexpr const char* kChannel = "mivost";
    static constexpr int kOver = 0;
    static constexpr int kOnAir = 1;
    static constexpr int kComing = 2;

    // Request tags: the guide 4 on the phone, 0 on the tablet; the programme page 3 and 1.
    static int guideTag();
    static int programTag();
    // Guide rows: 50 points on the phone, 70 on the tablet.
    static double rowHeight();
    // "LiveForIPhone" or "LiveForIPad" (type "js").
    static const char* scriptName();

    // "http://<guide host>/epg/epginfo?serviceId=kivu&c=mivost&d=yyyyMMdd" of today.
    static std::string guideURL();
    // The programme page request for a programme web view of that width in points: the
    // width on the one-pixel-per-point modes, twice it on the others, cut to a whole number.
    static std::string programURL(double webViewWidth);
    // "http://<stream host>/index.m3u8".
    static std::string streamURL();

    // Today's local date, "yyyy-MM-dd".
    static std::string today();
    // The cache is of today (and, on the phone, holds rows). A missing cache is first stored
    // as an empty dictionary.
    static bool hasTodayLiveListData();
    // The cached rows (an array; empty when none).
    static pf::Value rows();
    // The status of a row from its "time" and its successor's (nullopt for the last row).
    static int getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime);
    // The status of row `row` of `rows`: over when it is of another day, else the on-air
    // rule with its successor.
    static int rowStatus(const pf::Value& rows, size_t row);
    // The main screen's mode is one of 320 x 480, 480 x 320, 1024 x 768, 768 x 1024 pixels.
    static bool onePixelPerPoint();
    // The row on air, -1 when none is (no rows, rows of another day).
    static int getLiveIndex();
    // Scrolls the table to the row on air, animated, no further than the content's end.
    static void jump(pf::TableView& table);

    // Turns a guide reply into the day cache. False, with nothing stored, when it holds no
    // row.
    [[nodiscard]] static bool storeGuideReply(const pf::Value& reply);
    // The HTML of a programme page reply; nullopt, with the log line, when it holds none.
    static std::optional<std::string> programContent(const pf::Value& reply);
    // Runs the idiom's bundle script over the loaded programme page.
    static void runScript(pf::WebView& webView);
};
