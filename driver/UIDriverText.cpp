// The driver's typing into the focused text input.
#include "driver/UIDriver.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"

namespace tk {

pf::TextInput* UIDriver::focusedInput() const {
    return dynamic_cast<pf::TextInput*>(pf::Responder::currentFirstResponder());
}

bool UIDriver::typeText(std::string_view text) {
    auto* input = focusedInput();
    if (!input) return false;
    auto keep = pf::Responder::currentFirstResponder()->weak_from_this().lock();
    for (const auto& character : pf::TextBuffer::characters(text)) {
        // The input may lose the focus while typing (a delegate ends editing).
        if (focusedInput() != input) break;
        if (character == "\n") input->returnKeyPressed();
        else input->insertText(character);
    }
    advance(0);
    return true;
}

bool UIDriver::typeInto(const pf::View& input, std::string_view text) {
    auto keep = const_cast<pf::View&>(input).sharedSelf<pf::View>();
    if (!input.isFirstResponder()) {
        scrollToShow(input);
        if (!tap(input) || !input.isFirstResponder()) return false;
    }
    return typeText(text);
}

bool UIDriver::deleteBackward(int times) {
    auto* input = focusedInput();
    if (!input) return false;
    auto keep = pf::Responder::currentFirstResponder()->weak_from_this().lock();
    for (int i = 0; i < times && focusedInput() == input; ++i) input->deleteBackward();
    advance(0);
    return true;
}

bool UIDriver::pressReturn() {
    auto* input = focusedInput();
    if (!input) return false;
    auto keep = pf::Responder::currentFirstResponder()->weak_from_this().lock();
    input->returnKeyPressed();
    advance(0);
    return true;
}

bool UIDriver::hideKeyboard() {
    auto* responder = pf::Responder::currentFirstResponder();
    if (!responder || !dynamic_cast<pf::TextInput*>(responder)) return false;
    auto keep = responder->weak_from_this().lock();
    const bool resigned = responder->resignFirstResponder();
    advance(0);
    return resigned;
}

bool UIDriver::tapClearButton(pf::TextField& field) {
    if (!field.isClearButtonVisible()) return false;
    auto keep = field.sharedSelf<pf::TextField>();
    field.clearButtonTapped();
    advance(0);
    return true;
}

bool UIDriver::tapKey(const pf::View& keyView) {
    auto* keyboardWindow = keyView.window();
    if (!keyboardWindow) return false;
    UIDriver inKeyboard(keyboardWindow->sharedSelf<pf::Window>());
    return inKeyboard.tap(keyView);
}

bool UIDriver::tapDrawnKey(std::string_view label) {
    const pf::KeyboardLayout shown = pf::Keyboard::shared().layout();
    for (const auto& key : shown.keys) {
        if (key.label != label) continue;
        tapAt({key.rect.midX(), key.rect.midY()});
        return true;
    }
    return false;
}

} // namespace tk
