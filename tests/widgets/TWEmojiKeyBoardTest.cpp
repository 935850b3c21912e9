#include "widgets/TWEmojiKeyBoard.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tw_emoji_key_board_test {

const std::vector<std::string> kSections{"People", "Objects", "Nature", "Places"};

std::vector<std::string> bundledSection(const std::string& name) {
    auto path = pf::Bundle::pathForResource("EmojisList", "plist");
    auto lists = path ? pf::Plist::readFile(*path) : std::nullopt;
    std::vector<std::string> out;
    if (!lists) return out;
    for (const auto& e : pf::member(*lists, name)) out.push_back(pf::text(e));
    return out;
}

// Column pitch and the i-th emoji's place, as a section lays it out: over the screen's
// width on a phone, over a 320-point phone's grid centred on a wider screen.
pf::Rect emojiFrame(double w, int i) {
    const double grid = w > 414 ? 320 : w;
    const double pitch = (grid - 250) / 7 + 30;
    return {(i / 24) * w + (w - grid) / 2 + (i % 8) * pitch + 5, 15 + 39.0 * ((i / 8) % 3), 30, 30};
}

std::vector<std::string> recentFile() { return TWEmojiKeyBoard::recentlyUsedEmoji(); }

struct EmojiScene : tk::TestScene {
    explicit EmojiScene(bool tablet = false, bool field = false) : tk::TestScene({.tablet = tablet}) {
        width = pf::Screen::mainScreen().bounds().width();
        if (field) {
            textField = pf::TextField::create({10, 80, 300, 30});
            screen()->addSubview(textField);
        } else {
            textView = pf::TextView::create({10, 80, 300, 100});
            screen()->addSubview(textView);
        }
    }
    pf::TextInput& input() const {
        if (textField) return *textField;
        return *textView;
    }
    const std::string& text() const { return textField ? textField->text() : textView->text(); }
    pf::Responder& responder() const {
        if (textField) return *textField;
        return *textView;
    }
    // Builds the keyboard, binds it and gives the input the focus, as a screen's toggle does.
    void open() {
        keyboard = TWEmojiKeyBoard::create();
        keyboard->createEmojiKeyBoard();
        if (textField) {
            keyboard->bindKeyBoardWithTextField(textField);
        } else {
            keyboard->bindKeyBoardWithTextField(textView);
        }
        ASSERT_TRUE(responder().becomeFirstResponder());
        ASSERT_EQ(pf::Keyboard::shared().inputView(), keyboard->emojKeyBorad());
        keys = std::make_unique<tk::UIDriver>(keyboard->emojKeyBorad()->window()->sharedSelf<pf::Window>());
    }
    std::shared_ptr<pf::ScrollView> section(int index) const {
        return std::dynamic_pointer_cast<pf::ScrollView>(
            keyboard->emojiBackView()->viewWithTag(TWEmojiKeyBoard::kSectionTagBase + index));
    }
    std::vector<std::shared_ptr<pf::Label>> labelsIn(const pf::View& view, bool recent) const {
        std::vector<std::shared_ptr<pf::Label>> out;
        for (const auto& v : view.subviews()) {
            auto label = std::dynamic_pointer_cast<pf::Label>(v);
            if (label && (label->tag() >= TWEmojiKeyBoard::kRecentTagBase) == recent) out.push_back(label);
        }
        return out;
    }
    std::shared_ptr<pf::Label> emoji(int sectionIndex, int i) const {
        return labelsIn(*section(sectionIndex), false).at(size_t(i));
    }
    std::vector<std::shared_ptr<pf::Label>> recentLabels() const { return labelsIn(*keyboard->emojiBackView(), true); }
    std::shared_ptr<pf::Button> tab(int tag) const {
        return std::dynamic_pointer_cast<pf::Button>(keyboard->bottomView()->viewWithTag(tag));
    }
    bool tapTab(int tag) { return keys->tap(tab(tag)); }
    // Holds a finger on the view until the long press begins.
    void hold(const pf::View& view) {
        keys->touchDown(keys->centerInWindow(view));
        keys->advance(0.6);
    }

    double width = 0;
    std::shared_ptr<pf::TextView> textView;
    std::shared_ptr<pf::TextField> textField;
    std::shared_ptr<TWEmojiKeyBoard> keyboard;
    std::unique_ptr<tk::UIDriver> keys;
};

TEST(TWEmojiKeyBoard, BuildsItsSectionsTabsAndDotsAtTheScreensWidth) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        EmojiScene s(tablet);
        s.keyboard = TWEmojiKeyBoard::create();
        s.keyboard->createEmojiKeyBoard();
        const double w = s.width;
        const auto& kb = s.keyboard;
        EXPECT_EQ(kb->emojKeyBorad()->frame(), pf::Rect(0, 0, w, 216));
        EXPECT_EQ(kb->emojKeyBorad()->backgroundColor(), pf::Color::rgb(246, 246, 246));
        const auto& area = kb->emojiBackView();
        EXPECT_EQ(area->frame(), pf::Rect(0, 36, w, 183));
        EXPECT_EQ(area->contentSize(), pf::Size(29 * w, 183));
        EXPECT_TRUE(area->isPagingEnabled());
        EXPECT_FALSE(area->isScrollEnabled());
        EXPECT_FALSE(area->clipsToBounds());
        // The keys stand 40 apart on either screen; on the tablet the rows lie centred, and no
        // key of a page reaches into the next.
        EXPECT_EQ(s.emoji(0, 1)->frame().x() - s.emoji(0, 0)->frame().x(), 40);
        EXPECT_EQ(s.emoji(0, 0)->frame().x(), tablet ? (w - 320) / 2 + 5 : 5);
        EXPECT_EQ(s.emoji(0, 0)->frame().x() + s.emoji(0, 7)->frame().maxX(), w) << "centred";
        EXPECT_LE(s.emoji(0, 23)->frame().maxX(), w);

        const int firstPages[] = {1, 18, 23, 28};
        const int pages[] = {8, 10, 5, 5};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kSections[size_t(i)]);
            const std::vector<std::string> list = bundledSection(kSections[size_t(i)]);
            ASSERT_GT(list.size(), size_t(pages[i] - 1) * 24) << "enough emoji for every page";
            ASSERT_LE(list.size(), size_t(pages[i]) * 24);
            auto section = s.section(i);
            ASSERT_TRUE(section);
            EXPECT_EQ(section->frame(), pf::Rect(firstPages[i] * w, 0, w, 183));
            EXPECT_EQ(section->contentSize(), pf::Size(pages[i] * w, 183));
            EXPECT_TRUE(section->isPagingEnabled());
            const auto labels = s.labelsIn(*section, false);
            ASSERT_EQ(labels.size(), list.size());
            for (int n : {0, 7, 8, 23, 24, 50, int(list.size()) - 1}) {
                EXPECT_EQ(labels[size_t(n)]->frame(), emojiFrame(w, n)) << n;
                EXPECT_EQ(labels[size_t(n)]->text(), list[size_t(n)]) << n;
                EXPECT_EQ(labels[size_t(n)]->font(), pf::Font::systemFont(30));
            }
        }

        EXPECT_EQ(kb->bottomView()->frame(), pf::Rect(0, 183, w, 33));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(s.tab(100 + i)->frame(), pf::Rect(i * w / 6, 0, w / 6, 33));
        EXPECT_EQ(kb->pageControl()->frame(), pf::Rect(23.5, 0, w - 47, 36));
        EXPECT_EQ(kb->pageControl()->currentPageIndicatorTintColor(), pf::Color::rgb(85, 85, 85));
        EXPECT_EQ(kb->pageControl()->pageIndicatorTintColor(), pf::Color::rgb(170, 170, 170));
        auto close = s.keyboard->emojKeyBorad()->subviews().back();
        EXPECT_EQ(close->frame(), pf::Rect(w - 47, 0, 47, 36));
        EXPECT_EQ(close->displayImageName(), "emoji_close_n.png");

        // Built on the People tab.
        EXPECT_EQ(kb->currentTypeBtn(), s.tab(101));
        EXPECT_EQ(kb->pageControl()->numberOfPages(), 8);
        EXPECT_FALSE(kb->pageControl()->isHidden());
        EXPECT_FALSE(kb->label()->superview()) << "no title outside the recent page";
        EXPECT_EQ(area->contentOffset(), pf::Point(w, 0));
        EXPECT_EQ(kb->cornerLeft()->frame(), pf::Rect(w / 6 - 8, -1, 8, 34));
        EXPECT_EQ(kb->cornerRight()->frame(), pf::Rect(0, -1, 8, 34));
        EXPECT_EQ(kb->leftLine()->frame(), pf::Rect(w / 6 - w - 3, 0, w, 1));
        EXPECT_EQ(kb->rightLine()->frame(), pf::Rect(2 * w / 6 + 3, 0, w, 1));
    }
}

TEST(TWEmojiKeyBoard, EachTabShowsItsPageWithItsDotsAndMovesTheCornersAndLines) {
    EmojiScene s;
    s.open();
    const double w = s.width;
    struct Case {
        int tag;
        int dots; // -1: hidden, the title shown
        int page;
        const char* selected;
    };
    const Case cases[] = {
        {104, 5, 28, "emoji_car_s.png"},   {103, 5, 23, "emoji_flower_s.png"}, {100, -1, 0, "emoji_recent_s.png"},
        {102, 10, 18, "emoji_bell_s.png"}, {101, 8, 1, "emoji_face_s.png"},
    };
    int previous = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(s.tapTab(c.tag));
        const auto& kb = s.keyboard;
        EXPECT_EQ(kb->currentTypeBtn(), s.tab(c.tag));
        EXPECT_EQ(s.tab(c.tag)->displayImageName(), c.selected);
        EXPECT_EQ(s.tab(c.tag)->backgroundColor(), pf::Color::rgb(246, 246, 246));
        if (previous != c.tag) {
            EXPECT_EQ(s.tab(previous)->backgroundColor(), pf::Color::rgb(224, 224, 224));
            EXPECT_TRUE(s.tab(previous)->displayImageName().ends_with("_n.png"));
        }
        previous = c.tag;
        EXPECT_EQ(kb->emojiBackView()->contentOffset(), pf::Point(c.page * w, 0));
        EXPECT_EQ(kb->pageControl()->isHidden(), c.dots < 0);
        EXPECT_EQ(kb->pageControl()->numberOfPages(), std::max(c.dots, 0));
        EXPECT_EQ(kb->label()->superview(), c.dots < 0 ? kb->emojKeyBorad().get() : nullptr);
        const int i = c.tag - 100;
        EXPECT_EQ(kb->leftLine()->frame().x(), i * w / 6 - w - 3);
        EXPECT_EQ(kb->rightLine()->frame().x(), (i + 1) * w / 6 + 3);
        const auto& bars = kb->bottomView()->subviews();
        ASSERT_GE(bars.size(), 2u);
        EXPECT_EQ(bars[bars.size() - 2], kb->leftLine());
        EXPECT_EQ(bars.back(), kb->rightLine());
        EXPECT_EQ(kb->cornerLeft()->superview(), c.tag == 100 ? nullptr : s.tab(c.tag - 1).get());
        EXPECT_EQ(kb->cornerRight()->superview(), s.tab(c.tag + 1).get());
    }
    EXPECT_EQ(s.keyboard->label()->text(), "最近使用");
}

TEST(TWEmojiKeyBoard, TheDeleteTabDeletesBackwardAndIsNeverSelected) {
    EmojiScene s;
    s.open();
    s.input().insertText("戏a😀");
    ASSERT_TRUE(s.tapTab(105));
    EXPECT_EQ(s.text(), "戏a");
    ASSERT_TRUE(s.tapTab(105));
    EXPECT_EQ(s.text(), "戏");
    EXPECT_EQ(s.keyboard->currentTypeBtn(), s.tab(101));
    EXPECT_EQ(s.tab(105)->displayImageName(), "emoji_backspace_n.png");
    EXPECT_EQ(s.keyboard->emojiBackView()->contentOffset().x, s.width);
}

TEST(TWEmojiKeyBoard, ATapTypesTheEmojiAtTheCursorAndARecentTapLeavesTheListAlone) {
    for (const bool field : {false, true}) {
        SCOPED_TRACE(field ? "text field" : "text view");
        EmojiScene s(false, field);
        s.open();
        s.input().insertText("ab");
        s.input().setSelectedRange({1, 0});
        const std::string first = bundledSection("People")[0];
        const std::string second = bundledSection("People")[1];
        ASSERT_TRUE(s.keys->tap(s.emoji(0, 0)));
        EXPECT_EQ(s.text(), "a" + first + "b");
        ASSERT_TRUE(s.keys->tap(s.emoji(0, 1)));
        EXPECT_EQ(s.text(), "a" + first + second + "b");
        EXPECT_EQ(recentFile(), (std::vector<std::string>{second, first}));

        ASSERT_TRUE(s.tapTab(100));
        auto recent = s.recentLabels();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent[1]->text(), first);
        EXPECT_EQ(recent[1]->frame(), emojiFrame(s.width, 1));
        ASSERT_TRUE(s.keys->tap(recent[1]));
        EXPECT_EQ(s.text(), "a" + first + second + first + "b");
        EXPECT_EQ(recentFile(), (std::vector<std::string>{second, first})) << "a recent tap records nothing";

        s.keyboard->unbindKeyBoard();
        EXPECT_TRUE(s.responder().isFirstResponder());
        EXPECT_EQ(pf::Keyboard::shared().inputView(), nullptr) << "the system keyboard is back";
        EXPECT_EQ(s.input().inputView(), nullptr);
        EXPECT_FALSE(s.keyboard->mtextField());
    }
}

TEST(TWEmojiKeyBoard, HoldingMagnifiesTheEmojiUnderTheFingerAndTypesItOnRelease) {
    EmojiScene s;
    s.open();
    const auto& kb = s.keyboard;
    ASSERT_TRUE(s.keys->swipeToPage(*s.section(0), 1));
    auto a = s.emoji(0, 24 + 9);
    auto b = s.emoji(0, 24 + 10);
    s.hold(*a);
    ASSERT_TRUE(kb->detailEmoji());
    EXPECT_EQ(kb->detailEmoji()->superview(), kb->emojKeyBorad().get());
    EXPECT_EQ(kb->detailEmoji()->displayImageName(), "emoji_touch");
    const double x = double(long(a->frame().x()) % long(s.width));
    EXPECT_EQ(kb->detailEmoji()->frame(), pf::Rect(x - 24, a->frame().y() - 40, 82, 111));
    EXPECT_EQ(kb->detailLabel()->text(), a->text());
    EXPECT_EQ(kb->detailLabel()->frame(), pf::Rect(20, 20, 40, 40));
    EXPECT_EQ(kb->detailLabel()->font(), pf::Font::systemFont(40));
    EXPECT_EQ(s.text(), "") << "nothing typed while holding";

    s.keys->touchMove(s.keys->centerInWindow(*b));
    EXPECT_EQ(kb->zoomedEmoji(), b);
    EXPECT_EQ(kb->detailLabel()->text(), b->text());
    s.keys->touchUp(s.keys->centerInWindow(*b));
    EXPECT_EQ(s.text(), b->text());
    EXPECT_FALSE(kb->detailEmoji()->superview());
    EXPECT_EQ(recentFile(), std::vector<std::string>{b->text()});

    // On the recent page, holding types and records too.
    ASSERT_TRUE(s.keys->tap(s.emoji(0, 24)));
    ASSERT_TRUE(s.tapTab(100));
    auto recent = s.recentLabels();
    ASSERT_EQ(recent.size(), 2u);
    s.hold(*recent[1]);
    EXPECT_EQ(kb->detailLabel()->text(), b->text());
    s.keys->touchUp(s.keys->centerInWindow(*recent[1]));
    EXPECT_EQ(s.text(), b->text() + s.emoji(0, 24)->text() + b->text());
    EXPECT_EQ(recentFile(), (std::vector<std::string>{b->text(), s.emoji(0, 24)->text()}));
    EXPECT_EQ(recent[0]->text(), b->text()) << "the recent page is redrawn";
}

TEST(TWEmojiKeyBoard, TheRecentListKeepsTheNewest24AndMovesAReusedEmojiToTheFront) {
    EmojiScene s;
    s.open();
    const std::vector<std::string> people = bundledSection("People");
    for (size_t i = 0; i < 25; ++i) s.keyboard->recordUsedEmoji(people[i]);
    std::vector<std::string> expected;
    for (size_t i = 25; i-- > 1;) expected.push_back(people[i]);
    EXPECT_EQ(recentFile(), expected) << "the oldest is dropped for a 25th";

    // Reused in a full list: the cap drops the oldest first, so 23 are left.
    s.keyboard->recordUsedEmoji(people[10]);
    expected.pop_back();
    expected.erase(std::find(expected.begin(), expected.end(), people[10]));
    expected.insert(expected.begin(), people[10]);
    EXPECT_EQ(recentFile(), expected);
    EXPECT_EQ(expected.size(), 23u);

    // Reused in a list that is not full: only moved.
    s.keyboard->recordUsedEmoji(people[20]);
    expected.erase(std::find(expected.begin(), expected.end(), people[20]));
    expected.insert(expected.begin(), people[20]);
    EXPECT_EQ(recentFile(), expected);

    ASSERT_TRUE(s.tapTab(100));
    auto recent = s.recentLabels();
    ASSERT_EQ(recent.size(), 24u) << "one label a place, never removed";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recent[i]->text(), expected[i]) << i;
        EXPECT_EQ(recent[i]->tag(), 1000 + int(i));
        EXPECT_EQ(recent[i]->frame(), pf::Rect(double(i % 8) * 40 + 5, 15 + 39.0 * double(i / 8), 30, 30));
    }

    // Another keyboard, as the next screen makes, reads the same list.
    auto other = TWEmojiKeyBoard::create();
    other->createEmojiKeyBoard();
    const auto shown = s.labelsIn(*other->emojiBackView(), true);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i]->text(), expected[i]) << i;
}

TEST(TWEmojiKeyBoard, AnUnreadableRecordFileCountsAsEmptyAndIsReplacedOnTheNextRecord) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string("bplist00\xff\x00 not a list", 21)},
        {"a dictionary", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>emoji</key><string>x</string></dict></plist>)"},
        {"empty", ""},
        {"a list without texts", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><integer>1</integer><dict/></array></plist>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmojiScene s;
        ASSERT_TRUE(pf::Files::writeAtomic(TWEmojiKeyBoard::recordsPath(), c.bytes));
        s.open();
        ASSERT_TRUE(s.tapTab(100));
        EXPECT_TRUE(s.recentLabels().empty());
        EXPECT_EQ(s.keyboard->label()->superview(), s.keyboard->emojKeyBorad().get());
        ASSERT_TRUE(s.tapTab(101));
        ASSERT_TRUE(s.keys->tap(s.emoji(0, 3)));
        const std::string typed = s.emoji(0, 3)->text();
        EXPECT_EQ(s.text(), typed);
        EXPECT_EQ(recentFile(), std::vector<std::string>{typed});
    }
}

TEST(TWEmojiKeyBoard, ARecordThatCannotBeWrittenStillTypesTheEmoji) {
    EmojiScene s;
    ASSERT_TRUE(pf::Files::createDirectories(TWEmojiKeyBoard::recordsPath()));
    s.open();
    ASSERT_TRUE(s.keys->tap(s.emoji(0, 0)));
    EXPECT_EQ(s.text(), s.emoji(0, 0)->text());
    EXPECT_TRUE(recentFile().empty());
    EXPECT_TRUE(s.recentLabels().empty());
}

TEST(TWEmojiKeyBoard, EachSectionKeepsItsOwnPageAndTheDotsShowIt) {
    EmojiScene s;
    s.open();
    const auto& dots = s.keyboard->pageControl();
    ASSERT_TRUE(s.keys->swipeToPage(*s.section(0), 2));
    EXPECT_EQ(dots->currentPage(), 2);
    ASSERT_TRUE(s.tapTab(102));
    EXPECT_EQ(dots->numberOfPages(), 10);
    EXPECT_EQ(dots->currentPage(), 0);
    ASSERT_TRUE(s.keys->swipeToPage(*s.section(1), 9));
    EXPECT_EQ(dots->currentPage(), 9);
    ASSERT_TRUE(s.tapTab(100));
    ASSERT_TRUE(s.tapTab(101));
    EXPECT_EQ(dots->numberOfPages(), 8);
    EXPECT_EQ(dots->currentPage(), 2);
    ASSERT_TRUE(s.tapTab(102));
    EXPECT_EQ(dots->currentPage(), 9);
    ASSERT_TRUE(s.keys->tap(s.emoji(1, 9 * 24)));
    EXPECT_EQ(s.text(), bundledSection("Objects")[9 * 24]);
}

TEST(TWEmojiKeyBoard, TheCloseButtonEndsEditingAndOnlyLabelsTakeTaps) {
    EmojiScene s;
    s.open();
    ASSERT_TRUE(s.keys->tap(s.keyboard->emojKeyBorad()->subviews().back()));
    EXPECT_FALSE(s.responder().isFirstResponder());
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());

    auto label = s.emoji(0, 0);
    auto& tap = *label->gestureRecognizers().front();
    struct Case {
        std::shared_ptr<pf::View> view;
        bool receives;
    };
    const Case cases[] = {
        {label, true},
        {s.section(0), false},
        {s.keyboard->cornerLeft(), false},
        {s.tab(101)->titleLabel(), true},
    };
    for (const Case& c : cases) {
        pf::Touch touch;
        touch.attach(c.view, s.window, 1);
        EXPECT_EQ(s.keyboard->gestureRecognizerShouldReceiveTouch(tap, touch), c.receives) << c.view->className();
    }
}

} // namespace tw_emoji_key_board_test
