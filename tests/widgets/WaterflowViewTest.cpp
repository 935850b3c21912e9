/*
 * Drives a WaterflowView through a test scene with a scripted data source and delegate, and checks
 * the frames, column counts, content sizes, cell reuse, selection and batched updates it produces.
 * Cards hands out cells dequeued under one identifier and tags each with its row, so a cell's tag
 * names the row it shows. Layout supplies columns, margins and per-row heights, and records
 * selections. Screen wires both into a 320 by 480 grid. Each test sets their fields before
 * reload(), which reloads and then lays out, so the grid reads the new values.
 */
#include "widgets/WaterflowView.h"

#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace waterflow_view_test {

// An owner as the screens write it: cells dequeued by identifier, tagged with their row.
class Cards : public WaterflowViewDataSource {
public:
    // Number of cells reported; tests change it before reload() or endUpdates() so the grid picks
    // it up.
    int count = 5;
    // Counts cells made because the reuse queue gave none back, so it measures how well the grid
    // recycles.
    int created = 0;
    // Counts every cell request; the empty-source test expects it to stay zero.
    int asked = 0;
    int flowViewNumberOfCells(WaterflowView&) override { return count; }
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& grid, const pf::IndexPath& p) override {
        ++asked;
        auto cell = grid.dequeueReusableCellWithReuseIdentifier("card");
        if (!cell) {
            cell = WaterflowCell::initWithReuseIdentifier("card");
            ++created;
        }
        // The row is written on every serve, so a recycled cell's tag always matches the row it
        // now shows, and shownRows() reads rows from tags.
        cell->setTag(p.row);
        return cell;
    }
};

class Layout : public WaterflowViewDelegate {
public:
    int columns = 2;
    // Unset means 10 points for every margin, the same value the grid uses with no delegate.
    std::optional<double> everyMargin;
    std::vector<double> heights; // by row; 50 beyond
    std::vector<int> selected;
    int flowViewNumberOfColumns(WaterflowView&) override { return columns; }
    // The column index is ignored, so every column gets the same margin.
    double flowViewMargin(WaterflowView&, int) override { return everyMargin.value_or(10); }
    double flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& p) override {
        return p.row < static_cast<int>(heights.size()) ? heights[static_cast<size_t>(p.row)] : 50;
    }
    void flowViewDidSelectCellAtIndexPath(WaterflowView&, const pf::IndexPath& p) override {
        selected.push_back(p.row);
    }
};

struct Screen : tk::TestScene {
    std::shared_ptr<WaterflowView> grid = WaterflowView::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<Cards> cards = std::make_shared<Cards>();
    std::shared_ptr<Layout> layout = std::make_shared<Layout>();

    // With withDelegate false the grid has no delegate and falls back to two columns, 10-point
    // margins and 50-point cells, as the first test checks.
    explicit Screen(bool withDelegate = true) {
        grid->setDataSource(cards);
        if (withDelegate) grid->setDelegate(layout);
    }
    // Layout runs right after the reload so that frames and visible cells can be read at once.
    void reload() {
        grid->reloadData();
        grid->layoutIfNeeded();
    }
    // A rectangle of -1s stands for a row that has no live cell.
    pf::Rect frameOf(int row) const {
        auto cell = grid->cellAtIndexPath(pf::IndexPath::forRow(row, 0));
        return cell ? cell->frame() : pf::Rect(-1, -1, -1, -1);
    }
    std::set<int> shownRows() const {
        std::set<int> rows;
        for (const auto& c : grid->visibleCells()) rows.insert(c->tag());
        return rows;
    }
    // Rows whose rectangles meet what shows, by the grid's own rule.
    std::set<int> rowsThatShouldShow() const {
        std::set<int> rows;
        // Goes over every cell among the subviews, not only the visible ones, so a cell left on
        // the grid off screen, or an on-screen cell missing from visibleCells, makes the two sets
        // differ.
        for (const auto& v : grid->subviews()) {
            if (auto cell = std::dynamic_pointer_cast<WaterflowCell>(v)) {
                if (WaterflowView::isRectPartiallyInScrollView(cell->frame(), *grid)) rows.insert(cell->tag());
            }
        }
        return rows;
    }
};

// Cell width is (320 - 3 × 10) / 2 = 145, so the columns start at x 10 and 165, and each cell sits
// 60 below the one above it. Rows alternate columns because the columns tie after every pair, and
// the lower index wins a tie.
TEST(WaterflowView, FiveCellsWithoutADelegateUseTwoColumnsTenPointMarginsAndFiftyPointCells) {
    Screen s(false);
    s.reload();
    EXPECT_EQ(s.grid->numberOfColumms(), 2);
    const pf::Rect expected[] = {
        {10, 10, 145, 50}, {165, 10, 145, 50}, {10, 70, 145, 50}, {165, 70, 145, 50}, {10, 130, 145, 50}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(s.frameOf(row), expected[row]);
    }
    EXPECT_EQ(s.grid->numberOfCellsInColumn(0), 3);
    EXPECT_EQ(s.grid->numberOfCellsInColumn(1), 2);
    // Column 0 ends at 130 + 50 = 180; the bottom margin makes 190.
    EXPECT_EQ(s.grid->contentSize(), pf::Size(320, 190));
    EXPECT_EQ(s.grid->visibleCells().size(), 5u);
    EXPECT_EQ(s.grid->indexPaths().size(), 5u);
    EXPECT_EQ(s.grid->cellAtIndexPath(pf::IndexPath::forRow(5, 0)), nullptr);
    EXPECT_TRUE(s.grid->alwaysBounceVertical());
}

TEST(WaterflowView, FractionalColumnHeightsGoToTheLowerIndexUnlessBelowTheWholeNumber) {
    struct Case {
        double secondHeight;
        pf::Rect third;
        double contentHeight;
    };
    // Column heights 100.6 and 100.2: 100.2 is not below 100, the third cell goes left.
    // 100.6 and 99.9: right, at 99.
    const Case cases[] = {{100.2, {0, 100, 160, 10}, 110}, {99.9, {160, 99, 160, 10}, 109}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondHeight);
        Screen s;
        s.cards->count = 3;
        s.layout->everyMargin = 0;
        s.layout->heights = {100.6, c.secondHeight, 10};
        s.reload();
        EXPECT_EQ(s.frameOf(2), c.third);
        // In the first case the left column reaches 100.6 + 10 = 110.6, cut to 110; in the second
        // the right one reaches 109.9, cut to 109.
        EXPECT_EQ(s.grid->contentSize().height, c.contentHeight); // the taller column, cut
    }
}

TEST(WaterflowView, OneColumnWithThirteenPointMarginsStacksLikeTheHomeList) {
    Screen s;
    s.layout->columns = 1;
    s.layout->everyMargin = 13;
    s.layout->heights = {100, 100, 100};
    s.cards->count = 3;
    s.reload();
    // Width is 320 - 2 × 13 = 294, and each top is 113 below the last.
    EXPECT_EQ(s.frameOf(0), pf::Rect(13, 13, 294, 100));
    EXPECT_EQ(s.frameOf(1), pf::Rect(13, 126, 294, 100));
    EXPECT_EQ(s.frameOf(2), pf::Rect(13, 239, 294, 100));
    // Three cells with their top margins, plus the bottom margin: 352.
    EXPECT_EQ(s.grid->contentSize().height, 3 * (100 + 13) + 13);
}

// The grid and its scroll view share one delegate slot, so setting it through the base class also
// gives the grid its columns, margins and heights.
TEST(WaterflowView, ADelegateSetAsTheScrollViewsIsTheGridsToo) {
    Screen s(false);
    s.layout->columns = 1;
    s.layout->everyMargin = 13;
    s.layout->heights = {100, 100, 100};
    s.cards->count = 3;
    pf::ScrollView& scroll = *s.grid;
    scroll.setDelegate(s.layout);
    s.reload();
    EXPECT_EQ(s.grid->numberOfColumms(), 1);
    EXPECT_EQ(s.frameOf(2), pf::Rect(13, 239, 294, 100));
    EXPECT_EQ(s.grid->delegate().lock(), s.layout);

    // And one set as the grid's is the scroll view's; clearing either clears both.
    s.grid->setDelegate(std::shared_ptr<Layout>());
    EXPECT_EQ(scroll.delegate().lock(), nullptr);
    s.grid->setDelegate(s.layout);
    EXPECT_EQ(scroll.delegate().lock(), s.layout);
    scroll.setDelegate(std::weak_ptr<pf::ScrollViewDelegate>());
    EXPECT_EQ(s.grid->delegate().lock(), nullptr);
    s.reload();
    // With no delegate, the next reload falls back to two columns.
    EXPECT_EQ(s.grid->numberOfColumms(), 2) << "back to the defaults";
}

TEST(WaterflowView, AnEmptyDataSourceGivesTheBottomMarginAndNoCells) {
    Screen s;
    s.cards->count = 0;
    s.reload();
    // Only the 10-point bottom margin remains as content height.
    EXPECT_EQ(s.grid->contentSize(), pf::Size(320, 10));
    EXPECT_TRUE(s.grid->visibleCells().empty());
    EXPECT_EQ(s.cards->asked, 0);
}

TEST(WaterflowView, OnlyVisibleCellsLiveAndAreReusedWhileScrolling) {
    Screen s;
    s.cards->count = 1000;
    s.layout->heights.assign(1000, 100); // rows of 110 points per column
    s.reload();
    // Tops 10, 120, 230, 340, 450 in each column meet the first screen.
    EXPECT_EQ(s.shownRows(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const auto firstFrames = s.frameOf(3);

    // Steps one screen height at a time, 84 steps, well inside each column's 500 rows × 110
    // points, so each step replaces most visible cells.
    for (double y = 0; y <= 40000; y += 480) {
        s.grid->setContentOffset({0, y});
        SCOPED_TRACE(y);
        // Equality means no cell lingers on the grid off screen and every on-screen cell is
        // reported visible.
        ASSERT_EQ(s.shownRows(), s.rowsThatShouldShow());
        // Every row that overlaps the screen shows (rows alternate columns, 110 points apart).
        for (int row = 0; row < 1000; ++row) {
            // row / 2 is the row's place within its column, since rows alternate columns when all
            // heights match.
            const double top = 110 * (row / 2) + 10;
            if (top < y + 480 && top + 100 > y) {
                ASSERT_TRUE(s.shownRows().count(row)) << row;
            }
        }
        ASSERT_GE(s.shownRows().size(), 8u);
        // A column overlaps the 480-point screen with at most six 110-point rows, so twelve cells
        // at most.
        ASSERT_LE(s.grid->visibleCells().size(), 12u);
        for (const auto& cell : s.grid->visibleCells()) ASSERT_EQ(cell->superview(), s.grid.get());
    }
    // A few dozen cells served hundreds of rows.
    EXPECT_LE(s.cards->created, 24);
    EXPECT_GT(s.cards->asked, 700);

    s.grid->setContentOffset({0, 0});
    EXPECT_EQ(s.shownRows(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Frames are worked out again from the same heights, so row 3 comes back to its first frame.
    EXPECT_EQ(s.frameOf(3), firstFrames);
}

TEST(WaterflowView, AtMostTenCellsOfAnIdentifierAreKeptForReuse) {
    Screen s;
    s.layout->columns = 1;
    s.layout->everyMargin = 0;
    s.layout->heights.assign(100, 20);
    s.cards->count = 100;
    s.reload();
    // Tops 0 to 460; the cell whose top touches the bottom edge is not reached.
    EXPECT_EQ(s.grid->visibleCells().size(), 24u);
    s.grid->setContentOffset({0, 1000});
    // 980 to 1460: the cell ending on the top edge still counts as partly visible.
    EXPECT_EQ(s.shownRows().size(), 25u);
    // Row 49 spans 980 to 1000 and row 73 starts at 1460, giving 25 rows.
    EXPECT_EQ(*s.shownRows().begin(), 49);
    // The 24 cells that left the screen outnumber the cap, so the pool stops at ten and only the
    // 25 shown cells stay as subviews.
    EXPECT_EQ(s.grid->reusableCellCount("card"), 10u);
    EXPECT_EQ(s.grid->subviews().size(), 25u);
}

TEST(WaterflowView, ATapSelectsTheCellUnderTheFingerAndATapBetweenCellsNothing) {
    Screen s;
    s.cards->count = 40;
    s.screen()->addSubview(s.grid);
    s.reload();
    s.grid->setContentOffset({0, 300});

    // Odd rows go right and rows are 60 apart, so row 13, seventh in its column, has its top at 6
    // × 60 + 10 = 370, on screen once the offset is 300.
    auto cell = s.grid->cellAtIndexPath(pf::IndexPath::forRow(13, 0)); // right column, y 370
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(s.ui.tap(cell));
    EXPECT_EQ(s.layout->selected, std::vector<int>{13});
    EXPECT_TRUE(cell->selected());

    s.ui.tapAt({160, 100}); // the gap between the columns
    s.ui.tapAt({50, 365});  // the gap above a row: 10 points between 360 and 370
    // Neither tap in a gap reaches the delegate, so the list still holds only 13.
    EXPECT_EQ(s.layout->selected, std::vector<int>{13});

    // A recycled cell comes back deselected.
    s.reload();
    auto visible = s.grid->visibleCells();
    EXPECT_FALSE(std::any_of(visible.begin(), visible.end(), [](const auto& c) { return c->selected(); }));
}

// Changes between beginUpdates and endUpdates are only recorded; the data source is read again
// after endUpdates and layoutIfNeeded.
TEST(WaterflowView, InsertingAndDeletingCellsLaysTheGridOutAgainFromTheDataSource) {
    Screen s;
    s.reload();
    s.grid->beginUpdates();
    s.cards->count = 6;
    s.grid->insertCellAtIndexPath(pf::IndexPath::forRow(2, 0));
    EXPECT_EQ(s.grid->rowsToInsert().size(), 1u);
    EXPECT_EQ(s.grid->visibleCells().size(), 5u); // only noted so far
    s.grid->endUpdates();
    s.grid->layoutIfNeeded();
    EXPECT_TRUE(s.grid->rowsToInsert().empty());
    EXPECT_EQ(s.shownRows(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    // Row 5 is third in the right column: y = 10 + 2 × 60 = 130.
    EXPECT_EQ(s.frameOf(5), pf::Rect(165, 130, 145, 50));
    // Both columns hold three cells and end at 180; the margin makes 190.
    EXPECT_EQ(s.grid->contentSize().height, 190);

    s.grid->beginUpdates();
    s.cards->count = 3;
    s.grid->deleteCellAtIndexPath(pf::IndexPath::forRow(0, 0));
    s.grid->moveCellAtIndexPath(pf::IndexPath::forRow(4, 0), pf::IndexPath::forRow(1, 0));
    // The move is noted alongside the delete, giving two rows to delete.
    EXPECT_EQ(s.grid->rowsToDelete().size(), 2u);
    s.grid->endUpdates();
    s.grid->layoutIfNeeded();
    EXPECT_TRUE(s.grid->rowsToDelete().empty());
    EXPECT_EQ(s.shownRows(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(s.grid->cellAtIndexPath(pf::IndexPath::forRow(3, 0)), nullptr);
    // With three rows, column 0 holds rows 0 and 2 and ends at 120; the margin makes 130.
    EXPECT_EQ(s.grid->contentSize().height, 130);
    EXPECT_EQ(s.grid->subviews().size(), 3u);
}

TEST(WaterflowView, TheColumnCountChangesOnlyOnReloadAndIsAtLeastOne) {
    Screen s;
    s.reload();
    s.layout->columns = 3;
    s.grid->beginUpdates();
    // An empty update batch does not read the column count again.
    s.grid->endUpdates();
    EXPECT_EQ(s.grid->numberOfColumms(), 2);
    s.grid->setFrame({0, 0, 640, 480}); // a new frame lays out again with the same columns
    s.grid->layoutIfNeeded();
    // At 640 wide each column is (640 - 30) / 2 = 305, so the second starts at 10 + 305 + 10 =
    // 325.
    EXPECT_EQ(s.frameOf(1), pf::Rect(325, 10, 305, 50));
    s.reload();
    EXPECT_EQ(s.grid->numberOfColumms(), 3);
    s.layout->columns = 0;
    s.reload();
    // Zero columns from the delegate are raised to one.
    EXPECT_EQ(s.grid->numberOfColumms(), 1);
    // One column is 620 wide, and row 4 sits at 10 + 4 × 60 = 250.
    EXPECT_EQ(s.frameOf(4), pf::Rect(10, 250, 620, 50));
}

// After the offset the visible area runs from 100 to 580. Both edges count as touching, and a
// fractional y is cut to a whole number first, so 580.9 counts as 580.
TEST(WaterflowView, RectanglesAgainstTheVisibleArea) {
    tk::TestEnvironment t;
    auto scroll = pf::ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    scroll->setContentOffset({0, 100});
    EXPECT_TRUE(WaterflowView::isRectPartiallyInScrollView({0, 580, 10, 10}, *scroll));
    EXPECT_TRUE(WaterflowView::isRectPartiallyInScrollView({0, 580.9, 10, 10}, *scroll)); // cut to 580
    EXPECT_FALSE(WaterflowView::isRectPartiallyInScrollView({0, 581, 10, 10}, *scroll));
    EXPECT_TRUE(WaterflowView::isRectPartiallyInScrollView({0, 80, 10, 20}, *scroll));
    EXPECT_FALSE(WaterflowView::isRectPartiallyInScrollView({0, 80, 10, 19}, *scroll));
    EXPECT_TRUE(WaterflowView::isRectEntirelyInOrAboveScrollView({0, 0, 10, 580}, *scroll));
    EXPECT_FALSE(WaterflowView::isRectEntirelyInOrAboveScrollView({0, 0, 10, 581}, *scroll));
    EXPECT_TRUE(WaterflowView::isRectEntirelyInOrBelowScrollView({0, 100, 10, 10}, *scroll));
    EXPECT_FALSE(WaterflowView::isRectEntirelyInOrBelowScrollView({0, 99, 10, 10}, *scroll));
}

} // namespace waterflow_view_test
