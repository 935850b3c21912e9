#include "widgets/EmojiKeyboardSwitch.h"

#include "widgets/TWEmojiKeyBoard.h"

bool EmojiKeyboardSwitch::toggle(const std::shared_ptr<pf::TextInput>& input) {
    m_on = !m_on;
    if (!m_on) {
        if (m_keyboard) m_keyboard->unbindKeyBoard();
        return false;
    }
    if (!m_keyboard) {
        m_keyboard = TWEmojiKeyBoard::create();
        m_keyboard->createEmojiKeyBoard();
    }
    m_keyboard->bindKeyBoardWithTextField(input);
    return true;
}
