#pragma once
#include <memory>

class TWEmojiKeyBoard;

namespace pf {
class Button;
class TextInput;
class TextView;
} // namespace pf

// The face button's switch of a text input between the system keyboard and the emoji one,
// which is made the first time it is asked for.
class EmojiKeyboardSwitch {
public:
    // Returns whether the emoji keyboard is now the input's.
    bool toggle(const std::shared_ptr<pf::TextInput>& input);
    // A comment bar's face button also shows which keyboard its next tap brings, and the field
    // keeps the focus.
    void toggle(const std::shared_ptr<pf::TextView>& field, pf::Button& faceButton);
    bool isOn() const { return m_on; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyboard() const { return m_keyboard; }

private:
    bool m_on = false;
    std::shared_ptr<TWEmojiKeyBoard> m_keyboard;
};
