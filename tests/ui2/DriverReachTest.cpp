// The driver reaches what a user reaches: views scrolled into sight, pictures and labels,
// one row's buttons, fields under the keyboard, zoom; and nothing below a shown dialog or
// a popover's backdrop.
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewDump.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace driver_reach_test {

std::shared_ptr<pf::Label> label(const pf::Rect& frame, const std::string& text) {
    auto l = pf::Label::create(frame);
    l->setText(text);
    return l;
}

TEST(DriverReach, FindsAViewOnlyOnceItIsScrolledIntoItsClippingScrollViews) {
    tk::TestScene f;
    // A long page holding a card far down and, further down, a pager whose third page has
    // its own label.
    auto page = pf::ScrollView::create({0, 0, 320, 400});
    page->setContentSize({320, 1200});
    auto card = label({10, 800, 100, 20}, "卡片");
    page->addSubview(card);
    auto pager = pf::ScrollView::create({0, 1000, 320, 100});
    pager->setContentSize({960, 100});
    pager->setPagingEnabled(true);
    auto third = label({650, 10, 100, 20}, "第3页");
    pager->addSubview(third);
    page->addSubview(pager);
    f.screen()->addSubview(page);

    EXPECT_EQ(f.ui.findText("卡片"), nullptr) << "scrolled out of its page";
    EXPECT_FALSE(f.ui.tap(card)) << "a tap at its centre lands outside the page";
    ASSERT_TRUE(f.ui.scrollToShow(*card));
    EXPECT_EQ(page->contentOffset(), (pf::Point{0, 420}));
    EXPECT_EQ(f.ui.findText("卡片"), card);

    EXPECT_EQ(f.ui.findText("第3页"), nullptr);
    ASSERT_TRUE(f.ui.scrollToShow(*third));
    EXPECT_EQ(pager->contentOffset(), (pf::Point{640, 0})) << "a whole page";
    EXPECT_EQ(page->contentOffset(), (pf::Point{0, 1010 + 20 - 400})) << "the label's bottom at the page's";
    EXPECT_EQ(f.ui.findText("第3页"), third);
    EXPECT_TRUE(f.ui.scrollToShow(*third)) << "already showing: nothing moves";
    EXPECT_EQ(page->contentOffset(), (pf::Point{0, 630}));
}

TEST(DriverReach, AShownAlertOrSheetTakesEveryTouch) {
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<pf::SystemDialog>(pf::View&)>>> cases = {
        {"alert",
         [](pf::View&) {
             auto a = pf::AlertView::create("提示", "", {}, "确定");
             a->show();
             return a;
         }},
        {"sheet",
         [](pf::View& in) {
             auto s = pf::ActionSheet::create("", {}, "取消", "", {"拍照"});
             s->showInView(in);
             return s;
         }},
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        tk::TestScene f;
        auto button = pf::Button::create(pf::ButtonType::Custom, {10, 10, 100, 40});
        button->setTitle("播放");
        int taps = 0;
        button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
        f.screen()->addSubview(button);
        auto dialog = show(*f.screen());
        EXPECT_EQ(f.ui.findText("播放"), button) << "still seen beneath";
        EXPECT_FALSE(f.ui.tapText("播放"));
        EXPECT_EQ(f.ui.tapAt({50, 30}), nullptr);
        EXPECT_EQ(taps, 0);
        ASSERT_TRUE(f.ui.tapDialogButton(dialog->cancelButtonIndex()));
        EXPECT_TRUE(f.ui.tapText("播放"));
        EXPECT_EQ(taps, 1);
    }
}

class Rows : public pf::TableViewDataSource {
public:
    std::vector<int> deleted;
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return 30; }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& t,
                                                                      const pf::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
            auto remove = pf::Button::create(pf::ButtonType::Custom, {250, 5, 60, 34});
            remove->setName("remove");
            remove->setTitle("删除");
            remove->setImage(pf::Image::named("delete_icon"));
            remove->addAction([this](pf::Control& c) { deleted.push_back(c.tag()); }, pf::ControlEvent::TouchUpInside);
            cell->contentView()->addSubview(remove);
        }
        std::shared_ptr<pf::View> remove;
        for (const auto& v : cell->contentView()->subviews()) {
            if (v->name() == "remove") remove = v;
        }
        remove->setTag(ip.row);
        remove->setAccessibilityLabel("删除第" + std::to_string(ip.row) + "行");
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
};

TEST(DriverReach, FindsAndTapsByPictureAndAccessibilityLabelAndWithinOneRow) {
    tk::TestScene f;
    auto table = pf::TableView::create(f.window->bounds());
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    f.screen()->addSubview(table);
    f.advance(0);

    EXPECT_TRUE(f.ui.withinRow(*table, {0, 2}).tapText("删除"));
    EXPECT_TRUE(f.ui.withinRow(*table, {0, 25}).tapImage("delete_icon")) << "scrolled into view first";
    EXPECT_TRUE(f.ui.tapAccessibilityLabel("删除第24行"));
    EXPECT_FALSE(f.ui.tapAccessibilityLabel("删除第2行")) << "scrolled away";
    EXPECT_FALSE(f.ui.withinRow(*table, {0, 30}).tapText("删除")) << "no such row";
    EXPECT_EQ(rows->deleted, (std::vector<int>{2, 25, 24}));

    auto cell = table->cellForRowAtIndexPath({0, 20});
    ASSERT_TRUE(cell);
    const auto inRow = f.ui.within(*cell);
    EXPECT_EQ(inRow.findImage("delete_icon")->tag(), 20);
    EXPECT_EQ(inRow.findText("第20行"), cell->textLabel());
    EXPECT_EQ(inRow.findText("第21行"), nullptr);
}

TEST(DriverReach, TypesIntoAFieldScrolledFromUnderTheKeyboard) {
    tk::TestScene f;
    auto form = pf::ScrollView::create(f.window->bounds());
    form->setContentSize({320, 1000});
    auto name = pf::TextField::create({10, 100, 300, 30});
    auto phone = pf::TextField::create({10, 500, 300, 30});
    form->addSubview(name);
    form->addSubview(phone);
    f.screen()->addSubview(form);

    EXPECT_TRUE(f.ui.typeInto(*name, "张三"));
    EXPECT_EQ(pf::Keyboard::shared().frame(), (pf::Rect{0, 568 - 216, 320, 216}));
    EXPECT_EQ(form->contentOffset(), (pf::Point{0, 0}));
    EXPECT_TRUE(f.ui.typeInto(*phone, "138"));
    EXPECT_EQ(form->contentOffset(), (pf::Point{0, 530 - 352})) << "the field's bottom at the keyboard's top";
    EXPECT_TRUE(f.ui.typeInto(*phone, "00"));
    EXPECT_EQ(name->text(), "张三");
    EXPECT_EQ(phone->text(), "13800");

    class Refuses : public pf::TextFieldDelegate {
        bool textFieldShouldBeginEditing(pf::TextField&) override { return false; }
    };
    auto refuses = std::make_shared<Refuses>();
    phone->resignFirstResponder();
    phone->setDelegate(refuses);
    EXPECT_FALSE(f.ui.typeInto(*phone, "1")) << "a field that takes no focus";
    EXPECT_EQ(phone->text(), "13800");
}

class Zoom : public pf::ScrollViewDelegate {
public:
    std::shared_ptr<pf::View> picture;
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView&) override { return picture; }
};

TEST(DriverReach, PinchesOnlyAZoomableScrollView) {
    tk::TestScene f;
    auto viewer = pf::ScrollView::create({0, 0, 320, 480});
    auto zoom = std::make_shared<Zoom>();
    zoom->picture = pf::View::create({0, 0, 320, 480});
    viewer->addSubview(zoom->picture);
    f.screen()->addSubview(viewer);

    EXPECT_FALSE(f.ui.pinch(*viewer, 2)) << "no delegate";
    viewer->setDelegate(zoom);
    EXPECT_FALSE(f.ui.pinch(*viewer, 2)) << "scales fixed at 1";
    viewer->setMaximumZoomScale(3);
    EXPECT_TRUE(f.ui.pinch(*viewer, 2));
    EXPECT_EQ(viewer->zoomScale(), 2);
    EXPECT_EQ(viewer->contentSize(), (pf::Size{640, 960}));
}

TEST(DriverReach, WithoutAKeyWindowSaysSo) {
    tk::TestEnvironment env;
    tk::UIDriver ui;
    EXPECT_THROW(ui.findText("播放"), tk::NoKeyWindow);
    EXPECT_THROW(ui.tapAt({10, 10}), tk::NoKeyWindow);
    auto alert = pf::AlertView::create("提示", "", {}, "确定");
    alert->show();
    EXPECT_EQ(ui.dump(), "no key window\nAlertView text=\"提示\" buttons=[确定] cancel=0\n");
    EXPECT_TRUE(ui.tapDialogButton("确定"));
}

class Asked : public pf::PopoverControllerDelegate {
public:
    bool allow = false;
    std::vector<std::string> events;
    bool popoverControllerShouldDismissPopover(pf::PopoverController&) override {
        events.push_back("asked");
        return allow;
    }
    void popoverControllerDidDismissPopover(pf::PopoverController&) override { events.push_back("dismissed"); }
};

TEST(DriverReach, ATouchOutsideAPopoverAsksItsDelegateAndDismissesIt) {
    tk::TestScene f{{.tablet = true}};
    auto under = pf::Button::create(pf::ButtonType::Custom, {900, 600, 100, 100});
    int underTaps = 0;
    under->addAction([&](pf::Control&) { ++underTaps; }, pf::ControlEvent::TouchUpInside);
    f.screen()->addSubview(under);
    auto content = pf::ViewController::create();
    auto inside = pf::Button::create(pf::ButtonType::Custom, {0, 0, 100, 50});
    inside->setTitle("相册");
    int insideTaps = 0;
    inside->addAction([&](pf::Control&) { ++insideTaps; }, pf::ControlEvent::TouchUpInside);
    content->view()->addSubview(inside);
    auto popover = pf::PopoverController::create(content);
    auto asked = std::make_shared<Asked>();
    popover->setDelegate(asked);
    popover->setPopoverContentSize({200, 100});
    popover->presentPopoverFromRect({100, 100, 50, 40}, *f.screen(), pf::PopoverArrowDirection::Up, true);
    popover.reset();

    EXPECT_TRUE(f.ui.tapText("相册")) << "inside the box";
    EXPECT_EQ(insideTaps, 1);
    EXPECT_FALSE(f.ui.tap(under)) << "the backdrop takes the touch";
    EXPECT_EQ(underTaps, 0);
    EXPECT_EQ(asked->events, std::vector<std::string>{"asked"});
    EXPECT_EQ(pf::PopoverController::visiblePopovers().size(), 1u) << "the delegate refused";

    asked->allow = true;
    EXPECT_NE(f.ui.tapAt({1000, 700}), under.get());
    EXPECT_EQ(asked->events, (std::vector<std::string>{"asked", "asked", "dismissed"}));
    EXPECT_TRUE(pf::PopoverController::visiblePopovers().empty());
    EXPECT_EQ(f.ui.findName("popoverBackdrop"), nullptr);
    EXPECT_TRUE(f.ui.tap(under));
    EXPECT_EQ(underTaps, 1);
}

} // namespace driver_reach_test
