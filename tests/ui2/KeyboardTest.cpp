#include "platform/ui/Keyboard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keyboard_test {

// Every keyboard notification with the height of its bounds.
struct KeyboardLog {
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> events;
    KeyboardLog() {
        for (const char* name :
             {pf::Keyboard::kWillShowNotification, pf::Keyboard::kDidShowNotification,
              pf::Keyboard::kWillHideNotification, pf::Keyboard::kDidHideNotification,
              pf::Keyboard::kWillChangeFrameNotification, pf::Keyboard::kDidChangeFrameNotification}) {
            pf::NotificationCenter::defaultCenter().addObserver(token, name, [this](const pf::Notification& n) {
                const pf::Rect bounds =
                    pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey));
                const pf::Rect end =
                    pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kFrameEndUserInfoKey));
                std::string shortName = n.name.substr(std::string("UIKeyboard").size());
                shortName = shortName.substr(0, shortName.size() - std::string("Notification").size());
                events.push_back(shortName + " " + pf::describe(bounds) + " y=" + pf::describe(end.y()));
            });
        }
    }
};

class FieldDelegate : public pf::TextFieldDelegate {
public:
    bool allowBegin = true;
    std::string refused; // characters the field must not take
    std::vector<std::string> calls;
    bool textFieldShouldBeginEditing(pf::TextField&) override {
        calls.push_back("should-begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(pf::TextField&) override { calls.push_back("did-begin"); }
    void textFieldDidEndEditing(pf::TextField&) override { calls.push_back("did-end"); }
    bool textFieldShouldChangeCharactersInRange(pf::TextField&, pf::TextRange r, const std::string& s) override {
        calls.push_back("should-change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s +
                        "'");
        return refused.find(s) == std::string::npos || s.empty();
    }
    bool textFieldShouldReturn(pf::TextField&) override {
        calls.push_back("should-return");
        return true;
    }
};

struct Screen : tk::TestScene {
    std::shared_ptr<pf::TextField> field = pf::TextField::create({10, 10, 200, 30});
    std::shared_ptr<pf::TextField> other = pf::TextField::create({10, 50, 200, 30});
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
    KeyboardLog log;
    explicit Screen(bool tablet = false) : TestScene({.tablet = tablet}) {
        window->addSubview(field);
        window->addSubview(other);
        field->setDelegate(delegate);
    }
};

TEST(Keyboard, FocusAndResignPostTheNotificationsWithTheBounds) {
    Screen s;
    ASSERT_TRUE(s.field->becomeFirstResponder());
    EXPECT_EQ(s.log.events,
              (std::vector<std::string>{"WillChangeFrame (0,0,320,216) y=352", "WillShow (0,0,320,216) y=352"}));
    s.advance(pf::Keyboard::kAnimationDuration);
    EXPECT_EQ(s.log.events.size(), 4u);
    EXPECT_EQ(s.log.events[3], "DidShow (0,0,320,216) y=352");
    EXPECT_TRUE(pf::Keyboard::shared().isVisible());
    EXPECT_EQ(pf::Keyboard::shared().responder(), s.field.get());

    // Moving the focus to another field keeps the keyboard up.
    s.log.events.clear();
    ASSERT_TRUE(s.other->becomeFirstResponder());
    EXPECT_EQ(s.log.events,
              (std::vector<std::string>{"WillChangeFrame (0,0,320,216) y=352", "WillShow (0,0,320,216) y=352"}));
    EXPECT_EQ(s.delegate->calls.back(), "did-end");

    s.log.events.clear();
    EXPECT_TRUE(s.window->endEditing(true));
    s.advance(1);
    EXPECT_EQ(s.log.events,
              (std::vector<std::string>{"WillChangeFrame (0,0,320,216) y=568", "WillHide (0,0,320,216) y=568",
                                        "DidChangeFrame (0,0,320,216) y=568", "DidHide (0,0,320,216) y=568"}));
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());
}

TEST(Keyboard, TabletKeyboardSpansTheLandscapeScreenAndInputViewsSetTheirOwnHeight) {
    Screen s(true);
    s.field->becomeFirstResponder();
    EXPECT_EQ(s.log.events.back(), "WillShow (0,0,1024,352) y=416");
    EXPECT_EQ(pf::Keyboard::shared().frame(), (pf::Rect{0, 416, 1024, 352}));
    auto faces = pf::View::create({0, 0, 768, 300});
    s.field->setInputView(faces);
    s.field->reloadInputViews();
    EXPECT_EQ(s.log.events.back(), "WillShow (0,0,1024,300) y=468");
    // At the keyboard's place on the screen, its own frame at its host's origin.
    EXPECT_EQ(faces->frame(), (pf::Rect{0, 0, 1024, 300}));
    EXPECT_EQ(faces->convertRect(faces->bounds(), nullptr), (pf::Rect{0, 468, 1024, 300}));
    ASSERT_TRUE(faces->window());
    EXPECT_EQ(pf::Keyboard::shared().inputView(), faces);
}

TEST(Keyboard, ShouldBeginRefusingKeepsTheKeyboardDown) {
    Screen s;
    s.delegate->allowBegin = false;
    EXPECT_FALSE(s.field->becomeFirstResponder());
    EXPECT_TRUE(s.log.events.empty());
    EXPECT_EQ(s.delegate->calls, std::vector<std::string>{"should-begin"});
    // A tap asks too.
    const pf::Point p = s.field->convertPoint(s.field->bounds().center(), nullptr);
    s.window->touchUp(s.window->touchDown(p), p);
    EXPECT_FALSE(s.field->isFirstResponder());
    s.delegate->allowBegin = true;
    s.window->touchUp(s.window->touchDown(p), p);
    EXPECT_TRUE(s.field->isFirstResponder());
}

TEST(Keyboard, ShouldChangeRefusingACharacterKeepsTheText) {
    Screen s;
    int changes = 0;
    s.field->addAction([&](pf::Control&) { ++changes; }, pf::ControlEvent::EditingChanged);
    s.field->becomeFirstResponder();
    s.delegate->refused = "x";
    s.delegate->calls.clear();
    for (std::string c : {"a", "x", "b"}) s.field->insertText(c);
    EXPECT_EQ(s.field->text(), "ab");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(s.delegate->calls,
              (std::vector<std::string>{"should-change 0,0 'a'", "should-change 1,0 'x'", "should-change 1,0 'b'"}));
    // Deleting asks with the range of the whole character before the cursor.
    s.field->insertText("😀");
    s.field->deleteBackward();
    EXPECT_EQ(s.delegate->calls.back(), "should-change 2,2 ''");
    EXPECT_EQ(s.field->text(), "ab");
    s.field->returnKeyPressed();
    EXPECT_EQ(s.delegate->calls.back(), "should-return");
}

TEST(Keyboard, TextViewTypesLineBreaksAndLeavesWhenTakenOffScreen) {
    Screen s;
    class Counter : public pf::TextViewDelegate {
    public:
        int changes = 0;
        void textViewDidChange(pf::TextView&) override { ++changes; }
        bool textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange, const std::string& t) override {
            return t != "\n"; // the comment bars send on return instead
        }
    };
    auto view = pf::TextView::create({0, 100, 320, 60});
    auto counter = std::make_shared<Counter>();
    view->setDelegate(counter);
    s.window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("好");
    view->returnKeyPressed();
    EXPECT_EQ(view->text(), "好");
    EXPECT_EQ(counter->changes, 1);
    view->removeFromSuperview();
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());
    view->setEditable(false);
    s.window->addSubview(view);
    EXPECT_FALSE(view->becomeFirstResponder());
}

} // namespace keyboard_test
