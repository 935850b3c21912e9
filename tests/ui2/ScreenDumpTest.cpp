// The screen dump: what lies above the window, and what clipping leaves out.
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/WebView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace screen_dump_test {

// The lines of a view's tree, each indented by `depth` more levels.
std::string indented(const std::string& tree, int depth) {
    std::string out;
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    size_t start = 0;
    while (start < tree.size()) {
        const size_t end = tree.find('\n', start);
        out += pad + tree.substr(start, end - start + 1);
        start = end + 1;
    }
    return out;
}

TEST(ScreenDump, ShowsAWebPageTheKeyboardsInputViewAndShownDialogsAboveTheWindow) {
    tk::TestScene f;
    auto web = pf::WebView::create({0, 0, 320, 200});
    web->loadHTMLString("<html><head><title>梨园</title></head><body><p>京剧 &amp; 昆曲</p></body></html>");
    f.screen()->addSubview(web);
    auto day = pf::Button::create(pf::ButtonType::Custom, {0, 210, 40, 40});
    day->setTitle("5");
    day->setAccessibilityLabel("2015年3月5日");
    day->setAccessibilityTraits(pf::AccessibilityTrait::Selected | pf::AccessibilityTrait::Button);
    f.screen()->addSubview(day);
    auto field = pf::TextField::create({10, 260, 300, 30});
    auto faces = pf::View::create({0, 0, 320, 200});
    auto face = pf::Button::create(pf::ButtonType::Custom, {10, 10, 30, 30});
    face->setImage(pf::Image::named("Expression_1"));
    faces->addSubview(face);
    field->setInputView(faces);
    f.screen()->addSubview(field);
    f.advance(0);
    ASSERT_TRUE(f.ui.tap(field));
    auto alert = pf::AlertView::create("提示", "网络\"不给力\"", {}, "取消", {"重试"});
    alert->show();
    auto sheet = pf::ActionSheet::create("", {}, "取消", "", {"在Safari中打开"});
    sheet->showInView(*f.screen());

    const std::string expected = "Window (0,0,320,568)\n"
                                 "  View (0,0,320,568)\n" +
                                 indented(pf::dumpViewTree(*web), 2) +
                                 "    Button (0,210,40,40) text=\"5\" accessibility=\"2015年3月5日\" "
                                 "traits=selected|button\n"
                                 "    TextField (10,260,300,30) editing\n"
                                 "Keyboard (0,368,320,200)\n"
                                 "  View (0,0,320,200)\n"
                                 "    Button (10,10,30,30) image=\"missing:Expression_1\"\n"
                                 "AlertView text=\"提示\" message=\"网络\\\"不给力\\\"\" buttons=[取消|重试] cancel=0\n"
                                 "ActionSheet buttons=[在Safari中打开|取消] cancel=1\n";
    EXPECT_EQ(f.ui.dump(), expected);
    // The web view's line carries what the page shows.
    const std::string text = web->displayText();
    EXPECT_EQ(pf::dumpViewTree(*web).rfind(
                  "WebView (0,0,320,200)" + (text.empty() ? "" : " text=" + pf::dumpQuoted(text)), 0),
              0u);
    EXPECT_EQ(pf::dumpKeyWindow(), expected);

    // Gone dialogs and a lowered keyboard leave the window alone.
    alert->dismissWithClickedButtonIndex(0, false);
    sheet->dismissWithClickedButtonIndex(1, false);
    f.ui.hideKeyboard();
    EXPECT_EQ(f.ui.dump(), pf::dumpViewTree(*f.window));
}

TEST(ScreenDump, LeavesOutWhatIsClippedAwayOrOffTheWindow) {
    tk::TestScene f;
    // A pager on its second page: the first and third pages are clipped away.
    auto pager = pf::ScrollView::create({0, 0, 320, 100});
    pager->setContentSize({960, 100});
    pager->setPagingEnabled(true);
    for (int page = 0; page < 3; ++page) {
        auto label = pf::Label::create({320.0 * page + 10, 10, 100, 20});
        label->setText("第" + std::to_string(page + 1) + "页");
        pager->addSubview(label);
    }
    pager->setContentOffset({320, 0});
    f.screen()->addSubview(pager);
    // A box that does not clip, mostly off the window, with one label inside that shows.
    auto box = pf::View::create({-200, 200, 100, 100});
    auto peeking = pf::Label::create({150, 0, 100, 20});
    peeking->setText("露出");
    box->addSubview(peeking);
    box->addSubview(pf::Label::create({0, 0, 50, 20}));
    f.screen()->addSubview(box);
    // Past the window's edges.
    for (pf::Rect r : {pf::Rect{320, 300, 50, 20}, pf::Rect{0, 568, 50, 20}, pf::Rect{-50, 300, 50, 20}}) {
        f.screen()->addSubview(pf::Label::create(r));
    }
    // On the edge inside, and of no size inside.
    f.screen()->addSubview(pf::Label::create({319, 567, 50, 20}));
    f.screen()->addSubview(pf::View::create({100, 400, 0, 0}));

    EXPECT_EQ(f.ui.dump(), "Window (0,0,320,568)\n"
                           "  View (0,0,320,568)\n"
                           "    ScrollView (0,0,320,100) offset=(320,0) content=960x100 paging\n"
                           "      Label (330,10,100,20) text=\"第2页\"\n"
                           "    View (-200,200,100,100) offscreen\n"
                           "      Label (150,0,100,20) text=\"露出\"\n"
                           "    Label (319,567,50,20)\n"
                           "    View (100,400,0,0)\n");
    EXPECT_FALSE(pf::isOnScreen(*pager->subviews()[0]));
    EXPECT_TRUE(pf::isOnScreen(*peeking));
    EXPECT_FALSE(pf::isOnScreen(*box));
    EXPECT_EQ(f.ui.findTextContaining("页")->displayText(), "第2页");
}

} // namespace screen_dump_test
