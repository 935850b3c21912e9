#include "widgets/EmojiKeyboardSwitch.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextView.h"
#include "widgets/TWEmojiKeyBoard.h"

void EmojiKeyboardSwitch::toggle(const std::shared_ptr<pf::TextView>& field, pf::Button& faceButton) {
    m_on = !m_on;
    if (m_on) {
        if (!m_keyBoard) {
            m_keyBoard = TWEmojiKeyBoard::create();
            m_keyBoard->createEmojiKeyBoard();
        }
        faceButton.setImage(pf::Image::named("btn_publish_face_a"));
        m_keyBoard->bindKeyBoardWithTextField(field);
    } else {
        if (m_keyBoard) m_keyBoard->unbindKeyBoard();
        faceButton.setImage(pf::Image::named("btn_publish_face_b"));
    }
    field->becomeFirstResponder();
}
