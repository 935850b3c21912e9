// The tablet's code-built news and poem rows: what each shows where, its picture asked of the
// image server, and the poem row's control over the whole row.
#include "content/tablet/QBNewsIPadCell.h"
#include "content/tablet/QBPoemIPadCell.h"
#include "data/QBUtil.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>

#include <string>

namespace pad_row_cells_test {

// Builds the picture address on the fake server's own host, so a cell's picture request reaches
// this test's server and its guid can be read back from the recorded request.
std::string pictureAt(const tk::FakeServer& server, const std::string& guid) {
    return "http://" + server.host() + "/pictures?guid=" + guid;
}

// The news row stacks its parts top to bottom: a 211 × 141 picture at (26, 14), then the title,
// then the date, then a half-point separator. Each part's y is checked against the bottom of the
// one above.
TEST(PadRowCells, TheNewsRowShowsItsPictureTitleAndDateUnderOneAnother) {
    tk::FakeServer server;
    tk::TestScene s{{.tablet = true, .serverHost = server.host()}};
    QBNews news;
    news.newsTitle = "程派名剧《锁麟囊》今晚上演";
    news.newsDate = "2026/12/14";
    news.newsImageGuid = "n1";
    news.newsImageUrl = pictureAt(server, "n1");
    auto cell = QBNewsIPadCell::initWithReuseIdentifier("news-n1");
    cell->setNews(news);
    s.screen()->addSubview(cell);

    EXPECT_EQ(cell->webImageView()->frame(), (pf::Rect{26, 14, 211, 141}));
    const pf::Rect title = cell->titleLabel()->frame();
    EXPECT_EQ(title.x(), 26);
    // The picture ends at 14 + 141 = 155, so the title must start at or below 155.
    EXPECT_GE(title.y(), 14 + 141);
    EXPECT_EQ(cell->titleLabel()->font().size, 16);
    EXPECT_GE(cell->dateLabel()->frame().y(), title.maxY());
    EXPECT_EQ(cell->dateLabel()->font().size, 13);
    EXPECT_EQ(cell->dateLabel()->textColor(), QBUtil::colorWithRed(138, 138, 138));
    EXPECT_EQ(cell->separatorLine()->frame().height(), 0.5);
    EXPECT_EQ(cell->separatorLine()->backgroundColor(), QBUtil::colorWithRed(212, 212, 212));
    EXPECT_GE(cell->separatorLine()->frame().y(), cell->dateLabel()->frame().maxY());
    EXPECT_NE(s.ui.findText("程派名剧《锁麟囊》今晚上演"), nullptr);
    EXPECT_NE(s.ui.findText("2026/12/14"), nullptr);
    // Setting the news sends one picture request for guid "n1", and that request carries a
    // non-empty width.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().queryValue("guid"), "n1");
    EXPECT_FALSE(server.lastRequest().queryValue("width").empty());

    // The same picture keeps its view; another one is asked for.
    const auto picture = cell->webImageView();
    // Only the title changes here, so the guid stays "n1" and the cell keeps the same picture view
    // object.
    news.newsTitle = "新编京剧";
    cell->setNews(news);
    EXPECT_EQ(cell->webImageView(), picture);
    EXPECT_NE(s.ui.findText("新编京剧"), nullptr);
    // A new guid replaces the picture view and sends a second request, so the server now holds
    // two.
    news.newsImageGuid = "n2";
    news.newsImageUrl = pictureAt(server, "n2");
    cell->setNews(news);
    EXPECT_NE(cell->webImageView(), picture);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.lastRequest().queryValue("guid"), "n2");
}

// The poem row puts its 187 × 120 picture at (29, 18) and sets title, abstract and date to its
// right. A control spans the whole row and is tagged with the poem's id.
TEST(PadRowCells, ThePoemRowSetsItsTextsRightOfThePictureUnderOneControl) {
    tk::FakeServer server;
    tk::TestScene s{{.tablet = true, .serverHost = server.host()}};
    QBPoem poem;
    poem.poemID = 42;
    poem.poemTitle = "春闺梦";
    poem.poemStrabstract = "可怜无定河边骨，犹是春闺梦里人。一出反战名剧，唱腔婉转。";
    poem.poemDate = "2026/12/13";
    poem.poemImageGuid = "p1";
    poem.poemImageUrl = pictureAt(server, "p1");
    auto cell = QBPoemIPadCell::initWithReuseIdentifier("poem-p1");
    cell->setPoem(poem);
    s.screen()->addSubview(cell);

    const pf::Rect picture = cell->webImageView()->frame();
    EXPECT_EQ(picture, (pf::Rect{29, 18, 187, 120}));
    // The picture's right edge is 29 + 187 = 216, so each label must start past 216 and end inside
    // the cell's width.
    for (const auto& label : {cell->titleLabel(), cell->abstractLabel(), cell->dateLabel()}) {
        EXPECT_GT(label->frame().x(), picture.maxX());
        EXPECT_LE(label->frame().maxX(), cell->frame().width());
    }
    EXPECT_EQ(cell->titleLabel()->font().size, 16);
    EXPECT_EQ(cell->titleLabel()->textColor(), QBUtil::colorWithRed(254, 109, 52));
    EXPECT_EQ(cell->abstractLabel()->numberOfLines(), 0);
    EXPECT_GT(cell->abstractLabel()->frame().y(), cell->titleLabel()->frame().y());
    EXPECT_EQ(cell->dateLabel()->font().size, 13);
    EXPECT_EQ(cell->separatorLine()->frame().height(), 0.5);
    EXPECT_NE(s.ui.findText("春闺梦"), nullptr);
    EXPECT_NE(s.ui.findText("2026/12/13"), nullptr);
    EXPECT_NE(s.ui.findText(poem.poemStrabstract), nullptr);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().queryValue("guid"), "p1");

    // The row control covers the cell's bounds exactly and carries poemID 42 as its tag.
    EXPECT_EQ(cell->rowControl()->frame(), cell->bounds());
    EXPECT_EQ(cell->rowControl()->tag(), 42);
    // Counts TouchUpInside events on the row control; each tap that lands on it adds one.
    int taps = 0;
    cell->rowControl()->addTarget(
        cell, [&taps](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    (void)s.ui.tapText("春闺梦"); // the control over the row takes the touch
    EXPECT_TRUE(s.ui.tap(*cell->rowControl()));
    EXPECT_EQ(taps, 2);
}

} // namespace pad_row_cells_test
