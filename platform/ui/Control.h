#pragma once
// Controls: enabled, selected and highlighted states, touch tracking, and target-action for
// control events. A touch that goes down on an enabled control highlights it and sends
// "touch down"; lifting it inside the bounds sends "touch up inside", outside "touch up
// outside". A disabled control still takes the touch but does nothing with it.
#include "platform/ui/View.h"

#include <functional>
#include <type_traits>

namespace pf {

using ControlEvents = unsigned;
namespace ControlEvent {
constexpr ControlEvents TouchDown = 1u << 0;
constexpr ControlEvents TouchDownRepeat = 1u << 1;
constexpr ControlEvents TouchDragInside = 1u << 2;
constexpr ControlEvents TouchDragOutside = 1u << 3;
constexpr ControlEvents TouchDragEnter = 1u << 4;
constexpr ControlEvents TouchDragExit = 1u << 5;
constexpr ControlEvents TouchUpInside = 1u << 6;
constexpr ControlEvents TouchUpOutside = 1u << 7;
constexpr ControlEvents TouchCancel = 1u << 8;
constexpr ControlEvents ValueChanged = 1u << 12;
constexpr ControlEvents EditingDidBegin = 1u << 16;
constexpr ControlEvents EditingChanged = 1u << 17;
constexpr ControlEvents EditingDidEnd = 1u << 18;
constexpr ControlEvents EditingDidEndOnExit = 1u << 19;
constexpr ControlEvents AllTouchEvents = 0x0FFFu;
constexpr ControlEvents AllEditingEvents = 0x000F0000u;
constexpr ControlEvents AllEvents = 0xFFFFFFFFu;
} // namespace ControlEvent

using ControlStates = unsigned;
namespace ControlState {
constexpr ControlStates Normal = 0;
constexpr ControlStates Highlighted = 1u << 0;
constexpr ControlStates Disabled = 1u << 1;
constexpr ControlStates Selected = 1u << 2;
} // namespace ControlState

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Token token, const Rect& frame = {}) : View(token, frame) {}
    static std::shared_ptr<Control> create(const Rect& frame = {}) { return std::make_shared<Control>(Token{}, frame); }

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool on);
    ControlStates state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { m_hAlign = a; }
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { m_vAlign = a; }

    // Target-action: the action runs only while the target lives.
    void addTarget(std::weak_ptr<void> target, Action action, ControlEvents events);
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addTarget(
            std::weak_ptr<void>(target),
            [weak, method](Control&) {
                if (auto t = weak.lock()) ((*t).*method)();
            },
            events);
    }
    // An action taking the sender as a control or any control type (skipped when the sender
    // is not of that type).
    template <class T, class S>
    requires std::is_base_of_v<Control, S>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(S&), ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addTarget(
            std::weak_ptr<void>(target),
            [weak, method](Control& c) {
                auto t = weak.lock();
                auto* s = dynamic_cast<S*>(&c);
                if (t && s) ((*t).*method)(*s);
            },
            events);
    }
    // An action without a target, kept as long as the control.
    void addAction(Action action, ControlEvents events);
    // Removes the target's actions for the events (nullptr: every target).
    void removeTarget(const void* target, ControlEvents events = ControlEvent::AllEvents);
    bool hasActions(ControlEvents events) const;
    // Runs the actions of the events, in the order they were added.
    virtual void sendActionsForControlEvents(ControlEvents events);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    std::string dumpAttributes() const override;

protected:
    // Subclass hooks for a change of state (update the shown title, picture).
    virtual void stateDidChange() {}

private:
    struct Entry {
        std::weak_ptr<void> target;
        bool hasTarget = false;
        const void* identity = nullptr;
        Action action;
        ControlEvents events = 0;
    };
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
    std::vector<Entry> m_entries;
};

} // namespace pf
