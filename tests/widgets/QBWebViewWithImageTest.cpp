/*
 * Checks the picture view, which fetches an image for a guid at a pixel width derived from its
 * frame and the screen scale. It keeps the bytes in a temporary file named from the guid and
 * width, and reports loads, failures and taps to its delegate. The fixture runs a fake server
 * whose image routes return whatever reply serve() last stored. make() builds views wired to a
 * shared Watcher that records delegate calls as strings. load() starts a view and pumps the scene
 * until it reaches an outcome. Tests then read request counts, files and the shared log to see
 * which path each view took.
 */
#include "widgets/QBWebViewWithImage.h"

#include "data/QBServer.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/widgets/QBWebViewWithImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qb_web_view_with_image_test {

using widgets_test::pngBytes;

// Records each delegate call as a string so tests can compare whole sequences. The failure
// callback carries no view, so its entry has no guid.
class Watcher : public QBWebViewWithImageDelegate {
public:
    std::vector<std::string> events;
    void qbWebViewWithImageClicked(QBWebViewWithImage& v) override { events.push_back("clicked " + v.guid()); }
    void qbWebViewWithImageLoadFinished(QBWebViewWithImage& v) override { events.push_back("finished " + v.guid()); }
    void qbWebViewWithImageLoadFailed() override { events.push_back("failed"); }
};

// The image server: answers getTheImage with whatever picture the test puts up.
class QBWebViewWithImageTest : public ::testing::Test {
protected:
    QBWebViewWithImageTest() {
        // The reply is read under the mutex because the server answers on its own thread while the
        // test thread may call serve() at any time.
        server.route("/get.mvc/getTheImage", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        server.route("/sinaimg.cn/large/p.jpg", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        // The picture host is set to the second route's path prefix. This lets the microblog test
        // reach this server with an address containing that host.
        scene.env().mutableConfig()["weibo"]["pictureHost"] = "sinaimg.cn";
        // Default reply: a 300 by 200 PNG padded to 2000 bytes, which is well above the 500-byte
        // minimum tested below.
        serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    }
    void serve(tk::Reply r) {
        std::lock_guard<std::mutex> lock(mutex);
        reply = std::move(r);
    }
    // The returned view is owned by the caller; the fixture keeps no reference to it.
    std::shared_ptr<QBWebViewWithImage> make(const pf::Rect& frame, const std::string& guid) {
        auto view = QBWebViewWithImage::initWithFrame(frame, QBServer::imageURL(guid), guid);
        view->setDelegate(watcher);
        return view;
    }
    // Starts the view and waits for its outcome.
    bool load(QBWebViewWithImage& view) {
        // Both counts are taken before starting. The wait then ends on either a new delegate event
        // or a fresh request after which the view stopped requesting. The second case covers
        // replies that tell the delegate nothing.
        const size_t before = watcher->events.size();
        const size_t requests = server.requestCount();
        view.startRequestImage();
        return scene.runUntil([&] {
            return watcher->events.size() > before || (!view.isRequesting() && server.requestCount() > requests);
        });
    }
    // Matches the view's cache paths, which sit directly in the temporary directory.
    static std::string tmpFile(const std::string& name) { return pf::Paths::join(pf::Paths::tmp(), name); }
    // Looks for an exact whole line anywhere in the shared log, not a substring.
    bool logged(const std::string& line) const {
        const auto& lines = pf::Log::shared().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    tk::FakeServer server;
    tk::TestScene scene{{.serverHost = server.host()}};
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
    std::mutex mutex;
    tk::Reply reply;
};

// The requested width is the 100-point frame times the scale, whatever the screen size: 100 at
// scale 1 and 200 at scale 2. The guid uses screen height times scale, for example 568 × 2 gives
// g1136, so each case has its own file and its own request.
TEST_F(QBWebViewWithImageTest, AsksForThePixelWidthOfTheScreenModeAndCachesUnderGuidAndWidth) {
    struct Case {
        double screenWidth, screenHeight, scale;
        int width;
        int shownWidth; // the 300 by 200 picture stretched over 100 by 80 points is kept at the pixels shown
    };
    const Case cases[] = {
        {320, 568, 2, 200, 300}, {320, 480, 1, 100, 100}, {768, 1024, 1, 100, 100}, {768, 1024, 2, 200, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto& device = scene.env().device();
        device.screenWidth = c.screenWidth;
        device.screenHeight = c.screenHeight;
        device.scale = c.scale;
        const std::string guid = "g" + std::to_string(static_cast<int>(c.screenHeight * c.scale));
        auto view = make({0, 0, 100, 80}, guid);
        EXPECT_EQ(view->width(), c.width);
        // Counting decodes on the test thread shows whether load() decoded the reply here; the
        // count must not change.
        const uint64_t decodedHere = pf::Image::decodeCountOnThisThread();
        ASSERT_TRUE(load(*view));
        // The reply was decoded off the main thread.
        EXPECT_EQ(pf::Image::decodeCountOnThisThread(), decodedHere);
        EXPECT_EQ(server.lastRequest().queryValue("width"), std::to_string(c.width));
        EXPECT_EQ(server.lastRequest().queryValue("fileName"), guid + ".jpg");
        // The cache name is guid, a dot, then the width; for example, g1136.200.
        EXPECT_EQ(view->path(), tmpFile(guid + "." + std::to_string(c.width)));
        EXPECT_EQ(pf::Files::readFile(view->path()), pngBytes(300, 200, 2000));
        EXPECT_EQ(watcher->events.back(), "finished " + guid);
        ASSERT_NE(view->imageView()->image(), nullptr);
        EXPECT_EQ(view->imageView()->image()->pixelWidth(), c.shownWidth);
        EXPECT_EQ(view->imageView()->alpha(), 1);
        // The last recorded animation is the image view's 0.5-second fade up to alpha 1.
        EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.5);
        EXPECT_TRUE(view->requestImageSuccessed());
    }
}

// The second view shares the guid and the 100-point width, so it hits the file. It succeeds and
// tells the delegate during startRequestImage itself. Advancing a second proves no late request
// follows.
TEST_F(QBWebViewWithImageTest, ASecondViewOfTheSamePictureAndWidthReadsTheFileWithoutARequest) {
    auto first = make({0, 0, 100, 80}, "6f1cab");
    ASSERT_TRUE(load(*first));
    ASSERT_EQ(server.requestCount(), 1u);

    auto second = make({50, 50, 100, 30}, "6f1cab");
    second->startRequestImage(); // served from the file at once
    EXPECT_TRUE(second->requestImageSuccessed());
    EXPECT_NE(second->imageView()->image(), nullptr);
    EXPECT_EQ(watcher->events.back(), "finished 6f1cab");
    scene.advance(1);
    EXPECT_EQ(server.requestCount(), 1u);

    // A different width is another file and another request.
    auto wider = make({0, 0, 160, 80}, "6f1cab");
    // A frame of 160 points is 320 pixels at the scene's default scale of 2, so this view needs a
    // new request and a new file, 6f1cab.320.
    ASSERT_TRUE(load(*wider));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(pf::Files::exists(tmpFile("6f1cab.320")));
}

// A picture much larger than its views is decoded once for them all and kept at the size they
// show it (stretched over the view): every view of it holds the same copy, whether from the
// reply or from the file.
TEST_F(QBWebViewWithImageTest, ViewsOfOneLargePictureShareOneDecodingKeptAtTheirSize) {
    // A 2400 by 1200 picture is served to three views started together before any reply arrives,
    // then to a fourth read from the file. The decode counter covers every thread, so all four
    // must share one decode. The shared image is sized to the 100 by 80 frame times the scale,
    // although its 2:1 shape does not match.
    serve(tk::Reply::bytes(pngBytes(2400, 1200), "image/png"));
    const uint64_t decoded = pf::Image::decodeCount();
    std::vector<std::shared_ptr<QBWebViewWithImage>> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(make({0, 0, 100, 80}, "a1b2c3"));
        views.back()->startRequestImage();
    }
    ASSERT_TRUE(scene.runUntil([&] {
        return std::all_of(views.begin(), views.end(), [](const auto& v) { return v->requestImageSuccessed(); });
    }));
    views.push_back(make({0, 0, 100, 80}, "a1b2c3"));
    ASSERT_TRUE(load(*views.back())); // from the file
    EXPECT_EQ(pf::Image::decodeCount() - decoded, 1u);
    const pf::ImagePtr shown = views.front()->imageView()->image();
    ASSERT_NE(shown, nullptr);
    const double scale = scene.env().device().scale;
    EXPECT_EQ(shown->pixelWidth(), static_cast<int>(100 * scale));
    EXPECT_EQ(shown->pixelHeight(), static_cast<int>(80 * scale));
    for (const auto& v : views) EXPECT_EQ(v->imageView()->image(), shown);
}

// The file is written off the main thread; a view asking meanwhile is shown the bytes.
TEST_F(QBWebViewWithImageTest, AViewAskingWhileThePictureIsBeingKeptIsServedWithoutARequest) {
    // Chaser runs its hook once, on the first finished call, clearing it with exchange so the
    // second view's own finished call does not rerun it. The second view thus starts while the
    // first one's file is still being written off the main thread. servedAtOnce records whether it
    // succeeded without waiting.
    class Chaser : public Watcher {
    public:
        std::function<void()> then;
        void qbWebViewWithImageLoadFinished(QBWebViewWithImage& v) override {
            Watcher::qbWebViewWithImageLoadFinished(v);
            if (auto f = std::exchange(then, nullptr)) f();
        }
    };
    auto chaser = std::make_shared<Chaser>();
    auto first = make({0, 0, 100, 80}, "chased");
    first->setDelegate(chaser);
    auto second = make({0, 0, 100, 30}, "chased");
    second->setDelegate(chaser);
    bool servedAtOnce = false;
    chaser->then = [&] {
        second->startRequestImage();
        servedAtOnce = second->requestImageSuccessed();
    };
    first->startRequestImage();
    ASSERT_TRUE(scene.runUntil([&] { return chaser->events.size() == 2; }));
    EXPECT_TRUE(servedAtOnce);
    EXPECT_EQ(chaser->events, (std::vector<std::string>{"finished chased", "finished chased"}));
    scene.advance(1);
    // One request overall, and the file still holds the full 2000 bytes, so the early reader did
    // not disturb the write.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(pf::Files::readFile(first->path()), pngBytes(300, 200, 2000));
}

TEST_F(QBWebViewWithImageTest, APictureThatCannotBeKeptIsShownLoggedAndAskedForByTheNextView) {
    // A directory placed at the cache path makes the write fail. The view still shows the picture,
    // and the failure surfaces only as a log line written later, hence the wait. The next view
    // finds no file and asks the server again.
    auto view = make({0, 0, 100, 80}, "unkept");
    // A folder where the file should go: it cannot be written.
    ASSERT_TRUE(pf::Files::createDirectories(view->path()));
    ASSERT_TRUE(load(*view));
    EXPECT_TRUE(view->requestImageSuccessed());
    EXPECT_NE(view->imageView()->image(), nullptr);
    ASSERT_TRUE(scene.runUntil([&] { return logged("picture file could not be written"); }));

    auto again = make({0, 0, 100, 80}, "unkept");
    ASSERT_TRUE(load(*again));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(again->requestImageSuccessed());
}

// Joined without a separator, x1 with 640 and x16 with 40 would both read x1640. The two must land
// in different files, so the second view requests and shows its own 30-pixel-wide picture.
TEST_F(QBWebViewWithImageTest, GuidsThatDifferOnlyWhereTheWidthBeginsKeepTheirOwnPictures) {
    auto first = make({0, 0, 320, 80}, "x1"); // 640 pixels wide
    ASSERT_TRUE(load(*first));
    serve(tk::Reply::bytes(pngBytes(30, 20, 2000), "image/png"));
    auto second = make({0, 0, 20, 80}, "x16"); // 40 pixels wide
    ASSERT_TRUE(load(*second));
    EXPECT_EQ(server.requestCount(), 2u);
    ASSERT_NE(second->imageView()->image(), nullptr);
    EXPECT_EQ(second->imageView()->image()->pixelWidth(), 30);
    EXPECT_NE(first->path(), second->path());
}

// A reply one byte short of 500 is treated as no image. It is logged, left unsaved and unshown,
// and the delegate is not told. load() cannot be used because no event arrives, so the test waits
// for the request and for requesting to end.
TEST_F(QBWebViewWithImageTest, RepliesOf499BytesAreDroppedAnd500AreKept) {
    serve(tk::Reply::bytes(pngBytes(4, 4, 499), "image/png"));
    auto view = make({0, 0, 100, 80}, "short");
    view->startRequestImage();
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(scene.runUntil([&] { return !view->isRequesting(); }));
    EXPECT_TRUE(logged("data is not image"));
    EXPECT_FALSE(pf::Files::exists(view->path()));
    EXPECT_EQ(view->imageView()->image(), nullptr);
    EXPECT_TRUE(watcher->events.empty()); // nobody is told
    EXPECT_FALSE(view->requestImageSuccessed());

    serve(tk::Reply::bytes(pngBytes(4, 4, 500), "image/png"));
    ASSERT_TRUE(load(*view)); // asks again
    EXPECT_EQ(server.requestCount(), 2u);
    // At exactly 500 bytes the reply is kept whole, padding included, and the same view reports
    // one finished event.
    EXPECT_EQ(pf::Files::fileSize(view->path()), 500u);
    EXPECT_NE(view->imageView()->image(), nullptr);
    EXPECT_EQ(watcher->events, std::vector<std::string>{"finished short"});
}

// A 2000-byte text reply passes the length check but does not decode. This time the delegate hears
// a failure, and nothing is saved, so the next view requests again.
TEST_F(QBWebViewWithImageTest, ALongReplyThatIsNoPictureIsNeitherKeptNorShownAndReportsAFailure) {
    serve(tk::Reply::text(std::string(2000, 'x'), 200, "text/html"));
    auto view = make({0, 0, 100, 80}, "notapicture");
    ASSERT_TRUE(load(*view));
    EXPECT_EQ(watcher->events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(logged("data is not image"));
    EXPECT_FALSE(pf::Files::exists(view->path()));
    EXPECT_EQ(view->imageView()->image(), nullptr);
    EXPECT_FALSE(view->requestImageSuccessed());

    // The next view of that picture asks again and gets it.
    serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    auto again = make({0, 0, 100, 80}, "notapicture");
    ASSERT_TRUE(load(*again));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(again->requestImageSuccessed());
}

// close() makes the server drop the connection. The view reports a failure, logs it and stops
// requesting, so the same view can simply be started again.
TEST_F(QBWebViewWithImageTest, ANetworkFailureReportsAndTheNextStartAsksAgain) {
    serve(tk::Reply::close());
    auto view = make({0, 0, 100, 80}, "lost");
    ASSERT_TRUE(load(*view));
    EXPECT_EQ(watcher->events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(logged("request image failed"));
    EXPECT_FALSE(view->isRequesting());
    serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    ASSERT_TRUE(load(*view));
    EXPECT_EQ(watcher->events.back(), "finished lost");
}

// A second start while requesting sends nothing. Once a picture is shown, even deleting its file
// and starting again neither requests nor reports a second finished event.
TEST_F(QBWebViewWithImageTest, StartingTwiceSendsOneRequestAndAShownPictureNeverReloads) {
    auto view = make({0, 0, 100, 80}, "twice");
    view->startRequestImage();
    view->startRequestImage();
    ASSERT_TRUE(scene.runUntil([&] { return view->requestImageSuccessed(); }));
    scene.advance(1);
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_TRUE(pf::Files::removeRecursive(view->path()));
    view->startRequestImage();
    scene.advance(1);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(watcher->events, std::vector<std::string>{"finished twice"});
}

// This address contains the configured picture host and is fetched exactly as given, with no width
// added. Its file name still ends in the width, 200. With setReuqestOriginalPicture(true), the
// guid address also goes out without a width query.
TEST_F(QBWebViewWithImageTest, MicroblogPicturesAndOriginalsAreAskedForWithoutAWidth) {
    auto blog = QBWebViewWithImage::initWithFrame({0, 0, 100, 80}, server.url("/sinaimg.cn/large/p.jpg?id=1"), "blog");
    ASSERT_TRUE(load(*blog));
    EXPECT_EQ(server.lastRequest().target, "/sinaimg.cn/large/p.jpg?id=1");
    EXPECT_TRUE(pf::Files::exists(tmpFile("blog.200"))); // the file still carries the width

    auto original = make({0, 0, 100, 80}, "orig");
    original->setReuqestOriginalPicture(true);
    ASSERT_TRUE(load(*original));
    EXPECT_FALSE(server.lastRequest().hasQuery("width"));
}

// Guids of letters, digits, underscore and hyphen up to 64 characters name the file as they are.
// At 65 characters, or with slashes, dots or spaces, the guid's MD5 hex is used instead. Without
// any guid, the address's MD5 hex is used, so two guidless pictures of one width still get two
// files and two requests.
TEST_F(QBWebViewWithImageTest, CacheFileNamesTakeOnlySafeGuidsAndDigestTheAddressWithoutOne) {
    const std::string sixtyFour(64, 'a');
    struct Case {
        std::string guid;
        std::string file;
    };
    const Case cases[] = {
        {"ab_C-9", "ab_C-9.200"},
        {sixtyFour, sixtyFour + ".200"},
        {sixtyFour + "a", pf::md5Hex(sixtyFour + "a") + ".200"},
        {"../../Documents/ad", pf::md5Hex("../../Documents/ad") + ".200"},
        {"a b", pf::md5Hex("a b") + ".200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        auto view = make({0, 0, 100, 80}, c.guid);
        EXPECT_EQ(view->path(), tmpFile(c.file));
    }

    // Two pictures of one width without guids keep two files.
    serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    auto one = QBWebViewWithImage::initWithFrame({0, 0, 100, 80}, QBServer::imageURL("one"));
    ASSERT_TRUE(load(*one));
    serve(tk::Reply::bytes(pngBytes(30, 20, 2000), "image/png"));
    auto two = QBWebViewWithImage::initWithFrame({0, 0, 100, 80}, QBServer::imageURL("two"));
    ASSERT_TRUE(load(*two));
    EXPECT_EQ(one->path(), tmpFile(pf::md5Hex(QBServer::imageURL("one")) + ".200"));
    EXPECT_NE(one->path(), two->path());
    EXPECT_EQ(two->imageView()->image()->pixelWidth(), 30);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(QBWebViewWithImageTest, ProportionalResizeAndMaximumWidth) {
    struct Case {
        int pictureWidth, pictureHeight;
        double maxWidth;
        pf::Rect imageView;
        pf::Rect view;
        bool clips;
    };
    // With the resize on, the image view takes the picture's shape at the view's 40-point height:
    // 300 by 200 gives 60 wide, and 400 by 100 gives 160. The view stays at least 10 wide and is
    // narrowed and clipped to a nonzero maxWidth below that width. The origin (5, 7) is kept.
    const Case cases[] = {
        {300, 200, 0, {0, 0, 60, 40}, {5, 7, 60, 40}, false},
        {10, 200, 0, {0, 0, 2, 40}, {5, 7, 10, 40}, false},      // at least 10 wide
        {400, 100, 100, {0, 0, 160, 40}, {5, 7, 100, 40}, true}, // clipped to the maximum
        {400, 100, 200, {0, 0, 160, 40}, {5, 7, 160, 40}, false},
        {8192, 256, 0, {0, 0, 1280, 40}, {5, 7, 1280, 40}, false}, // far more pixels than the first box's
    };
    // n gives every case its own guid, so none of them is served from an earlier case's file.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        serve(tk::Reply::bytes(pngBytes(c.pictureWidth, c.pictureHeight, 2000), "image/png"));
        auto view = make({5, 7, 100, 40}, "ratio" + std::to_string(n++));
        view->setIsResetImageViewFrame(true);
        view->setMaxWidth(c.maxWidth);
        ASSERT_TRUE(load(*view));
        EXPECT_EQ(view->imageView()->frame(), c.imageView);
        EXPECT_EQ(view->frame(), c.view);
        EXPECT_EQ(view->clipsToBounds(), c.clips);
    }
    // Without the resize the maximum still applies.
    serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    // Without the resize, the image view keeps the 300-point frame width. The view itself is still
    // narrowed to 120 and clips.
    auto plain = make({0, 0, 300, 40}, "plainmax");
    plain->setMaxWidth(120);
    ASSERT_TRUE(load(*plain));
    EXPECT_EQ(plain->frame(), pf::Rect(0, 0, 120, 40));
    EXPECT_EQ(plain->imageView()->frame(), pf::Rect(0, 0, 300, 40));
    EXPECT_TRUE(plain->clipsToBounds());
}

// The view must be on screen for the tap to reach it. The delegate gets the view itself, shown by
// its guid in the event.
TEST_F(QBWebViewWithImageTest, ATapTellsTheDelegateWithTheView) {
    auto view = make({20, 20, 100, 80}, "tapme");
    scene.screen()->addSubview(view);
    EXPECT_TRUE(scene.ui.tap(view));
    EXPECT_EQ(watcher->events, std::vector<std::string>{"clicked tapme"});
}

// The only reference is dropped while the request is in flight, and the reply then has time to
// arrive. Nothing reaches the watcher.
TEST_F(QBWebViewWithImageTest, AReplyAfterTheViewIsGoneReachesNobody) {
    serve(tk::Reply::bytes(pngBytes(300, 200, 2000), "image/png"));
    auto view = make({0, 0, 100, 80}, "gone");
    view->startRequestImage();
    view.reset();
    scene.advance(1);
    // The predicate never holds, so this just pumps the scene for its 0.2-second limit; the result
    // is ignored.
    scene.runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(watcher->events.empty());
}

} // namespace qb_web_view_with_image_test
