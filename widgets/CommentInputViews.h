#pragma once

#include "platform/Forward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"

#include <memory>
#include <string>
#include <type_traits>

namespace pf {
class TextViewDelegate;
} // namespace pf

// The pieces of a comment bar that every comment screen draws alike: the field, the grey hint
// laid over it while it is empty, and the grey send button.
namespace comment_input {

std::shared_ptr<pf::TextView> field(const pf::Rect& frame, const std::string& name, double fontSize,
                                    const std::shared_ptr<pf::TextViewDelegate>& delegate);
// Named "promptTextView"; it takes no touches, so taps reach the field under it.
std::shared_ptr<pf::TextView> hint(const pf::Rect& frame, const std::string& text, double fontSize);
// Titled "发送"; the screen adds its own target.
std::shared_ptr<pf::Button> sendButton(const pf::Rect& frame, const std::string& name);

// The screen's handler hears the keyboard show, change frame and hide, each with its kind, while
// the screen lives; the screen removes itself as observer when it goes.
template <class Screen, class Kind>
void followKeyboard(const std::shared_ptr<Screen>& screen, void (Screen::*moved)(const pf::Notification&, Kind),
                    std::type_identity_t<Kind> show, std::type_identity_t<Kind> change,
                    std::type_identity_t<Kind> hide) {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<Screen> weak = screen;
    const auto observer = std::static_pointer_cast<const void>(screen);
    auto on = [weak, moved](Kind kind) {
        return [weak, moved, kind](const pf::Notification& n) {
            if (auto me = weak.lock()) ((*me).*moved)(n, kind);
        };
    };
    center.addObserver(observer, pf::Keyboard::kWillShowNotification, on(show));
    center.addObserver(observer, pf::Keyboard::kWillChangeFrameNotification, on(change));
    center.addObserver(observer, pf::Keyboard::kWillHideNotification, on(hide));
}

} // namespace comment_input
