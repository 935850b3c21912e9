// The sample server's comments as the tablet topic panel asks for them, 50 a page, and the
// panel opened from the tablet list on them.
#include "data/WDUserManager.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "forum/QBIPadLuntanViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sample/SampleForum.h"
#include "sample/SampleServer.h"
#include "testkit/BundledSampleServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pad_topic_panel_sample_test {

TEST(PadTopicPanelSample, OneTopicFillsSeveralPagesOfTheAskedSize) {
    struct Case {
        const char* topic;
        const char* pageSize;
        std::vector<size_t> pages; // rows of pages 1, 2, ...
    };
    const Case cases[] = {{"9003", "50", {50, 50, 20, 0}},
                          {"9003", "", {20, 20, 20, 20, 20, 20, 0}},
                          {"9003", "abc", {20, 20, 20, 20, 20, 20, 0}},
                          {"9005", "50", {45, 0}},
                          {"9007", "50", {0}}};
    for (const Case& c : cases) {
        std::vector<size_t> rows;
        for (size_t no = 1; no <= c.pages.size(); ++no) {
            const auto body = sample::SampleForum::topicDetail("/mivost/forumcomment", c.topic, std::to_string(no),
                                                               "127.0.0.1:1", 1.8e9, c.pageSize);
            ASSERT_TRUE(body);
            rows.push_back(pf::count(pf::member(pf::parseJSON(*body).value_or(pf::Value()), "commentlist")));
        }
        EXPECT_EQ(rows, c.pages) << c.topic << " " << c.pageSize;
    }
}

} // namespace pad_topic_panel_sample_test

namespace pad_topic_panel_sample_test {

// The sample server's tablet list and its topic panel agree with the phone's: a topic's
// replies listed under its header, its counts those the phone shows.
TEST(PadTopicPanelSample, ATopicOpenedByAFingerListsTheRepliesItsHeaderCounts) {
    const auto server = tk::startBundledSampleServer();
    for (const bool signedIn : {false, true}) {
        tk::TestScene s({.tablet = true, .serverHost = server->host()});
        if (signedIn) {
            pf::Value record = pf::Value::object();
            record["sid"] = "20417";
            record["pkey"] = "k";
            WDUserManager::setLocalUserInfo(record);
        }
        auto hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        s.window->setRootViewController(hudong);
        auto list = hudong->luntanVC();
        ASSERT_TRUE(s.runUntil([&] { return !list->isBusy() && s.ui.findText("梅派《贵妃醉酒》身段心得"); }));
        const auto title = s.ui.findText("梅派《贵妃醉酒》身段心得");
        ASSERT_TRUE(s.ui.tapAt(s.ui.centerInWindow(*title)));
        auto panel = list->luntanDetail();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(s.runUntil([&] { return panel->table()->numberOfRowsInSection(0) > 0; })) << signedIn;
        s.advance(0.5);
        // The phone's list shows 256 praises and 48 replies; the server holds 45 of them.
        EXPECT_TRUE(s.ui.findText("256喜欢")) << signedIn;
        EXPECT_TRUE(s.ui.findText("48评论")) << signedIn;
        EXPECT_EQ(panel->table()->numberOfRowsInSection(0), 45) << signedIn;
    }
}

} // namespace pad_topic_panel_sample_test
