#include "widgets/SingleButtonsView.h"

#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace single_buttons_view_test {

struct StripScene : tk::TestScene {
    using TestScene::TestScene;
    std::shared_ptr<SingleButtonsView> strip(const std::vector<std::string>& titles) {
        auto s = SingleButtonsView::initWithFrame({0, 20, 320, 40}, titles, 14);
        screen()->addSubview(s);
        return s;
    }
};

class Taps : public SingleButtonsViewDelegate {
public:
    void singleButtonViewDidClickAtIndex(int index, const std::string& title) override {
        taps.emplace_back(index, title);
    }
    std::vector<std::pair<int, std::string>> taps;
};

std::shared_ptr<pf::View> pill(const SingleButtonsView& strip, int index) {
    return strip.myScrollView()->viewWithTag(SingleButtonsView::kPillTagBase + index);
}

TEST(SingleButtonsView, ThreeTitlesAreCentred) {
    StripScene s;
    auto strip = s.strip({"新闻", "视频", "诗词"});
    // Two wide characters in bold 16: 32 by 20, so pills of 56 by 25.
    EXPECT_EQ(strip->buttonFrameXArray(), (std::vector<double>{14, 84, 154}));
    EXPECT_EQ(strip->buttonWidthArray(), (std::vector<double>{56, 56, 56}));
    EXPECT_EQ(strip->firstWidth(), 44);
    EXPECT_EQ(strip->lastWidth(), 44);
    EXPECT_EQ(strip->myScrollView()->contentSize(), pf::Size(224, 40));
    EXPECT_EQ(strip->myScrollView()->frame(), pf::Rect(48, 0, 224, 40));
    EXPECT_FALSE(strip->myScrollView()->showsHorizontalScrollIndicator());
    EXPECT_FALSE(strip->myScrollView()->showsVerticalScrollIndicator());

    auto first = pill(*strip, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), pf::Rect(14, 7.5, 56, 25));
    EXPECT_EQ(first->alpha(), 0.5);
    EXPECT_EQ(pill(*strip, 1)->alpha(), 0);
    EXPECT_EQ(first->backgroundColor(), pf::Color::rgb(30, 22, 40));
    EXPECT_EQ(first->layer().cornerRadius(), 12.5);
    EXPECT_EQ(first->layer().borderWidth(), 1);
    EXPECT_EQ(first->layer().borderColor(), pf::Color::whiteColor());
    EXPECT_TRUE(first->clipsToBounds());
    auto button = std::dynamic_pointer_cast<pf::Button>(strip->myScrollView()->viewWithTag(1));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), pf::Rect(84, 7.5, 56, 25));
    EXPECT_EQ(button->title(pf::ControlState::Normal), "视频");
    EXPECT_EQ(button->titleColor(pf::ControlState::Normal), pf::Color::whiteColor());
    EXPECT_EQ(button->titleColor(pf::ControlState::Highlighted), pf::Color::lightText());
    EXPECT_EQ(button->titleLabel()->font(), pf::Font::boldSystemFont(18));
}

TEST(SingleButtonsView, FourTitlesStartAtTheSpacingAndScroll) {
    StripScene s;
    auto strip = s.strip({"新闻资讯", "视频专区", "诗词歌赋", "投票活动"});
    EXPECT_EQ(strip->buttonFrameXArray(), (std::vector<double>{14, 116, 218, 320}));
    EXPECT_EQ(strip->myScrollView()->frame(), pf::Rect(0, 0, 320, 40));
    EXPECT_EQ(strip->myScrollView()->contentSize().width, 422);

    auto taps = std::make_shared<Taps>();
    strip->setDelegate(taps);
    EXPECT_TRUE(s.ui.tapText("诗词歌赋"));
    ASSERT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(taps->taps[0], std::make_pair(2, std::string("诗词歌赋")));
    EXPECT_EQ(strip->selectedIndex(), 2);
    EXPECT_EQ(pill(*strip, 0)->alpha(), 0);
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 0) << "its right end plus the spacing just fits";

    // A pill beyond the right edge: its right end plus the spacing meets the edge.
    strip->changeCurrentSelectedIndex(3);
    EXPECT_EQ(strip->selectedIndex(), 3);
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 102);
    EXPECT_EQ(taps->taps.size(), 1u) << "selecting from outside tells nobody";
    // One beyond the left edge starts one spacing from it.
    s.advance(0.3);
    strip->changeCurrentSelectedIndex(1);
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 102) << "pill 1 is in view";
    strip->changeCurrentSelectedIndex(0);
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 0);
    // Tapping a pill that shows partly scrolls it in as well.
    s.advance(0.3);
    strip->myScrollView()->setContentOffset({50, 0});
    s.ui.tapAt({300, 40});
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 102);
    EXPECT_EQ(taps->taps.back(), std::make_pair(3, std::string("投票活动")));
}

TEST(SingleButtonsView, WithoutADelegateATapLeavesTheSelection) {
    StripScene s;
    auto strip = s.strip({"新闻", "视频", "诗词"});
    EXPECT_TRUE(s.ui.tapText("诗词"));
    EXPECT_EQ(strip->selectedIndex(), 0);
    auto taps = std::make_shared<Taps>();
    strip->setDelegate(taps);
    taps.reset();
    EXPECT_TRUE(s.ui.tapText("诗词"));
    EXPECT_EQ(strip->selectedIndex(), 0);
}

TEST(SingleButtonsView, NoTitlesAndTheTabletLook) {
    {
        StripScene s;
        auto empty = s.strip({});
        EXPECT_EQ(empty->myScrollView()->contentSize().width, 14);
        EXPECT_EQ(empty->myScrollView()->frame(), pf::Rect(153, 0, 14, 40));
        EXPECT_EQ(empty->selectedIndex(), -1);
        empty->changeCurrentSelectedIndex(3); // out of range: nothing
        EXPECT_EQ(empty->myScrollView()->contentOffset().x, 0);
    }
    StripScene s{{.tablet = true}};
    auto strip = s.strip({"全部", "新闻"});
    auto first = pill(*strip, 0);
    EXPECT_EQ(first->backgroundColor(), pf::Color::whiteColor());
    EXPECT_EQ(first->layer().borderColor(), pf::Color::rgb(251, 159, 126));
    auto button = std::dynamic_pointer_cast<pf::Button>(strip->myScrollView()->viewWithTag(1));
    EXPECT_EQ(button->titleColor(pf::ControlState::Normal), pf::Color::black());
    EXPECT_EQ(button->titleColor(pf::ControlState::Highlighted), pf::Color::black());
}

TEST(SingleButtonsView, EdgeArrowOperations) {
    StripScene s;
    auto strip = s.strip({"新闻资讯", "视频专区", "诗词歌赋", "投票活动"});
    auto left = pf::ImageView::create();
    auto right = pf::ImageView::create();
    strip->setPromptLeftImageView(left);
    strip->setPromptRightImageView(right);
    strip->scrollViewDidScroll(*strip->myScrollView());
    EXPECT_EQ(left->alpha(), 0);
    EXPECT_EQ(right->alpha(), 1);
    // Right: the first pill whose end lies past the edge less 12 comes in with 12 to spare.
    strip->promptRightImageViewClick();
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 100);
    strip->scrollViewDidScroll(*strip->myScrollView());
    EXPECT_EQ(left->alpha(), 1);
    EXPECT_EQ(right->alpha(), 0);
    s.advance(0.3);
    // Left: the first pill still showing goes to 12 from the left edge.
    strip->promptLeftImageViewClick();
    EXPECT_EQ(strip->myScrollView()->contentOffset().x, 2);
}

} // namespace single_buttons_view_test
