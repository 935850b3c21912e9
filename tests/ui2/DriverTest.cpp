// The driver's operations for scroll views, tables and typing, as screens' tests use them.
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace driver_test {

class Pages : public pf::ScrollViewDelegate {
public:
    std::vector<std::string> events;
    void scrollViewWillBeginDragging(pf::ScrollView&) override { events.push_back("begin"); }
    void scrollViewDidEndDragging(pf::ScrollView&, bool d) override { events.push_back(d ? "end+decelerate" : "end"); }
    void scrollViewWillBeginDecelerating(pf::ScrollView&) override { events.push_back("decelerate"); }
    void scrollViewDidEndDecelerating(pf::ScrollView& s) override {
        events.push_back("rest on page " + std::to_string(static_cast<int>(s.contentOffset().x / s.bounds().width())));
    }
};

TEST(Driver, SwipesAPagerOntoAPageOrBackToItsOwn) {
    tk::TestScene f;
    auto pager = pf::ScrollView::create({0, 0, 320, 400});
    pager->setContentSize({320 * 5, 400});
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    auto pages = std::make_shared<Pages>();
    pager->setDelegate(pages);
    f.window->addSubview(pager);
    EXPECT_TRUE(f.ui.swipeToPage(*pager, 1));
    EXPECT_TRUE(f.ui.swipeToPage(*pager, 3));
    EXPECT_TRUE(f.ui.swipeToPage(*pager, 3));
    EXPECT_TRUE(f.ui.swipeToPage(*pager, 0));
    EXPECT_EQ(pages->events, (std::vector<std::string>{"begin", "end+decelerate", "decelerate", "rest on page 1",
                                                       "begin", "end+decelerate", "decelerate", "rest on page 3",
                                                       "begin", "end+decelerate", "decelerate", "rest on page 3",
                                                       "begin", "end+decelerate", "decelerate", "rest on page 0"}));
    // Dragging past the last page of a view that does not bounce stays on it.
    f.ui.swipeToPage(*pager, 4);
    pages->events.clear();
    EXPECT_TRUE(f.ui.drag(*pager, {320 * 5, 0}, {1, 0}));
    EXPECT_EQ(pager->contentOffset().x, 320 * 4);
    EXPECT_EQ(pages->events, (std::vector<std::string>{"begin", "end"}));
}

class Titles : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    std::vector<pf::IndexPath> selected;
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return 100; }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& t,
                                                                      const pf::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Value1, "cell");
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        cell->detailTextLabel()->setText("详情");
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& ip) override { selected.push_back(ip); }
};

TEST(Driver, TapsRowsOnAndOffScreen) {
    tk::TestScene f;
    auto table = pf::TableView::create(f.window->bounds());
    auto titles = std::make_shared<Titles>();
    table->setDataSource(titles);
    table->setDelegate(titles);
    f.window->addSubview(table);
    EXPECT_TRUE(f.ui.tapRow(*table, {0, 2}));
    EXPECT_TRUE(f.ui.tapRow(*table, {0, 60}));
    EXPECT_FALSE(f.ui.tapRow(*table, {0, 100}));
    EXPECT_EQ(titles->selected, (std::vector<pf::IndexPath>{{0, 2}, {0, 60}}));
    EXPECT_EQ(f.ui.findText("第60行"), table->cellForRowAtIndexPath({0, 60})->textLabel());
    // Value-1 cells put the detail at the right edge.
    auto cell = table->cellForRowAtIndexPath({0, 60});
    EXPECT_EQ(cell->detailTextLabel()->frame().maxX(), 320 - 15);
}

TEST(Driver, TypesIntoTheFocusedFieldOneCharacterAtATime) {
    class Digits : public pf::TextFieldDelegate {
    public:
        bool returned = false;
        bool textFieldShouldChangeCharactersInRange(pf::TextField&, pf::TextRange, const std::string& s) override {
            return s.empty() || (s.size() == 1 && s[0] >= '0' && s[0] <= '9');
        }
        bool textFieldShouldReturn(pf::TextField& f) override {
            returned = true;
            f.resignFirstResponder();
            return true;
        }
    };
    tk::TestScene f;
    auto field = pf::TextField::create({10, 10, 300, 30});
    field->setPlaceholder("请输入手机号");
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    auto digits = std::make_shared<Digits>();
    field->setDelegate(digits);
    f.window->addSubview(field);
    EXPECT_FALSE(f.ui.typeText("1"));
    EXPECT_TRUE(f.ui.tapText("请输入手机号"));
    EXPECT_TRUE(f.ui.typeText("138a好0013800"));
    EXPECT_EQ(field->text(), "1380013800");
    EXPECT_TRUE(f.ui.deleteBackward(2));
    EXPECT_EQ(field->text(), "13800138");
    EXPECT_TRUE(f.ui.tapClearButton(*field));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(f.ui.pressReturn());
    EXPECT_TRUE(digits->returned);
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());

    auto view = pf::TextView::create({0, 100, 320, 100});
    f.window->addSubview(view);
    EXPECT_TRUE(f.ui.tap(view));
    EXPECT_TRUE(f.ui.typeText("第一行\n第二行"));
    EXPECT_EQ(view->text(), "第一行\n第二行");
    EXPECT_TRUE(f.ui.hideKeyboard());
    EXPECT_FALSE(view->isFirstResponder());
}

TEST(Driver, TapsKeysOfACustomInputView) {
    tk::TestScene f;
    auto field = pf::TextField::create({10, 10, 300, 30});
    auto keys = pf::View::create({0, 0, 320, 216});
    auto key = pf::Control::create(pf::Rect{10, 10, 45, 45});
    keys->addSubview(key);
    int pressed = 0;
    key->addAction([&](pf::Control&) { ++pressed; }, pf::ControlEvent::TouchUpInside);
    field->setInputView(keys);
    f.window->addSubview(field);
    f.ui.tap(field);
    EXPECT_TRUE(f.ui.tapKey(*key));
    EXPECT_EQ(pressed, 1);
}

} // namespace driver_test

namespace driver_test {

TEST(Driver, APanOverATableScrollsItInsteadOfSelectingARow) {
    tk::TestScene f;
    auto table = pf::TableView::create(f.window->bounds());
    auto titles = std::make_shared<Titles>();
    table->setDataSource(titles);
    table->setDelegate(titles);
    f.window->addSubview(table);
    table->layoutIfNeeded();
    f.ui.pan({160, 400}, {160, 100});
    EXPECT_TRUE(titles->selected.empty());
    EXPECT_GE(table->contentOffset().y, 300);
    f.ui.advance(1);
    EXPECT_FALSE(table->isDecelerating());
    // Sideways pans are not the table's: it cannot scroll that way.
    const pf::Point before = table->contentOffset();
    f.ui.pan({300, 200}, {20, 200});
    EXPECT_EQ(table->contentOffset(), before);
    EXPECT_TRUE(titles->selected.empty());
}

} // namespace driver_test
