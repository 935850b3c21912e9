#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace table_view_test {

// A list of titles in sections; counts the cells it makes.
class Rows : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    int cellsMade = 0;
    std::vector<std::string> reports;
    std::set<pf::IndexPath> editable;
    double headerHeight = 0;

    int numberOfSectionsInTableView(pf::TableView&) override { return static_cast<int>(sections.size()); }
    int tableViewNumberOfRowsInSection(pf::TableView&, int s) override {
        return static_cast<int>(sections[static_cast<size_t>(s)].size());
    }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& table,
                                                                      const pf::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
            ++cellsMade;
        }
        cell->textLabel()->setText(sections[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)]);
        return cell;
    }
    double tableViewHeightForHeaderInSection(pf::TableView&, int) override { return headerHeight; }
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView&, int s) override {
        auto v = pf::View::create();
        v->setTag(1000 + s);
        return v;
    }
    void tableViewWillDisplayCell(pf::TableView&, pf::TableViewCell&, const pf::IndexPath& ip) override {
        reports.push_back("display " + ip.describe());
    }
    void tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& ip) override {
        reports.push_back("select " + ip.describe());
    }
    void tableViewDidDeselectRowAtIndexPath(pf::TableView&, const pf::IndexPath& ip) override {
        reports.push_back("deselect " + ip.describe());
    }
    bool tableViewCanEditRowAtIndexPath(pf::TableView&, const pf::IndexPath& ip) override {
        return editable.contains(ip);
    }
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(pf::TableView&,
                                                                           const pf::IndexPath&) override {
        return "删除";
    }
    void tableViewCommitEditingStyle(pf::TableView& table, pf::TableViewCellEditingStyle style,
                                     const pf::IndexPath& ip) override {
        if (style != pf::TableViewCellEditingStyle::Delete) return;
        auto& rows = sections[static_cast<size_t>(ip.section)];
        rows.erase(rows.begin() + ip.row);
        table.deleteRowsAtIndexPaths({ip}, pf::TableViewRowAnimation::Left);
    }

    static std::vector<std::string> numbered(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("row " + std::to_string(i));
        return out;
    }
};

struct Fixture : tk::TestScene {
    std::shared_ptr<pf::TableView> table = pf::TableView::create({0, 0, 320, 480});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    explicit Fixture(int count = 1000) {
        rows->sections = {Rows::numbered(count)};
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }
    std::string textAt(pf::IndexPath ip) const {
        auto cell = table->cellForRowAtIndexPath(ip);
        return cell ? cell->textLabel()->text() : "(none)";
    }
};

TEST(TableView, ScrollingAThousandRowsKeepsAboutOneScreenOfCells) {
    Fixture f;
    EXPECT_EQ(f.table->contentSize(), (pf::Size{320, 44000}));
    // 480 / 44: eleven rows, the last one cut.
    EXPECT_EQ(f.table->visibleCells().size(), 11u);
    std::set<pf::TableViewCell*> seen;
    for (double y = 0; y <= 44000 - 480; y += 480) {
        f.table->setContentOffset({0, y});
        for (auto& cell : f.table->visibleCells()) seen.insert(cell.get());
        EXPECT_LE(f.table->visibleCells().size(), 12u);
    }
    f.table->setContentOffset({0, 44000 - 480});
    EXPECT_EQ(f.textAt({0, 999}), "row 999");
    EXPECT_EQ(f.textAt({0, 0}), "(none)");
    EXPECT_LE(f.rows->cellsMade, 13);
    EXPECT_EQ(seen.size(), static_cast<size_t>(f.rows->cellsMade));
    EXPECT_EQ(f.table->visibleCells().size() + f.table->reusableCellCount("row"),
              static_cast<size_t>(f.rows->cellsMade));
}

TEST(TableView, RowsLeavingTheViewFeedTheReuseQueue) {
    Fixture f;
    auto first = f.table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(f.table->reusableCellCount("row"), 0u);
    // Row 0 leaves, row 11 comes in and takes its cell from the queue.
    f.table->setContentOffset({0, 44});
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 11}), first);
    EXPECT_EQ(f.textAt({0, 11}), "row 11");
    EXPECT_EQ(f.rows->cellsMade, 11);
    EXPECT_EQ(f.rows->reports.back(), "display [0, 11]");
    // Reloading puts the visible cells into the queue and takes them back.
    f.rows->reports.clear();
    f.table->reloadData();
    EXPECT_EQ(f.rows->cellsMade, 11);
    EXPECT_EQ(f.rows->reports.size(), 11u);
}

TEST(TableView, DeletingARowShiftsTheRest) {
    Fixture f(20);
    f.rows->editable = {{0, 2}};
    auto third = f.table->cellForRowAtIndexPath({0, 3});
    EXPECT_FALSE(f.table->userDidSwipeRowAtIndexPath({0, 1}));
    ASSERT_TRUE(f.table->userDidSwipeRowAtIndexPath({0, 2}));
    EXPECT_EQ(f.table->deleteConfirmationTitle(), "删除");
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 2})->showingDeleteConfirmation());
    f.table->userDidTapDeleteConfirmation();

    EXPECT_EQ(f.table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2}), third);
    EXPECT_EQ(f.textAt({0, 2}), "row 3");
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 2}).y(), 88);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2})->frame().y(), 88);
    EXPECT_EQ(f.textAt({0, 10}), "row 11");
    ASSERT_EQ(f.table->rowUpdates().size(), 1u);
    EXPECT_EQ(f.table->rowUpdates()[0].kind, pf::TableViewRowUpdate::Kind::Delete);
    EXPECT_EQ(f.table->rowUpdates()[0].animation, pf::TableViewRowAnimation::Left);
    EXPECT_EQ(f.table->contentSize().height, 19 * 44);
}

TEST(TableView, InsertingRowsMovesTheLaterRowsDown) {
    Fixture f(5);
    f.rows->sections[0].insert(f.rows->sections[0].begin() + 1, "new");
    f.table->insertRowsAtIndexPaths({{0, 1}}, pf::TableViewRowAnimation::Top);
    EXPECT_EQ(f.textAt({0, 1}), "new");
    EXPECT_EQ(f.textAt({0, 2}), "row 1");
    EXPECT_EQ(f.textAt({0, 5}), "row 4");
}

TEST(TableView, AChangeThatDoesNotMatchTheDataReloadsInsteadOfFailing) {
    Fixture f(5);
    // The model was not changed: the counts do not add up.
    f.table->deleteRowsAtIndexPaths({{0, 1}}, pf::TableViewRowAnimation::Fade);
    EXPECT_EQ(f.table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(f.textAt({0, 1}), "row 1");
    f.table->insertRowsAtIndexPaths({{3, 0}}, pf::TableViewRowAnimation::Fade);
    EXPECT_EQ(f.table->numberOfRowsInSection(0), 5);
}

TEST(TableView, TapsSelectRowsWithTheDelegatesReports) {
    Fixture f(5);
    auto tapRow = [&](int row) {
        auto cell = f.table->cellForRowAtIndexPath({0, row});
        const pf::Point p = cell->convertPoint(cell->bounds().center(), nullptr);
        auto touch = f.window->touchDown(p);
        f.window->touchUp(touch, p);
    };
    f.rows->reports.clear();
    tapRow(1);
    tapRow(3);
    EXPECT_EQ(f.rows->reports, (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]", "select [0, 3]"}));
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (pf::IndexPath{0, 3}));
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 3})->isSelected());

    // Editing with multiple selection: taps check and uncheck.
    f.table->setAllowsMultipleSelectionDuringEditing(true);
    f.table->setEditing(true, true);
    EXPECT_TRUE(f.table->indexPathsForSelectedRows().empty());
    EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 0})->isEditing());
    f.rows->reports.clear();
    tapRow(0);
    tapRow(2);
    tapRow(0);
    EXPECT_EQ(f.rows->reports, (std::vector<std::string>{"select [0, 0]", "select [0, 2]", "deselect [0, 0]"}));
    EXPECT_EQ(f.table->indexPathsForSelectedRows(), (std::vector<pf::IndexPath>{{0, 2}}));
}

TEST(TableView, SectionsHeadersAndGeometry) {
    Fixture f(0);
    f.rows->sections = {Rows::numbered(3), Rows::numbered(20)};
    f.rows->headerHeight = 20;
    auto header = pf::View::create({0, 0, 320, 100});
    f.table->setTableHeaderView(header);
    f.table->reloadData();
    EXPECT_EQ(f.table->rectForSection(0), (pf::Rect{0, 100, 320, 20 + 3 * 44}));
    EXPECT_EQ(f.table->rectForSection(1).y(), 252);
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 252 + 20 + 50}), (pf::IndexPath{1, 1}));
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 110}), std::nullopt); // on a section header
    EXPECT_EQ(f.table->contentSize().height, 100 + 20 + 132 + 20 + 880);
    // A plain table pins the header of the section at the top.
    f.table->setContentOffset({0, 400});
    auto pinned = f.table->headerViewForSection(1);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->tag(), 1001);
    EXPECT_EQ(pinned->frame().y(), 400);
    EXPECT_EQ(f.table->headerViewForSection(0), nullptr);
    // Scrolling a row to the top.
    f.table->scrollToRowAtIndexPath({1, 5}, pf::TableViewScrollPosition::Top, false);
    EXPECT_EQ(f.table->contentOffset().y, 272 + 5 * 44);
    EXPECT_EQ(f.textAt({1, 5}), "row 5");
}

TEST(TableView, GroupedTablesDoNotPinHeaders) {
    tk::TestEnvironment t;
    auto table = pf::TableView::create({0, 0, 320, 480}, pf::TableViewStyle::Grouped);
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(30), Rows::numbered(3)};
    rows->headerHeight = 30;
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->setContentOffset({0, 100});
    ASSERT_TRUE(table->headerViewForSection(0) == nullptr);
    table->setContentOffset({0, 10});
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 0);
}

} // namespace table_view_test
