#pragma once
// The responder chain: views and controllers receive touches and may take the first
// responder (the focus of typed text). Unhandled touches go on to the next responder.
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace pf {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Its location is kept in window coordinates.
class Touch {
public:
    Point locationInView(const View* view) const; // nullptr: the window's coordinates
    Point previousLocationInView(const View* view) const;
    TouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    View* view() const; // the view hit when the touch began
    Window* window() const;

    // Set by the window that delivers the touch.
    void update(TouchPhase phase, Point windowPoint, double timestamp);
    void attach(const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window, int tapCount);

private:
    TouchPhase m_phase = TouchPhase::Began;
    Point m_location;
    Point m_previous;
    double m_timestamp = 0;
    int m_tapCount = 1;
    std::weak_ptr<View> m_view;
    std::weak_ptr<Window> m_window;
};

class TouchSet {
public:
    TouchSet() = default;
    explicit TouchSet(std::vector<std::shared_ptr<Touch>> touches) : m_touches(std::move(touches)) {}
    // Any one of the touches (the first); the set is never empty when delivered.
    const Touch& anyObject() const { return *m_touches.front(); }
    size_t count() const { return m_touches.size(); }
    bool empty() const { return m_touches.empty(); }
    const std::vector<std::shared_ptr<Touch>>& all() const { return m_touches; }

private:
    std::vector<std::shared_ptr<Touch>> m_touches;
};

struct Event {
    TouchSet allTouches;
    double timestamp = 0;
};

// Views and controllers are made only by their static factories (create(), initWith...),
// which return them fully built. Constructors are public for std::make_shared but take a
// Token, which only this class and its subclasses can make.
class Responder : public std::enable_shared_from_this<Responder> {
protected:
    struct Token {
        explicit Token() = default;
    };

    Responder() = default;

public:
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    // Default: hand the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes the focus from the current first responder (which must let it go).
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* currentFirstResponder();

    // shared_from_this in the caller's type; empty while still being constructed.
    template <class T>
    std::shared_ptr<T> sharedSelf() {
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedSelf() const {
        return std::static_pointer_cast<const T>(weak_from_this().lock());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return sharedSelf<T>();
    }
};

} // namespace pf
