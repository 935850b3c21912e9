#include "media/LiveGuide.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace live_guide_test {

constexpr double kNoon = 1797249600; // 2026-12-14 20:00:00 +08:00

struct GuideScene : tk::TestScene {
    GuideScene() {
        pf::TimeZone::setDefault("Asia/Shanghai");
        setNow("20:00:00");
    }
    // Today at "HH:mm:ss" local time.
    void setNow(const std::string& hms) {
        const int h = std::stoi(hms.substr(0, 2)), m = std::stoi(hms.substr(3, 2)), s = std::stoi(hms.substr(6, 2));
        static_cast<pf::VirtualClock&>(env().clock()).set(kNoon - 20 * 3600 + h * 3600 + m * 60 + s);
    }
};

TEST(LiveGuide, OnAirRule) {
    struct Case {
        const char* now;
        const char* time;
        std::optional<std::string> next;
        int status;
    };
    const Case cases[] = {
        {"20:00:00", "2026-12-13 19:00", "2026-12-13 21:00", 0}, // another day
        {"20:00:00", "2026-12-14 20:01", "2026-12-14 21:00", 2}, // starts later
        {"20:00:59", "2026-12-14 20:00", "2026-12-14 21:00", 1}, // starts this minute, seconds ignored
        {"20:59:59", "2026-12-14 20:00", "2026-12-14 21:00", 1},
        {"21:00:00", "2026-12-14 20:00", "2026-12-14 21:00", 0}, // the next one has begun
        {"21:00:00", "2026-12-14 21:00", std::nullopt, 1},       // the last row from its start
        {"23:59:59", "2026-12-14 21:00", std::nullopt, 1},       // ... until midnight
        {"20:00:00", "2026-12-14 2:00", "2026-12-14 21:00", 0},  // too short
        {"20:00:00", "2026-12-14 ab:cd", "2026-12-14 21:00", 0}, // no digits
        {"20:00:00", "2026-12-14 19:00", "2026-12-14 2x:00", 0}, // unreadable next row
    };
    GuideScene s;
    for (const auto& c : cases) {
        s.setNow(c.now);
        EXPECT_EQ(LiveGuide::getStatusWithTime(c.time, c.next), c.status) << c.now << " " << c.time;
    }
}

} // namespace live_guide_test
