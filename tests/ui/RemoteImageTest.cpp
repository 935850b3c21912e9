/*
 * Tests fetching pictures by address into image views, buttons and table cells, and the decode
 * queue and picture cache behind them. A fake server serves PNG bytes, or holds, fails or closes a
 * request, and the test environment turns the run loop until a condition holds. The assertions
 * check what each view shows, which completions fire, how many decodes run and on which thread,
 * and how many decoded bytes stay held. Many tests follow one order: route and hold a path before
 * asking, wait for the request to reach the server, release it, wait until the download cache has
 * the bytes, then advance once more so queued answers get their turn.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpEngine.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace remote_image_test {

// Encodes a picture of one flat colour as PNG bytes; value() throws if encoding gives nothing,
// which fails the test at once.
std::string pngOf(const pf::Color& color) { return pf::Image::withColor(color)->pngData().value(); }

// Every completion, as "name|error" ("-" for no picture).
struct Completions {
    // Entries are in the order the completions fired; a test compares the whole vector to check
    // both count and order.
    std::vector<std::string> calls;
    // The callback captures this, so the Completions must outlive every request it is handed to.
    pf::RemoteImageCompletion record() {
        return [this](const pf::ImagePtr& image, const std::string& error) {
            // A success records the picture's name (the address it came from) then "|" and an
            // empty error, e.g. url + "|"; a failure records "-|" followed by the error text.
            calls.push_back((image ? image->name() : "-") + "|" + error);
        };
    }
};

// Each test gets its own server and an environment whose network goes to it; server is declared
// before te because members are built in declaration order and te reads server.host().
class RemoteImageTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    tk::TestEnvironment te{tk::serving(server.host())};
    const pf::Color red = pf::Color::rgb(200, 30, 40);
    const pf::Color blue = pf::Color::rgb(20, 30, 240);
    // Tests compare the placeholder by pointer, so only its identity matters, not its colour.
    pf::ImagePtr placeholder = pf::Image::withColor(pf::Color::rgb(9, 9, 9));

    // Runs the loop until the download of url has ended (a picture is then kept).
    bool downloaded(const std::string& url) {
        // A failed download never leaves bytes in the cache, so callers use this only for requests
        // expected to succeed; they assert on runUntil's result.
        return te.runUntil([&] { return pf::ImageDownloadCache::current()->cachedData(url).has_value(); });
    }
};

// The old address is held at the server so its reply comes after the new one's; when it arrives it
// must neither replace the new picture nor call any completion.
TEST_F(RemoteImageTest, AReusedViewShowsOnlyThePictureOfItsLastAddress) {
    server.route("/old.png", tk::Reply::bytes(pngOf(red), "image/png"));
    server.route("/new.png", tk::Reply::bytes(pngOf(blue), "image/png"));
    // Holding reverses the natural order: without it the old reply could arrive before the view is
    // reused, and the test would check nothing.
    server.hold("/old.png");
    const std::string oldUrl = server.url("/old.png"), newUrl = server.url("/new.png");
    auto cell = pf::ImageView::create({0, 0, 40, 40});
    Completions done;

    cell->setImageWithURL(oldUrl, placeholder, done.record());
    EXPECT_EQ(cell->image(), placeholder);
    // Waiting until the first request reaches the server makes sure the second ask overlaps a
    // download already under way.
    ASSERT_TRUE(server.waitForRequests(1));
    // Reused for another row before the first picture came.
    cell->setImageWithURL(newUrl, placeholder, done.record());
    EXPECT_EQ(cell->image(), placeholder);
    // The first completion to fire must be the new address's, since the old reply is still held.
    ASSERT_TRUE(te.runUntil([&] { return !done.calls.empty(); }));
    EXPECT_EQ(cell->displayImageName(), newUrl);
    EXPECT_EQ(cell->image()->pixelAt(0, 0), blue);

    server.release("/old.png");
    ASSERT_TRUE(downloaded(oldUrl));
    // Gives the late download's queued work a turn, so a stale answer would have reached the view
    // by now if it were going to.
    te.advance(0);
    EXPECT_EQ(cell->image()->pixelAt(0, 0), blue);
    // Exactly one entry: the superseded ask is dropped silently rather than reported as an error.
    EXPECT_EQ(done.calls, std::vector<std::string>{newUrl + "|"});
    EXPECT_EQ(cell->imageURL(), newUrl);
}

TEST_F(RemoteImageTest, APictureSetByHandOrAViewGoneBeforeTheReplyIsNotOverwritten) {
    server.route("/slow.png", tk::Reply::bytes(pngOf(red), "image/png"));
    server.hold("/slow.png");
    const std::string url = server.url("/slow.png");
    auto byHand = pf::ImageView::create();
    auto gone = pf::ImageView::create();
    Completions done;
    byHand->setImageWithURL(url, placeholder, done.record());
    gone->setImageWithURL(url, placeholder, done.record());
    auto own = pf::Image::withColor(blue);
    // Setting a picture by hand clears the view's address (checked next), so the late reply no
    // longer matches anything the view asked for.
    byHand->setImage(own);
    EXPECT_EQ(byHand->imageURL(), "");
    // Releasing the only shared pointer destroys the view while its request is still held at the
    // server.
    gone.reset();
    ASSERT_TRUE(server.waitForRequests(1));
    server.release("/slow.png");
    ASSERT_TRUE(downloaded(url));
    te.advance(0);
    EXPECT_EQ(byHand->image(), own);
    // Neither completion fires: an ask cancelled by hand or by the view's end reports nothing, not
    // even an error.
    EXPECT_TRUE(done.calls.empty());
}

// Five failures: a 404 with no body, a text reply that is not a picture, a connection closed with
// no reply, a local address on port 1 where no server of the test listens, and an empty address.
TEST_F(RemoteImageTest, AFailedDownloadKeepsThePlaceholderAndSaysWhy) {
    server.route("/missing.png", tk::Reply::empty(404));
    server.route("/page.png", tk::Reply::text("<html>not a picture</html>"));
    server.route("/cut.png", tk::Reply::close());
    for (const std::string& url : {server.url("/missing.png"), server.url("/page.png"), server.url("/cut.png"),
                                   std::string("http://127.0.0.1:1/x.png"), std::string()}) {
        // Labels any failed expectation with the address of the case that failed.
        SCOPED_TRACE(url);
        // A fresh view and Completions per case, so the one-call check counts only this address's
        // completions.
        auto view = pf::ImageView::create();
        Completions done;
        view->setImageWithURL(url, placeholder, done.record());
        ASSERT_TRUE(te.runUntil([&] { return !done.calls.empty(); }));
        EXPECT_EQ(view->image(), placeholder);
        ASSERT_EQ(done.calls.size(), 1u);
        // "-|" means no picture came; the length check below also requires a non-empty error after
        // the separator.
        EXPECT_EQ(done.calls[0].substr(0, 2), "-|");
        EXPECT_GT(done.calls[0].size(), 2u);
    }
}

TEST_F(RemoteImageTest, AButtonTakesTheRemotePictureForOneStateOnly) {
    server.route("/avatar.png", tk::Reply::bytes(pngOf(red), "image/png"));
    server.route("/slow.png", tk::Reply::bytes(pngOf(red), "image/png"));
    const std::string url = server.url("/avatar.png"), slow = server.url("/slow.png");
    auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 30, 30});
    auto normal = pf::Image::named("nav_left_button.png");
    button->setImage(normal, pf::ControlState::Normal);
    Completions done;

    // The placeholder is set only for the Selected state while loading; Normal keeps the picture
    // set by hand above.
    button->setImageWithURL(url, pf::ControlState::Selected, placeholder, done.record());
    EXPECT_EQ(button->image(pf::ControlState::Selected), placeholder);
    ASSERT_TRUE(te.runUntil([&] { return !done.calls.empty(); }));
    // A fetched picture is named after its address, which is how the state's picture is told apart
    // from the placeholder.
    EXPECT_EQ(button->image(pf::ControlState::Selected)->name(), url);
    EXPECT_EQ(button->image(pf::ControlState::Normal), normal);
    button->setSelected(true);
    // Selecting the button switches its image view to the Selected picture, the one just fetched.
    EXPECT_EQ(button->imageView()->displayImageName(), url);

    // Without a placeholder the state falls back to the normal picture until its own comes;
    // one set by hand meanwhile stays.
    server.hold("/slow.png");
    // With no placeholder, Selected has no picture while loading, so the still-selected button
    // shows its Normal picture.
    button->setImageWithURL(slow, pf::ControlState::Selected, nullptr, done.record());
    EXPECT_EQ(button->currentImage(), normal);
    // The address is kept per state, so one pending download belongs to Selected only.
    EXPECT_EQ(button->imageURL(pf::ControlState::Selected), slow);
    // Setting the state's picture by hand must win over the download still held at the server.
    button->setImage(placeholder, pf::ControlState::Selected);
    // Two requests in all: the avatar's earlier one and the slow one now held.
    ASSERT_TRUE(server.waitForRequests(2));
    server.release("/slow.png");
    ASSERT_TRUE(downloaded(slow));
    te.advance(0);
    EXPECT_EQ(button->currentImage(), placeholder);
    // Still one entry, the avatar's: the slow download's completion did not fire after its state
    // was set by hand.
    EXPECT_EQ(done.calls.size(), 1u);
}

// A cell kept for every row once shown, as a list screen holding its cells does; row N shows
// the picture at /row/N.png, or every row the one at `path`.
class KeptCells : public pf::TableViewDataSource {
public:
    // Every slot starts null and gets a cell the first time its row is asked for; cells are never
    // released, so every cell scrolled past stays alive and only its picture's decoded pixels can
    // be freed.
    KeptCells(const tk::FakeServer& server, int rows, std::string path = {})
        : m_server(server), m_cells(static_cast<size_t>(rows)), m_path(std::move(path)) {}

    // The section is ignored: the table has one section of as many rows as slots.
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(m_cells.size()); }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView&,
                                                                      const pf::IndexPath& indexPath) override {
        // at() throws for a row beyond the slots the source was built with.
        auto& cell = m_cells.at(static_cast<size_t>(indexPath.row));
        if (!cell) {
            cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
            // With no path each row gets its own address, e.g. row 7 asks for "/row/7.png"; with a
            // path every row asks for the same one.
            const std::string path = m_path.empty() ? "/row/" + std::to_string(indexPath.row) + ".png" : m_path;
            // Asked with no placeholder and no completion, so the cell's image stays null until
            // its picture arrives, which is what the tests wait on.
            cell->imageView()->setImageWithURL(m_server.url(path));
        }
        return cell;
    }

private:
    // Held by reference: the server must outlive this source.
    const tk::FakeServer& m_server;
    std::vector<std::shared_ptr<pf::TableViewCell>> m_cells;
    std::string m_path;
};

// Every row downloads its own address, and the decoded bytes held while scrolling must stay near a
// screen's worth rather than growing with the list.
TEST(RemotePicturesOffScreen, ALongListScrolledHoldsTheDecodedPicturesOfWhatItShowsAndShowsThemAgain) {
    constexpr int kRows = 200;
    constexpr int kSide = 40; // pixels
    tk::FakeServer server;
    const pf::Color red = pf::Color::rgb(200, 30, 40);
    // A 40-pixel square so each decoded picture has a known size in bytes.
    const std::string picture = pf::Image::withColor(red)->scaledTo({kSide, kSide})->pngData().value();
    // The fallback answers any path with the same bytes, so every row's distinct address is a
    // separate download of a known picture.
    server.setFallback([&](const tk::RecordedRequest&) { return tk::Reply::bytes(picture, "image/png"); });
    tk::TestScene s{{.serverHost = server.host()}};
    auto table = pf::TableView::create(s.screen()->bounds());
    auto cells = std::make_shared<KeptCells>(server, kRows);
    table->setDataSource(cells);
    s.screen()->addSubview(table);
    table->reloadData();
    // True once every visible cell has a picture; returns runUntil's result, so callers assert
    // that the wait ended in time.
    auto shownPicturesIn = [&] {
        return s.runUntil([&] {
            for (const auto& cell : table->visibleCells()) {
                if (!cell->imageView()->image()) return false;
            }
            return true;
        });
    };
    ASSERT_TRUE(shownPicturesIn());
    const size_t atTop = pf::Image::decodedBytesHeld();
    // Four bytes per pixel: 40 × 40 × 4 = 6400 bytes per decoded picture.
    const size_t onePicture = size_t{kSide} * kSide * 4;
    const size_t shown = table->visibleCells().size();

    size_t most = atTop;
    // The largest scroll offset; with rows of, say, 44 points and a table 568 points tall, this
    // would be 200 × 44 − 568 = 8232.
    const double end = kRows * table->rowHeight() - table->bounds().size.height;
    for (double y = 0; y < end;) {
        // Half a screen per step so consecutive positions overlap and every row is shown; clamping
        // to end makes the last step land on it and ends the loop.
        y = std::min(y + table->bounds().size.height / 2, end);
        ASSERT_TRUE(s.ui.drag(*table, {0, y}));
        s.ui.settle(*table);
        ASSERT_TRUE(shownPicturesIn());
        most = std::max(most, pf::Image::decodedBytesHeld());
    }
    // One request per row: no address is downloaded twice.
    EXPECT_EQ(server.requests().size(), static_cast<size_t>(kRows));
    // What is held stays about a screen's pictures, not the whole list's.
    EXPECT_LE(most, atTop + 2 * shown * onePicture);

    // Scrolled back, the first row's picture is decoded again from its bytes and drawn.
    ASSERT_TRUE(s.ui.drag(*table, {0, 0}));
    s.ui.settle(*table);
    auto first = table->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    // Renders the whole screen to pixels so the check below sees what is actually drawn, not only
    // the view's image.
    const auto drawn = pf::ScreenRenderer::drawScreen();
    const pf::Point centre = s.ui.centerInWindow(*first->imageView());
    const double scale = drawn->scale();
    // The centre is in points; multiplying by the rendering's scale gives the pixel to sample.
    EXPECT_EQ(drawn->pixelAt(static_cast<int>(centre.x * scale), static_cast<int>(centre.y * scale)), red);
    // The first row's picture holds pixels again after being scrolled back into view.
    EXPECT_TRUE(first->imageView()->image()->holdsPixels());
}

// Sixty rows share one address, so the picture must be decoded only once however many cells show
// it.
TEST(RemotePicturesDecodedOnce, AListWhoseRowsShowOnePictureDecodesItOnce) {
    constexpr int kRows = 60;
    tk::FakeServer server;
    const std::string picture = pngOf(pf::Color::rgb(30, 160, 60));
    server.route("/face.png", tk::Reply::bytes(picture, "image/png"));
    tk::TestScene s{{.serverHost = server.host()}};
    auto table = pf::TableView::create(s.screen()->bounds());
    auto cells = std::make_shared<KeptCells>(server, kRows, "/face.png");
    table->setDataSource(cells);
    s.screen()->addSubview(table);
    // Counted before reloadData, so decodes started by the first rows are included.
    const uint64_t before = pf::Image::decodeCount();
    table->reloadData();
    const double end = kRows * table->rowHeight() - table->bounds().size.height;
    // Steps a full screen height, clamped to end; the break sits after the wait so the final
    // position is also checked before leaving.
    for (double y = 0;; y = std::min(y + table->bounds().size.height, end)) {
        ASSERT_TRUE(s.ui.drag(*table, {0, y}));
        s.ui.settle(*table);
        ASSERT_TRUE(s.runUntil([&] {
            const auto rows = table->visibleCells();
            return std::all_of(rows.begin(), rows.end(),
                               [](const auto& c) { return c->imageView()->image() != nullptr; });
        }));
        if (y >= end) break;
    }
    // One decode for all sixty cells: the decoded picture is shared rather than decoded per view.
    EXPECT_EQ(pf::Image::decodeCount() - before, 1u);
}

// A picture of kHalvesSide pixels, red on its left half and blue on its right.
constexpr int kHalvesSide = 640;
// Built pixel by pixel and encoded as PNG, so the server serves a picture whose left and right
// halves can be told apart after reduction.
std::string halvesPng() {
    const pf::Color red = pf::Color::rgb(200, 30, 40);
    const pf::Color blue = pf::Color::rgb(20, 30, 240);
    // Four bytes per pixel, red, green, blue and alpha: 640 × 640 × 4 = 1,638,400 bytes.
    std::vector<uint8_t> halves(size_t{kHalvesSide} * kHalvesSide * 4);
    for (size_t i = 0; i < halves.size(); i += 4) {
        // i / 4 is the pixel index and its remainder by the width is the column, so columns 0 to
        // 319 are red and 320 to 639 blue.
        const pf::Color& c = (i / 4) % kHalvesSide < kHalvesSide / 2 ? red : blue;
        halves[i] = static_cast<uint8_t>(c.red);
        halves[i + 1] = static_cast<uint8_t>(c.green);
        halves[i + 2] = static_cast<uint8_t>(c.blue);
        halves[i + 3] = 255;
    }
    return pf::Image(kHalvesSide, kHalvesSide, 1, halves, "", "").pngData().value();
}

// A 640-pixel picture, red on its left half and blue on its right, in views of about 36 points.
TEST(RemotePicturesAtShownSize, APictureMuchLargerThanItsViewIsKeptAtTheViewsSizeAndDrawsTheSame) {
    constexpr int kSide = kHalvesSide;
    const pf::Color red = pf::Color::rgb(200, 30, 40);
    const pf::Color blue = pf::Color::rgb(20, 30, 240);
    const pf::ImagePtr placeholder = pf::Image::withColor(pf::Color::rgb(9, 9, 9));
    tk::FakeServer server;
    server.route("/big.png", tk::Reply::bytes(halvesPng(), "image/png"));
    const std::string url = server.url("/big.png");
    tk::TestScene s{{.serverHost = server.host()}};
    const uint64_t before = pf::Image::decodeCount();
    // The main screen's scale turns the view's points into the pixels a kept picture should have.
    const double scale = pf::Screen::mainScreen().scale();
    struct Case {
        pf::ContentMode mode;
        pf::Size view;   // points
        int keptSide;    // pixels of the picture kept
        double keptSize; // points
    };
    // A 36-point side in pixels, e.g. 72 at scale 2; lround matches how the kept picture's side is
    // compared.
    const int shown = static_cast<int>(std::lround(36 * scale));
    for (const Case& c : {Case{pf::ContentMode::ScaleFill, {36, 36}, shown, kSide},
                          Case{pf::ContentMode::ScaleToFill, {36, 36}, shown, kSide},
                          Case{pf::ContentMode::ScaleFit, {36, 72}, shown, kSide},
                          // Drawn at its own size: the part in sight, as it is.
                          Case{pf::ContentMode::Center, {36, 36}, 36, 36},
                          // In a view that shows it near its size: kept whole.
                          Case{pf::ContentMode::ScaleFill, {kSide / scale * 0.6, kSide / scale * 0.6}, kSide, kSide}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto view = pf::ImageView::create({10, 10, c.view.width, c.view.height});
        view->setContentMode(c.mode);
        // Clipping makes drawing show only the part of the picture inside the view, which the
        // Center case keeps.
        view->setClipsToBounds(true);
        s.screen()->addSubview(view);
        view->setImageWithURL(url, placeholder);
        // Any picture other than the placeholder means the fetched one has arrived.
        ASSERT_TRUE(s.runUntil([&] { return view->image() != placeholder; }));
        const auto& kept = view->image();
        EXPECT_EQ(kept->pixelWidth(), c.keptSide);
        // Except in the Center case, a reduced copy still reports the whole picture's size in
        // points, so layout is the same as with the full picture.
        EXPECT_EQ(kept->size(), (pf::Size{c.keptSize, c.keptSize}));
        EXPECT_EQ(kept->displayName(), url);

        const auto drawn = pf::ScreenRenderer::drawScreen();
        const pf::Point centre = s.ui.centerInWindow(*view);
        // Samples the rendering on the row through the view's centre, dx points left or right of
        // it.
        auto at = [&](double dx) {
            return drawn->pixelAt(static_cast<int>((centre.x + dx) * drawn->scale()),
                                  static_cast<int>(centre.y * drawn->scale()));
        };
        // Eight points either side of the centre falls in the red and the blue half in every case,
        // since the picture's halves meet at its centre.
        EXPECT_EQ(at(-8), red);
        EXPECT_EQ(at(8), blue);
        // Each view is removed so the next case's rendering has no leftover view over it.
        view->removeFromSuperview();
    }
    // Downloaded and decoded once; the reduced copy is shared; the whole picture's pixels,
    // dropped while no view drew them whole, come back for each of the two that did.
    EXPECT_EQ(pf::Image::decodeCount() - before, 3u);
}

// A long picture of slow waves of colour along each side, so that which part of it a pixel is
// drawn from shows in that pixel's colour.
pf::ImagePtr wavesPicture(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The long side decides which axis the slow wave runs along.
    const bool wide = width >= height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double along = wide ? x : y;
            const double across = wide ? y : x;
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Red varies along the long side with a period of 4096 pixels, between 28 and 228, so
            // a sampled red tells which part of the length a pixel came from.
            p[0] = static_cast<uint8_t>(128 + 100 * std::sin(along * 2 * M_PI / 4096));
            // Green varies across the short side with a period of 256 pixels, showing the position
            // across.
            p[1] = static_cast<uint8_t>(128 + 100 * std::sin(across * 2 * M_PI / 256));
            p[2] = 120;
            p[3] = 255;
        }
    }
    // The vector is moved into the image, so px is empty afterwards.
    return std::make_shared<pf::Image>(width, height, 1, std::move(px), "", "");
}

// The home's row picture (110 by 77 points) given long pictures: it keeps at most the pixels it
// covers, and draws as the whole picture reduced to the pixels it is drawn over does.
TEST(RemotePicturesAtShownSize, ALongPictureIsKeptAtMostAtItsViewsPixelsAndDrawsAsTheWholeOne) {
    const pf::Size box{110, 77};
    tk::FakeServer server;
    tk::TestScene s{{.serverHost = server.host()}};
    const double scale = pf::Screen::mainScreen().scale();
    // The pixel offsets below assume two pixels per point.
    ASSERT_EQ(scale, 2);
    struct Case {
        pf::ContentMode mode;
        bool clips;
    };
    // The widest let in, and a tall one (a smaller one: encoding it is slow here).
    for (const auto& [width, height] : {std::pair{16384, 512}, std::pair{256, 8192}}) {
        const pf::ImagePtr whole = wavesPicture(width, height);
        const std::string path = "/long" + std::to_string(width) + ".png";
        // Each size gets its own path, so every case fetches the picture whose size it was built
        // for.
        server.route(path, tk::Reply::bytes(whole->pngData().value(), "image/png"));
        for (const Case& c : {Case{pf::ContentMode::ScaleFill, true}, Case{pf::ContentMode::ScaleFit, false},
                              Case{pf::ContentMode::ScaleToFill, false}, Case{pf::ContentMode::Center, true}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " mode " +
                         std::to_string(static_cast<int>(c.mode)));
            // Places a view at a point y with the case's mode and clipping; remote sits at 40 and
            // reference at 240, so the two 77-point boxes never overlap.
            auto make = [&](double y) {
                auto view = pf::ImageView::create({20, y, box.width, box.height});
                view->setContentMode(c.mode);
                view->setClipsToBounds(c.clips);
                s.screen()->addSubview(view);
                return view;
            };
            auto remote = make(40);
            remote->setImageWithURL(server.url(path));
            ASSERT_TRUE(s.runUntil([&] { return remote->image() != nullptr; }));
            // At most the view's own pixels, 220 × 154 at scale 2.
            EXPECT_LE(remote->image()->pixelWidth(), box.width * scale);
            EXPECT_LE(remote->image()->pixelHeight(), box.height * scale);

            // The whole picture reduced by one factor to the pixels it is drawn over.
            const pf::Rect placed = pf::ImageView::placedPicture(whole->size(), {{0, 0}, box}, c.mode);
            // The one factor that takes the picture to the pixels it is drawn over, e.g. ScaleFit
            // of 16384 × 512 in 110 × 77 places it at 110 × 3.4375 points, so k = max(220 / 16384,
            // 6.875 / 512) ≈ 0.0134 and the reference becomes 220 × 7 pixels.
            const double k = std::max(placed.width() * scale / width, placed.height() * scale / height);
            auto reference = make(240);
            // Above a factor of one half the whole picture is used as it is; Center places the
            // picture at its own size, giving k = 2.
            reference->setImage(k > 0.5 ? whole
                                        : whole->reducedTo(static_cast<int>(std::lround(width * k)),
                                                           static_cast<int>(std::lround(height * k))));

            // Both views are in one rendering, so the two are compared under the same scale and
            // drawing path.
            const auto drawn = pf::ScreenRenderer::drawScreen();
            int worst = 0;
            for (int y = 0; y < box.height * scale; ++y) {
                for (int x = 0; x < box.width * scale; ++x) {
                    const pf::Color a =
                        drawn->pixelAt(static_cast<int>(20 * scale) + x, static_cast<int>(40 * scale) + y);
                    const pf::Color b =
                        drawn->pixelAt(static_cast<int>(20 * scale) + x, static_cast<int>(240 * scale) + y);
                    // Alpha is multiplied by 255 so its difference counts on the same scale as the
                    // colour channels.
                    for (const double d :
                         {a.red - b.red, a.green - b.green, a.blue - b.blue, (a.alpha - b.alpha) * 255}) {
                        worst = std::max(worst, static_cast<int>(std::lround(std::abs(d))));
                    }
                }
            }
            // At most three steps on any channel of any pixel: the remote view draws as the
            // reduced whole picture does.
            EXPECT_LE(worst, 3);
            remote->removeFromSuperview();
            reference->removeFromSuperview();
        }
    }
}

// Eight pictures of about 4 MB decoded each, put through the cache one by one, which must stay
// within its byte limit and evict the oldest.
TEST(RemotePicturesKept, TheCacheStaysWithinItsBytesAndAPictureOutOfItDecodesAgain) {
    tk::TestEnvironment te;
    auto& pictures = pf::RemotePictures::current();
    // A 1000-pixel square of one colour: small as PNG, about 4 MB once decoded.
    const std::string big = pf::Image::withColor(pf::Color::rgb(1, 2, 3))->scaledTo({1000, 1000})->pngData().value();
    const uint64_t before = pf::Image::decodeCount();
    constexpr int kPictures = 8; // 4 MB each decoded
    for (int i = 0; i < kPictures; ++i) {
        // Decoding by address returns the picture; after each new one the held bytes are checked
        // against the limit.
        ASSERT_TRUE(pictures.picture("http://pictures/" + std::to_string(i), big));
        EXPECT_LE(pictures.bytes(), pf::RemotePictures::kMaxBytes);
    }
    // One decode per new address.
    EXPECT_EQ(pf::Image::decodeCount() - before, static_cast<uint64_t>(kPictures));
    // The last stays, the first went.
    ASSERT_TRUE(pictures.picture("http://pictures/" + std::to_string(kPictures - 1), big));
    EXPECT_EQ(pf::Image::decodeCount() - before, static_cast<uint64_t>(kPictures));
    // The first address was evicted to stay within the limit, so asking again costs one more
    // decode.
    ASSERT_TRUE(pictures.picture("http://pictures/0", big));
    EXPECT_EQ(pf::Image::decodeCount() - before, static_cast<uint64_t>(kPictures) + 1);
    // Other bytes at a kept address are decoded anew.
    const auto other = pictures.picture("http://pictures/0", pngOf(pf::Color::rgb(4, 5, 6)));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pixelAt(0, 0), pf::Color::rgb(4, 5, 6));
}

TEST_F(RemoteImageTest, PicturesAreDecodedAndReducedOffTheMainThreadAndInByTheStandardWait) {
    server.route("/big.png", tk::Reply::bytes(halvesPng(), "image/png"));
    const std::string url = server.url("/big.png");
    const uint64_t before = pf::Image::decodeCount();
    const uint64_t onMain = pf::Image::decodeCountOnThisThread();
    // Two views of one size and one of another ask while the download runs.
    std::vector<std::shared_ptr<pf::ImageView>> views;
    // Two views of one side should share one reduced picture; the third, of another side, gets its
    // own.
    for (double side : {36.0, 36.0, 72.0}) {
        auto view = pf::ImageView::create({0, 0, side, side});
        view->setImageWithURL(url, placeholder);
        views.push_back(view);
    }
    // Only waits for the download to end, with no extra turn; the pictures must already be in,
    // decoded and reduced, by then.
    ASSERT_TRUE(te.runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
    const double scale = pf::Screen::mainScreen().scale();
    for (const auto& view : views) {
        ASSERT_NE(view->image(), placeholder);
        // Each picture is reduced to its view's side in pixels, e.g. 72 for 36 points at scale 2.
        EXPECT_EQ(view->image()->pixelWidth(), static_cast<int>(std::lround(view->bounds().width() * scale)));
        EXPECT_EQ(view->image()->size(), (pf::Size{kHalvesSide, kHalvesSide}));
        // Pixel (2, 2) lies in the picture's left half, so it stays red after reduction.
        EXPECT_EQ(view->image()->pixelAt(2, 2), red);
    }
    // Views of one size get the very same picture object.
    EXPECT_EQ(views[0]->image(), views[1]->image());
    // One decode serves all three views, whatever their sizes.
    EXPECT_EQ(pf::Image::decodeCount() - before, 1u);
    // The decode count on the main thread is unchanged: decoding and reducing happened on another
    // thread.
    EXPECT_EQ(pf::Image::decodeCountOnThisThread(), onMain);
    EXPECT_EQ(pf::RemotePictures::current().decodesInFlight(), 0u);
    // The downloaded bytes are kept for later asks.
    EXPECT_TRUE(pf::ImageDownloadCache::current()->cachedData(url));
}

// The bytes are on disk, so an ask is answered on the next turn; a task posted after it runs in
// that turn too, while the decode is on the worker.
TEST_F(RemoteImageTest, AnAskDroppedWhileItsPictureIsDecodedNeverTakesTheLateAnswer) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<pf::ImageView>&, const pf::ImagePtr&)> drop;
    };
    const std::string other = server.url("/other.png");
    // Three ways to drop the ask: a picture set by hand, the view released, or the view asked for
    // another address.
    for (const Case& c : {Case{"set by hand", [](auto&view, const auto&own) { view->setImage(own); }},
                          Case{"view gone", [](auto&view, const auto&) { view.reset(); }},
                          Case{"asked again", [&](auto&view, const auto&) { view->setImageWithURL(other); }}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own address, so bytes or pictures left by one case do not serve
        // another.
        const std::string url = server.url(std::string("/") + c.name + ".png");
        // Storing the bytes straight into the download cache skips the network, so the ask is
        // answered from disk.
        ASSERT_TRUE(pf::ImageDownloadCache::current()->store(url, pngOf(red)));
        auto view = pf::ImageView::create({0, 0, 40, 40});
        // Lets the test see afterwards whether the view survived without keeping it alive.
        const std::weak_ptr<pf::ImageView> weak = view;
        const auto own = pf::Image::withColor(blue);
        Completions done;
        const uint64_t before = pf::Image::decodeCount();
        view->setImageWithURL(url, placeholder, done.record());
        size_t inFlight = 0;
        // Posted right after the ask, this runs in the same turn while the decode is on the
        // worker, so the drop happens mid-decode.
        te.env().runLoop().post([&] {
            inFlight = pf::RemotePictures::current().decodesInFlight();
            c.drop(view, own);
        });
        // Runs that turn, with the posted task and whatever the decode delivers.
        te.advance(0);
        // Confirms the decode was under way when the ask was dropped; otherwise the case would
        // test nothing.
        EXPECT_EQ(inFlight, 1u);
        // The decode still ran once even though its answer is no longer wanted.
        EXPECT_EQ(pf::Image::decodeCount() - before, 1u);
        EXPECT_TRUE(done.calls.empty());
        // In the "view gone" case the view no longer exists and nothing more is checked.
        if (auto alive = weak.lock()) {
            EXPECT_NE(alive->displayImageName(), url);
            EXPECT_NE(alive->imageURL(), url);
        }
    }
}

TEST(ImageDecodeQueueOnTheRealClock, ATurnWaitsForTheDecodeAndAQueueGoneDropsItsAnswers) {
    const std::string png = pngOf(pf::Color::rgb(1, 2, 3));
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    std::vector<std::string> answers;
    {
        // The queue delivers its answers through this loop, so they arrive only when the loop
        // turns.
        pf::ImageDecodeQueue queue(loop);
        // The bytes are passed as a shared const string, so the worker can read them without
        // copying.
        queue.decode("first", std::make_shared<const std::string>(png),
                     [&](pf::ImageDecodeQueue::Decoded d) { answers.push_back(d.picture ? d.picture->name() : "-"); });
        // The queue is busy from the ask until its answer is delivered.
        EXPECT_TRUE(queue.busy());
        // Nothing else is under way: one turn waits for the decode, however long it takes.
        loop.runOnce(60);
        EXPECT_EQ(answers, std::vector<std::string>{"first"});
        EXPECT_FALSE(queue.busy());
        // A second decode is asked just before the queue is destroyed at the end of the scope.
        queue.decode("second", std::make_shared<const std::string>(png),
                     [&](pf::ImageDecodeQueue::Decoded) { answers.emplace_back("second"); });
    }
    // A turn after the queue is gone delivers nothing: the second answer is dropped.
    loop.runOnce(0);
    EXPECT_EQ(answers, std::vector<std::string>{"first"});
}

// A queue that goes while its worker is inside a decode does not wait for it: the worker
// finishes alone, and what the asker's answer held is freed at once.
TEST(ImageDecodeQueueOnTheRealClock, AQueueGoneMidDecodeDoesNotWaitForIt) {
    // A 1024-pixel square whose every byte holds the same value, so decoding takes real work.
    std::vector<uint8_t> px(static_cast<size_t>(1024) * 1024 * 4, 0x40);
    const auto png = std::make_shared<const std::string>(
        std::make_shared<pf::Image>(1024, 1024, 1, std::move(px), "", "")->pngData().value());
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    // Set by the worker once it is inside the shown-size callback.
    auto inside = std::make_shared<std::promise<void>>();
    // Set by the test to let the worker leave that callback.
    auto release = std::make_shared<std::promise<void>>();
    const std::shared_future<void> released = release->get_future().share();
    std::once_flag releasing;
    // call_once lets both the guard and the test let go; setting a promise's value twice would
    // throw.
    const auto letGo = [&] { std::call_once(releasing, [&] { release->set_value(); }); };
    // Before the queue let go of its worker, its teardown would wait here for ever.
    std::thread guard([&] {
        // After 30 seconds the guard lets the worker go, so a queue teardown that waited would
        // stall the test instead of hanging it for ever.
        if (released.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) letGo();
    });
    // Captured by the answer callback only; held observes when that callback is freed.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    bool answered = false;
    bool heldInside = false;
    {
        std::optional<pf::ImageDecodeQueue> queue;
        // The worker is held where it asks the size shown, past the decode; a try whose decode
        // ended before the ask came is made again.
        for (int attempt = 0; attempt < 20 && !heldInside; ++attempt) {
            // emplace destroys the previous try's queue before building the new one.
            queue.emplace(loop);
            auto job =
                queue->decode("held", png, [token, &answered](pf::ImageDecodeQueue::Decoded) { answered = true; });
            // Captures the promise and future by value so they outlive the test's stack frame
            // while the worker is held.
            heldInside = queue->addShown(*job, [inside, released](pf::Size size) {
                inside->set_value();
                released.wait();
                // Asks to show the whole picture at the size given.
                return pf::ShownPart{{{0, 0}, size}, size};
            });
        }
        ASSERT_TRUE(heldInside);
        // After this only the answer callback keeps the token alive.
        token.reset();
        // Waits until the worker is held inside the callback.
        inside->get_future().wait();
        // The callback, and the token it captured, are still alive while the queue exists.
        EXPECT_FALSE(held.expired());
    }
    // Still unreleased means the queue's destruction returned without waiting for the held worker.
    const bool returnedWhileHeld = released.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    // Read before letting go, so it counts workers let go by the queue's teardown alone.
    const int letGoNow = pf::ImageDecodeQueue::workersLetGo();
    letGo();
    guard.join();
    EXPECT_TRUE(returnedWhileHeld);
    EXPECT_GE(letGoNow, 1);
    // By now the token is freed: the answer the worker held was dropped rather than delivered.
    EXPECT_TRUE(held.expired());
    loop.runOnce(0);
    // A turn after the queue is gone delivers no answer.
    EXPECT_FALSE(answered);
}

// The environment may end with a decode under way: what its askers handed over is freed with it.
TEST(ImageDecodeQueueOnTheRealClock, PicturesGoneWithADecodeUnderWayFreeWhatTheirAskersHold) {
    tk::TestEnvironment te;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    {
        // A picture cache of its own, destroyed at the end of the scope while the decode it
        // started is under way.
        auto pictures = pf::RemotePictures::create();
        // The callback holds the only token once the test drops its own copy.
        pictures->decode("http://pictures.example/a.png", pngOf(pf::Color::rgb(4, 5, 6)), nullptr,
                         [token](const pf::ImagePtr&) {});
        token.reset();
        EXPECT_FALSE(held.expired());
    }
    // Ending the cache freed the callback, and the token with it, without waiting for the decode.
    EXPECT_TRUE(held.expired());
}

} // namespace remote_image_test
