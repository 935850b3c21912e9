#include "widgets/EmojiKeyboardSwitch.h"

#include "platform/ui/TextView.h"
#include "testkit/TestScene.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <gtest/gtest.h>

#include <memory>

namespace emoji_keyboard_switch_test {

// On, off and on again: the input takes the emoji keyboard and gives it back, and the keyboard
// made the first time serves again.
TEST(EmojiKeyboardSwitch, TogglesTheInputsKeyboardAndKeepsTheOneItMade) {
    tk::TestScene s;
    auto text = pf::TextView::create({10, 80, 300, 100});
    s.screen()->addSubview(text);
    EmojiKeyboardSwitch emoji;
    EXPECT_FALSE(emoji.isOn());
    EXPECT_EQ(emoji.keyboard(), nullptr);

    ASSERT_TRUE(emoji.toggle(text));
    EXPECT_TRUE(emoji.isOn());
    ASSERT_NE(emoji.keyboard(), nullptr);
    const auto made = emoji.keyboard();
    EXPECT_EQ(text->inputView(), made->emojKeyBorad());

    EXPECT_FALSE(emoji.toggle(text));
    EXPECT_FALSE(emoji.isOn());
    EXPECT_EQ(text->inputView(), nullptr);

    EXPECT_TRUE(emoji.toggle(text));
    EXPECT_EQ(emoji.keyboard(), made);
    EXPECT_EQ(text->inputView(), made->emojKeyBorad());
}

} // namespace emoji_keyboard_switch_test
