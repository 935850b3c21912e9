#pragma once
// What the theatre tab tests share: a scene at a fixed time (13 December 2015, 10:00 in
// Shanghai) served by a fake content server, stage-count replies, and the lines and
// notifications the tabs leave behind.
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace theatre_tab_test_support {

// Midnight (or the given hour) of a day in Shanghai.
inline double day(int year, int month, int dayOfMonth, int hour = 0) {
    return pf::Calendar::date({.year = year, .month = month, .day = dayOfMonth, .hour = hour});
}

// The clock of every scene: the window then runs from 3 November 2015 to 12 March 2016.
inline double now() { return day(2015, 12, 13, 10); }

inline std::string millis(double seconds) {
    return std::to_string(static_cast<long long>(std::llround(seconds * 1000)));
}

struct StageDay {
    double date;
    int count;
    std::vector<std::string> urls; // one show per address ("" a show without one)
};

// A "stagecount" reply with "result" 1000 and these days.
inline std::string stageReply(const std::vector<StageDay>& days) {
    std::string list;
    for (const StageDay& d : days) {
        std::string shows;
        for (size_t i = 0; i < d.urls.size(); ++i) {
            if (!shows.empty()) shows += ",";
            const double start = d.date + 19 * 3600 + static_cast<double>(i) * 1800;
            shows += R"({"stagetitle":"锁麟囊","stagecity":"北京","stagetheater":"长安大戏院","starttime":")" +
                     millis(start) + R"(","endtime":")" + millis(start + 7200) + R"(")";
            if (!d.urls[i].empty()) shows += R"(,"stageurl":")" + d.urls[i] + "\"";
            shows += "}";
        }
        if (!list.empty()) list += ",";
        list += R"({"showdatetime":")" + millis(d.date) + R"(","datecount":)" + std::to_string(d.count) +
                R"(,"stagelist":[)" + shows + "]}";
    }
    return R"({"result":"1000","method":"stagecount","countlist":[)" + list + "]}";
}

inline bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline size_t loggedStarting(const std::string& start) {
    const auto& lines = pf::Log::shared().lines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }));
}

// The server comes first: the scene's configuration points at it.
struct ServerFirst {
    tk::FakeServer server;
};

struct TheatreScene : ServerFirst, tk::TestScene {
    explicit TheatreScene(bool tablet = false, const std::string& locale = "zh_CN")
        : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::TimeZone::setDefault("Asia/Shanghai");
        pf::Locale::setCurrent(locale);
        static_cast<pf::VirtualClock&>(env().clock()).set(now());
        pf::NotificationCenter::defaultCenter().addObserver(
            isCenterObserver, "iscenter",
            [this](const pf::Notification& n) { isCenter.push_back(pf::textAt(n.userInfo, "iscenter")); });
    }
    ~TheatreScene() { server.stop(); }

    void setScreen(double width, double height) {
        env().device().screenWidth = width;
        env().device().screenHeight = height;
    }
    std::vector<tk::RecordedRequest> stageRequests() const {
        std::vector<tk::RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.queryValue("method") == "stagecount") found.push_back(r);
        }
        return found;
    }

    std::shared_ptr<int> isCenterObserver = std::make_shared<int>(0);
    std::vector<std::string> isCenter; // the "iscenter" values posted, in order
};

} // namespace theatre_tab_test_support
