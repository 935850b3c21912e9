#pragma once
// The on-screen keyboard. It rises when a text input becomes first responder and goes down
// when the input resigns; focus moving from one input to another keeps it up. Each change
// posts the platform's notifications (no object) with the keyboard's bounds and frames:
// "UIKeyboardWillChangeFrameNotification" and "UIKeyboardWillShowNotification" (or
// "…WillHide…") at once, "UIKeyboardDidChangeFrameNotification" and "…DidShow…" (or
// "…DidHide…") when the clock passes the 0.25 s animation.
//
// The system keyboard is 216 points high on the phone, 264 on a tablet held upright and 352
// on one held sideways, as wide as the screen, at the screen's bottom. An input's own input
// view replaces it at the input view's height; it is shown in the keyboard's own window,
// above the application's, so that touches on it reach it.
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyboardLayout.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {

class Responder;
class Timer;
class View;
class Window;

class Keyboard {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kBoundsUserInfoKey = "UIKeyboardBoundsUserInfoKey";
    static constexpr const char* kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;

    static std::shared_ptr<Keyboard> create() { return std::make_shared<Keyboard>(Token{}); }
    // The current environment's keyboard.
    static Keyboard& shared();
    explicit Keyboard(Token);
    ~Keyboard();

    bool isVisible() const { return m_visible; }
    // In screen coordinates; below the screen while hidden.
    Rect frame() const { return m_frame; }
    // The input that has the keyboard, if any.
    Responder* responder() const;
    // The input view showing instead of the system keyboard, if any.
    std::shared_ptr<View> inputView() const { return m_inputView; }
    // The window holding the input view while it shows (touches on the keyboard go there).
    Window* inputWindow() const;
    double systemKeyboardHeight() const;

    // Called by text inputs.
    void show(Responder& input, std::shared_ptr<View> inputView);
    void hide(Responder& input);
    // The system keyboard's keys as they show (none while an input view replaces it).
    KeyboardLayout layout() const;
    // A finger on the system keyboard: down on a key, and up on the same key types it (or
    // turns shift or the page). touchDown answers whether the point lies on the keyboard.
    bool touchDown(Point p);
    void touchUp(Point p);
    void touchCancel() { m_pressed.reset(); }

    // The interface turned: a keyboard that is up takes the new screen's width and system
    // height at its bottom, with the notifications of a frame change.
    void screenDidTurn();
    // While focus moves from one input to another the keyboard does not go down.
    void beginHandover() { ++m_handover; }
    void endHandover() { --m_handover; }

    // Rectangles in notification user info: {"x", "y", "width", "height"}.
    static Value valueFromRect(const Rect& r);
    static Rect rectFromValue(const Value& v);

private:
    void post(bool showing, const Rect& from, const Rect& to);
    void pressKey(const KeyboardKey& key);
    void placeInputView();

    bool m_visible = false;
    Rect m_frame;
    std::weak_ptr<Responder> m_responder;
    std::shared_ptr<View> m_inputView;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<View> m_host;
    std::shared_ptr<Timer> m_pending;
    int m_handover = 0;
    KeyboardPage m_page = KeyboardPage::Letters;
    bool m_shifted = false;
    std::optional<KeyboardKey> m_pressed;
};

} // namespace pf
