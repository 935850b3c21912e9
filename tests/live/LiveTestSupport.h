#pragma once
// What the live tab tests share: a phone scene at a fixed local time (Asia/Shanghai) with the
// live tab as its root, served by a fake guide and content server whose guide holds the
// programmes the test sets.
#include "media/LiveGuide.h"
#include "media/QBLiveViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace live_test {

constexpr double kMidnight = 1797177600; // 2026-12-14 00:00:00 +08:00

// A guide reply of programmes starting at the given "HH:mm" times.
inline std::string guide(const std::vector<std::string>& times) {
    std::string out;
    for (size_t i = 0; i < times.size(); ++i) {
        if (!out.empty()) out += ",";
        out += R"({"st":)" + std::to_string(1000 + i) + R"(,"et":"e)" + std::to_string(i) + R"(","showTime":")" +
               times[i] + R"(","t":"节目)" + std::to_string(i) + "\"}";
    }
    return R"({"mivost":{"program":[)" + out + "]}}";
}

// Every half hour from "00:00" on, `n` times.
inline std::vector<std::string> halfHours(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char text[6];
        std::snprintf(text, sizeof text, "%02d:%02d", (i / 2) % 24, (i % 2) * 30);
        out.push_back(text);
    }
    return out;
}

struct ServerFirst {
    tk::FakeServer server;
};

// The fake servers and the clock of either live tab, on a phone or a tablet.
struct LiveServerScene : ServerFirst, tk::TestScene {
    explicit LiveServerScene(const std::string& now, bool tablet)
        : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::TimeZone::setDefault("Asia/Shanghai");
        setNow(now);
        pf::Application::shared().setDelegate(app);
        server.route("/epg/epginfo", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_guide;
        });
        server.route(
            "/mivost/program", "program",
            tk::Reply::jsonText(R"({"result":"1000","programlist":[{"programcontent":"<p>戏曲频道节目表</p>"}]})"));
    }
    ~LiveServerScene() { server.stop(); }

    // Today at "HH:mm" (and seconds).
    void setNow(const std::string& hhmm, int seconds = 0) {
        const int h = std::stoi(hhmm.substr(0, 2)), m = std::stoi(hhmm.substr(3, 2));
        static_cast<pf::VirtualClock&>(env().clock()).set(kMidnight + h * 3600 + m * 60 + seconds);
    }
    void setGuide(tk::Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_guide = std::move(reply);
    }
    // A day cache as a guide reply of that day would have written it.
    static void storeCache(const std::string& day, const std::vector<std::string>& times) {
        pf::Value rows = pf::Value::array();
        for (size_t i = 0; i < times.size(); ++i) {
            pf::Value row = pf::Value::object();
            row["startTime"] = "s";
            row["endTime"] = "e";
            row["time"] = day + " " + times[i];
            row["name"] = "节目" + std::to_string(i);
            rows.push_back(std::move(row));
        }
        pf::Value cache = pf::Value::object();
        cache["today"] = day;
        cache["data"] = std::move(rows);
        pf::UserDefaults::standard().setObject(LiveGuide::kCacheKey, cache);
    }

    std::vector<tk::RecordedRequest> guideRequests() const { return requestsTo("/epg/epginfo"); }
    std::vector<tk::RecordedRequest> programRequests() const { return requestsTo("/mivost/program"); }
    std::vector<tk::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests()) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    pf::Value cache() const { return pf::UserDefaults::standard().objectForKey(LiveGuide::kCacheKey); }

    std::shared_ptr<AppDelegate> app = AppDelegate::create();

private:
    std::mutex m_mutex;
    tk::Reply m_guide = tk::Reply::jsonText(guide({"19:00", "20:00", "21:00"}));
};

struct LiveScene : LiveServerScene {
    explicit LiveScene(const std::string& now = "20:30") : LiveServerScene(now, false) {}

    // Shows the tab and lets the replies of its build arrive.
    void open() {
        window->setRootViewController(live);
        settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !live->refreshStatusArray()[0] && !live->refreshStatusArray()[1]; }));
        advance(0.4); // the headers close, the scroll to the row on air is still to come
    }

    std::shared_ptr<QBLiveViewController> live = QBLiveViewController::initWithNibName("QBLiveViewController");
};

} // namespace live_test
