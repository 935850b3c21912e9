#include "LiveTestSupport.h"

#include "data/QBUtil.h"
#include "media/LiveListCell.h"

#include <gtest/gtest.h>

#include <string>

namespace live_rows_test {

using live_test::LiveScene;

std::shared_ptr<LiveListCell> cellAt(LiveScene& s, int row) {
    return std::dynamic_pointer_cast<LiveListCell>(
        s.live->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0)));
}

double bottomOffset(LiveScene& s) {
    const auto& table = *s.live->table();
    return std::trunc(table.contentSize().height - table.frame().height());
}

TEST(LiveRows, OnAirIndexAndScroll) {
    struct Case {
        const char* day;
        int rows;
        const char* now;
        int index;
        double y; // -1: the end of the content (240 + 30 x 50 - 464, as the table is 464 high)
    };
    const Case cases[] = {
        {"2026-12-14", 30, "12:40", 25, 25 * 50},                                     // short of the end
        {"2026-12-14", 30, "14:50", 29, -1},                                          // no further than the end
        {"2026-12-14", 30, "00:10", 0, 0},        {"2026-12-13", 30, "12:40", -1, 0}, // another day
        {"2026-12-14", 0, "12:40", -1, 0},
    };
    for (const auto& c : cases) {
        LiveScene s(c.now);
        LiveScene::storeCache(c.day, live_test::halfHours(c.rows));
        if (c.rows == 0) LiveScene::storeCache(c.day, {});
        s.open();
        EXPECT_EQ(s.live->getLiveIndex(), c.index) << c.day << " " << c.now;
        s.live->table()->setContentOffset({0, 100});
        s.live->jump();
        s.advance(1);
        const double y = s.live->table()->contentOffset().y;
        EXPECT_EQ(y, c.y < 0 ? bottomOffset(s) : c.y) << c.day << " " << c.now;
    }
}

TEST(LiveRows, TheScrollComesHalfASecondAfterTheGuideShows) {
    LiveScene s("03:10");
    LiveScene::storeCache("2026-12-14", live_test::halfHours(30));
    s.open();
    EXPECT_EQ(s.live->table()->contentOffset().y, 0);
    s.advance(1);
    EXPECT_EQ(s.live->table()->contentOffset().y, 6 * 50);
}

TEST(LiveRows, RowsShowTheirTimeAndNameInTheColoursOfTheirState) {
    struct Expect {
        int row;
        const char* time;
        pf::Color background, timeColour, nameColour;
    };
    const pf::Color red = QBUtil::colorWithRed(239, 61, 35);
    const pf::Color grey = QBUtil::colorWithRed(153, 153, 153);
    const Expect rows[] = {
        {0, "19:00", pf::Color::whiteColor(), grey, QBUtil::colorWithRed(153, 142, 142)},
        {1, "20:00", QBUtil::colorWithRed(244, 245, 248), red, red},
        {2, "21:00", pf::Color::whiteColor(), pf::Color::black(), pf::Color::black()},
    };
    LiveScene s("20:30");
    s.open();
    for (const auto& e : rows) {
        auto cell = cellAt(s, e.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->timeLabel()->text(), e.time);
        EXPECT_EQ(cell->nameLabel()->text(), "节目" + std::to_string(e.row));
        EXPECT_EQ(cell->contentView()->backgroundColor(), e.background) << e.row;
        EXPECT_EQ(cell->timeLabel()->textColor(), e.timeColour) << e.row;
        EXPECT_EQ(cell->nameLabel()->textColor(), e.nameColour) << e.row;
        EXPECT_EQ(cell->frame().height(), 50);
    }
    EXPECT_EQ(s.live->table()->rectForRowAtIndexPath(pf::IndexPath::forRow(0, 0)).y(), 240); // under the movie area
}

TEST(LiveRows, RowsOfAnotherDayAreAllOver) {
    LiveScene s("20:30");
    LiveScene::storeCache("2026-12-13", {"19:00", "20:00", "21:00"});
    s.server.hold("/epg/epginfo");
    s.window->setRootViewController(s.live);
    s.advance(0.5);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cellAt(s, row)->timeLabel()->textColor(), QBUtil::colorWithRed(153, 153, 153)) << row;
    }
    s.server.release("/epg/epginfo");
    s.settle();
}

TEST(LiveRows, TheMinuteTimerRedrawsWithoutARequestOrAScroll) {
    LiveScene s("20:59");
    s.open();
    s.advance(1);
    const double offset = s.live->table()->contentOffset().y;
    const size_t asked = s.server.requestCount();
    EXPECT_EQ(cellAt(s, 2)->timeLabel()->textColor(), pf::Color::black());
    s.advance(60);
    EXPECT_EQ(cellAt(s, 2)->timeLabel()->textColor(), QBUtil::colorWithRed(239, 61, 35));
    EXPECT_EQ(cellAt(s, 1)->timeLabel()->textColor(), QBUtil::colorWithRed(153, 153, 153));
    EXPECT_EQ(s.live->table()->contentOffset().y, offset);
    EXPECT_EQ(s.server.requestCount(), asked);
}

TEST(LiveRows, TheLineIsHalfAPointOffTheOnePixelModes) {
    struct Case {
        double width, height, scale, lineHeight;
    };
    const Case cases[] = {{320, 480, 1, 1}, {320, 480, 2, 0.5}, {320, 568, 2, 0.5}};
    for (const auto& c : cases) {
        LiveScene s;
        s.env().device().screenWidth = c.width;
        s.env().device().screenHeight = c.height;
        s.env().device().scale = c.scale;
        auto cell = LiveListCell::loadFromLayout();
        EXPECT_EQ(cell->lineView()->frame().height(), c.lineHeight);
        EXPECT_EQ(cell->lineView()->frame().y(), c.lineHeight == 1 ? 49 : 49.5);
        EXPECT_EQ(cell->selectionStyle(), pf::TableViewCellSelectionStyle::None);
    }
}

TEST(LiveRows, PagesFollowTheStripAndTheSettledDrag) {
    LiveScene s;
    s.open();
    const auto& pager = *s.live->bottomScrollView();
    EXPECT_EQ(pager.frame(), pf::Rect(0, 60, 320, 568 - 60 - 44));
    EXPECT_EQ(pager.contentSize().width, 640);
    EXPECT_FALSE(pager.bounces());
    ASSERT_TRUE(s.ui.tapText("节目单"));
    EXPECT_EQ(s.live->currentIndex(), 1);
    s.advance(1);
    EXPECT_EQ(pager.contentOffset().x, 320);
    ASSERT_TRUE(s.ui.swipeToPage(*s.live->bottomScrollView(), 0));
    EXPECT_EQ(s.live->currentIndex(), 0);
    EXPECT_EQ(s.live->bar()->singleButton()->selectedIndex(), 0);
}

} // namespace live_rows_test
