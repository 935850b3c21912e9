#pragma once
// Gesture recognisers. A window gives each touch first to the recognisers of the hit view
// and its ancestors, then to the view. Discrete gestures (tap, swipe) go from possible to
// recognised (ended) or failed; continuous ones (pan, long press) to began, changed, and
// ended or cancelled. Before leaving "possible" a recogniser asks its delegate and its view
// whether it should begin, and waits for the recognisers it must see fail. When one is
// recognised, the others of the same touch fail unless either delegate allows both; with
// cancelsTouchesInView the hit view's touch is cancelled.
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pf {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
constexpr GestureState kGestureRecognized = GestureState::Ended;
const char* gestureStateName(GestureState s);

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                GestureRecognizer& other) {
        return false;
    }
};

// Made only by the subclasses' factories; their constructors take a Token that only this
// class and its subclasses can make.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
protected:
    struct Token {
        explicit Token() = default;
    };

    GestureRecognizer() = default;

public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const;
    virtual bool isContinuous() const { return false; }

    // Target and action: the action runs only while the target lives.
    void addTarget(std::weak_ptr<void> target, Action action);
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)()) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<void>(target), [weak, method](GestureRecognizer&) {
            if (auto t = weak.lock()) ((*t).*method)();
        });
    }
    template <class T, class R>
    requires std::is_base_of_v<GestureRecognizer, R>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<void>(target), [weak, method](GestureRecognizer& g) {
            auto t = weak.lock();
            auto* r = dynamic_cast<R*>(&g);
            if (t && r) ((*t).*method)(*r);
        });
    }
    // An action without a target, kept as long as the recogniser.
    void addAction(Action action);
    void removeTarget(const void* target); // nullptr: every action

    View* view() const { return m_view; }
    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool on) { m_delaysTouchesBegan = on; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool on) { m_delaysTouchesEnded = on; }
    std::weak_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { m_delegate = std::move(d); }
    // This recogniser waits until `other` has failed; it fails when `other` succeeds.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Where the gesture is (the last touch), in the view's coordinates (nullptr: window).
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return m_touchCount; }

    // Test harness: puts the recogniser into `state` at a window point and runs its
    // actions as a recognised gesture would (no delegate questions).
    void fire(GestureState state, Point windowPoint);

    // Called by the window (and the subclasses' timers).
    void handleTouches(TouchPhase phase, const TouchSet& touches, const Event* event);
    void setView(View* view); // by View::addGestureRecognizer
    // The touch sequence is over: a recogniser in an end state goes back to possible.
    void touchSequenceEnded();
    // The window: `recognizer` was recognised during the same touch.
    void otherRecognized(GestureRecognizer& recognizer);
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);
    // Hooks the window installs for the current touch.
    std::function<void(GestureRecognizer&)> onRecognized;
    std::function<bool(GestureRecognizer&)> mayBeginHook;

protected:
    virtual void touchesBegan(const TouchSet& touches, const Event* event) {}
    virtual void touchesMoved(const TouchSet& touches, const Event* event) {}
    virtual void touchesEnded(const TouchSet& touches, const Event* event) {}
    // Cancelled; a continuous gesture cancelled before it began has failed instead.
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
    virtual void reset() {}
    // Moves the state, asking before leaving "possible" and running the actions.
    void setState(GestureState state);
    void setLocation(Point windowPoint) { m_location = windowPoint; }
    Point windowLocation() const { return m_location; }

private:
    bool mayBegin();
    void apply(GestureState state);
    void sendActions();
    void dependencyResolved(GestureRecognizer& other, bool failed);
    void resetNow();

    struct Target {
        std::weak_ptr<void> target;
        bool hasTarget = false;
        const void* identity = nullptr;
        Action action;
    };
    View* m_view = nullptr;
    GestureState m_state = GestureState::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_delaysTouchesBegan = false;
    bool m_delaysTouchesEnded = true;
    bool m_touchesActive = false; // inside a touch sequence
    bool m_involved = false;      // received touches since the last reset
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<Target> m_targets;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_dependents;
    bool m_hasPending = false;
    GestureState m_pending = GestureState::Possible;
    Point m_location;
    size_t m_touchCount = 0;
};

} // namespace pf
