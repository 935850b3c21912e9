#include "LiveTestSupport.h"

#include "media/LiveListCell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace live_guide_loading_test {

using live_test::LiveScene;

TEST(LiveGuideLoading, BuildAsksForTheGuideAndTheProgrammePageOnceEach) {
    LiveScene s;
    s.open();
    const auto guides = s.guideRequests();
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0].method, "GET");
    EXPECT_EQ(guides[0].query, (tk::Pairs{{"serviceId", "kivu"}, {"c", "mivost"}, {"d", "20261214"}}));
    EXPECT_FALSE(guides[0].hasHeader("referer"));
    ASSERT_EQ(s.programRequests().size(), 1u);
    EXPECT_EQ(s.programRequests()[0].query,
              (tk::Pairs{{"method", "program"}, {"pagesize", "1"}, {"pageno", "1"}, {"width", "640"}}));
    EXPECT_EQ(s.live->jiemuWebView()->pageText(), "戏曲频道节目表");
    EXPECT_EQ(s.live->jiemuWebView()->evaluatedScripts().size(), 1u);

    s.advance(3 * 60); // the redraw timer asks for nothing
    EXPECT_EQ(s.server.requestCount(), 2u);
}

TEST(LiveGuideLoading, ProgrammeWidthFollowsTheScreenMode) {
    struct Case {
        double width, height, scale;
        const char* sent;
    };
    const Case cases[] = {{320, 480, 2, "640"}, {320, 480, 1, "320"}, {320, 568, 2, "640"}, {375, 667, 2, "750"}};
    for (const auto& c : cases) {
        LiveScene s;
        s.env().device().screenWidth = c.width;
        s.env().device().screenHeight = c.height;
        s.env().device().scale = c.scale;
        s.open();
        ASSERT_EQ(s.programRequests().size(), 1u);
        EXPECT_EQ(s.programRequests()[0].queryValue("width"), c.sent) << c.width << "x" << c.height << "@" << c.scale;
    }
}

TEST(LiveGuideLoading, AGuideReplyBecomesTodaysCacheInReplyOrder) {
    LiveScene s;
    s.open();
    const pf::Value cache = s.cache();
    EXPECT_EQ(cache["today"], "2026-12-14");
    ASSERT_EQ(cache["data"].size(), 3u);
    EXPECT_EQ(cache["data"][0]["startTime"], 1000); // kept as it came
    EXPECT_EQ(cache["data"][0]["endTime"], "e0");
    EXPECT_EQ(cache["data"][1]["time"], "2026-12-14 20:00");
    EXPECT_EQ(cache["data"][2]["name"], "节目2");
    EXPECT_EQ(s.live->table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(s.ui.within(*s.live->table()).findText("21:00"));
}

TEST(LiveGuideLoading, ARepliesWithoutRowsChangeNothing) {
    const char* bodies[] = {R"({"mivost":{"program":[]}})", R"({"mivost":{}})", R"({"other":1})", "not json",
                            R"({"mivost":{"program":"x"}})"};
    for (const char* body : bodies) {
        LiveScene s;
        LiveScene::storeCache("2026-12-13", {"19:00"});
        s.setGuide(tk::Reply::jsonText(body));
        s.open();
        EXPECT_EQ(s.cache()["today"], "2026-12-13") << body;
        EXPECT_EQ(s.live->table()->numberOfRowsInSection(0), 1) << body;
        EXPECT_EQ(s.live->table()->contentInset().top, 0) << body; // the header closed
    }
}

TEST(LiveGuideLoading, TodaysCacheOpensWithoutAGuideRequestOrLoadingHeader) {
    LiveScene s;
    LiveScene::storeCache("2026-12-14", {"19:00", "20:00"});
    s.window->setRootViewController(s.live);
    EXPECT_FALSE(s.live->refreshStatusArray()[0]);
    EXPECT_EQ(s.live->table()->contentInset().top, 0);
    EXPECT_TRUE(s.live->refreshStatusArray()[1]); // the programme page is always asked for
    s.settle();
    EXPECT_TRUE(s.guideRequests().empty());
    EXPECT_EQ(s.live->table()->numberOfRowsInSection(0), 2);
}

TEST(LiveGuideLoading, AnOldOrMissingCacheOpensWithTheGuideHeaderLoading) {
    for (bool old : {true, false}) {
        LiveScene s;
        if (old) LiveScene::storeCache("2026-12-13", {"19:00"});
        s.server.hold("/epg/epginfo");
        s.window->setRootViewController(s.live);
        EXPECT_TRUE(s.live->refreshStatusArray()[0]);
        EXPECT_EQ(s.live->table()->contentInset().top, 65);
        EXPECT_EQ(s.live->table()->contentOffset().y, -65);
        EXPECT_EQ(s.live->table()->numberOfRowsInSection(0), old ? 1 : 0);
        if (!old) {
            EXPECT_TRUE(s.cache().is_object()); // the validity test stored {}
        }
        s.server.release("/epg/epginfo");
        s.settle();
        EXPECT_EQ(s.guideRequests().size(), 1u);
    }
}

TEST(LiveGuideLoading, TheTabletCacheTestReadsTheDayAlone) {
    tk::FakeServer server;
    tk::TestScene s({.tablet = true, .serverHost = server.host()});
    pf::TimeZone::setDefault("Asia/Shanghai");
    static_cast<pf::VirtualClock&>(s.env().clock()).set(live_test::kMidnight + 3600);
    pf::Value cache = pf::Value::object();
    cache["today"] = "2026-12-14";
    pf::UserDefaults::standard().setObject(LiveGuide::kCacheKey, cache);
    EXPECT_TRUE(LiveGuide::hasTodayLiveListData());
    EXPECT_EQ(LiveGuide::guideTag(), 0);
    EXPECT_EQ(LiveGuide::programTag(), 1);
    EXPECT_EQ(LiveGuide::rowHeight(), 70);
}

TEST(LiveGuideLoading, PullingThePageShownAsksForItAgain) {
    LiveScene s;
    s.open();
    // Held, so the flag is seen before the reply can clear it however fast the server is.
    s.server.hold("/epg/epginfo");
    s.ui.drag(*s.live->table(), {0, -80});
    EXPECT_TRUE(s.live->refreshStatusArray()[0]);
    s.server.release("/epg/epginfo");
    s.settle();
    EXPECT_EQ(s.guideRequests().size(), 2u);
    EXPECT_EQ(s.programRequests().size(), 1u);

    ASSERT_TRUE(s.ui.tapText("节目单"));
    s.advance(1);
    EXPECT_EQ(s.live->currentIndex(), 1);
    s.ui.drag(*s.live->jiemuWebView()->scrollView(), {0, -80});
    s.settle();
    EXPECT_EQ(s.guideRequests().size(), 2u);
    EXPECT_EQ(s.programRequests().size(), 2u);
}

TEST(LiveGuideLoading, FailedRequestsCloseTheirHeadersAndKeepThePages) {
    LiveScene s;
    LiveScene::storeCache("2026-12-13", {"19:00"});
    s.setGuide(tk::Reply::close());
    s.server.route("/mivost/program", "program", tk::Reply::close());
    s.open();
    EXPECT_EQ(s.live->table()->contentInset().top, 0);
    EXPECT_EQ(s.live->jiemuWebView()->scrollView()->contentInset().top, 0);
    EXPECT_EQ(s.cache()["today"], "2026-12-13");
    EXPECT_TRUE(s.live->jiemuWebView()->html().empty());
}

} // namespace live_guide_loading_test
