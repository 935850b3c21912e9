#pragma once
// A window: the root of a view tree, with a root view controller, and the place where
// touches enter. Screens also add covers and dialogs to it directly, above the root view.
#include "platform/ui/View.h"

#include <memory>

namespace pf {

class ViewController;

class Window : public View {
public:
    Window(Token, const Rect& frame);
    ~Window() override;
    static std::shared_ptr<Window> create(const Rect& frame);
    // A window over the main screen's bounds.
    static std::shared_ptr<Window> create();

    std::shared_ptr<ViewController> rootViewController() const { return m_root; }
    // Replaces the root: the old one disappears and is let go, the new one is loaded and,
    // once the window is visible, appears (synchronously).
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }

    // Touches entering at window points. Each returns the touch it moved; a touch goes to
    // the recognisers of the hit view and its ancestors first, then to the hit view.
    std::shared_ptr<Touch> touchDown(Point p);
    void touchMove(const std::shared_ptr<Touch>& touch, Point p);
    void touchUp(const std::shared_ptr<Touch>& touch, Point p);
    void touchCancel(const std::shared_ptr<Touch>& touch);
    // The view a touch at p would reach.
    View* viewAtPoint(Point p);

private:
    struct Session {
        std::shared_ptr<Touch> touch;
        std::weak_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    void installRootView();
    void deliver(Session& s, TouchPhase phase);
    void recognized(Session& s, GestureRecognizer& r);
    void endSession(const std::shared_ptr<Touch>& touch);
    Session* sessionFor(const std::shared_ptr<Touch>& touch);

    std::shared_ptr<ViewController> m_root;
    bool m_visible = false;
    std::vector<std::shared_ptr<Session>> m_sessions;
    double m_lastTapTime = -1e9;
    Point m_lastTapPoint;
    int m_lastTapCount = 0;
};

using WindowPtr = std::shared_ptr<Window>;

} // namespace pf
