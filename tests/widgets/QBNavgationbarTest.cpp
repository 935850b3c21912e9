#include "widgets/QBNavgationbar.h"

#include "platform/ui/ImageView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qb_navgationbar_test {

struct BarScene : tk::TestScene {
    using TestScene::TestScene;
    void show(const std::shared_ptr<QBNavgationbar>& bar) { screen()->addSubview(bar); }
    std::shared_ptr<pf::Button> button(const char* name) { return ui.findName<pf::Button>(name); }
};

std::shared_ptr<pf::View> bottomLine(const QBNavgationbar& bar) {
    for (const auto& sub : bar.subviews()) {
        if (sub->name() == "bottomLine") return sub;
    }
    return nullptr;
}

class Recorder : public QBNavgationbarDelegate {
public:
    void categoryButtonDidClickAtIndex(int index, const std::string& title) override {
        categories.emplace_back(index, title);
    }
    void navgationbarSelectedAtIndex(int index) override { zones.push_back(index); }
    std::vector<std::pair<int, std::string>> categories;
    std::vector<int> zones;
};

TEST(QBNavgationbar, CommonBarOnPhoneAndTabletBySystemVersion) {
    struct Case {
        bool tablet;
        const char* version;
        pf::Rect frame;
        pf::Rect title;
        pf::Rect left;
        std::string leftPicture;
        pf::Rect right;
        pf::Rect fontPicture;
    };
    // clang-format off
    const Case cases[] = {
        {false, "8.0", {0, 0, 320, 60}, {60, 20, 200, 40}, {5, 23, 35, 30}, "user_iphone_back", {277, 24, 35, 30},
         {130.5, 27.5, 62, 25}},
        {false, "6.1", {0, 0, 320, 40}, {60, 0, 200, 40}, {5, 3, 35, 30}, "user_iphone_back", {277, 24, 35, 30},
         {130.5, 7.5, 62, 25}},
        {true, "8.0", {0, 0, 1024, 60}, {412, 20, 200, 40}, {5, 23, 35, 30}, "nav_left_button.png",
         {981, 24, 35, 30}, {482.5, 27.5, 62, 25}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet " : "phone ") + c.version);
        BarScene s{{.tablet = c.tablet, .systemVersion = c.version}};
        auto bar = QBNavgationbar::initWithNavgationbarColorType(0, true, std::string("设置"), true, true);
        s.show(bar);
        EXPECT_EQ(bar->frame(), c.frame);
        EXPECT_EQ(bar->backgroundColor(), pf::Color::whiteColor());
        auto line = bottomLine(*bar);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->frame(), pf::Rect(0, c.frame.height() - 1, c.frame.width(), 1));
        EXPECT_EQ(line->backgroundColor(), pf::Color::rgb(217, 217, 217));
        auto title = bar->titleLabel();
        EXPECT_EQ(title->frame(), c.title);
        EXPECT_EQ(title->text(), "设置");
        EXPECT_EQ(title->font(), pf::Font::boldSystemFont(17));
        EXPECT_EQ(title->textColor(), pf::Color::rgb(51, 51, 51));
        EXPECT_EQ(title->textAlignment(), pf::TextAlignment::Center);
        EXPECT_EQ(s.button("leftButton")->frame(), c.left);
        EXPECT_EQ(s.button("leftButton")->image(pf::ControlState::Normal)->name(), c.leftPicture);
        EXPECT_EQ(s.button("rightButton")->frame(), c.right);
        EXPECT_EQ(s.button("rightButton")->image(pf::ControlState::Normal)->name(), "nav_right_button");
        auto font = s.ui.findName("fontSizeView");
        ASSERT_TRUE(font);
        EXPECT_EQ(font->frame(), c.fontPicture);
        EXPECT_EQ(s.button("leftFontButton")->frame(), pf::Rect(c.fontPicture.x(), c.fontPicture.y(), 25, 25));
        EXPECT_EQ(s.button("rightFontButton")->frame(), pf::Rect(c.fontPicture.x() + 37, c.fontPicture.y(), 25, 25));
    }
}

TEST(QBNavgationbar, OtherColourTypesAndTheTitleOnlyBar) {
    BarScene s;
    auto plain = QBNavgationbar::initWithNavgationbarColorType(0, false, std::nullopt, false, false);
    s.show(plain);
    ASSERT_TRUE(plain->titleLabel()) << "a nil title still gives the title label";
    EXPECT_EQ(plain->titleLabel()->text(), "");
    EXPECT_FALSE(s.button("leftButton"));
    EXPECT_FALSE(s.button("rightButton"));
    EXPECT_FALSE(s.ui.findName("fontSizeView"));

    auto orange = QBNavgationbar::initWithNavgationbarColorType(1, false, std::string("投票"), false, false);
    EXPECT_FALSE(bottomLine(*orange));
    EXPECT_EQ(orange->titleLabel()->textColor(), pf::Color::whiteColor());
    EXPECT_EQ(orange->backgroundColor(), pf::Color::whiteColor()) << "the bar's colour is set to white last";
    auto bare = QBNavgationbar::initWithFrame({0, 0, 100, 44});
    EXPECT_TRUE(bare->subviews().empty());
    EXPECT_FALSE(bare->titleLabel());
    auto black = QBNavgationbar::initWithFrame({0, 0, 100, 44});
    black->setBarBgWithType(2);
    EXPECT_EQ(black->backgroundColor(), pf::Color::black());
    black->setBarBgWithType(1);
    EXPECT_EQ(black->backgroundColor(), pf::Color::rgb(254, 109, 52));
}

TEST(QBNavgationbar, BackgroundPictureForm) {
    BarScene s;
    auto light = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string("我的"), nullptr, nullptr);
    EXPECT_EQ(light->frame(), pf::Rect(0, 0, 320, 60));
    EXPECT_EQ(light->backgroundColor(), pf::Color::rgb(250, 250, 250));
    EXPECT_TRUE(bottomLine(*light));
    EXPECT_EQ(light->titleLabel()->textColor(), pf::Color::rgb(41, 41, 41));
    s.show(light);
    EXPECT_FALSE(s.button("leftButton"));
    EXPECT_FALSE(s.button("rightButton"));
    light->removeFromSuperview();

    auto pictured = QBNavgationbar::initWithBackgroundImage(pf::Image::named("topBarImage"), true, std::string("文章"),
                                                            pf::Image::named("back_button"), nullptr);
    s.show(pictured);
    auto background = std::dynamic_pointer_cast<pf::ImageView>(pictured->subviews().front());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), pf::Rect(0, 0, 320, 60));
    EXPECT_EQ(background->image()->name(), "topBarImage");
    EXPECT_FALSE(bottomLine(*pictured));
    EXPECT_EQ(pictured->titleLabel()->textColor(), pf::Color::whiteColor());
    EXPECT_EQ(s.button("leftButton")->image(pf::ControlState::Normal)->name(), "back_button");
    EXPECT_FALSE(s.button("rightButton"));
    EXPECT_TRUE(s.button("leftFontButton"));
}

TEST(QBNavgationbar, ButtonsRunTheirBlocksOnlyWhenSet) {
    BarScene s;
    auto bar = QBNavgationbar::initWithNavgationbarColorType(0, true, std::string("文章"), true, true);
    s.show(bar);
    // The search button of the home bar, which has no right button (they would overlap).
    auto home = QBNavgationbar::initWithNavgationbarColorType(0, false, std::nullopt, false, false);
    home->showSearchButton();
    home->setFrame({0, 100, 320, 60});
    s.show(home);
    EXPECT_EQ(s.button("searchButton")->frame(), pf::Rect(277, 17, 43, 43));
    EXPECT_EQ(s.ui.findName("searchImageView")->frame(), pf::Rect(270, 10, 50, 50));
    const char* names[] = {"leftButton", "rightButton", "searchButton", "leftFontButton", "rightFontButton"};
    for (const char* name : names) EXPECT_TRUE(s.ui.tap(s.button(name))) << name << " without a block";

    std::vector<std::string> ran;
    bar->setLeftButtonBlock([&] { ran.push_back("left"); });
    bar->setRightButtonBlock([&] { ran.push_back("right"); });
    home->setSearchButtonBlock([&] { ran.push_back("search"); });
    bar->setChangeBigFontButtonBlock([&] { ran.push_back("bigger"); });
    bar->setChangeSmallFontButtonBlock([&] { ran.push_back("smaller"); });
    for (const char* name : names) EXPECT_TRUE(s.ui.tap(s.button(name))) << name;
    bar->rightButtonClick(); // screens may send it themselves
    EXPECT_EQ(ran, (std::vector<std::string>{"left", "right", "search", "bigger", "smaller", "right"}));
}

TEST(QBNavgationbar, CategoryStripReportsToTheDelegate) {
    BarScene s;
    auto bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("首页"), false, false);
    bar->changeCurrentSelectedIndex(1); // nothing without a strip
    bar->showCategoryTitleWithTitles({"头条", "新闻", "视频", "诗词", "投票", "壁纸"});
    s.show(bar);
    auto strip = bar->singleButton();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame(), pf::Rect(0, 20, 320, 40));
    EXPECT_EQ(strip->space(), 14);
    EXPECT_EQ(bar->titleLabel()->frame(), pf::Rect(60, 20, 200, 40)) << "the title stays";

    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    EXPECT_TRUE(s.ui.tapText("视频"));
    ASSERT_EQ(recorder->categories.size(), 1u);
    EXPECT_EQ(recorder->categories[0], std::make_pair(2, std::string("视频")));
    EXPECT_EQ(strip->selectedIndex(), 2);

    bar->changeCurrentSelectedIndex(5);
    EXPECT_EQ(strip->selectedIndex(), 5);
    EXPECT_EQ(recorder->categories.size(), 1u) << "selecting from outside tells nobody";

    // A delegate that is gone hears nothing, and the strip still moves (the bar answers).
    recorder.reset();
    EXPECT_TRUE(s.ui.tapText("投票"));
    EXPECT_EQ(strip->selectedIndex(), 4);

    auto narrow = QBNavgationbar::initWithFrame({0, 0, 320, 60});
    narrow->showCategoryTitleWithTitles({"A", "B"}, 200, 10);
    EXPECT_EQ(narrow->singleButton()->frame(), pf::Rect(0, 20, 200, 40));
    EXPECT_EQ(narrow->singleButton()->space(), 10);
}

TEST(QBNavgationbar, TabletTabHeaderZones) {
    BarScene s{{.tablet = true}};
    auto bar = QBNavgationbar::initWithTabBarControllerSelectedIndex(2, true);
    s.show(bar);
    EXPECT_EQ(bar->frame(), pf::Rect(0, 23.5, 1024, 61));
    ASSERT_EQ(bar->indicatorFrameArray().size(), 5u);
    EXPECT_EQ(bar->indicatorFrameArray()[4], pf::Rect(925, 0, 79, 61));
    std::vector<std::string> layers;
    for (const auto& sub : bar->subviews()) layers.push_back(sub->displayImageName());
    // Over the titles' picture, a clear area for each zone naming the title it draws there.
    EXPECT_EQ(layers, (std::vector<std::string>{"ipad_nav_bg.png", "ipad_nav_selected.png", "ipad_nav_item.png", "", "",
                                                "", "", "", "ipad_nav_back.png", "ipad_nav_mivo.png"}));
    std::vector<std::string> titles;
    for (size_t i = 3; i < 8; ++i) {
        titles.push_back(bar->subviews()[i]->accessibilityLabel());
        EXPECT_EQ(bar->subviews()[i]->frame(), bar->indicatorFrameArray()[i - 3]);
        EXPECT_FALSE(bar->subviews()[i]->isUserInteractionEnabled());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"我", "首页", "资讯", "直播", "互动"}));
    EXPECT_EQ(s.ui.findName("selectedImageView")->frame(), pf::Rect(780, 0, 72, 61));
    EXPECT_EQ(s.button("leftButton")->frame(), pf::Rect(20, 0, 61, 61));
    EXPECT_TRUE(s.button("leftButton")->showsTouchWhenHighlighted());
    EXPECT_EQ(s.ui.findName("logoImageView")->frame(), pf::Rect(80, 0, 225, 61));

    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    const double y = 23.5 + 30;
    for (double x : {700.0, 707.0, 708.0, 780.0, 851.0, 852.0, 925.0, 1003.5, 1004.0, 600.0, 635.0}) s.ui.tapAt({x, y});
    EXPECT_EQ(recorder->zones, (std::vector<int>{0, 1, 2, 4}));

    int back = 0;
    bar->setLeftButtonBlock([&] { ++back; });
    EXPECT_TRUE(s.ui.tap(s.button("leftButton")));
    EXPECT_EQ(back, 1);
    EXPECT_EQ(recorder->zones.size(), 4u);

    auto plain = QBNavgationbar::initWithTabBarControllerSelectedIndex(-1, false);
    layers.clear();
    for (const auto& sub : plain->subviews()) layers.push_back(sub->displayImageName());
    EXPECT_EQ(layers, (std::vector<std::string>{"ipad_nav_bg.png", "ipad_nav_item.png", "", "", "", "", "",
                                                "ipad_nav_mivo.png"}));
    EXPECT_EQ(plain->subviews().back()->frame(), pf::Rect(40, 0, 225, 61));
    // An index past the five zones marks none.
    EXPECT_EQ(QBNavgationbar::initWithTabBarControllerSelectedIndex(5, false)->subviews().size(), 8u);
}

TEST(QBNavgationbar, TabHeaderBeforeSystem7AndOnThePhone) {
    {
        BarScene s{{.tablet = true, .systemVersion = "6.1"}};
        EXPECT_EQ(QBNavgationbar::initWithTabBarControllerSelectedIndex(0, false)->frame(), pf::Rect(0, 3.5, 1024, 61));
    }
    BarScene s;
    auto bar = QBNavgationbar::initWithTabBarControllerSelectedIndex(0, false);
    EXPECT_EQ(bar->frame(), pf::Rect(0, 23.5, 320, 61));
    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    s.show(bar);
    s.ui.tapAt({300, 50});
    EXPECT_TRUE(recorder->zones.empty()) << "the phone reports no zones";
}

TEST(QBNavgationbar, ScreenDumpOfABackBarWithAStrip) {
    BarScene s;
    auto bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("设置"), true, false);
    bar->showCategoryTitleWithTitles({"新闻", "视频"});
    s.show(bar);
    EXPECT_EQ(s.ui.dump(), R"(Window (0,0,320,568)
  View (0,0,320,568)
    QBNavgationbar (0,0,320,60)
      View "bottomLine" (0,59,320,1)
      Label "titleLabel" (60,20,200,40) text="设置"
      Button "leftButton" (5,23,35,30) image="user_iphone_back"
      SingleButtonsView "singleButton" (0,20,320,40)
        ScrollView "myScrollView" (83,0,154,40) offset=(0,0) content=154x40
          View (14,7.5,56,25) tag=10000 alpha=0.5
          Button (14,7.5,56,25) text="新闻"
          View (84,7.5,56,25) tag=10001 alpha=0
          Button (84,7.5,56,25) text="视频" tag=1
)");
}

TEST(QBNavgationbar, HeadViewForm) {
    BarScene s;
    auto head = pf::View::create({10, 5, 100, 30});
    auto bar = QBNavgationbar::initwithHeadView(head, {0, 0, 1, 1});
    EXPECT_EQ(bar->frame(), pf::Rect(0, 0, 320, 60));
    EXPECT_EQ(bar->headView(), head);
    EXPECT_EQ(head->superview(), bar.get());
    EXPECT_EQ(head->frame(), pf::Rect(10, 5, 100, 30));
}

} // namespace qb_navgationbar_test
