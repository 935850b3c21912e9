#include "ShellTestSupport.h"

#include "forum/QBHuDongViewController.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetric.h"
#include "shell/CustomIPadTabView.h"
#include "testkit/FakeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <vector>

namespace unread_poll_test {

using shell_test::logIn;
using shell_test::logOut;
using shell_test::Posts;
using shell_test::ShellScene;

constexpr const char* kPath = "/mivost/GetAllUnreadedInfoCount";

std::string counts(int letters, int comments, const char* result = "1000") {
    return std::string(R"({"result":")") + result + R"(","unreadlettercount":")" + std::to_string(letters) +
           R"(","unreadcommentcount":)" + std::to_string(comments) + "}";
}

struct Server {
    tk::FakeServer server; // made before the scene's environment, gone after it
};

// A frame polling the fake server for its logged-in user.
struct PollScene : Server, ShellScene {
    explicit PollScene(bool tablet = false) : ShellScene({.tablet = tablet, .serverHost = server.host()}) {
        logIn();
        if (tablet) {
            app->loadIPadTabBar();
        } else {
            app->loadIPhoneTabBar();
            // The phone home asks the same server for its categories: out of the count.
            if (!server.waitForRequests(1)) ADD_FAILURE() << "the home asked nothing";
            server.clearRequests();
        }
    }
    void chooseInteraction(bool yes) {
        pf::Value info = pf::Value::object();
        info["iscenter"] = yes ? "YES" : "NO";
        pf::NotificationCenter::defaultCenter().post("issixin", info);
    }
    // One tick and its reply.
    void tick() {
        const size_t before = server.requestCount();
        advance(AppDelegate::kPollInterval);
        ASSERT_TRUE(server.waitForRequests(before + 1));
        settle();
    }
    // Until every reply that has come is handled.
    void settle() {
        ASSERT_TRUE(runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
        advance(0.001);
    }
    std::string badges() {
        std::string out;
        for (const auto& label : {app->markLabel(), app->sixinmarkLabel(), app->fabiaomarkLabel()}) {
            out += label->isHidden() ? "-"
                                     : label->text() + "@" + std::to_string(static_cast<int>(label->frame().width()));
            out += " ";
        }
        return out;
    }
};

pf::Value parsed(const std::string& text) { return pf::parseJSON(text).value_or(pf::Value()); }

TEST(UnreadPoll, AsksEveryThreeSecondsWithTheUserAndKeyWhichTheLogNeverShows) {
    PollScene s;
    s.server.route(kPath, tk::Reply::jsonText(counts(1, 2)));
    s.advance(2.9);
    EXPECT_EQ(s.server.requestCount(), 0u);
    s.tick();
    ASSERT_EQ(s.server.requestCount(), 1u);
    const auto request = s.server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, (tk::Pairs{{"currentuserid", "42"}, {"pkey", "k3y-of-the-user"}}));
    EXPECT_EQ(s.badges(), "3@16 - - ");
    for (const auto& line : pf::Log::shared().lines())
        EXPECT_EQ(line.find("k3y-of-the-user"), std::string::npos) << line;
    s.tick();
    EXPECT_EQ(s.server.requestCount(), 2u);
}

TEST(UnreadPoll, NothingIsAskedWhileLoggedOutOrWhileAPageCoversTheTabBar) {
    PollScene s;
    s.server.route(kPath, tk::Reply::jsonText(counts(1, 2)));
    logOut();
    s.advance(9);
    EXPECT_EQ(s.server.requestCount(), 0u);
    logIn();
    s.tick();
    EXPECT_EQ(s.badges(), "3@16 - - ");

    pf::Value yes = pf::Value::object();
    yes["iscenter"] = "YES";
    pf::NotificationCenter::defaultCenter().post("iscenter", yes);
    EXPECT_EQ(s.badges(), "- - - ");
    s.advance(9);
    EXPECT_EQ(s.server.requestCount(), 1u);
    s.app->markDic(parsed(counts(4, 4)));
    EXPECT_EQ(s.badges(), "- - - ");

    pf::Value no = pf::Value::object();
    no["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post("iscenter", no);
    s.tick();
    EXPECT_EQ(s.server.requestCount(), 2u);
    EXPECT_EQ(s.badges(), "3@16 - - ");
}

TEST(UnreadPoll, BadgeTextsAndWidthsFollowTheCounts) {
    struct Case {
        int letters, comments;
        bool sixin;
        const char* badges; // total, letters, comments
    };
    const std::vector<Case> cases{
        {0, 0, true, "- - - "},
        {0, 5, true, "5@16 - 5@16 "},
        {12, 0, true, "12@24 12@24 - "},
        {95, 10, true, "...@28 95@24 10@24 "},
        {100, 0, true, "...@28 ...@28 - "},
        {5, 95, false, "...@28 - - "},
        {3, 4, false, "7@16 - - "},
    };
    for (const auto& c : cases) {
        PollScene s;
        s.chooseInteraction(c.sixin);
        const pf::Point center = s.app->markLabel()->center();
        s.app->markDic(parsed(counts(c.letters, c.comments)));
        EXPECT_EQ(s.badges(), c.badges) << c.letters << " " << c.comments;
        EXPECT_EQ(s.app->markLabel()->center(), center);
        EXPECT_EQ(s.app->markLabel()->layer().cornerRadius(), 8);
    }
}

TEST(UnreadPoll, StripBadgesShowOnlyWhileTheInteractionTabWasChosen) {
    PollScene s;
    s.server.route(kPath, tk::Reply::jsonText(counts(2, 3)));
    s.chooseInteraction(true);
    s.tick();
    EXPECT_EQ(s.badges(), "5@16 2@16 3@16 ");
    s.chooseInteraction(false);
    EXPECT_EQ(s.badges(), "5@16 - - ");
    s.tick();
    EXPECT_EQ(s.badges(), "5@16 - - ");
}

TEST(UnreadPoll, StripBadgesSitBesideTheirSegmentTitlesAndCoverNoCharacterOfThem) {
    for (const auto& [letters, comments] : std::vector<std::pair<int, int>>{{7, 3}, {27, 42}, {100, 999}}) {
        SCOPED_TRACE(std::to_string(letters) + " " + std::to_string(comments));
        PollScene s;
        s.app->jumpToTabbarViewControllerWithIndex(3);
        s.advance(0.001);
        auto hudong = std::static_pointer_cast<QBHuDongViewController>(
            std::static_pointer_cast<pf::NavigationController>(s.app->tabBarController()->selectedViewController())
                ->viewControllers()
                .front());
        ASSERT_TRUE(hudong->isViewLoaded());
        s.chooseInteraction(true);
        s.app->markDic(parsed(counts(letters, comments)));
        // Each title where its button draws it: centred, as wide as its font measures it.
        auto drawnTitle = [&](const char* name) {
            auto button = std::dynamic_pointer_cast<pf::Button>(s.ui.findName(name));
            EXPECT_TRUE(button) << name;
            if (!button) return pf::Rect{};
            const pf::Size text = pf::TextMetric::size(button->currentTitle(), button->titleLabel()->font());
            const pf::Rect b = button->bounds();
            return button->convertRect({b.midX() - text.width / 2, b.midY() - text.height / 2, text.width, text.height},
                                       nullptr);
        };
        for (const auto& [badge, name] :
             {std::pair{s.app->sixinmarkLabel(), "sixinButton"}, std::pair{s.app->fabiaomarkLabel(), "fabiaoButton"}}) {
            ASSERT_FALSE(badge->isHidden()) << name;
            const pf::Rect title = drawnTitle(name);
            const pf::Rect shown = badge->convertRect(badge->bounds(), nullptr);
            EXPECT_FALSE(shown.intersects(title))
                << name << ": " << pf::describe(shown) << " over " << pf::describe(title);
            EXPECT_LE(shown.x() - title.maxX(), 4) << name << ": the badge stays by its title";
            EXPECT_EQ(shown.y(), 25);
        }
    }
}

TEST(UnreadPoll, FailedOrRefusedRepliesChangeNothing) {
    PollScene s;
    s.chooseInteraction(true);
    s.server.route(kPath, tk::Reply::jsonText(counts(2, 3)));
    s.tick();
    const std::string shown = s.badges();
    for (const auto& reply : {tk::Reply::jsonText(counts(0, 0, "1010")), tk::Reply::text("not json"),
                              tk::Reply::jsonText(R"({"unreadlettercount":0})"), tk::Reply::close()}) {
        s.server.route(kPath, reply);
        s.tick();
        EXPECT_EQ(s.badges(), shown) << reply.body;
    }
}

TEST(UnreadPoll, BadgesAreHiddenWhenNobodyIsLoggedInAnyMore) {
    for (const bool byNotification : {false, true}) {
        PollScene s;
        s.chooseInteraction(true);
        s.server.route(kPath, tk::Reply::jsonText(counts(2, 3)));
        s.tick();
        ASSERT_EQ(s.badges(), "5@16 2@16 3@16 ");
        logOut();
        if (byNotification) {
            pf::NotificationCenter::defaultCenter().post("islogout");
        } else {
            s.advance(AppDelegate::kPollInterval);
        }
        EXPECT_EQ(s.badges(), "- - - ") << byNotification;
    }
}

TEST(UnreadPoll, RepliesForALeavingUserAndStaleRepliesAreDropped) {
    PollScene s;
    // The server copies its handler for each request: the count is shared.
    auto served = std::make_shared<std::atomic<int>>(0);
    s.server.route(kPath, [served](const tk::RecordedRequest&) {
        return tk::Reply::jsonText(++*served == 1 ? counts(9, 9) : counts(1, 1));
    });
    // The first reply is slow; the second overtakes it and must stay shown.
    s.server.delay(kPath, 5);
    s.advance(AppDelegate::kPollInterval);
    ASSERT_TRUE(s.server.waitForRequests(1));
    s.server.delay(kPath, 1);
    s.advance(AppDelegate::kPollInterval);
    ASSERT_TRUE(s.server.waitForRequests(2));
    s.advance(1.2);
    ASSERT_TRUE(s.runUntil([&] { return s.badges() != "- - - "; }));
    EXPECT_EQ(s.badges(), "2@16 - - ");
    s.advance(1.2); // the slow reply arrives at 8 seconds, before the next tick
    s.settle();
    EXPECT_EQ(s.badges(), "2@16 - - ");

    // A reply still on its way when the user logs out is not shown.
    s.server.delay(kPath, 2);
    s.advance(0.7);
    ASSERT_TRUE(s.server.waitForRequests(3));
    logOut();
    pf::NotificationCenter::defaultCenter().post("islogout");
    s.advance(2.1);
    s.settle();
    EXPECT_EQ(s.badges(), "- - - ");
}

TEST(UnreadPoll, TabletPassesTheReplyOnToSideBarsAndForum) {
    PollScene s(true);
    auto bar = CustomIPadTabView::initWithHighlightIndex(1);
    Posts posts;
    struct Case {
        int letters, comments;
        bool dot;
    };
    for (const Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{3, 0, true}}) {
        s.server.route(kPath, tk::Reply::jsonText(counts(c.letters, c.comments)));
        posts.clear();
        s.tick();
        ASSERT_EQ(posts.count("GetAllUnreadedInfoCount"), 1u);
        EXPECT_EQ(pf::integerAt(posts.infos.back(), "unreadcommentcount"), c.comments);
        EXPECT_EQ(bar->unreadView()->isHidden(), !c.dot) << c.letters << c.comments;
    }
    s.server.route(kPath, tk::Reply::jsonText(counts(0, 0, "1006")));
    posts.clear();
    s.tick();
    EXPECT_EQ(posts.count("GetAllUnreadedInfoCount"), 0u);
    EXPECT_FALSE(bar->unreadView()->isHidden());
    pf::NotificationCenter::defaultCenter().post("user_logout_success");
    EXPECT_TRUE(bar->unreadView()->isHidden());
}

} // namespace unread_poll_test
