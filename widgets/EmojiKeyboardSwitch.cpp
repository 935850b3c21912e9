/*
 * Flips m_on and binds the emoji keyboard to the input, creating it on first use, or unbinds it.
 * The view overload also swaps the face button's image and gives the field the focus again.
 */
#include "widgets/EmojiKeyboardSwitch.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextView.h"
#include "widgets/TWEmojiKeyBoard.h"

bool EmojiKeyboardSwitch::toggle(const std::shared_ptr<pf::TextInput>& input) {
    m_on = !m_on;
    if (!m_on) {
        if (m_keyboard) m_keyboard->unbindKeyBoard();
        return false;
    }
    // The keyboard is made and built once, then reused on every later switch.
    if (!m_keyboard) {
        m_keyboard = TWEmojiKeyBoard::create();
        m_keyboard->createEmojiKeyBoard();
    }
    m_keyboard->bindKeyBoardWithTextField(input);
    return true;
}

void EmojiKeyboardSwitch::toggle(const std::shared_ptr<pf::TextView>& field, pf::Button& faceButton) {
    const bool on = toggle(std::static_pointer_cast<pf::TextInput>(field));
    faceButton.setImage(pf::Image::named(on ? "btn_publish_face_a" : "btn_publish_face_b"));
    field->becomeFirstResponder();
}
