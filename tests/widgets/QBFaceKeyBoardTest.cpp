#include "widgets/QBFaceKeyBoard.h"

#include "data/QBUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qb_face_key_board_test {

class Clicks : public QBFaceKeyBoardDelegate {
public:
    void faceKeyboardDidClick(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

struct FaceScene : tk::TestScene {
    explicit FaceScene(bool tablet = false) : tk::TestScene({.tablet = tablet}) {
        keyboard = QBFaceKeyBoard::initWithFrame({10, 20, 30, 40});
        keyboard->setDelegate(clicks);
        screen()->addSubview(keyboard);
    }
    std::shared_ptr<pf::ScrollView> area() const {
        return std::dynamic_pointer_cast<pf::ScrollView>(keyboard->viewWithTag(QBFaceKeyBoard::kFaceAreaTag));
    }
    std::shared_ptr<pf::PageControl> pageControl() const {
        return std::dynamic_pointer_cast<pf::PageControl>(keyboard->viewWithTag(QBFaceKeyBoard::kPageControlTag));
    }
    std::shared_ptr<pf::Button> inArea(int tag) const {
        return std::dynamic_pointer_cast<pf::Button>(area()->viewWithTag(tag));
    }
    // The text the delegate hears for a click sent to the button.
    std::string click(pf::Button& button) {
        clicks->texts.clear();
        ui.sendControlEvents(button, pf::ControlEvent::TouchUpInside);
        return clicks->texts.empty() ? "(nothing)" : clicks->texts.back();
    }

    std::shared_ptr<QBFaceKeyBoard> keyboard;
    std::shared_ptr<Clicks> clicks = std::make_shared<Clicks>();
};

// The grid as laid out on each idiom.
struct Grid {
    double areaWidth;
    int columns;
    int rows;
    double pitch;
    double cell;
    pf::Rect cellFrame(int page, int slot) const {
        return {page * areaWidth + pitch * (slot % columns), 10 + pitch * (slot / columns), cell, cell};
    }
    pf::Rect deleteFrame(int page) const { return cellFrame(page, columns * rows - 1); }
};

Grid gridFor(bool tablet) {
    if (tablet) return {924, 11, 4, 84, 83};
    return {pf::Screen::mainScreen().bounds().width(), 7, 3, 46, 45};
}

// One page of the face area: the first and last item on it and its delete buttons.
struct Page {
    int first = 0;
    int last = 0;
    int deletes = 0;
    bool operator==(const Page&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Page& p) {
    return out << "{" << p.first << ".." << p.last << ", " << p.deletes << " delete}";
}

// Reads the pages back from the area, checking that items are numbered in order and sit in
// consecutive cells and that delete buttons sit in delete cells.
std::vector<Page> pagesOf(const pf::ScrollView& area, const Grid& grid, const std::function<int(pf::Button&)>& item) {
    std::vector<Page> pages(size_t(std::lround(area.contentSize().width / grid.areaWidth)));
    std::vector<int> placed(pages.size());
    int previous = 0;
    for (const auto& view : area.subviews()) {
        auto button = std::dynamic_pointer_cast<pf::Button>(view);
        if (!button) continue;
        const auto page = size_t(std::floor(button->frame().x() / grid.areaWidth));
        if (page >= pages.size()) {
            ADD_FAILURE() << "a button beyond the last page";
            continue;
        }
        if (button->tag() == QBFaceKeyBoard::kDeleteTag) {
            EXPECT_EQ(button->frame(), grid.deleteFrame(int(page)));
            EXPECT_EQ(button->currentImage()->name(), "keyboard_delete");
            ++pages[page].deletes;
            continue;
        }
        EXPECT_EQ(button->frame(), grid.cellFrame(int(page), placed[page]++));
        const int n = item(*button);
        if (previous) {
            EXPECT_EQ(n, previous + 1);
        }
        previous = n;
        if (!pages[page].first) pages[page].first = n;
        pages[page].last = n;
    }
    return pages;
}

std::vector<std::string> bundledEmoji() {
    auto path = pf::Bundle::pathForResource("emoji", "plist");
    auto table = path ? pf::Plist::readFile(*path) : std::nullopt;
    std::vector<std::string> out;
    for (size_t n = 1; table && pf::has(*table, "emoji" + std::to_string(n)); ++n) {
        out.push_back(pf::textAt(*table, "emoji" + std::to_string(n)));
    }
    return out;
}

TEST(QBFaceKeyBoard, PhoneKeyboardTakesItsOwnFrameAndStartsOnTheDefaultFaces) {
    FaceScene s;
    const double w = pf::Screen::mainScreen().bounds().width();
    EXPECT_EQ(s.keyboard->frame(), pf::Rect(0, 0, w, 216));
    EXPECT_EQ(s.keyboard->backgroundColor(), pf::Color::rgb(39, 25, 38));

    const auto& groups = s.keyboard->groupButtonsArray();
    ASSERT_EQ(groups.size(), 3u);
    const std::vector<std::string> titles{"默认", "Emoji", "浪小花"};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const auto& button = groups[size_t(g)];
        EXPECT_EQ(button->frame(), pf::Rect(107.0 * g, 179, 107, 37));
        EXPECT_EQ(button->tag(), 10000 + g);
        EXPECT_EQ(button->title(pf::ControlState::Normal), titles[size_t(g)]);
        EXPECT_EQ(button->isSelected(), g == 0);
        EXPECT_EQ(button->backgroundColor(), g == 0 ? pf::Color::rgb(39, 25, 38) : pf::Color::rgb(23, 15, 22));
        EXPECT_EQ(button->layer().borderWidth(), g == 0 ? 0 : 0.5);
        EXPECT_EQ(button->layer().borderColor(), pf::Color::black());
    }

    auto area = s.area();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->frame(), pf::Rect(0, 0, w, 179));
    EXPECT_TRUE(area->isPagingEnabled());
    EXPECT_FALSE(area->showsHorizontalScrollIndicator());
    EXPECT_EQ(area->contentSize(), pf::Size(6 * w, 179));
    EXPECT_EQ(area->contentOffset(), pf::Point(0, 0));
    auto dots = s.pageControl();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->frame(), pf::Rect(0, 150, w, 20));
    EXPECT_EQ(dots->numberOfPages(), 6);
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(s.inArea(1)->currentImage()->name(), "face001.png");
}

TEST(QBFaceKeyBoard, TabletKeyboardIsAColumnOfGroupsBesideAWideArea) {
    FaceScene s(true);
    EXPECT_EQ(s.keyboard->frame(), pf::Rect(0, 0, 1024, 352));
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(s.keyboard->groupButtonsArray()[size_t(g)]->frame(), pf::Rect(924, 117.0 * g, 100, 117));
    }
    EXPECT_EQ(s.area()->frame(), pf::Rect(0, 0, 924, 352));
    EXPECT_EQ(s.pageControl()->frame(), pf::Rect(0, 332, 924, 20));
}

TEST(QBFaceKeyBoard, EachGroupFillsItsPagesInOrderWithADeleteCellOnEveryPage) {
    const std::vector<std::string> emoji = bundledEmoji();
    ASSERT_EQ(emoji.size(), 108u) << "the pages below are written for the bundled list";
    std::map<std::string, int> emojiNumber;
    for (size_t i = 0; i < emoji.size(); ++i) emojiNumber[emoji[i]] = int(i) + 1;

    struct Case {
        bool tablet;
        const char* group;
        std::vector<Page> pages;
    };
    const std::vector<Case> cases{
        {false, "默认", {{1, 20, 1}, {21, 40, 1}, {41, 60, 1}, {61, 80, 1}, {81, 100, 1}, {101, 116, 1}}},
        {false, "浪小花", {{117, 136, 1}, {137, 155, 1}}},
        {false, "Emoji", {{1, 20, 1}, {21, 40, 1}, {41, 60, 1}, {61, 80, 1}, {81, 100, 1}, {101, 108, 1}}},
        {true, "默认", {{1, 43, 1}, {44, 86, 1}, {87, 116, 1}}},
        {true, "浪小花", {{117, 155, 1}}},
        {true, "Emoji", {{1, 43, 1}, {44, 86, 1}, {87, 108, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.tablet ? " tablet" : " phone"));
        FaceScene s(c.tablet);
        const bool isEmoji = std::string(c.group) == "Emoji";
        if (std::string(c.group) != "默认") {
            ASSERT_TRUE(s.ui.tapText(c.group));
        }
        auto area = s.area();
        ASSERT_TRUE(area);
        EXPECT_EQ(pagesOf(*area, gridFor(c.tablet),
                          [&](pf::Button& b) {
                              if (!isEmoji) return b.tag();
                              EXPECT_EQ(b.titleLabel()->font(), pf::Font::systemFont(32));
                              return emojiNumber[b.title(pf::ControlState::Normal)];
                          }),
                  c.pages);
        EXPECT_EQ(s.pageControl()->numberOfPages(), int(c.pages.size()));
        EXPECT_EQ(s.pageControl()->currentPage(), 0);
    }
}

TEST(QBFaceKeyBoard, TapsSendTheFaceCodeTheEmojiOrDelete) {
    FaceScene s;
    ASSERT_TRUE(s.ui.tap(s.inArea(1)));
    ASSERT_TRUE(s.ui.tap(s.inArea(3)));
    ASSERT_TRUE(s.ui.tap(s.inArea(QBFaceKeyBoard::kDeleteTag)));
    ASSERT_TRUE(s.ui.tapText("浪小花"));
    ASSERT_TRUE(s.ui.tap(s.inArea(117)));
    ASSERT_TRUE(s.ui.tapText("Emoji"));
    ASSERT_TRUE(s.ui.tap(s.inArea(0))); // the first emoji carries no tag
    EXPECT_EQ(s.clicks->texts, (std::vector<std::string>{"[微笑]", "[哈哈]", "delete", "[lxh得意地笑]", "😀"}));

    // The last page's own delete button, on both kinds of group.
    for (const char* group : {"Emoji", "默认"}) {
        SCOPED_TRACE(group);
        if (std::string(group) != "Emoji") {
            ASSERT_TRUE(s.ui.tapText(group));
        }
        auto area = s.area();
        std::shared_ptr<pf::Button> last;
        for (const auto& v : area->subviews()) {
            if (v->tag() == QBFaceKeyBoard::kDeleteTag) last = std::dynamic_pointer_cast<pf::Button>(v);
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(s.click(*last), "delete");
    }
}

TEST(QBFaceKeyBoard, AButtonWhosePictureNoCodeNamesSendsAnEmptyText) {
    FaceScene s;
    struct Case {
        int tag;
        std::string sent;
    };
    const Case cases[] = {{1, "[微笑]"}, {155, "[lxh打酱油]"},
                          {156, ""},     {199, ""},
                          {0, ""},       {-1, ""},
                          {200, ""},     {QBFaceKeyBoard::kDeleteTag, "delete"}};
    for (const Case& c : cases) {
        auto button = pf::Button::create();
        button->setTag(c.tag);
        button->addTarget(s.keyboard, &QBFaceKeyBoard::faceButtonClick, pf::ControlEvent::TouchUpInside);
        EXPECT_EQ(s.click(*button), c.sent) << c.tag;
    }
    s.keyboard->setDelegate({});
    EXPECT_EQ(s.click(*s.inArea(1)), "(nothing)") << "nobody to tell";
}

TEST(QBFaceKeyBoard, EveryFaceSendsACodeThatTheMarkupTurnsBackIntoItsPicture) {
    FaceScene s;
    std::set<std::string> seen;
    for (const char* group : {"浪小花", "默认"}) {
        ASSERT_TRUE(s.ui.tapText(group));
        const int first = std::string(group) == "默认" ? 1 : 117;
        const int last = std::string(group) == "默认" ? 116 : 155;
        for (int n = first; n <= last; ++n) {
            auto face = s.inArea(n);
            ASSERT_TRUE(face) << n;
            char picture[16];
            std::snprintf(picture, sizeof picture, "face%03d.png", n);
            EXPECT_EQ(face->currentImage()->name(), picture);
            const std::string sent = s.click(*face);
            EXPECT_TRUE(seen.insert(sent).second) << sent;
            EXPECT_EQ(QBUtil::markupForText("a" + sent + "b"), "a<img src =" + std::string(picture) + "> b");
        }
    }
    EXPECT_EQ(seen.size(), 155u);

    // In a comment row's label: known codes become pictures, an unknown one stays as text.
    auto label = QBUtil::parseText("好戏[哈哈][鼓掌][没有这个]", pf::Rect(0, 0, 300, 100));
    EXPECT_EQ(label->imageNames(), (std::vector<std::string>{"face003.png", "face040.png"}));
    EXPECT_EQ(label->plainText().find("[哈哈]"), std::string::npos);
    EXPECT_NE(label->plainText().find("[没有这个]"), std::string::npos);
}

TEST(QBFaceKeyBoard, GroupButtonsSwapLooksAndTheSelectedOneKeepsItsPage) {
    FaceScene s;
    auto& groups = s.keyboard->groupButtonsArray();
    ASSERT_TRUE(s.ui.tapText("浪小花"));
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(groups[size_t(g)]->isSelected(), g == 2);
        EXPECT_EQ(groups[size_t(g)]->backgroundColor(),
                  g == 2 ? pf::Color::rgb(39, 25, 38) : pf::Color::rgb(23, 15, 22));
        EXPECT_EQ(groups[size_t(g)]->layer().borderWidth(), g == 2 ? 0 : 0.5);
    }
    EXPECT_EQ(s.pageControl()->numberOfPages(), 2);
    ASSERT_TRUE(s.ui.swipeToPage(*s.area(), 1));
    EXPECT_EQ(s.pageControl()->currentPage(), 1);

    auto area = s.area();
    ASSERT_TRUE(s.ui.tapText("浪小花"));
    EXPECT_EQ(s.area(), area) << "not rebuilt";
    EXPECT_EQ(s.area()->contentOffset().x, s.area()->bounds().width());
    EXPECT_EQ(s.pageControl()->currentPage(), 1);

    ASSERT_TRUE(s.ui.tapText("默认"));
    EXPECT_NE(s.area(), area);
    EXPECT_EQ(s.area()->contentOffset().x, 0);
    EXPECT_EQ(s.pageControl()->currentPage(), 0);
    EXPECT_FALSE(area->superview()) << "the old area is gone";
    int areas = 0;
    for (const auto& v : s.keyboard->subviews()) areas += v->tag() == QBFaceKeyBoard::kFaceAreaTag;
    EXPECT_EQ(areas, 1);
}

TEST(QBFaceKeyBoard, ScrollingToAPageMovesTheDotsAndShowsItsFaces) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        FaceScene s(tablet);
        const int page = tablet ? 2 : 5;
        ASSERT_TRUE(s.ui.swipeToPage(*s.area(), page));
        EXPECT_EQ(s.pageControl()->currentPage(), page);
        ASSERT_TRUE(s.ui.tap(s.inArea(116))) << "the last default face is on screen";
        EXPECT_EQ(s.clicks->texts, std::vector<std::string>{"[红包]"});
        ASSERT_TRUE(s.ui.swipeToPage(*s.area(), page - 1));
        EXPECT_EQ(s.pageControl()->currentPage(), page - 1);
    }
}

} // namespace qb_face_key_board_test
