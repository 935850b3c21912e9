/*
 * Tests a full-screen picture viewer that first shows a small picture and, once it is placed on
 * screen and has faded in, loads a large one. The large picture comes either from a file kept per
 * guid in the temp directory or from an HTTP address on a fake server. The fixture routes that
 * address to a 40-pixel-wide PNG of 900 bytes. Its helpers build the viewer, place it and wait out
 * the 0.5 second fade, then run the scene until the viewer holds no connection. A shown width of 8
 * means the small picture stayed and 40 means the large one arrived; the kept file shows what was
 * stored.
 */
#include "media/QBAlertImageView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/net/HttpConnection.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace qb_alert_image_view_test {

using picture_viewer_test::gifBytes;
using picture_viewer_test::pngBytes;

// Path of the large picture on the fake server; the fixture turns it into a full address through
// server.url.
constexpr const char* kPath = "/large/p.jpg";
// Default guid; the large picture kept for it is looked for at bigFile(kGuid).
constexpr const char* kGuid = "5a0c9e";

// True when the shared log holds exactly this line. Tests that check a line clear the log first,
// so a match can only come from the current case.
bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Where tests expect a kept large picture: the temp directory joined with "big" plus the guid, so
// guid "g1" gives a file named "bigg1" there.
std::string bigFile(const std::string& guid) { return pf::Paths::join(pf::Paths::tmp(), "big" + guid); }

class QBAlertImageViewTest : public ::testing::Test {
protected:
    // Every test starts with a 40x30 PNG padded to 900 bytes and labelled image/jpeg. Tests that
    // need another reply route the same path again, which replaces this one.
    QBAlertImageViewTest() { server.route(kPath, tk::Reply::bytes(pngBytes(40, 30, 900), "image/jpeg")); }

    // Builds the viewer without placing it, so no fade runs and no request starts.
    std::shared_ptr<QBAlertImageView> make(const std::string& address, const std::string& guid = kGuid) {
        return QBAlertImageView::initWithSmallImage(small, address, guid);
    }
    // Places the viewer and lets its fade-in end.
    std::shared_ptr<QBAlertImageView> open(const std::string& address, const std::string& guid = kGuid) {
        auto view = make(address, guid);
        scene.screen()->addSubview(view);
        // Half a second is the fade-in; the request starts only once it has ended.
        scene.advance(0.5);
        return view;
    }
    // Runs the scene until the viewer's connection is gone, that is until the download has ended,
    // failed or never started; false if runUntil gives up first.
    bool settled(QBAlertImageView& view) {
        return scene.runUntil([&] { return !view.serviceManager()->appListFeedConnection(); });
    }
    // Pixel width of the shown picture, or -1 when nothing is shown: 8 is the small picture, 40
    // the large one, 3 the GIF.
    int shownWidth(const QBAlertImageView& view) const {
        auto image = view.myImageView()->image();
        return image ? image->pixelWidth() : -1;
    }

    tk::FakeServer server;
    // The scene sends its network traffic to the fake server. server is declared above scene, so
    // it already exists when this initializer reads its host.
    tk::TestScene scene{{.serverHost = server.host()}};
    // Small 8x6 picture shown until the large one arrives; a test may set it to null before open.
    std::shared_ptr<pf::Image> small = pf::Image::fromData(pngBytes(8, 6));
    std::string url = server.url(kPath);
};

// Checks construction alone on several screens. Three cases fill the screen exactly; with system
// version 6.1 on a 480-high screen the frame is 460 high, 20 less than the screen.
TEST(QBAlertImageViewBuild, IsBuiltTransparentOverTheScreenWithItsHiddenRetryButton) {
    struct Case {
        bool tablet;
        double width, height;
        std::string systemVersion;
        pf::Rect frame;
    };
    const Case cases[] = {
        {false, 320, 568, "", {0, 0, 320, 568}},
        {false, 375, 667, "", {0, 0, 375, 667}},
        {false, 320, 480, "6.1", {0, 0, 320, 460}},
        {true, 1024, 768, "", {0, 0, 1024, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        tk::TestScene s{{.tablet = c.tablet, .systemVersion = c.systemVersion}};
        s.env().device().screenWidth = c.width;
        s.env().device().screenHeight = c.height;
        auto small = pf::Image::fromData(pngBytes(8, 6));
        // Empty address and guid, so only what the constructor sets is checked.
        auto view = QBAlertImageView::initWithSmallImage(small, "", "");
        EXPECT_EQ(view->frame(), c.frame);
        EXPECT_EQ(view->backgroundColor(), pf::Color::black());
        // The viewer starts invisible; its fade-in begins only when it is added to a superview.
        EXPECT_EQ(view->alpha(), 0);
        EXPECT_EQ(view->scroll()->frame(), view->bounds());
        EXPECT_EQ(view->scroll()->minimumZoomScale(), 1);
        EXPECT_EQ(view->scroll()->maximumZoomScale(), 5);
        EXPECT_EQ(view->scroll()->zoomScale(), 1);
        EXPECT_FALSE(view->scroll()->showsVerticalScrollIndicator());
        EXPECT_EQ(view->myImageView()->frame(), view->bounds());
        EXPECT_EQ(view->myImageView()->contentMode(), pf::ContentMode::ScaleFit);
        EXPECT_EQ(view->myImageView()->image(), small);

        const auto& button = *view->resetRequestButton();
        EXPECT_TRUE(button.isHidden());
        EXPECT_EQ(button.frame().size, (pf::Size{200, 50}));
        // The retry button sits centred across and 100 points below the middle: on 320x568 that is
        // (160, 384).
        EXPECT_EQ(button.center(), (pf::Point{c.frame.midX(), c.frame.midY() + 100}));
        EXPECT_EQ(button.title(pf::ControlState::Normal), "点击此处重新加载图片");
        EXPECT_EQ(button.titleLabel()->font(), pf::Font::boldSystemFont(20));
        EXPECT_EQ(button.titleColor(pf::ControlState::Normal), pf::Color::red255());
        EXPECT_EQ(button.titleColor(pf::ControlState::Highlighted), pf::Color::whiteColor());

        EXPECT_EQ(view->indicatorView()->style(), pf::ActivityIndicatorStyle::WhiteLarge);
        EXPECT_TRUE(view->indicatorView()->isAnimating());
        // The spinner animates from the start but stays invisible until a request begins.
        EXPECT_EQ(view->indicatorView()->alpha(), 0);
        EXPECT_EQ(view->indicatorView()->center(), view->scroll()->center());
    }
}

TEST_F(QBAlertImageViewTest, FadesInOverHalfASecondAndOnlyThenAsks) {
    auto view = make(url);
    scene.advance(1);
    // Time passing without a superview starts nothing.
    EXPECT_FALSE(view->serviceManager()->appListFeedConnection()); // not placed: nothing starts

    // Holding the reply keeps the connection open, so the state during the download can be
    // checked.
    server.hold(kPath);
    scene.screen()->addSubview(view);
    // alpha reads 1 at once because the animator sets the target value; its history records the
    // 0.5 second duration.
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.5);
    // At 0.4 seconds the fade has not ended, so there is no request and no spinner yet.
    scene.advance(0.4);
    EXPECT_FALSE(view->serviceManager()->appListFeedConnection());
    EXPECT_EQ(view->indicatorView()->alpha(), 0);

    // The remaining 0.1 seconds end the fade; the request and the spinner start together.
    scene.advance(0.1);
    EXPECT_TRUE(view->serviceManager()->appListFeedConnection());
    EXPECT_EQ(view->indicatorView()->alpha(), 1);
    EXPECT_EQ(view->indicatorView()->center(), view->scroll()->center());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_EQ(server.lastRequest().path, kPath);
    server.release(kPath);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
    EXPECT_EQ(shownWidth(*view), 40);
    // One request in all: nothing is fetched again after the picture has arrived.
    EXPECT_EQ(server.requestCount(), 1u);
}

// Every host is unreachable in this scene, so the picture can only come from the kept file, which
// is written before the viewer is built. Running 11 seconds more, beyond the 10 seconds that end a
// request in the time-out test, still shows no retry button.
TEST(QBAlertImageViewOffline, ACachedPictureShowsAtOnceWithoutAsking) {
    tk::TestScene offline; // every host a closed port
    auto small = pf::Image::fromData(pngBytes(8, 6));
    ASSERT_TRUE(pf::Files::writeAtomic(bigFile(kGuid), pngBytes(40, 30, 900)));
    auto view = QBAlertImageView::initWithSmallImage(small, "http://127.0.0.1:9/large/p.jpg", kGuid);
    offline.screen()->addSubview(view);
    offline.advance(0.5);
    EXPECT_EQ(view->myImageView()->image()->pixelWidth(), 40);
    EXPECT_FALSE(view->serviceManager()->appListFeedConnection());
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
    offline.advance(11);
    EXPECT_TRUE(view->resetRequestButton()->isHidden());
}

// Neither the kept file nor a fetched body is decoded on the main thread, once or twice.
TEST_F(QBAlertImageViewTest, TheLargePictureIsDecodedOnceOnTheWorker) {
    // Runs once with a kept file and once with a download. Counters read before open count only
    // this viewer's decodes: exactly one in all, and none on the test's own thread.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept file" : "fetched");
        const std::string guid = kept ? "kept" : "fetched";
        if (kept) {
            ASSERT_TRUE(pf::Files::writeAtomic(bigFile(guid), pngBytes(40, 30, 900)));
        }
        const uint64_t decodedHere = pf::Image::decodeCountOnThisThread();
        const uint64_t decoded = pf::Image::decodeCount();
        auto view = open(url, guid);
        ASSERT_TRUE(settled(*view));
        EXPECT_EQ(shownWidth(*view), 40);
        EXPECT_EQ(view->indicatorView()->alpha(), 0);
        EXPECT_EQ(pf::Image::decodeCount() - decoded, 1u);
        EXPECT_EQ(pf::Image::decodeCountOnThisThread(), decodedHere);
        // Removed so that only the next round's viewer stays on screen.
        view->removeFromSuperview();
    }
}

// 500 bytes is the smallest body accepted: the same 40x30 PNG at 499 bytes is rejected and logged,
// as is an 800-byte 404 text page. A 600-byte GIF is shown and kept. A dropped connection keeps
// the small picture and offers retry, and the spinner is hidden in every case.
TEST_F(QBAlertImageViewTest, RepliesDecideWhatIsShownAndKept) {
    struct Case {
        const char* name;
        tk::Reply reply;
        int shownWidth; // 8: the small picture stays
        bool kept, retry;
        const char* log;
    };
    const Case cases[] = {
        {"a picture of 500 bytes", tk::Reply::bytes(pngBytes(40, 30, 500)), 40, true, false, nullptr},
        {"a picture of 499 bytes", tk::Reply::bytes(pngBytes(40, 30, 499)), 8, false, false,
         "data is not image or image size is too small"},
        {"a long page that is no picture", tk::Reply::text(std::string(800, 'x'), 404), 8, false, false,
         "data is not image or image size is too small"},
        {"a GIF", tk::Reply::bytes(gifBytes(3, 2, 3, 600)), 3, true, false, nullptr},
        {"a dropped connection", tk::Reply::close(), 8, false, true, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh guid per case ("g1", "g2" and so on), so a file kept by one case cannot answer
        // the next.
        const std::string guid = "g" + std::to_string(++n);
        // Clears the log so that a found line was written during this case.
        pf::Log::shared().clear();
        server.route(kPath, c.reply);
        auto view = open(url, guid);
        ASSERT_TRUE(settled(*view));
        EXPECT_EQ(shownWidth(*view), c.shownWidth);
        EXPECT_EQ(pf::Files::exists(bigFile(guid)), c.kept);
        EXPECT_EQ(view->resetRequestButton()->isHidden(), !c.retry);
        EXPECT_EQ(view->indicatorView()->alpha(), 0);
        if (c.log) {
            EXPECT_TRUE(logged(c.log));
        }
        view->removeFromSuperview();
    }
}

// The rejected 499-byte body was not kept, so the second opening asks again, which makes two
// requests. The 900-byte body is then kept byte for byte.
TEST_F(QBAlertImageViewTest, ATooShortBodyIsAskedForAgainAtTheNextOpening) {
    server.route(kPath, tk::Reply::bytes(pngBytes(40, 30, 499)));
    auto first = open(url);
    ASSERT_TRUE(settled(*first));
    first->removeFromSuperview();

    server.route(kPath, tk::Reply::bytes(pngBytes(40, 30, 900)));
    auto second = open(url);
    ASSERT_TRUE(settled(*second));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(shownWidth(*second), 40);
    EXPECT_EQ(pf::Files::readFile(bigFile(kGuid)), pngBytes(40, 30, 900));
}

// The server never answers. After 10 seconds of scene time the request ends, the spinner hides,
// retry appears and the small picture stays.
TEST_F(QBAlertImageViewTest, ATimeOutOffersTheRetryWhichAsksAgain) {
    server.route(kPath, tk::Reply::hang());
    auto view = open(url);
    ASSERT_TRUE(server.waitForRequests(1));
    scene.advance(10);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
    EXPECT_FALSE(view->resetRequestButton()->isHidden());
    EXPECT_EQ(shownWidth(*view), 8);

    server.route(kPath, tk::Reply::bytes(pngBytes(40, 30, 900)));
    server.hold(kPath);
    // A tap on the retry title hides the button, shows the spinner and sends a second request;
    // holding the reply lets that moment be checked.
    ASSERT_TRUE(scene.ui.tapText("点击此处重新加载图片"));
    EXPECT_TRUE(view->resetRequestButton()->isHidden());
    EXPECT_EQ(view->indicatorView()->alpha(), 1);
    ASSERT_TRUE(server.waitForRequests(2));
    server.release(kPath);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(shownWidth(*view), 40);
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
}

// A kept file of 900 'x' bytes is no picture. The viewer fetches once and overwrites the file with
// the downloaded body.
TEST_F(QBAlertImageViewTest, ACacheFileThatIsNoPictureIsFetchedAgainAndReplaced) {
    ASSERT_TRUE(pf::Files::writeAtomic(bigFile(kGuid), std::string(900, 'x')));
    auto view = open(url);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(shownWidth(*view), 40);
    EXPECT_EQ(pf::Files::readFile(bigFile(kGuid)), pngBytes(40, 30, 900));
}

// With an empty address nothing is requested, the spinner stays hidden and no retry appears even
// after 11 seconds.
TEST_F(QBAlertImageViewTest, WithoutAnAddressTheSmallPictureStays) {
    auto view = open("");
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
    EXPECT_FALSE(view->serviceManager()->appListFeedConnection());
    EXPECT_EQ(view->myImageView()->image(), small);
    scene.advance(11);
    EXPECT_TRUE(view->resetRequestButton()->isHidden());
    EXPECT_EQ(server.requestCount(), 0u);
}

// Without a small picture the image view is empty on black until the download lands. With an empty
// guid nothing is written, and the temp directory stays empty.
TEST_F(QBAlertImageViewTest, WithoutAGuidNothingIsCachedAndWithoutASmallPictureItIsBlackTillTheLargeOne) {
    small = nullptr;
    server.hold(kPath);
    auto view = open(url, "");
    EXPECT_EQ(view->myImageView()->image(), nullptr);
    EXPECT_EQ(view->backgroundColor(), pf::Color::black());
    ASSERT_TRUE(server.waitForRequests(1));
    server.release(kPath);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(shownWidth(*view), 40);
    EXPECT_FALSE(pf::Files::exists(bigFile("")));
    EXPECT_TRUE(pf::Files::directoryEntrySizes(pf::Paths::tmp()).empty());
}

// For a guid holding path parts, cachePathFor names the file by Files::safeName of the guid, so
// the file is made inside the temp directory under that name.
TEST_F(QBAlertImageViewTest, AnUnsafeGuidNamesItsFileByItsDigest) {
    const std::string guid = "../../x";
    auto view = open(url, guid);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(QBAlertImageView::cachePathFor(guid), bigFile(pf::Files::safeName(guid)));
    EXPECT_TRUE(pf::Files::exists(bigFile(pf::Files::safeName(guid))));
}

// Zooms to 3 while the download is held. Once the large picture replaces the small one, the image
// view keeps the frame it had and the zoom stays 3.
TEST_F(QBAlertImageViewTest, TheLargePictureTakesTheSmallOnesFrameAndZoom) {
    server.hold(kPath);
    auto view = open(url);
    ASSERT_TRUE(scene.ui.pinch(*view->scroll(), 3));
    const pf::Rect before = view->myImageView()->frame();
    ASSERT_TRUE(server.waitForRequests(1));
    server.release(kPath);
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(shownWidth(*view), 40);
    EXPECT_EQ(view->myImageView()->frame(), before);
    EXPECT_EQ(view->scroll()->zoomScale(), 3);
}

// A three-frame GIF gives the image view an animated image, while a PNG leaves it null.
TEST_F(QBAlertImageViewTest, GifDataPlaysFrameByFrameAndOtherDataIsStill) {
    server.route(kPath, tk::Reply::bytes(gifBytes(3, 2, 3, 600)));
    auto gif = open(url, "gif");
    ASSERT_TRUE(settled(*gif));
    ASSERT_NE(gif->myImageView()->animatedImage(), nullptr);
    const size_t frame = gif->myImageView()->currentFrame();
    scene.advance(0.1);
    // One step of 0.1 seconds moves to the next frame; the modulo covers the wrap from frame 2
    // back to 0.
    EXPECT_EQ(gif->myImageView()->currentFrame(), (frame + 1) % 3);
    gif->removeFromSuperview();

    server.route(kPath, tk::Reply::bytes(pngBytes(40, 30, 900)));
    auto still = open(url, "png");
    ASSERT_TRUE(settled(*still));
    EXPECT_EQ(still->myImageView()->animatedImage(), nullptr);
    EXPECT_EQ(shownWidth(*still), 40);
}

TEST_F(QBAlertImageViewTest, DoubleTapsAndPinchesZoomBetweenOneAndFive) {
    auto view = open("");
    auto& scroll = *view->scroll();
    auto doubleTap = [&] {
        ASSERT_TRUE(scene.ui.tap(*view));
        ASSERT_TRUE(scene.ui.tap(*view));
        // The 0.4 second wait lets the two taps count as one double tap.
        scene.advance(0.4);
    };
    doubleTap();
    EXPECT_EQ(scroll.zoomScale(), 2.5);
    doubleTap();
    EXPECT_EQ(scroll.zoomScale(), 1);

    for (double pinched : {1.2, 4.0, 5.0}) {
        SCOPED_TRACE(pinched);
        ASSERT_TRUE(scene.ui.pinch(scroll, pinched));
        EXPECT_EQ(scroll.zoomScale(), pinched);
        doubleTap();
        EXPECT_EQ(scroll.zoomScale(), 1);
    }
    ASSERT_TRUE(scene.ui.pinch(scroll, 9));
    EXPECT_EQ(scroll.zoomScale(), 5);
    ASSERT_TRUE(scene.ui.pinch(scroll, 0.3));
    EXPECT_EQ(scroll.zoomScale(), 1);
    // Still on screen and opaque: the taps of the double taps were not taken as the single tap
    // that closes the viewer.
    EXPECT_EQ(view->superview(), scene.screen().get()); // no tap of a double tap closed it
    EXPECT_EQ(view->alpha(), 1);
}

TEST_F(QBAlertImageViewTest, ASingleTapFadesOutAndRemovesTheViewer) {
    server.hold(kPath);
    // Only a weak pointer is kept once the block ends, so the view hierarchy alone holds the
    // viewer.
    std::weak_ptr<QBAlertImageView> weak;
    {
        auto view = open(url);
        weak = view;
    }
    auto view = weak.lock();
    ASSERT_TRUE(view);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(scene.ui.tap(*view));
    // 0.4 seconds after the tap, both delegates are cleared, the spinner and the viewer are at
    // alpha 0 through a 0.5 second fade, and the viewer is still in its superview.
    scene.advance(0.4);
    EXPECT_TRUE(view->serviceManager()->delegate().expired());
    EXPECT_TRUE(view->scroll()->delegate().expired());
    EXPECT_EQ(view->indicatorView()->alpha(), 0);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.5);
    EXPECT_EQ(view->superview(), scene.screen().get());

    // The download's reply arrives while the viewer fades: neither shown nor kept.
    server.release(kPath);
    // The reply that arrives after closing is ignored: the small picture (width 8) stays and
    // nothing is kept.
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(shownWidth(*view), 8);
    EXPECT_FALSE(pf::Files::exists(bigFile(kGuid)));

    // Once the fade has ended the viewer leaves its superview. Dropping the test's last strong
    // pointer then frees it, which shows nothing else still holds it.
    scene.advance(0.5);
    EXPECT_EQ(view->superview(), nullptr);
    view.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace qb_alert_image_view_test
