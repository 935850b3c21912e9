#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewDump.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pattern_color_test {

TEST(PatternColor, APictureMadeIntoAColourKeepsItsName) {
    tk::TestEnvironment t;
    const pf::Color bar = pf::Color::withPatternImage(pf::Image::named("ipad_nav_bg.png"));
    EXPECT_TRUE(bar.isPattern());
    EXPECT_FALSE(bar.isClear());
    EXPECT_EQ(bar.describe(), "pattern(\"ipad_nav_bg.png\")");
    EXPECT_EQ(bar.withAlpha(0.5).pattern, bar.pattern);
    EXPECT_NE(bar, pf::Color::black());

    // A stretchable copy keeps the name; a picture the bundle lacks says so.
    const auto missing = pf::Image::named("no_such_picture.png");
    EXPECT_EQ(pf::Color::withPatternImage(missing->resizable({0, 0, 0, 0})).describe(),
              "pattern(\"missing:no_such_picture.png\")");
    EXPECT_EQ(pf::Color::withPatternImage(nullptr), pf::Color::clear());
    EXPECT_EQ(pf::Color::rgb(255, 0, 0).describe(), "#FF0000");
}

TEST(PatternColor, BackgroundsKeepItAndTheDumpNamesIt) {
    tk::TestEnvironment t;
    const pf::Color pattern = pf::Color::withPatternImage(pf::Image::named("ipad_nav_bg.png"));
    struct Case {
        const char* what;
        std::function<pf::ViewPtr()> make;
    };
    for (const Case& c : {Case{"view",
                               [] {
                                   return pf::View::create({0, 0, 10, 10});
                               }},
                          Case{"label",
                               [] {
                                   return pf::Label::create({0, 0, 10, 10});
                               }},
                          Case{"button",
                               [] {
                                   return pf::Button::create(pf::ButtonType::Custom, {0, 0, 10, 10});
                               }},
                          // Classes whose own attributes do not pass through the base's.
                          Case{"image view",
                               [] {
                                   return pf::ImageView::create({0, 0, 10, 10});
                               }},
                          Case{"scroll view", [] {
                                   return pf::ScrollView::create({0, 0, 10, 10});
                               }}}) {
        SCOPED_TRACE(c.what);
        auto view = c.make();
        view->setBackgroundColor(pattern);
        EXPECT_EQ(view->backgroundColor(), pattern);
        const std::string dump = pf::dumpViewTree(*view);
        EXPECT_NE(dump.find(" background=pattern(\"ipad_nav_bg.png\")"), std::string::npos) << dump;
        // A plain colour adds nothing to the dump.
        view->setBackgroundColor(pf::Color::rgb(163, 163, 163));
        EXPECT_EQ(pf::dumpViewTree(*view).find("background="), std::string::npos);
    }
}

} // namespace pattern_color_test
