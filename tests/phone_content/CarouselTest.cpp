/*
 * Checks the home carousel: item lists with a copy at each end, page and dot tracking, pictures
 * fetched as pages come near, timed turns through loop(), the single-item case, and title and tag
 * labels by kind. Scene shows a 320 by 217 carousel whose Taps delegate records the item ids and
 * views tapped. page() derives the page number from the content offset.
 */
#include "content/phone/CarouselScrollView.h"
#include "content/phone/CategoryPalette.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Label.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace carousel_test {

std::shared_ptr<QBNews> news(int id) {
    auto n = std::make_shared<QBNews>();
    n->newsID = id;
    n->newsTitle = "新闻" + std::to_string(id);
    return n;
}

// std::get throws if the item is not a news.
int idOf(const QBContentItem& item) { return std::get<std::shared_ptr<QBNews>>(item)->newsID; }

// Three items laid out as the home lays them: the last, the three, the first.
QBContentList wrapped(int n) {
    QBContentList items;
    // A single item gets no copies, so wrapped(1) holds just item 1.
    if (n > 1) items.push_back(news(n));
    for (int i = 1; i <= n; ++i) items.push_back(news(i));
    if (n > 1) items.push_back(news(1));
    return items;
}

struct Taps : CarouselScrollViewViewDelegate {
    void tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& view) override {
        ids.push_back(idOf(item));
        views.push_back(&view);
    }
    std::vector<int> ids;
    std::vector<QBWebViewWithImage*> views;
};

struct Scene : tk::TestScene {
    using tk::TestScene::TestScene;
    std::shared_ptr<CarouselScrollView> show(const QBContentList& items, int n) {
        auto c = CarouselScrollView::initWithFrame({0, 0, 320, 217}, items, n);
        c->setDelegate(taps);
        screen()->addSubview(c);
        return c;
    }
    // Each page is 320 wide, so an offset of 640 means page 2.
    int page(const CarouselScrollView& c) const { return static_cast<int>(c.scrollView()->contentOffset().x / 320); }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST(Carousel, ThreeItemsWrapBothWaysAndTapsReportTheItemShown) {
    Scene s;
    auto c = s.show(wrapped(3), 3);
    // Five pages at 320 each make 1600. The start offset of 320 is the real first item.
    EXPECT_EQ(c->imageViewsArray().size(), 5u);
    EXPECT_EQ(c->scrollView()->contentOffset().x, 320);
    EXPECT_EQ(c->scrollView()->contentSize().width, 1600);
    ASSERT_EQ(c->dots().size(), 3u);
    EXPECT_EQ(c->dots()[0]->displayImageName(), "point_fill.png");
    EXPECT_EQ(c->dots()[1]->displayImageName(), "point_none.png");
    EXPECT_EQ(c->dotsView()->superview(), c.get());
    // The dots view is centred, since (320 - 42) / 2 = 139, and sits 10 above the bottom: 217 - 10
    // = 207.
    EXPECT_EQ(c->dotsView()->frame(), pf::Rect(139, 207, 42, 6));

    // Back from the first item: the copy of the last, then the real last page.
    // The driver lands on the copy page; the carousel then moves on to the real one.
    (void)s.ui.swipeToPage(*c->scrollView(), 0);
    // Page 3 holds the real last item, id 3, so dot 2 lights.
    EXPECT_EQ(s.page(*c), 3);
    EXPECT_EQ(c->currentDot(), 2);
    EXPECT_EQ(c->dots()[2]->displayImageName(), "point_fill.png");
    EXPECT_EQ(c->dots()[0]->displayImageName(), "point_none.png");
    ASSERT_TRUE(s.ui.tap(*c->imageViewsArray()[3]));

    // On from the last item: the copy of the first, then the real first page.
    (void)s.ui.swipeToPage(*c->scrollView(), 4);
    // Page 4 is the copy of item 1, so the carousel moves to page 1 and dot 0.
    EXPECT_EQ(s.page(*c), 1);
    EXPECT_EQ(c->currentDot(), 0);
    ASSERT_TRUE(s.ui.tap(*c->imageViewsArray()[1]));
    ASSERT_TRUE(s.ui.swipeToPage(*c->scrollView(), 2));
    EXPECT_EQ(c->currentDot(), 1);
    ASSERT_TRUE(s.ui.tap(*c->imageViewsArray()[2]));

    // Each tap reports the item shown: 3, then 1, then 2.
    EXPECT_EQ(s.taps->ids, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(s.taps->views.back(), c->imageViewsArray()[2].get());
}

TEST(Carousel, PicturesAreAskedForAsTheirPagesComeNearView) {
    tk::FakeServer server;
    Scene s{{.serverHost = server.host()}};
    QBContentList items = wrapped(4);
    for (const auto& item : items) {
        auto& n = *std::get<std::shared_ptr<QBNews>>(item);
        n.newsImageGuid = "p" + std::to_string(n.newsID);
        n.newsImageUrl = QBServer::imageURL(n.newsImageGuid);
    }
    auto c = s.show(items, 4);
    auto asked = [&] {
        std::set<std::string> names;
        for (const auto& r : server.requests()) {
            const auto at = r.target.find("fileName=");
            // 9 skips "fileName=". Two characters are enough for the p1 to p4 names used here.
            if (at != std::string::npos) names.insert(r.target.substr(at + 9, 2));
        }
        return names;
    };
    auto settled = [] { return pf::HttpEngine::current()->runningCount() == 0; };
    // The first page, and the copy of the last beside it.
    ASSERT_TRUE(s.runUntil(settled));
    // Page 4, the copy of item 1, asks for the same p1, so the set stays small. p3 stays
    // unrequested until its page comes near.
    EXPECT_EQ(asked(), (std::set<std::string>{"p4", "p1", "p2"}));
    ASSERT_TRUE(s.ui.swipeToPage(*c->scrollView(), 2));
    ASSERT_TRUE(s.runUntil(settled));
    EXPECT_EQ(asked(), (std::set<std::string>{"p4", "p1", "p2", "p3"}));
}

TEST(Carousel, TurningOnTheClockWrapsWhenTheAnimationEnds) {
    Scene s;
    auto c = s.show(wrapped(3), 3);
    std::vector<int> pages;
    std::vector<int> dots;
    for (int i = 0; i < 4; ++i) {
        c->loop();
        s.advance(pf::ScrollView::kAnimationDuration + 0.01);
        pages.push_back(s.page(*c));
        dots.push_back(c->currentDot());
    }
    // Each loop() moves one page. The third lands on the copy at page 4, which wraps to page 1, so
    // the pages read 2, 3, 1, 2.
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(dots, (std::vector<int>{1, 2, 0, 1}));
    // Nothing turns by itself.
    s.advance(60);
    EXPECT_EQ(s.page(*c), 2);
}

TEST(Carousel, OneItemIsOnePageWithoutCopiesDotsOrScrolling) {
    Scene s;
    auto c = s.show(wrapped(1), 1);
    EXPECT_EQ(c->imageViewsArray().size(), 1u);
    EXPECT_EQ(c->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(c->dots().size(), 1u);
    // One item still gets one dot, but the dots view is never attached.
    EXPECT_EQ(c->dotsView()->superview(), nullptr);
    s.ui.drag(*c->scrollView(), {200, 0});
    s.ui.settle(*c->scrollView());
    EXPECT_EQ(c->scrollView()->contentOffset().x, 0);
    ASSERT_TRUE(s.ui.tap(*c->imageViewsArray()[0]));
    EXPECT_EQ(s.taps->ids, (std::vector<int>{1}));
}

TEST(Carousel, PagesShowTitleAndCategoryTagByKind) {
    auto item = std::make_shared<QBItem>();
    item->categoryID = 13;
    item->categoryName = "戏曲百科";
    item->itemTitle = "一出好戏";
    struct Case {
        QBContentItem item;
        const char* tag;
        int colour;
    };
    const std::vector<Case> cases{
        {news(1), "新闻", 1},
        {std::make_shared<QBVideo>(), "视频", 2},
        {std::make_shared<QBPoem>(), "专栏", 3},
        {item, "戏曲百科", 3},
    };
    for (const auto& c : cases) {
        Scene s;
        auto carousel = s.show({c.item}, 1);
        const auto& page = carousel->imageViewsArray()[0];
        std::shared_ptr<pf::Label> title, tag;
        for (const auto& v : page->subviews()) {
            if (v->name() == "carouselTitle") title = std::dynamic_pointer_cast<pf::Label>(v);
            if (v->name() == "carouselTag") tag = std::dynamic_pointer_cast<pf::Label>(v);
        }
        ASSERT_TRUE(title && tag) << c.tag;
        EXPECT_EQ(title->frame(), pf::Rect(10, 183, 310, 17));
        EXPECT_EQ(tag->text(), c.tag);
        EXPECT_EQ(tag->backgroundColor(), CategoryPalette::colorAt(c.colour)) << c.tag;
        // A news item gets tag colour 1 and a video colour 2. Poems and plain items both use 3,
        // and a plain item takes its own categoryName as the tag.
        EXPECT_EQ(tag->frame().y(), 275); // below the phone's 217 points: not seen
    }
    EXPECT_EQ(CategoryPalette::colorAt(3), QBUtil::colorWithRed(236, 140, 0));
    Scene s;
    auto carousel = s.show({item}, 1);
    // The plain item's title is shown on the page.
    EXPECT_TRUE(s.ui.findText("一出好戏"));
}

} // namespace carousel_test
