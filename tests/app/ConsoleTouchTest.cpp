// The whole application on the sample server, touched where a finger lands on what is drawn:
// the emoji board, the drawn keyboard's keys, a drag started where a person puts the finger,
// and the titles the tab bar, side bar, rows and skip button draw in their pictures.
#include "app/Console.h"
#include "driver/UIDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"
#include "testkit/SampleApp.h"
#include "widgets/SingleButtonsView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace console_touch_test {

// A point's coordinate as a command takes it.
std::string number(double v) { return std::to_string(std::lround(v * 10) / 10.0); }

// The application on the sample server; every command runs until it is idle.
class App {
public:
    explicit App(bool tablet, bool pastGuide = true) : m_app(tablet, pastGuide) {}

    app::Outcome run(const std::string& line) {
        app::Outcome o = m_app.console().run(line);
        m_app.settle();
        return o;
    }
    bool go(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            const app::Outcome o = run(line);
            if (!o.ok) {
                ADD_FAILURE() << line << ": " << o.message << "\n" << pf::dumpKeyWindow();
                return false;
            }
        }
        return true;
    }
    // A finger at the middle of where the view is drawn.
    bool tapAt(const pf::View& v) {
        const pf::Point p = ui.centerInWindow(v);
        return go({"tap-at " + number(p.x) + " " + number(p.y)});
    }
    // A finger on the drawn keyboard's key showing `label`.
    bool tapKey(const std::string& label) {
        const pf::KeyboardLayout keys = pf::Keyboard::shared().layout();
        for (const auto& key : keys.keys) {
            if (key.label != label) continue;
            return go({"tap-at " + number(key.rect.midX()) + " " + number(key.rect.midY())});
        }
        ADD_FAILURE() << "no key " << label << " is drawn";
        return false;
    }
    pf::TextInput* focused() const { return ui.focusedInput(); }
    std::string focusedText() const {
        auto* input = focused();
        if (auto* field = dynamic_cast<pf::TextField*>(input)) return field->text();
        if (auto* view = dynamic_cast<pf::TextView*>(input)) return view->text();
        return "(no input has the focus)";
    }
    std::string screen() { return m_app.console().screen(); }
    tk::UIDriver ui;

private:
    tk::SampleApp m_app;
};

// The emoji keys of the board shown (labels a tap types), in the order they are drawn.
std::vector<std::shared_ptr<pf::View>> emojiKeys(const App& a) {
    auto board = pf::Keyboard::shared().inputView();
    if (!board) return {};
    return a.ui.within(*board).findAll([](const pf::View& v) {
        auto* label = dynamic_cast<const pf::Label*>(&v);
        return label && !label->text().empty() && !label->gestureRecognizers().empty();
    });
}

std::shared_ptr<pf::View> boardTab(const App& a, int tag) {
    auto board = pf::Keyboard::shared().inputView();
    if (!board) return nullptr;
    auto tabs = a.ui.within(*board).findAll([tag](const pf::View& v) { return v.tag() == tag; });
    return tabs.empty() ? nullptr : tabs.back();
}

// On the board now shown: a key types its emoji, a category tab turns the page, delete takes
// one whole emoji sequence off. `after` is what the input holds before.
void typeEmojiByFinger(App& a, const std::string& before) {
    ASSERT_TRUE(pf::Keyboard::shared().inputView()) << a.screen();
    const auto keys = emojiKeys(a);
    ASSERT_FALSE(keys.empty()) << a.screen();
    const std::string emoji = keys.front()->displayText();
    ASSERT_TRUE(a.tapAt(*keys.front()));
    EXPECT_EQ(a.focusedText(), before + emoji);

    auto nature = boardTab(a, 103);
    ASSERT_TRUE(nature);
    ASSERT_TRUE(a.tapAt(*nature));
    const auto turned = emojiKeys(a);
    ASSERT_FALSE(turned.empty());
    EXPECT_NE(turned.front()->displayText(), emoji) << "the tab did not turn the page";

    ASSERT_TRUE(a.go({"type 👨‍👩‍👧"}));
    auto erase = boardTab(a, 105);
    ASSERT_TRUE(erase);
    ASSERT_TRUE(a.tapAt(*erase));
    EXPECT_EQ(a.focusedText(), before + emoji);
    ASSERT_TRUE(a.tapAt(*erase));
    EXPECT_EQ(a.focusedText(), before);
}

TEST(EmojiBoard, APhoneComposersBoardTypesTurnsAndDeletesUnderAFingerAndItsCountFollows) {
    App a(false);
    ASSERT_TRUE(a.go({"letters", "back", "tap-at 224 546", "tap fatieButton", "tap infoTextView", "type 正文"}));
    auto count = a.ui.findName("countLabel");
    ASSERT_TRUE(count) << a.screen();
    const std::string counted = count->displayText();
    ASSERT_TRUE(a.go({"tap faceBtn"}));
    // The board is drawn where the keyboard stands, and the dump says so.
    EXPECT_NE(a.screen().find("Keyboard (0,352,320,216)\n  View \"emojKeyBorad\" (0,0,320,216)"), std::string::npos)
        << a.screen();
    const auto keys = emojiKeys(a);
    ASSERT_FALSE(keys.empty());
    ASSERT_TRUE(a.tapAt(*keys.front()));
    EXPECT_NE(count->displayText(), counted);
    ASSERT_TRUE(a.tapAt(*boardTab(a, 105)));
    EXPECT_EQ(count->displayText(), counted);
    typeEmojiByFinger(a, "正文");
}

TEST(EmojiBoard, ThePhoneLetterPagesBoardTypesUnderAFinger) {
    App a(false);
    ASSERT_TRUE(a.go({"letters", "row 0 0", "tap letterText", "tap biaoqingBtn"}));
    typeEmojiByFinger(a, "");
}

TEST(EmojiBoard, TheTabletComposersBoardTypesUnderAFinger) {
    App a(true);
    ASSERT_TRUE(a.go({"letters", "back", "tap 互动", "tap 发帖", "tap infoTextView", "tap faceBtn"}));
    typeEmojiByFinger(a, "");
}

TEST(DrawnKeyboard, APhoneNumberIsTypedAndDeletedByTheDrawnKeysOnThePhone) {
    App a(false);
    ASSERT_TRUE(a.go({"tap-at 288 546", "tap phoneNumberInputTextField"}));
    ASSERT_TRUE(pf::Keyboard::shared().isVisible());
    ASSERT_EQ(pf::Keyboard::shared().layout().page, pf::KeyboardPage::NumberPad);
    for (char digit : std::string("13800138000")) ASSERT_TRUE(a.tapKey(std::string(1, digit)));
    EXPECT_EQ(a.focusedText(), "13800138000");
    ASSERT_TRUE(a.tapKey("⌫"));
    ASSERT_TRUE(a.tapKey("⌫"));
    EXPECT_EQ(a.focusedText(), "138001380");
    // The letters again: shift gives one capital.
    ASSERT_TRUE(a.go({"tap loginPasswordInputTextField"}));
    ASSERT_TRUE(a.tapKey("⇧"));
    ASSERT_TRUE(a.tapKey("Q"));
    ASSERT_TRUE(a.tapKey("q"));
    ASSERT_TRUE(a.tapKey("空格"));
    EXPECT_EQ(a.focusedText(), "Qq ");
}

TEST(DrawnKeyboard, ATabletNumberFieldOpensTheDigitsAndTheyTypeAndDelete) {
    App a(true);
    ASSERT_TRUE(a.go({"tap 我", "tap phoneNumberTextField"}));
    ASSERT_EQ(pf::Keyboard::shared().layout().page, pf::KeyboardPage::Digits);
    for (char digit : std::string("13900001111")) ASSERT_TRUE(a.tapKey(std::string(1, digit)));
    ASSERT_TRUE(a.tapKey("⌫"));
    EXPECT_EQ(a.focusedText(), "1390000111");
}

TEST(ConsoleDrag, AFingerStartsOnTheLargestListAndTheDragSaysWhatMoved) {
    App a(false);
    // The home list, not the carousel in its header nor the category pages holding it.
    const app::Outcome up = a.run("drag 0 -200");
    ASSERT_TRUE(up.ok) << up.message;
    EXPECT_EQ(up.message, "dragged TableView from offset (0,0) to (0,200)");
    // The category pages are at their first: a finger moving right moves nothing.
    const std::string before = a.screen();
    const app::Outcome right = a.run("drag 200 0");
    EXPECT_FALSE(right.ok);
    EXPECT_EQ(right.message, "the drag moves nothing: ScrollView \"backgroundScrollView\" is at its end that way");
    EXPECT_EQ(a.screen(), before);
    // From a point: the carousel under it, and the list under a point below it.
    ASSERT_TRUE(a.go({"drag 0 200"}));
    const app::Outcome carousel = a.run("drag -100 0 160 150");
    ASSERT_TRUE(carousel.ok) << carousel.message;
    EXPECT_EQ(carousel.message.rfind("dragged ScrollView from offset", 0), 0u) << carousel.message;
    const app::Outcome list = a.run("drag 0 -100 160 400");
    EXPECT_EQ(list.message.rfind("dragged TableView from offset", 0), 0u) << list.message;
    EXPECT_FALSE(a.run("drag 0 -100 900 10").ok);
}

TEST(PictureTitles, TheSkipButtonsTabBarAndMemberRowsAreTappedByTheTitlesTheirPicturesDraw) {
    App a(false, false);
    ASSERT_TRUE(a.go({"tap 跳过"})); // the guide's
    EXPECT_NE(a.screen().find("root: AdViewController"), std::string::npos) << a.screen();
    ASSERT_TRUE(a.go({"tap 跳过"})); // the advertisement's
    EXPECT_NE(a.screen().find("root: TabBarController"), std::string::npos) << a.screen();
    EXPECT_NE(a.screen().find("View (64,0,64,44) accessibility=\"直播\""), std::string::npos) << a.screen();
    ASSERT_TRUE(a.go({"tap 直播"}));
    EXPECT_NE(a.screen().find("tab 2/5"), std::string::npos) << a.screen();
    ASSERT_TRUE(a.go({"letters", "back", "tap 我的", "tap 手机号码"}));
    EXPECT_NE(a.screen().find("stack: WDSetUserInfoViewController > "), std::string::npos) << a.screen();
}

TEST(PictureTitles, TheTabletSideBarIsTappedByItsTitles) {
    App a(true);
    ASSERT_TRUE(a.go({"tap 资讯"}));
    EXPECT_NE(a.screen().find("tab 3/7 | stack: QBNewsIPadViewController"), std::string::npos) << a.screen();
    ASSERT_TRUE(a.go({"tap 互动"}));
    EXPECT_NE(a.screen().find("tab 5/7"), std::string::npos) << a.screen();
}

// The screen's text with the lines the fitting broke joined again.
std::string joined(std::string text) {
    const std::string mark = "↪ ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        const size_t start = text.rfind('\n', at);
        if (start == std::string::npos) break;
        text.erase(start, at + mark.size() - start);
    }
    return text;
}

// `tap TEXT` taps where a finger would when what takes the touch there is the text's own row:
// the table cell it lies in (its card, the button laid over it) or a settings row's button;
// the same text under a view or button laid over it from outside its row is refused.
TEST(ConsoleTap, ATextUnderItsOwnRowIsTappedAndUnderAnythingElseRefused) {
    enum class Over { Nothing, View, Button };
    struct Case {
        const char* where;
        std::vector<std::string> to;
        std::string text;
        Over over;
        std::string expected; // the screen's stack after, or the refusal
    };
    const std::string home = "越剧《红楼梦》黛玉焚稿选段";
    const std::string settings = "帮助与反馈";
    const std::string vote = "您最喜爱的京剧旦角流派";
    const std::vector<Case> cases = {
        {"home row", {}, home, Over::Nothing, "> QBNewsDetailViewController\n"},
        {"settings row", {"tap 我的", "tap 设置"}, settings, Over::Nothing, "> QBFeedBackViewController\n"},
        {"vote row", {"drag -150 0 singleButton", "tap 投票"}, vote, Over::Nothing, "> QBVoteViewController\n"},
        {"home row under a view", {}, home, Over::View, "a View covers it"},
        {"home row under a button", {}, home, Over::Button, "a Button covers it"},
        {"settings row under a button", {"tap 我的", "tap 设置"}, settings, Over::Button, "a Button covers it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        App a(false);
        ASSERT_TRUE(a.go(c.to));
        auto text = a.ui.findText(c.text);
        ASSERT_TRUE(text) << a.screen();
        if (c.over != Over::Nothing) {
            // Laid over the text from the screen that holds it, as a cover or a pop-up's button.
            auto& window = *pf::Application::shared().keyWindow();
            const pf::Rect f = text->convertRect(text->bounds(), nullptr);
            auto cover = c.over == Over::View ? pf::View::create(f) : pf::Button::create(pf::ButtonType::Custom, f);
            window.rootViewController()->view()->addSubview(cover);
        }
        const app::Outcome tapped = a.run("tap " + c.text);
        if (c.over == Over::Nothing) {
            ASSERT_TRUE(tapped.ok) << tapped.message;
            EXPECT_NE(joined(a.screen()).find(c.expected), std::string::npos) << a.screen();
        } else {
            EXPECT_FALSE(tapped.ok);
            EXPECT_EQ(tapped.message, "cannot tap \"" + c.text + "\": " + c.expected);
        }
    }
}

// On home a headline's row shows its category in a grey tag, the text of a button of the
// category strip: `tap 新闻` is the strip's button, whose title it is, not the row.
TEST(ConsoleTap, ATextShownInSeveralPlacesIsTheButtonWhoseTitleItIs) {
    for (const std::string category : {"新闻", "视频"}) {
        SCOPED_TRACE(category);
        App a(false);
        auto strip = a.ui.find<SingleButtonsView>();
        ASSERT_TRUE(strip);
        const auto shown = a.ui.findAll([&](const pf::View& v) { return v.displayText() == category; });
        std::shared_ptr<pf::Button> button;
        bool inRow = false;
        for (const auto& v : shown) {
            if (auto b = std::dynamic_pointer_cast<pf::Button>(v); b && b->isDescendantOf(strip.get())) button = b;
            if (!v->isDescendantOf(strip.get())) inRow = true;
        }
        ASSERT_TRUE(button && inRow) << a.screen(); // the strip's button and the row's tag
        ASSERT_TRUE(a.go({"tap " + category}));
        EXPECT_EQ(a.screen().find("QBNewsDetailViewController"), std::string::npos) << a.screen();
        EXPECT_EQ(strip->selectedIndex(), button->tag());
    }
}

// Where no one button has the text for its title, the tap is refused in one line that names
// where each view showing it is, and nothing is touched.
TEST(ConsoleTap, ATextOfNoOneButtonInSeveralPlacesIsRefusedNamingEach) {
    struct Case {
        const char* what;
        std::string text;
        bool addButton; // else a label a finger reaches
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"a second button titled 新闻", "新闻", true,
         "\"新闻\" shows in 3 places and is the title of 2 buttons: Button at (92,40); Label in row 0 0 at "
         "(156,358.5); Button at (260,475) (tap-at the one meant)"},
        {"a headline shown twice", "越剧《红楼梦》黛玉焚稿选段", false,
         "\"越剧《红楼梦》黛玉焚稿选段\" shows in 2 places and is no button's title: Label in row 0 1 at "
         "(220,415); Label at (260,475) (tap-at the one meant)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App a(false);
        std::shared_ptr<pf::View> added;
        if (c.addButton) {
            auto button = pf::Button::create(pf::ButtonType::Custom, {230, 460, 60, 30});
            button->setTitle(c.text);
            added = button;
        } else {
            auto label = pf::Label::create({230, 460, 60, 30});
            label->setText(c.text);
            label->setUserInteractionEnabled(true);
            added = label;
        }
        pf::Application::shared().keyWindow()->rootViewController()->view()->addSubview(added);
        const std::string before = a.screen();
        const app::Outcome tapped = a.run("tap " + c.text);
        EXPECT_FALSE(tapped.ok);
        EXPECT_EQ(tapped.message, c.refusal);
        EXPECT_EQ(a.screen(), before);
    }
}

// A second praise of one topic fails on the sample server, as on the channel: the topic page
// says so and its count stays where the first praise left it.
TEST(SampleChannelPraise, ASecondPraiseOfATopicIsRefusedAndItsCountStays) {
    App a(false);
    ASSERT_TRUE(a.go({"letters", "back", "tap 互动", "tap 初学京胡，定弦总是不准怎么办"}));
    const auto likes = [&a] {
        auto label = a.ui.findAll([](const pf::View& v) {
            const std::string text = v.displayText();
            return text.size() > 6 && text.ends_with("喜欢") && text[0] >= '0' && text[0] <= '9';
        });
        return label.empty() ? -1 : std::stoi(label.back()->displayText());
    };
    const int before = likes();
    ASSERT_GE(before, 0) << a.screen();
    ASSERT_TRUE(a.go({"tap 喜欢"}));
    EXPECT_TRUE(a.ui.findText("点赞成功")) << a.screen();
    EXPECT_EQ(likes(), before + 1);
    ASSERT_TRUE(a.go({"wait 2", "tap 喜欢"}));
    EXPECT_TRUE(a.ui.findText("失败")) << a.screen();
    EXPECT_EQ(likes(), before + 1);
}

} // namespace console_touch_test
