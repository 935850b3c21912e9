#pragma once
// The face button of a comment bar: each tap swaps the field's keyboard for the emoji keyboard
// (made the first time it is wanted) or back, shows on the button which one the next tap
// brings, and gives the field the focus.
#include "platform/Forward.h"

#include <memory>

class TWEmojiKeyBoard;

class EmojiKeyboardSwitch {
public:
    void toggle(const std::shared_ptr<pf::TextView>& field, pf::Button& faceButton);
    bool isOn() const { return m_on; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyBoard() const { return m_keyBoard; }

private:
    bool m_on = false;
    std::shared_ptr<TWEmojiKeyBoard> m_keyBoard;
};
