#include "driver/UIDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace dump_and_driver_test {

// A small screen: a bar with a title and a back button, a picture, a selected button, a
// page control, a hidden panel, a half-faded caption and an invisible cover.
class SampleScreen final : public pf::ViewController {
public:
    using pf::ViewController::ViewController;
    static std::shared_ptr<SampleScreen> create() { return std::make_shared<SampleScreen>(Token{}); }
    int backTaps = 0;

    void viewDidLoad() override {
        auto bar = pf::View::create({0, 0, 320, 60});
        bar->setName("navBar");
        view()->addSubview(bar);
        auto title = pf::Label::create({60, 20, 200, 40});
        title->setName("titleLabel");
        title->setText("戏曲 \"频道\"");
        bar->addSubview(title);
        auto back = pf::Button::create(pf::ButtonType::Custom, {5, 23, 35, 30});
        back->setName("leftButton");
        back->setImage(pf::Image::named("user_iphone_back"));
        back->addTarget(sharedSelf<SampleScreen>(), &SampleScreen::backClicked, pf::ControlEvent::TouchUpInside);
        bar->addSubview(back);
        auto picture = pf::ImageView::create({0, 60, 320, 200});
        picture->setImage(pf::Image::named("banner"));
        picture->setTag(5);
        view()->addSubview(picture);
        auto login = pf::Button::create(pf::ButtonType::Custom, {10, 300, 100, 40});
        login->setTitle("登录");
        login->setSelected(true);
        view()->addSubview(login);
        auto pages = pf::PageControl::create({0, 350, 320, 37});
        pages->setNumberOfPages(3);
        pages->setCurrentPage(1);
        view()->addSubview(pages);
        auto panel = pf::View::create({0, 400, 320, 100});
        panel->setHidden(true);
        auto inside = pf::Label::create({0, 0, 100, 20});
        inside->setText("不可见");
        panel->addSubview(inside);
        view()->addSubview(panel);
        auto caption = pf::Label::create({0, 500, 320, 20});
        caption->setText("加载中...");
        caption->setAlpha(0.5);
        view()->addSubview(caption);
        auto cover = pf::View::create({0, 0, 1, 1});
        cover->setAlpha(0);
        cover->addSubview(pf::Label::create());
        view()->addSubview(cover);
    }
    void backClicked() { ++backTaps; }
};

TEST(Dump, SampleScreen) {
    tk::TestScene s;
    s.window->setRootViewController(SampleScreen::create());
    EXPECT_EQ(pf::dumpKeyWindow(), "Window (0,0,320,568)\n"
                                   "  View (0,0,320,568)\n"
                                   "    View \"navBar\" (0,0,320,60)\n"
                                   "      Label \"titleLabel\" (60,20,200,40) text=\"戏曲 \\\"频道\\\"\"\n"
                                   "      Button \"leftButton\" (5,23,35,30) image=\"user_iphone_back\"\n"
                                   "    ImageView (0,60,320,200) image=\"missing:banner\" tag=5\n"
                                   "    Button (10,300,100,40) text=\"登录\" selected\n"
                                   "    PageControl (0,350,320,37) page=1/3\n"
                                   "    View (0,400,320,100) hidden\n"
                                   "    Label (0,500,320,20) text=\"加载中...\" alpha=0.5\n"
                                   "    View (0,0,1,1) alpha=0\n");
}

TEST(Driver, FindsVisibleViewsAndTapsThroughHitTesting) {
    tk::TestScene s;
    auto screen = SampleScreen::create();
    s.window->setRootViewController(screen);
    tk::UIDriver ui; // on the key window
    EXPECT_EQ(ui.findName("titleLabel")->displayText(), "戏曲 \"频道\"");
    EXPECT_EQ(ui.findTag(5)->className(), "ImageView");
    EXPECT_EQ(ui.findClass("PageControl")->frame().y(), 350);
    EXPECT_NE(ui.findText("登录"), nullptr);
    EXPECT_EQ(ui.findText("不可见"), nullptr) << "inside a hidden view";
    EXPECT_NE(ui.findTextContaining("加载"), nullptr);
    EXPECT_NE(ui.find<pf::PageControl>(), nullptr);

    EXPECT_TRUE(ui.tapName("leftButton"));
    EXPECT_EQ(screen->backTaps, 1);
    // A view laid over the button takes the tap.
    auto cover = pf::View::create({0, 0, 320, 100});
    s.window->addSubview(cover);
    EXPECT_FALSE(ui.tapName("leftButton"));
    EXPECT_EQ(screen->backTaps, 1);
    // Touching the page control's right half moves to the next page.
    auto pages = ui.find<pf::PageControl>();
    EXPECT_EQ(ui.tapAt({300, 360}), pages.get());
    EXPECT_EQ(pages->currentPage(), 2);
    // The back button's screen is gone: the target is not called.
    cover->removeFromSuperview();
    auto back = ui.findName<pf::Button>("leftButton");
    s.window->setRootViewController(nullptr);
    screen.reset();
    back->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
}

} // namespace dump_and_driver_test
