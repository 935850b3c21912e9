#include "widgets/WDWebViewWithImage.h"
#include "widgets/WDWebHeadView.h"

#include "data/QBServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/widgets/QBWebViewWithImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace wd_web_view_with_image_test {

using widgets_test::pngBytes;

class Taps : public WDWebViewWithImageDelegate {
public:
    std::vector<int64_t> tapped;
    void wdWebViewWithImageClicked(WDWebViewWithImage& v) override { tapped.push_back(v.index()); }
};

class WDWebViewWithImageTest : public ::testing::Test {
protected:
    WDWebViewWithImageTest() {
        scene.env().mutableConfig()["picture"]["refererToken"] = kToken;
        server.route("/get.mvc/getTheImage", [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            const std::string name = r.queryValue("fileName");
            return tk::Reply::bytes(name == "blank.jpg"  ? std::string(2000, 'x')
                                    : name == "tiny.jpg" ? pngBytes(2, 2, 100)
                                                         : pngBytes(40, 40, 1000),
                                    "image/png");
        });
    }
    bool shown(const WDWebViewWithImage& v) const { return v.imageView()->image() != nullptr; }
    bool logged(const std::string& line) const {
        const auto& lines = pf::Log::shared().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static constexpr const char* kToken = "Zx9Yw8Vu7Ts6Rq5Po4Nm3Lk2Ji1Hg0Fe";
    tk::FakeServer server;
    tk::TestScene scene{{.serverHost = server.host()}};
    std::mutex mutex;
};

TEST_F(WDWebViewWithImageTest, StartsAtOnceWithAGuidAndAsksWithTheConfiguredReferer) {
    auto view = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL("head1"), "head1");
    EXPECT_EQ(view->backgroundColor(), pf::Color::rgb(254, 109, 52));
    EXPECT_TRUE(view->isRequesting());
    ASSERT_TRUE(scene.runUntil([&] { return shown(*view); }));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.header("referer"), kToken);
    EXPECT_EQ(request.queryValue("width"), "150");
    EXPECT_EQ(view->path(), pf::Paths::join(pf::Paths::tmp(), "head1.150"));
    EXPECT_TRUE(pf::Files::exists(view->path()));
    EXPECT_EQ(view->imageView()->alpha(), 1);
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.5);
    EXPECT_EQ(view->imageView()->frame(), pf::Rect(0, 0, 75, 75)); // never resized

    // Without a guid it waits for an address.
    auto idle = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL("head2"), "");
    EXPECT_FALSE(idle->isRequesting());
}

TEST_F(WDWebViewWithImageTest, CachedFilesShowWithoutARequestUnlessTheViewMayNotCache) {
    auto first = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL("cached"), "cached");
    ASSERT_TRUE(scene.runUntil([&] { return shown(*first); }));
    auto second = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL("cached"), "cached");
    EXPECT_TRUE(shown(*second));
    EXPECT_FALSE(second->isRequesting());
    EXPECT_EQ(server.requestCount(), 1u);

    auto view = WDWebViewWithImage::initWithFrame({0, 0, 50, 50}, "", "");
    view->setCannotCache(true);
    view->setUrl(QBServer::imageURL("private"), "private");
    ASSERT_TRUE(scene.runUntil([&] { return shown(*view); }));
    EXPECT_FALSE(pf::Files::exists(view->path()));
}

TEST_F(WDWebViewWithImageTest, ShortRepliesAndRepliesThatAreNoPictureAreDropped) {
    for (const char* guid : {"tiny", "blank"}) {
        SCOPED_TRACE(guid);
        pf::Log::shared().clear();
        auto view = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL(guid), guid);
        ASSERT_TRUE(scene.runUntil([&] { return !view->isRequesting(); }));
        EXPECT_TRUE(logged("data is not image"));
        EXPECT_FALSE(shown(*view));
        EXPECT_FALSE(pf::Files::exists(view->path()));
    }
}

TEST_F(WDWebViewWithImageTest, ANewAddressLoadsAndTheSameAddressDoesNothing) {
    auto view = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, "", "");
    view->setUrl(QBServer::imageURL("a1"), "a1");
    // A second address while the first is under way: the first reply is dropped.
    view->setUrl(QBServer::imageURL("b2"), "b2");
    ASSERT_TRUE(scene.runUntil([&] { return shown(*view); }));
    scene.advance(1);
    EXPECT_EQ(view->guid(), "b2");
    EXPECT_TRUE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), "b2.150")));
    EXPECT_FALSE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), "a1.150")));
    const size_t requests = server.requestCount();
    view->setUrl(QBServer::imageURL("b2"), "b2");
    scene.advance(1);
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_FALSE(view->isRequesting());
}

TEST_F(WDWebViewWithImageTest, AFailureIsOnlyLogged) {
    server.route("/get.mvc/getTheImage", tk::Reply::close());
    auto view = WDWebViewWithImage::initWithFrame({0, 0, 75, 75}, QBServer::imageURL("x"), "x");
    ASSERT_TRUE(scene.runUntil([&] { return !view->isRequesting(); }));
    EXPECT_TRUE(logged("request image failed"));
    EXPECT_FALSE(shown(*view));
}

TEST_F(WDWebViewWithImageTest, TheHeadViewRingsAroundItsPicture) {
    auto head = WDWebHeadView::initWithFrame({10, 10, 60, 60});
    ASSERT_EQ(head->subviews().size(), 4u);
    EXPECT_EQ(head->subviews()[0]->frame(), pf::Rect(0, 0, 60, 60));
    EXPECT_EQ(head->subviews()[0]->backgroundColor(), pf::Color::whiteColor());
    EXPECT_EQ(head->subviews()[1]->frame(), pf::Rect(1.5, 1.5, 57, 57));
    EXPECT_EQ(head->subviews()[2]->frame(), pf::Rect(3, 3, 54, 54));
    EXPECT_EQ(head->subviews()[2]->layer().cornerRadius(), 27);
    EXPECT_EQ(head->subviews()[3], head->webImage());
    EXPECT_EQ(head->webImage()->frame(), pf::Rect(5, 5, 50, 50));
    EXPECT_TRUE(head->webImage()->imageView()->clipsToBounds());
    EXPECT_EQ(head->webImage()->imageView()->layer().cornerRadius(), 25);
    EXPECT_FALSE(head->webImage()->isRequesting());
    EXPECT_EQ(server.requestCount(), 0u);

    head->webImage()->setUrl(QBServer::imageURL("face"), "face");
    ASSERT_TRUE(scene.runUntil([&] { return shown(*head->webImage()); }));
    EXPECT_EQ(server.lastRequest().queryValue("width"), "100");
}

TEST_F(WDWebViewWithImageTest, ATapOnTheHeadViewsPictureReportsItsIndex) {
    auto head = WDWebHeadView::initWithFrame({10, 10, 60, 60});
    scene.screen()->addSubview(head);
    auto taps = std::make_shared<Taps>();
    head->webImage()->setDelegate(taps);
    head->webImage()->setIndex(42);
    EXPECT_TRUE(scene.ui.tap(head->webImage()));
    EXPECT_EQ(taps->tapped, std::vector<int64_t>{42});
}

} // namespace wd_web_view_with_image_test
