// Pixel checks of the screen drawing on small scenes: a white screen at scale 2 with a few
// views on it, each check reading pixels at points of the drawn picture.
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace renderer_test {

using pf::Color;
using pf::Rect;

// The pixel under a point, as "#RRGGBB".
std::string hexAt(const pf::Image& image, double x, double y) {
    const double s = image.scale();
    return image.pixelAt(static_cast<int>(std::floor(x * s)), static_cast<int>(std::floor(y * s))).hex();
}

// Pixels in the rectangle (points) that are not white.
int inkIn(const pf::Image& image, const Rect& r) {
    const double s = image.scale();
    int ink = 0;
    for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s); ++y) {
        for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s); ++x) {
            if (image.pixelAt(x, y).hex() != "#FFFFFF") ++ink;
        }
    }
    return ink;
}

// Pixels in the rectangle darker than the light grey of a placeholder box.
int darkIn(const pf::Image& image, const Rect& r) {
    const double s = image.scale();
    int dark = 0;
    for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s); ++y) {
        for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s); ++x) {
            if (image.pixelAt(x, y).red < 180) ++dark;
        }
    }
    return dark;
}

// Ink in the band `margin` points wide around the rectangle, the rectangle itself left out.
int inkAround(const pf::Image& image, const Rect& r, double margin) {
    const Rect outer = r.insetBy(-margin, -margin);
    return inkIn(image, outer) - inkIn(image, r);
}

std::shared_ptr<pf::View> box(const Rect& frame, const Color& c) {
    auto v = pf::View::create(frame);
    v->setBackgroundColor(c);
    return v;
}

// A picture of 2 x 1 points at scale 10: red on the left, blue on the right.
std::shared_ptr<pf::Image> redBlue() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::vector<uint8_t> px =
                x < 10 ? std::vector<uint8_t>{255, 0, 0, 255} : std::vector<uint8_t>{0, 0, 255, 255};
            pixels.insert(pixels.end(), px.begin(), px.end());
        }
    }
    return std::make_shared<pf::Image>(20, 10, 10, std::move(pixels), "redBlue", "");
}

// A face of the size in points at scale 1: a yellow rim a sixth of its shorter side wide, and
// inside it a colour to each quarter: red top left, green top right, blue bottom left, black
// bottom right.
std::shared_ptr<pf::Image> face(int width, int height) {
    const int rim = std::min(width, height) / 6;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onRim = x < rim || y < rim || x >= width - rim || y >= height - rim;
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint8_t red = onRim || (!right && !bottom) ? 255 : 0;
            const uint8_t green = onRim || (right && !bottom) ? 255 : 0;
            const uint8_t blue = !onRim && !right && bottom ? 255 : 0;
            pixels.insert(pixels.end(), {red, green, blue, 255});
        }
    }
    return std::make_shared<pf::Image>(width, height, 1, std::move(pixels), "face", "");
}

class Rows : public pf::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return 30; }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& table,
                                                                      const pf::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
        cell->setBackgroundColor(colorOfRow(ip.row));
        return cell;
    }
    static Color colorOfRow(int row) { return Color::rgb(row * 8, 100, 200); }
};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { screen()->setBackgroundColor(Color::whiteColor()); }
    std::shared_ptr<pf::View> screen() const { return s.screen(); }
    std::shared_ptr<pf::Image> shot() const { return pf::ScreenRenderer::drawScreen(); }

    tk::TestScene s;
};

TEST_F(RendererTest, TheScreenIsDrawnAtItsScaleAndWritesAsPNG) {
    auto image = shot();
    ASSERT_EQ(image->pixelWidth(), 640);
    ASSERT_EQ(image->pixelHeight(), 1136);
    auto png = image->pngData();
    ASSERT_TRUE(png);
    auto back = pf::Image::fromData(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 640);
    EXPECT_EQ(hexAt(*back, 160, 300), "#FFFFFF");
}

TEST_F(RendererTest, FramesDrawnIntoKeptPixelsMatchTheShotAndReuseTheirStorage) {
    auto red = pf::View::create(Rect(10, 10, 100, 100));
    red->setBackgroundColor(Color::red255());
    screen()->addSubview(red);
    pf::ScreenPixels frame;
    pf::ScreenRenderer::drawScreen(frame);
    const uint8_t* storage = frame.rgba.data();
    red->setFrame(Rect(50, 200, 40, 40)); // a frame with other pixels than the last
    pf::ScreenRenderer::drawScreen(frame);
    const auto image = shot();
    ASSERT_EQ(frame.width, image->pixelWidth());
    ASSERT_EQ(frame.height, image->pixelHeight());
    EXPECT_TRUE(frame.rgba == image->pixels()) << "the same picture as a shot";
    EXPECT_EQ(frame.rgba.data(), storage) << "drawn where the frame before was";
    EXPECT_EQ(hexAt(*image, 60, 210), "#FF0000");
    EXPECT_EQ(hexAt(*image, 20, 20), "#FFFFFF");
}

TEST_F(RendererTest, ABackgroundFillsItsFrame) {
    screen()->addSubview(box({10, 10, 100, 100}, Color::rgb(255, 0, 0)));
    auto image = shot();
    EXPECT_EQ(hexAt(*image, 60, 60), "#FF0000");
    EXPECT_EQ(hexAt(*image, 10, 10), "#FF0000");
    EXPECT_EQ(hexAt(*image, 109.9, 109.9), "#FF0000");
    EXPECT_EQ(hexAt(*image, 110, 60), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 9.9, 60), "#FFFFFF");
}

TEST_F(RendererTest, AlphaBlendsOverTheParentAndMultipliesDownTheTree) {
    auto parent = box({0, 0, 200, 200}, Color::rgb(0, 0, 255));
    auto half = box({0, 0, 50, 50}, Color::rgb(255, 0, 0, 0.5));
    auto faded = box({100, 0, 100, 100}, Color::rgb(255, 0, 0));
    faded->setAlpha(0.5);
    auto child = box({0, 0, 50, 50}, Color::rgb(0, 255, 0));
    child->setAlpha(0.5); // a quarter of green over what lies under the faded view
    faded->addSubview(child);
    parent->addSubview(half);
    parent->addSubview(faded);
    screen()->addSubview(parent);
    auto image = shot();
    const Color mixed = image->pixelAt(50, 50);
    EXPECT_NEAR(mixed.red, 127.5, 2);
    EXPECT_NEAR(mixed.blue, 127.5, 2);
    const Color quarter = image->pixelAt(220, 50);
    EXPECT_NEAR(quarter.red, 127.5 * 0.75, 3);
    EXPECT_NEAR(quarter.green, 255 * 0.25, 3);
    EXPECT_NEAR(quarter.blue, 127.5 * 0.75, 3);
}

TEST_F(RendererTest, ARoundedViewLeavesItsCornersToTheParent) {
    auto round = box({40, 40, 100, 100}, Color::rgb(255, 0, 0));
    round->layer().setCornerRadius(30);
    screen()->addSubview(round);
    auto image = shot();
    EXPECT_EQ(hexAt(*image, 41, 41), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 139, 139), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 90, 41), "#FF0000");
    EXPECT_EQ(hexAt(*image, 90, 90), "#FF0000");
}

TEST_F(RendererTest, AClippingViewKeepsItsSubviewsInside) {
    for (bool clips : {true, false}) {
        SCOPED_TRACE(clips ? "clips" : "does not clip");
        auto parent = box({10, 10, 50, 50}, Color::rgb(0, 0, 255));
        parent->setClipsToBounds(clips);
        parent->addSubview(box({20, 20, 100, 100}, Color::rgb(0, 255, 0)));
        screen()->addSubview(parent);
        auto image = shot();
        EXPECT_EQ(hexAt(*image, 55, 55), "#00FF00");
        EXPECT_EQ(hexAt(*image, 80, 80), clips ? "#FFFFFF" : "#00FF00");
        parent->removeFromSuperview();
    }
}

TEST_F(RendererTest, AScrolledTableDrawsItsRowsWhereTheyScrolledTo) {
    auto rows = std::make_shared<Rows>();
    auto table = pf::TableView::create({0, 100, 320, 300});
    table->setDataSource(rows);
    screen()->addSubview(table);
    table->reloadData();
    table->setContentOffset({0, 98});
    s.window->layoutIfNeeded();
    auto image = shot();
    // Rows are 44 points high: the offset puts row 2 at the top, 10 points of it gone.
    EXPECT_EQ(hexAt(*image, 100, 105), Rows::colorOfRow(2).hex());
    EXPECT_EQ(hexAt(*image, 100, 140), Rows::colorOfRow(3).hex());
    EXPECT_EQ(hexAt(*image, 100, 100 + 44 * 6 - 10 + 20), Rows::colorOfRow(8).hex());
    // Nothing of the table shows above or below it.
    EXPECT_EQ(hexAt(*image, 100, 99), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 100, 401), "#FFFFFF");
}

TEST_F(RendererTest, TextInkStaysInsideTheLabelBox) {
    struct Case {
        const char* name;
        std::string text;
        int lines;
        pf::TextAlignment alignment;
    };
    const std::vector<Case> cases = {
        {"one line", "京剧 Opera", 1, pf::TextAlignment::Left},
        {"cut at the end", "京剧选段霸王别姬第一场 Farewell My Concubine, act one", 1, pf::TextAlignment::Left},
        {"more lines than fit", "京剧选段霸王别姬第一场 Farewell My Concubine, act one and two", 0,
         pf::TextAlignment::Center},
        {"right aligned", "WWWW 戏", 1, pf::TextAlignment::Right},
    };
    const Rect frame{20, 100, 200, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = pf::Label::create(frame);
        label->setText(c.text);
        label->setNumberOfLines(c.lines);
        label->setTextAlignment(c.alignment);
        label->setFont(pf::Font::boldSystemFont(20));
        screen()->addSubview(label);
        auto image = shot();
        EXPECT_GT(inkIn(*image, frame), 100);
        EXPECT_EQ(inkAround(*image, frame, 20), 0);
        label->removeFromSuperview();
    }
}

TEST_F(RendererTest, TextFillsTheWidthTheMetricMeasures) {
    // Two wide characters at 20 points are 40 points wide: ink reaches into both cells and
    // stops at the measured end.
    auto label = pf::Label::create({20, 100, 200, 30});
    label->setText("京戏");
    label->setFont(pf::Font::systemFont(20));
    screen()->addSubview(label);
    auto image = shot();
    EXPECT_GT(inkIn(*image, {20, 100, 20, 30}), 20);
    EXPECT_GT(inkIn(*image, {40, 100, 20, 30}), 20);
    EXPECT_EQ(inkIn(*image, {61, 100, 159, 30}), 0);
}

TEST_F(RendererTest, AWebPageShowsOverTheBackgroundOfItsScrollView) {
    auto web = pf::WebView::create({0, 100, 320, 200});
    web->scrollView()->setBackgroundColor(Color::rgb(255, 255, 255));
    web->setBackgroundColor(Color::rgb(0, 0, 255));
    web->loadHTMLString("<p>京剧 Opera of Beijing</p>");
    screen()->addSubview(web);
    ASSERT_TRUE(s.runUntil([&] { return !web->isLoading(); }));
    EXPECT_GT(darkIn(*shot(), {0, 100, 320, 60}), 50);
}

TEST_F(RendererTest, AHiddenViewAndItsSubviewsAreNotDrawn) {
    auto hidden = box({10, 10, 100, 100}, Color::rgb(255, 0, 0));
    hidden->addSubview(box({10, 10, 20, 20}, Color::rgb(0, 255, 0)));
    hidden->setHidden(true);
    auto clear = box({150, 10, 100, 100}, Color::rgb(255, 0, 0));
    clear->setAlpha(0.001);
    screen()->addSubview(hidden);
    screen()->addSubview(clear);
    auto image = shot();
    EXPECT_EQ(hexAt(*image, 60, 60), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 25, 25), "#FFFFFF");
    EXPECT_EQ(hexAt(*image, 200, 60), "#FFFFFF");
}

TEST_F(RendererTest, APictureIsPlacedByItsContentMode) {
    // The 2 x 1 point picture in a 100 x 100 view at (100, 100).
    struct Case {
        pf::ContentMode mode;
        double x, y;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {pf::ContentMode::ScaleToFill, 125, 105, "#FF0000"}, {pf::ContentMode::ScaleToFill, 175, 195, "#0000FF"},
        {pf::ContentMode::ScaleFit, 125, 110, "#FFFFFF"},    {pf::ContentMode::ScaleFit, 110, 150, "#FF0000"},
        {pf::ContentMode::ScaleFit, 190, 150, "#0000FF"},    {pf::ContentMode::ScaleFill, 101, 101, "#FF0000"},
        {pf::ContentMode::ScaleFill, 199, 199, "#0000FF"},   {pf::ContentMode::Center, 150.5, 150, "#0000FF"},
        {pf::ContentMode::Center, 125, 150, "#FFFFFF"},      {pf::ContentMode::TopLeft, 100.5, 100.5, "#FF0000"},
        {pf::ContentMode::TopLeft, 150, 150, "#FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        auto view = pf::ImageView::create({100, 100, 100, 100});
        view->setImage(redBlue());
        view->setContentMode(c.mode);
        screen()->addSubview(view);
        EXPECT_EQ(hexAt(*shot(), c.x, c.y), c.expected);
        view->removeFromSuperview();
    }
}

TEST_F(RendererTest, AMissingPictureShowsAsALightBoxWithItsName) {
    auto view = pf::ImageView::create({20, 20, 120, 60});
    view->setImage(pf::Image::named("render_test_no_such_picture"));
    ASSERT_TRUE(view->image()->isMissing());
    screen()->addSubview(view);
    auto image = shot();
    const Color corner = image->pixelAt(44, 44);
    EXPECT_NE(corner.hex(), "#FFFFFF");
    EXPECT_GT(corner.red, 200);
    // The name is written inside the box.
    EXPECT_GT(darkIn(*image, {22, 22, 116, 56}), 20);
    EXPECT_EQ(inkAround(*image, {20, 20, 120, 60}, 10), 0);
}

TEST_F(RendererTest, AButtonFitsALargerPictureInsideAndKeepsASmallerOneAtItsSize) {
    // A 30 x 30 button at (100, 100), as a comment row's round avatar; each case reads the
    // pixel at a point and what colour it must be.
    struct Case {
        const char* what;
        int width, height;
        double x, y;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a face of 120: its rim at the top left corner", 120, 120, 101, 101, "#FFFF00"},
        {"a face of 120: its rim at the bottom right corner", 120, 120, 129, 129, "#FFFF00"},
        {"a face of 120: top left", 120, 120, 107, 107, "#FF0000"},
        {"a face of 120: top right", 120, 120, 123, 107, "#00FF00"},
        {"a face of 120: bottom left", 120, 120, 107, 123, "#0000FF"},
        {"a face of 120: bottom right", 120, 120, 123, 123, "#000000"},
        {"a wide picture: its aspect kept", 120, 60, 107, 112, "#FF0000"},
        {"a wide picture: centred, white above", 120, 60, 115, 104, "#FFFFFF"},
        {"a wide picture: white below", 120, 60, 115, 126, "#FFFFFF"},
        {"a picture of 10: its own size, centred", 10, 10, 113, 113, "#FF0000"},
        {"a picture of 10: white around it", 10, 10, 108, 115, "#FFFFFF"},
        {"a picture of 10: white around it", 10, 10, 122, 115, "#FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        auto button = pf::Button::create(pf::ButtonType::Custom, {100, 100, 30, 30});
        button->setImage(face(c.width, c.height));
        screen()->addSubview(button);
        EXPECT_EQ(hexAt(*shot(), c.x, c.y), c.expected);
        button->removeFromSuperview();
    }
}

} // namespace renderer_test
