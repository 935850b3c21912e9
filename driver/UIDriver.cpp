#include "driver/UIDriver.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewDump.h"

#include <string>

namespace tk {

namespace {
void collect(const std::shared_ptr<pf::View>& v, const std::function<bool(const pf::View&)>& match,
             std::vector<std::shared_ptr<pf::View>>& out) {
    if (v->isHidden() || v->alpha() < 0.01) return;
    if (match(*v) && pf::isOnScreen(*v)) out.push_back(v);
    for (const auto& s : v->subviews()) collect(s, match, out);
}

bool related(const pf::View* hit, const pf::View& target) {
    return hit && (hit->isDescendantOf(&target) || target.isDescendantOf(hit));
}
} // namespace

UIDriver::UIDriver(std::shared_ptr<pf::Window> window) : m_window(std::move(window)) {}

pf::Window& UIDriver::window() const {
    if (m_window) return *m_window;
    auto key = pf::Application::shared().keyWindow();
    if (!key) throw NoKeyWindow();
    return *key;
}

UIDriver UIDriver::within(const pf::View& scope) const {
    UIDriver scoped(*this);
    scoped.m_touch.reset();
    scoped.m_touchWindow.reset();
    scoped.m_scoped = true;
    scoped.m_scope = const_cast<pf::View&>(scope).sharedSelf<pf::View>();
    return scoped;
}

std::vector<std::shared_ptr<pf::View>> UIDriver::findAll(const std::function<bool(const pf::View&)>& match) const {
    std::vector<std::shared_ptr<pf::View>> out;
    if (m_scoped) {
        auto scope = m_scope.lock();
        if (!scope) return out;
        if (auto* w = scope->window()) w->layoutIfNeeded();
        collect(scope, match, out);
        return out;
    }
    auto& w = window();
    w.layoutIfNeeded();
    if (auto root = w.sharedSelf<pf::View>()) collect(root, match, out);
    if (auto keys = pf::Keyboard::shared().inputView(); keys && keys->window() != &w) collect(keys, match, out);
    return out;
}

std::shared_ptr<pf::View> UIDriver::findText(std::string_view text) const {
    auto all = findAll([&](const pf::View& v) { return v.displayText() == text; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findTextContaining(std::string_view part) const {
    auto all = findAll([&](const pf::View& v) { return v.displayText().find(part) != std::string::npos; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findTag(int tag) const {
    auto all = findAll([&](const pf::View& v) { return v.tag() == tag; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findClass(std::string_view className) const {
    auto all = findAll([&](const pf::View& v) { return v.className() == className; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findName(std::string_view name) const {
    auto all = findAll([&](const pf::View& v) { return v.name() == name; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findImage(std::string_view pictureName) const {
    const std::string missing = "missing:" + std::string(pictureName);
    auto all = findAll([&](const pf::View& v) {
        const auto shown = v.displayImageName();
        return !shown.empty() && (shown == pictureName || shown == missing);
    });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<pf::View> UIDriver::findAccessibilityLabel(std::string_view label) const {
    auto all = findAll([&](const pf::View& v) { return v.accessibilityLabel() == label; });
    return all.empty() ? nullptr : all.back();
}

pf::Point UIDriver::centerInWindow(const pf::View& view) const {
    pf::Rect b = view.bounds();
    return view.convertPoint({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
}

void UIDriver::advance(double seconds) const { pf::Environment::current().runLoop().advance(seconds); }

pf::View* UIDriver::touchDown(pf::Point p) {
    // A finger on the keyboard lands on it, above the window: the system keyboard's keys, or
    // a shown input view (the emoji board).
    auto& keyboard = pf::Keyboard::shared();
    if (m_touch) touchCancel();
    m_onKeys = keyboard.touchDown(p);
    if (m_onKeys) return nullptr;
    if (auto* keys = keyboard.inputWindow(); keys && keyboard.frame().contains(p)) {
        return touchDownIn(*keys, p);
    }
    return touchDownIn(window(), p);
}

pf::View* UIDriver::touchDownIn(pf::Window& w, pf::Point p) {
    if (m_touch) touchCancel();
    m_touchWindow = w.sharedSelf<pf::Window>();
    m_touch = w.touchDown(p);
    return m_touch->view();
}

void UIDriver::touchMove(pf::Point p) {
    if (m_onKeys || !m_touch) return;
    if (m_step > 0) advance(m_step);
    m_touchWindow->touchMove(m_touch, p);
}

void UIDriver::touchUp(pf::Point p) { endTouch(p); }

void UIDriver::touchCancel() { endTouch(std::nullopt); }

void UIDriver::endTouch(std::optional<pf::Point> liftedAt) {
    if (m_onKeys) {
        m_onKeys = false;
        if (liftedAt) pf::Keyboard::shared().touchUp(*liftedAt);
        else pf::Keyboard::shared().touchCancel();
        advance(0);
        return;
    }
    if (!m_touch) return;
    auto touch = std::move(m_touch);
    auto w = std::move(m_touchWindow);
    m_touch.reset();
    m_touchWindow.reset();
    if (liftedAt) w->touchUp(touch, *liftedAt);
    else w->touchCancel(touch);
    advance(0);
}

pf::Window* UIDriver::windowFor(const pf::View& view) const {
    pf::Window* w = view.window();
    if (!w) return nullptr;
    if (w == &window()) return w;
    auto keys = pf::Keyboard::shared().inputView();
    return keys && keys->window() == w ? w : nullptr;
}

pf::View* UIDriver::tapAt(pf::Point p) {
    auto* hit = touchDown(p);
    auto keep = hit ? hit->sharedSelf<pf::View>() : nullptr;
    touchUp(p);
    return keep.get();
}

bool UIDriver::press(const pf::View& view, std::optional<double> holdSeconds) {
    auto keep = const_cast<pf::View&>(view).sharedSelf<pf::View>();
    auto* w = windowFor(view);
    if (!w) return false;
    pf::Point p = centerInWindow(view);
    auto* hit = touchDownIn(*w, p);
    bool reached = related(hit, view);
    if (holdSeconds) advance(*holdSeconds);
    touchUp(p);
    return reached;
}

bool UIDriver::tap(const pf::View& view) { return press(view, std::nullopt); }

bool UIDriver::tapText(std::string_view text) { return tap(findText(text)); }

bool UIDriver::tapName(std::string_view name) { return tap(findName(name)); }

bool UIDriver::tapImage(std::string_view pictureName) { return tap(findImage(pictureName)); }

bool UIDriver::tapAccessibilityLabel(std::string_view label) { return tap(findAccessibilityLabel(label)); }

bool UIDriver::longPress(const pf::View& view, double seconds) { return press(view, seconds); }

void UIDriver::pan(pf::Point from, pf::Point to, int steps) {
    if (steps < 1) steps = 1;
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        double f = static_cast<double>(i) / steps;
        touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(to);
}

void UIDriver::fire(pf::GestureRecognizer& recognizer, pf::GestureState state, pf::Point windowPoint) {
    recognizer.fire(state, windowPoint);
}

void UIDriver::sendControlEvents(pf::Control& control, pf::ControlEvents events) {
    control.sendActionsForControlEvents(events);
}

std::string UIDriver::dump() const {
    auto w = m_window ? m_window : pf::Application::shared().keyWindow();
    return pf::dumpScreen(w.get());
}

double UIDriver::lastAnimationDuration(const pf::View& view) {
    const auto& history = pf::Animator::shared().history();
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        for (const auto& w : it->views)
            if (w.lock().get() == &view) return it->duration;
    return -1;
}

} // namespace tk
