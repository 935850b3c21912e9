#include "ShellTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/net/HttpEngine.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "sample/SampleServer.h"
#include "shell/AdViewController.h"
#include "shell/QBAdManager.h"
#include "testkit/FakeServer.h"
#include "widgets/BookShopController.h"

#include <gtest/gtest.h>

namespace advertisement_test {

using shell_test::pictureBytes;
using shell_test::Posts;
using shell_test::rectText;
using shell_test::ShellScene;

struct Server {
    tk::FakeServer server;
};

// The advertisement list names pictures on the fake server: "/pic/NAME.png".
struct AdScene : Server, ShellScene {
    explicit AdScene(bool tablet = false) : ShellScene({.tablet = tablet, .serverHost = server.host()}) {
        for (const char* name : {"4a", "4b", "5a", "5b", "pad"}) {
            server.route(std::string("/pic/") + name + ".png", tk::Reply::bytes(pictureBytes(20000), "image/png"));
        }
        serveList(list());
    }
    std::string list() const {
        std::string out = R"({"result":"1000","advertisementlist":[)";
        const char* entries[][2] = {
            {"iphone4", "4a"}, {"ipad", "pad"}, {"iphone5", "5a"}, {"iphone5", "5b"}, {"iphone4", "4b"}};
        for (const auto& e : entries) {
            if (out.back() == '}') out += ",";
            out += std::string(R"({"devicetype":")") + e[0] + R"(","imageurl":")" +
                   server.url(std::string("/pic/") + e[1] + ".png") + R"(","linkurl":""})";
        }
        return out + "]}";
    }
    void serveList(const std::string& body) {
        server.route("/mivost/advertisement", "advertisement", tk::Reply::jsonText(body));
    }
    // Asks for the list and waits for the list and any picture request.
    void requestAd() {
        const size_t before = server.requestCount();
        QBAdManager::sharedAdManager()->requestAd();
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The manager's requests hold the activity indicator while they run.
        ASSERT_TRUE(runUntil([] {
            return pf::Application::shared().runningNetworkRequests() == 0 &&
                   pf::HttpEngine::current()->runningCount() == 0;
        }));
        advance(0.001);
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path);
        return out;
    }
    static pf::Value storedEntry() { return QBAdManager::sharedAdManager()->getLocalAdImageInfo(); }
};

TEST(Advertisement, EntryIsChosenByDeviceTypeAndScreenMode) {
    struct Case {
        bool tablet;
        double width, height, scale;
        const char* picture; // "" for none
    };
    const std::vector<Case> cases{
        {false, 320, 568, 2, "/pic/5a.png"},
        {false, 320, 480, 2, "/pic/4a.png"},
        {false, 320, 480, 1, "/pic/4a.png"},
        {false, 375, 667, 2, "/pic/5a.png"},
        {false, 414, 736, 3, "/pic/5a.png"},
        {true, 768, 1024, 2, "/pic/pad.png"},
        {false, 375, 812, 3, ""},
    };
    for (const auto& c : cases) {
        AdScene s(c.tablet);
        s.setScreen(c.width, c.height, c.scale);
        s.requestAd();
        const auto paths = s.paths();
        ASSERT_GE(paths.size(), 1u);
        EXPECT_EQ(s.server.requests().front().queryValue("method"), "advertisement");
        const std::string pictureAsked = paths.size() > 1 ? paths[1] : "";
        EXPECT_EQ(pictureAsked, c.picture) << c.width << "x" << c.height << "@" << c.scale;
        auto manager = QBAdManager::sharedAdManager();
        EXPECT_EQ(manager->hasLocalAdImageData(), *c.picture != 0);
        if (*c.picture) {
            EXPECT_EQ(pf::textAt(AdScene::storedEntry(), "imageurl"), s.server.url(c.picture));
            EXPECT_TRUE(manager->getLocalAdImageData());
        } else {
            EXPECT_FALSE(pf::Files::exists(QBAdManager::entryPath()));
        }
    }
}

TEST(Advertisement, TheStoredEntryWithItsPictureIsNotFetchedAgain) {
    AdScene s;
    s.requestAd();
    ASSERT_EQ(s.server.requestCount(), 2u);
    s.requestAd();
    EXPECT_EQ(s.server.requestCount(), 3u);
    EXPECT_EQ(s.paths().back(), "/mivost/advertisement");
}

TEST(Advertisement, OnlyAWholePictureIsStoredAndItsEntryOnlyWithIt) {
    struct Case {
        std::string body;
        bool stored;
    };
    const std::vector<Case> cases{
        {pictureBytes(9999), false},
        {pictureBytes(10000), true},
        {std::string(20000, 'x'), false},
    };
    for (const auto& c : cases) {
        AdScene s;
        s.server.route("/pic/5a.png", tk::Reply::bytes(c.body, "image/png"));
        s.requestAd();
        EXPECT_EQ(s.server.requestCount(), 2u);
        EXPECT_EQ(pf::Files::exists(QBAdManager::picturePath()), c.stored) << c.body.size();
        EXPECT_EQ(pf::Files::exists(QBAdManager::entryPath()), c.stored) << c.body.size();
        // A picture not stored is asked for again at the next launch.
        s.requestAd();
        EXPECT_EQ(s.server.requestCount(), c.stored ? 3u : 4u) << c.body.size();
    }
}

TEST(Advertisement, ANewEntryWhosePictureFailsLeavesTheOldPairAsItWas) {
    AdScene s;
    s.requestAd();
    const pf::Value old = AdScene::storedEntry();
    const auto oldBytes = pf::Files::readFile(QBAdManager::picturePath());
    ASSERT_TRUE(oldBytes);
    for (const auto& reply : {tk::Reply::empty(404), tk::Reply::close(), tk::Reply::bytes(pictureBytes(500))}) {
        s.serveList(R"({"result":"1000","advertisementlist":[{"devicetype":"iphone5","imageurl":")" +
                    s.server.url("/pic/new.png") + R"(","linkurl":"http://example.com/"}]})");
        s.server.route("/pic/new.png", reply);
        s.requestAd();
        EXPECT_EQ(s.paths().back(), "/pic/new.png");
        EXPECT_EQ(AdScene::storedEntry(), old);
        EXPECT_EQ(pf::Files::readFile(QBAdManager::picturePath()), oldBytes);
    }
}

// The home and then the news tab cover the launch with the stored picture: one decoding
// serves both, and a replaced picture is read anew.
TEST(Advertisement, TheStoredPictureIsSharedWhileShownAndReadAnewWhenReplaced) {
    AdScene s(true);
    ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000)));
    auto manager = QBAdManager::sharedAdManager();
    const auto first = manager->getLocalAdImageData();
    ASSERT_TRUE(first);
    EXPECT_EQ(manager->getLocalAdImageData(), first);
    ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000, 16)));
    const auto replaced = manager->getLocalAdImageData();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->size().width, 16);
    ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), "not a picture"));
    EXPECT_FALSE(manager->getLocalAdImageData());
}

TEST(Advertisement, BadListRepliesWriteNothing) {
    for (const char* body : {R"({"result":"1001","advertisementlist":[]})", "no json", R"({"result":"1000"})",
                             R"({"result":"1000","advertisementlist":{"devicetype":"iphone5"}})",
                             R"({"result":"1000","advertisementlist":[7,null,{"devicetype":5}]})"}) {
        AdScene s;
        s.serveList(body);
        s.requestAd();
        EXPECT_EQ(s.server.requestCount(), 1u) << body;
        EXPECT_FALSE(pf::Files::exists(QBAdManager::entryPath()));
        EXPECT_FALSE(QBAdManager::sharedAdManager()->hasLocalAdImageData());
    }
}

// A cached advertisement with the link, on the screen, over a built frame.
struct ScreenScene : AdScene {
    explicit ScreenScene(bool tablet, bool withLink = false) : AdScene(tablet) {
        EXPECT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000)));
        pf::Value entry = pf::Value::object();
        entry["devicetype"] = tablet ? "ipad" : "iphone5";
        entry["imageurl"] = server.url("/pic/5a.png");
        entry["linkurl"] = withLink ? server.url("/ad/page") : "";
        EXPECT_TRUE(pf::Plist::writeFile(QBAdManager::entryPath(), entry));
        server.route("/ad/page", tk::Reply::text("<html><title>ad</title></html>", 200, "text/html"));
        if (tablet) {
            app->loadIPadTabBar();
        } else {
            app->loadIPhoneTabBar();
        }
        window->setRootViewController(screen);
    }
    bool frameShown() const { return window->rootViewController() == app->tabBarController(); }
    std::shared_ptr<AdViewController> screen = AdViewController::create();
};

TEST(Advertisement, ScreenShowsThePictureAndGivesWayAfterOneAndAHalfSeconds) {
    for (const bool tablet : {false, true}) {
        ScreenScene s(tablet);
        const auto& picture = s.screen->adImageView();
        ASSERT_TRUE(picture);
        EXPECT_EQ(rectText(picture->frame()), tablet ? "0,0,1024,768" : "0,0,320,568");
        EXPECT_EQ(picture->contentMode(), pf::ContentMode::ScaleFit);
        EXPECT_EQ(picture->backgroundColor(), pf::Color::black());
        EXPECT_TRUE(picture->image());
        const auto& skip = s.screen->outButton();
        EXPECT_EQ(rectText(skip->frame()), tablet ? "934,0,80,40" : "230,0,80,40");
        EXPECT_EQ(skip->superview(), picture.get());
        EXPECT_EQ(skip->currentBackgroundImage()->displayName(), "iphone_kaiji_out");
        s.advance(1.49);
        EXPECT_FALSE(s.frameShown());
        s.advance(0.02);
        EXPECT_TRUE(s.frameShown());
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), tablet ? 1 : 0);
    }
}

// The sample server's advertisement for each device, fetched and shown as at a launch.
struct SampleServerFirst {
    SampleServerFirst() {
        std::string error;
        sample = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
        EXPECT_TRUE(sample) << error;
    }
    std::unique_ptr<sample::SampleServer> sample;
};

struct SampleAdScene : SampleServerFirst, ShellScene {
    explicit SampleAdScene(bool tablet) : ShellScene({.tablet = tablet, .serverHost = sample->host()}) {}
};

TEST(Advertisement, TheSampleAdvertisementFillsTheScreenOfEachDevice) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        SampleAdScene s(tablet);
        QBAdManager::sharedAdManager()->requestAd();
        ASSERT_TRUE(s.runUntil([] { return QBAdManager::sharedAdManager()->hasLocalAdImageData(); }, 10.0));
        auto screen = AdViewController::create();
        s.window->setRootViewController(screen);
        s.advance(0.1);
        const auto shot = pf::ScreenRenderer::drawScreen(1);
        ASSERT_TRUE(shot);
        // No black band on any side: the picture reaches every edge (the skip button lies top right).
        const int w = shot->pixelWidth(), h = shot->pixelHeight();
        for (const auto& [x, y] :
             {std::pair{2, 2}, {2, h / 2}, {2, h - 3}, {w / 2, 2}, {w / 2, h - 3}, {w - 3, h / 2}, {w - 3, h - 3}}) {
            const pf::Color c = shot->pixelAt(x, y);
            EXPECT_GT(c.red + c.green + c.blue, 30) << x << "," << y;
        }
    }
}

TEST(Advertisement, SkipGivesWayAtTouchDownAndTheTimerThenDoesNothing) {
    ScreenScene s(false);
    s.ui.touchDown(s.ui.centerInWindow(*s.screen->outButton()));
    EXPECT_TRUE(s.frameShown());
    s.ui.touchUp(s.ui.centerInWindow(*s.screen->outButton()));
    s.app->jumpToTabbarViewControllerWithIndex(3);
    Posts posts;
    s.advance(2);
    EXPECT_EQ(s.app->tabBarController()->selectedIndex(), 3);
    EXPECT_EQ(posts.count("LiveStopNotification"), 0u);
}

TEST(Advertisement, ATapOpensTheLinkAndTheFrameFollowsWhenTheBrowserCloses) {
    ScreenScene withLink(false, true);
    ASSERT_TRUE(withLink.ui.tap(withLink.screen->adImageView()));
    auto browser = std::dynamic_pointer_cast<BookShopController>(withLink.screen->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->baseUrl(), withLink.server.url("/ad/page"));
    EXPECT_TRUE(withLink.screen->adIvHadClick());
    withLink.advance(3);
    EXPECT_FALSE(withLink.frameShown());
    ASSERT_TRUE(withLink.ui.tap(browser->closeButton()));
    withLink.advance(1);
    EXPECT_TRUE(withLink.frameShown());
    // Another browser closing later does not switch tabs.
    withLink.app->jumpToTabbarViewControllerWithIndex(2);
    pf::NotificationCenter::defaultCenter().post(BookShopController::kDidDismissedNotification);
    EXPECT_EQ(withLink.app->tabBarController()->selectedIndex(), 2);
}

TEST(Advertisement, ATapWithoutALinkDoesNothing) {
    ScreenScene s(false);
    ASSERT_TRUE(s.ui.tap(s.screen->adImageView()));
    EXPECT_FALSE(s.screen->presentedViewController());
    EXPECT_FALSE(s.screen->adIvHadClick());
    s.advance(1.51);
    EXPECT_TRUE(s.frameShown());
}

} // namespace advertisement_test
