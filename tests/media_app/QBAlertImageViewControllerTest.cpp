/*
 * Exercises a controller that enlarges a small picture from its on-screen frame into a full-screen
 * viewer, downloads a larger version and shrinks back on a tap. Each case gets its own `Stage`: a
 * fake server, a scene whose screen size and scale are set up front, and an 8×6 small picture.
 * `present` opens the controller over the small frame. The 0.5 s opening animation must end before
 * the download starts, and `settle` waits for the service manager's connection to end. Later
 * checks read the scroll view's frames and content sizes, the cache file from `bigFile` and the
 * presentation state.
 */
#include "media/QBAlertImageViewController.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/net/HttpConnection.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qb_alert_image_view_controller_test {

using picture_viewer_test::gifBytes;
using picture_viewer_test::pngBytes;

// The controller is given this path's URL as the large picture's address; cases route or hold it
// on the fake server.
constexpr const char* kPath = "/large/s.jpg";
constexpr const char* kGuid = "7d31aa";
// The small picture's on-screen frame, whose centre is (60, 130). Opening starts here, and a
// single tap shrinks the picture back to it.
const pf::Rect kSmallFrame{20, 100, 80, 60};

bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The cached large picture is stored at tmp/"big" + guid, and a later opening with the same guid
// reads that file instead of downloading.
std::string bigFile(const std::string& guid) { return pf::Paths::join(pf::Paths::tmp(), "big" + guid); }

double lastAnimationDuration() { return pf::Animator::shared().history().back().duration; }

// A scene of its own per case: the device is set before anything is made.
struct Stage {
    // `server` is declared before `scene` because the scene's initializer reads `server.host()`.
    // The defaults describe a 320×568 phone at scale 2.
    explicit Stage(bool tablet = false, double width = 320, double height = 568, double scale = 2)
        : scene{{.tablet = tablet, .serverHost = server.host()}} {
        auto& device = scene.env().device();
        device.screenWidth = width;
        device.screenHeight = height;
        device.scale = scale;
    }
    std::shared_ptr<QBAlertImageViewController> present(const std::string& guid = kGuid, bool withUrl = true) {
        auto controller =
            QBAlertImageViewController::initWithImageFrame(kSmallFrame, small, withUrl ? server.url(kPath) : "", guid);
        scene.root()->presentViewController(controller, false);
        // Advancing by zero lets the presentation take effect before any checks.
        scene.advance(0);
        return controller;
    }
    // Presents, lets the opening end and waits for the large picture.
    std::shared_ptr<QBAlertImageViewController> openWith(const std::string& body, const std::string& guid = kGuid) {
        server.route(kPath, tk::Reply::bytes(body, "image/jpeg"));
        auto controller = present(guid);
        // Lets the 0.5 s opening end, which is when the request is sent.
        scene.advance(0.5);
        settle(*controller);
        return controller;
    }
    void settle(QBAlertImageViewController& controller) {
        // The download is over once the service manager holds no feed connection.
        EXPECT_TRUE(scene.runUntil([&] { return !controller.serviceManager()->appListFeedConnection(); }));
    }
    void doubleTap(pf::View& view) {
        ASSERT_TRUE(scene.ui.tap(view));
        ASSERT_TRUE(scene.ui.tap(view));
        // Two taps in a row count as a double tap; the 0.4 s advance covers the 0.2 s toggle
        // animation.
        scene.advance(0.4);
    }

    tk::FakeServer server;
    tk::TestScene scene;
    // Only 8×6 pixels, so the 80×60 frame shows it stretched, as the image view scales to fill.
    std::shared_ptr<pf::Image> small = pf::Image::fromData(pngBytes(8, 6));
};

TEST(QBAlertImageViewController, StartsClearWithTheSmallPictureStretchedInItsPlace) {
    Stage stage;
    auto controller = QBAlertImageViewController::initWithImageFrame(kSmallFrame, stage.small, "", "");
    auto view = controller->view();
    EXPECT_EQ(view->backgroundColor(), pf::Color::clear());
    EXPECT_EQ(controller->scroll()->frame(), kSmallFrame);
    EXPECT_FALSE(controller->scroll()->showsHorizontalScrollIndicator());
    EXPECT_FALSE(controller->scroll()->showsVerticalScrollIndicator());
    EXPECT_EQ(controller->scroll()->maximumZoomScale(), 1);
    EXPECT_EQ(controller->myImageView()->frame(), (pf::Rect{0, 0, 80, 60}));
    EXPECT_EQ(controller->myImageView()->contentMode(), pf::ContentMode::ScaleToFill);
    EXPECT_EQ(controller->myImageView()->image(), stage.small);
    EXPECT_EQ(controller->indicatorView()->style(), pf::ActivityIndicatorStyle::WhiteLarge);
    // The indicator already spins but is invisible (alpha 0) until the download starts.
    EXPECT_TRUE(controller->indicatorView()->isAnimating());
    EXPECT_EQ(controller->indicatorView()->alpha(), 0);
    EXPECT_EQ(controller->indicatorView()->center(), kSmallFrame.center());
}

TEST(QBAlertImageViewController, OpeningMovesThePictureToTheMiddleOverBlackThenAsks) {
    struct Case {
        bool tablet;
        double width, height;
        pf::Point center;
    };
    const Case cases[] = {
        {false, 320, 568, {160, 252}},     // (568 - 44 - 20) / 2
        {false, 375, 667, {187.5, 296.5}}, // (667 - 54 - 20) / 2
        {true, 1024, 768, {512, 347}},     // (768 - 54 - 20) / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Stage stage(c.tablet, c.width, c.height);
        stage.server.route(kPath, tk::Reply::bytes(pngBytes(100, 80, 900), "image/jpeg"));
        stage.server.hold(kPath);
        auto controller = stage.present();
        EXPECT_EQ(controller->scroll()->center(), c.center);
        EXPECT_EQ(controller->view()->backgroundColor(), pf::Color::black());
        EXPECT_EQ(lastAnimationDuration(), 0.5);
        // No connection exists at 0.4 s; it opens at 0.5 s, when the opening animation ends. The
        // indicator then shows at the picture's new centre.
        stage.scene.advance(0.4);
        EXPECT_FALSE(controller->serviceManager()->appListFeedConnection());
        stage.scene.advance(0.1);
        EXPECT_TRUE(controller->serviceManager()->appListFeedConnection());
        EXPECT_EQ(controller->indicatorView()->alpha(), 1);
        EXPECT_EQ(controller->indicatorView()->center(), c.center);
        ASSERT_TRUE(stage.server.waitForRequests(1));
        EXPECT_EQ(stage.server.lastRequest().path, kPath);
        stage.server.release(kPath);
        stage.settle(*controller);
        EXPECT_EQ(controller->indicatorView()->alpha(), 0);
        EXPECT_TRUE(controller->isRequestedLargeImage());
        EXPECT_TRUE(pf::Files::exists(bigFile(kGuid)));
    }
}

TEST(QBAlertImageViewController, CacheShortBodiesAndFailuresAsTheOverlayDoes) {
    {
        SCOPED_TRACE("cached");
        Stage stage;
        // A cached file for the guid is used at once: no connection is opened and the indicator
        // never shows.
        ASSERT_TRUE(pf::Files::writeAtomic(bigFile(kGuid), pngBytes(100, 80, 900)));
        auto controller = stage.present();
        stage.scene.advance(0.5);
        EXPECT_TRUE(controller->isRequestedLargeImage());
        EXPECT_FALSE(controller->serviceManager()->appListFeedConnection());
        EXPECT_EQ(controller->indicatorView()->alpha(), 0);
        EXPECT_EQ(controller->myImageView()->image()->pixelWidth(), 100);
    }
    {
        SCOPED_TRACE("499 bytes");
        Stage stage;
        // A 499-byte body is rejected, logged and not stored, and the small picture stays in
        // place.
        auto controller = stage.openWith(pngBytes(100, 80, 499));
        EXPECT_TRUE(logged("data is not image or too small"));
        EXPECT_FALSE(controller->isRequestedLargeImage());
        EXPECT_FALSE(pf::Files::exists(bigFile(kGuid)));
        EXPECT_EQ(controller->myImageView()->image(), stage.small);
    }
    {
        SCOPED_TRACE("failure");
        Stage stage;
        stage.server.route(kPath, tk::Reply::close());
        auto controller = stage.present();
        stage.scene.advance(0.5);
        stage.settle(*controller);
        EXPECT_EQ(controller->indicatorView()->alpha(), 0);
        EXPECT_EQ(controller->myImageView()->image(), stage.small);
        EXPECT_EQ(controller->scroll()->center(), (pf::Point{160, 252}));
        EXPECT_EQ(controller->view()->backgroundColor(), pf::Color::black());
        // After a failed download the picture stays enlarged over black, and no text offering a
        // reload appears.
        EXPECT_EQ(stage.scene.ui.findText("点击此处重新加载图片"), nullptr);
    }
}

TEST(QBAlertImageViewController, LaysTheLargePictureOutInItsOwnSizeFittedToTheWidth) {
    struct Case {
        const char* name;
        bool tablet;
        double width, height, scale;
        int pixelWidth, pixelHeight;
        pf::Rect frame;
        pf::Size content;
    };
    // The picture takes its pixel size divided by the screen scale, shrunk to the screen width if
    // wider. It is then centred within the screen height minus the bar heights given in the
    // opening cases. Example: 2000×3000 fits to 320×480, and y = (568 − 44 − 20 − 480) / 2 = 12.
    // At scale 2, 100×80 becomes 50×40 at (135, 232). On the tablet, 400×300 becomes 200×150, and
    // y = (768 − 54 − 20 − 150) / 2 = 272. A 640-point content height exceeds the screen, so the
    // scroll view fills the whole screen and scrolls.
    const Case cases[] = {
        {"2000 pixels on a 2x phone", false, 320, 568, 2, 2000, 3000, {0, 12, 320, 480}, {320, 480}},
        {"taller than the screen", false, 320, 568, 2, 2000, 4000, {0, 0, 320, 568}, {320, 640}},
        {"small, halved", false, 320, 568, 2, 100, 80, {135, 232, 50, 40}, {50, 40}},
        {"small on a 1x phone", false, 320, 480, 1, 100, 80, {110, 168, 100, 80}, {100, 80}},
        {"tablet", true, 1024, 768, 2, 400, 300, {412, 272, 200, 150}, {200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.tablet, c.width, c.height, c.scale);
        auto controller = stage.openWith(gifBytes(c.pixelWidth, c.pixelHeight, 1, 900));
        EXPECT_TRUE(controller->isRequestedLargeImage());
        EXPECT_EQ(controller->scroll()->frame(), c.frame);
        EXPECT_EQ(controller->scroll()->contentSize(), c.content);
        EXPECT_EQ(controller->myImageView()->frame(), (pf::Rect{{0, 0}, c.content}));
        EXPECT_EQ(controller->largeFrame(), c.frame);
        EXPECT_EQ(controller->largeContentSize(), c.content);
        EXPECT_EQ(lastAnimationDuration(), 0.3);
    }
}

TEST(QBAlertImageViewController, DoubleTapsToggleTheFittedOrTripledLayoutOnceTheLargePictureIsThere) {
    struct Case {
        const char* name;
        int pixelWidth, pixelHeight;
        pf::Rect changed;
        pf::Size picture;
    };
    // A large frame that already spans the width (x = 0) keeps its size and is re-centred on the
    // whole 568-point height: a height of 480 gives y = 44. A narrower picture is tripled, 50×40 →
    // 150×120, and centred at ((320 − 150) / 2, (568 − 120) / 2) = (85, 224). A second double tap
    // restores `largeFrame` and `largeContentSize`.
    const Case cases[] = {
        {"at the left edge: fitted", 2000, 3000, {0, 44, 320, 480}, {320, 480}},
        {"taller than the view", 2000, 4000, {0, 0, 320, 568}, {320, 640}},
        {"away from the edge: tripled", 100, 80, {85, 224, 150, 120}, {150, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        auto controller = stage.openWith(gifBytes(c.pixelWidth, c.pixelHeight, 1, 900));
        auto& scroll = *controller->scroll();
        const pf::Rect large = scroll.frame();
        stage.doubleTap(scroll);
        EXPECT_TRUE(controller->isChangeLarge());
        EXPECT_EQ(scroll.frame(), c.changed);
        EXPECT_EQ(controller->myImageView()->frame(), (pf::Rect{{0, 0}, c.picture}));
        EXPECT_EQ(scroll.contentSize(), c.picture);
        EXPECT_EQ(lastAnimationDuration(), 0.2);

        stage.doubleTap(scroll);
        EXPECT_FALSE(controller->isChangeLarge());
        EXPECT_EQ(scroll.frame(), large);
        EXPECT_EQ(scroll.contentSize(), controller->largeContentSize());
        EXPECT_EQ(controller->myImageView()->frame(), (pf::Rect{{0, 0}, controller->largeContentSize()}));
        // A double tap must not also count as the single tap that dismisses.
        EXPECT_EQ(stage.scene.root()->presentedViewController(), controller); // no tap closed it
    }
}

TEST(QBAlertImageViewController, ADoubleTapBeforeTheLargePictureDoesNothing) {
    Stage stage;
    stage.server.hold(kPath);
    auto controller = stage.present();
    stage.scene.advance(0.5);
    const pf::Rect before = controller->scroll()->frame();
    // The toggle needs the large picture: while the download is held, a double tap changes nothing
    // and does not dismiss.
    stage.doubleTap(*controller->scroll());
    EXPECT_FALSE(controller->isChangeLarge());
    EXPECT_EQ(controller->scroll()->frame(), before);
    EXPECT_EQ(stage.scene.root()->presentedViewController(), controller);
    stage.server.release(kPath);
    stage.settle(*controller);
}

TEST(QBAlertImageViewController, ASingleTapShrinksThePictureBackAndDismisses) {
    Stage stage;
    stage.server.hold(kPath);
    std::weak_ptr<QBAlertImageViewController> weak;
    std::shared_ptr<QBServiceManager> manager;
    {
        auto controller = stage.present();
        stage.scene.advance(0.5);
        weak = controller;
        manager = controller->serviceManager();
        ASSERT_TRUE(stage.server.waitForRequests(1));
        // A single tap anywhere on the view starts the close. The picture shrinks back to the
        // small frame over 0.5 s while the background clears.
        stage.scene.ui.tapAt({5, 500});
        stage.scene.advance(0.4);
        EXPECT_EQ(controller->scroll()->frame(), kSmallFrame);
        EXPECT_EQ(controller->myImageView()->frame(), (pf::Rect{0, 0, 80, 60}));
        EXPECT_EQ(controller->view()->backgroundColor(), pf::Color::clear());
        EXPECT_EQ(controller->indicatorView()->alpha(), 0);
        EXPECT_EQ(lastAnimationDuration(), 0.5);
        EXPECT_EQ(stage.scene.root()->presentedViewController(), controller);
        stage.scene.advance(0.5);
        // Dismissal happens only after the 0.5 s shrink has finished.
        EXPECT_EQ(stage.scene.root()->presentedViewController(), nullptr);
    }
    // Once dismissed and out of scope, the controller is freed and the manager's delegate link
    // expires. The test's own reference keeps the manager alive so its connection can still be
    // watched.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(manager->delegate().expired());
    stage.server.release(kPath);
    EXPECT_TRUE(stage.scene.runUntil([&] { return !manager->appListFeedConnection(); }));
    // A reply that arrives after the controller is gone is not written to the cache.
    EXPECT_FALSE(pf::Files::exists(bigFile(kGuid)));
}

} // namespace qb_alert_image_view_controller_test
