#include "platform/ui/View.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace pf {

namespace {

// Views that asked for layout; one pass per turn of the loop lays out their windows.
class LayoutScheduler {
public:
    static std::shared_ptr<LayoutScheduler> create() { return std::make_shared<LayoutScheduler>(); }

    void request(const std::shared_ptr<View>& view) {
        m_views.push_back(view);
        if (m_posted) return;
        m_posted = true;
        std::weak_ptr<LayoutScheduler> weak = Environment::current().service<LayoutScheduler>();
        Environment::current().runLoop().post([weak] {
            if (auto self = weak.lock()) self->run();
        });
    }

private:
    void run() {
        m_posted = false;
        auto views = std::move(m_views);
        m_views.clear();
        std::vector<std::shared_ptr<View>> roots;
        for (auto& w : views) {
            auto v = w.lock();
            if (!v) continue;
            View* root = v.get();
            while (root->superview()) root = root->superview();
            auto shared = root->sharedSelf<View>();
            if (shared && dynamic_cast<Window*>(root) && std::find(roots.begin(), roots.end(), shared) == roots.end()) {
                roots.push_back(shared);
            }
        }
        for (auto& r : roots) r->layoutIfNeeded();
    }

    std::vector<std::weak_ptr<View>> m_views;
    bool m_posted = false;
};

} // namespace

std::string demangledClassName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    const CMemory<char> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status)); // malloc'd
    std::string name = (status == 0 && out) ? out.get() : mangled;
    if (name.rfind("pf::", 0) == 0) name.erase(0, 4);
    return name;
}

std::string describeAccessibilityTraits(AccessibilityTraits traits) {
    static constexpr std::pair<AccessibilityTraits, const char*> kNames[] = {
        {AccessibilityTrait::Selected, "selected"},
        {AccessibilityTrait::NotEnabled, "not-enabled"},
        {AccessibilityTrait::Button, "button"},
        {AccessibilityTrait::Link, "link"},
        {AccessibilityTrait::Image, "image"},
        {AccessibilityTrait::KeyboardKey, "key"},
        {AccessibilityTrait::StaticText, "static-text"},
        {AccessibilityTrait::Header, "header"},
    };
    std::string out;
    AccessibilityTraits named = 0;
    for (const auto& [bit, name] : kNames) {
        named |= bit;
        if (traits & bit) out += (out.empty() ? "" : "|") + std::string(name);
    }
    if (traits & ~named) out += (out.empty() ? "" : "|") + std::to_string(traits & ~named);
    return out;
}

namespace {

double share(double part, double total, double delta, int flexibleCount) {
    if (total > 0) return delta * part / total;
    return flexibleCount > 0 ? delta / flexibleCount : 0;
}

// The platform's autoresizing: the change of the superview's size is shared among the
// flexible margins and size in proportion to their current lengths.
void resizeAxis(double& origin, double& length, double oldSuper, double newSuper, bool flexLead, bool flexSize,
                bool flexTrail) {
    double delta = newSuper - oldSuper;
    if (delta == 0 || (!flexLead && !flexSize && !flexTrail)) return;
    double lead = origin;
    double trail = oldSuper - origin - length;
    int count = int(flexLead) + int(flexSize) + int(flexTrail);
    double total = (flexLead ? lead : 0) + (flexSize ? length : 0) + (flexTrail ? trail : 0);
    double dLead = flexLead ? share(lead, total, delta, count) : 0;
    double dSize = flexSize ? share(length, total, delta, count) : 0;
    origin += dLead;
    length = std::max(0.0, length + dSize);
}

} // namespace

View::View(Token, const Rect& frame) : m_frame(frame) {}

View::~View() {
    for (auto& sub : m_subviews) {
        if (sub->m_superview == this) sub->m_superview = nullptr;
    }
    for (auto& r : m_recognizers) r->setView(nullptr);
}

std::shared_ptr<View> View::create(const Rect& frame) { return std::make_shared<View>(Token{}, frame); }

std::string View::className() const { return demangledClassName(typeid(*this)); }

void View::noteChange() {
    if (Environment::exists()) Animator::shared().noteChange(*this);
}

void View::setFrame(const Rect& frame) {
    noteChange();
    Size old = m_frame.size;
    m_frame = frame;
    if (!(old == frame.size)) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setBounds(const Rect& b) {
    noteChange();
    Size old = m_frame.size;
    Point c = center();
    m_boundsOrigin = b.origin;
    if (!(old == b.size)) {
        m_frame = {c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()};
        resizeSubviews(old);
    }
    setNeedsLayout();
}

void View::setCenter(Point c) {
    noteChange();
    m_frame.origin = {c.x - m_frame.width() / 2, c.y - m_frame.height() / 2};
}

void View::setTransform(const Transform& t) {
    noteChange();
    m_transform = t;
}

void View::setAlpha(double alpha) {
    noteChange();
    m_alpha = std::clamp(alpha, 0.0, 1.0);
}

void View::setHidden(bool hidden) { m_hidden = hidden; }

void View::setBackgroundColor(const Color& c) {
    noteChange();
    m_backgroundColor = c;
}

std::string View::dumpAttributes() const { return {}; }

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (m_tag == tag) return sharedSelf<View>();
    for (auto& sub : m_subviews) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::superviewShared() const { return m_superview ? m_superview->sharedSelf<View>() : nullptr; }

Window* View::window() const {
    const View* v = this;
    while (v->m_superview) v = v->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view) return true;
    }
    return false;
}

void View::notifyWindowChange(Window* newWindow, bool did) {
    if (did) {
        didMoveToWindow();
    } else {
        willMoveToWindow(newWindow);
    }
    auto subs = m_subviews;
    for (auto& s : subs) s->notifyWindowChange(newWindow, did);
}

void View::detachFromSuperview(bool notify) {
    View* parent = m_superview;
    if (!parent) return;
    auto keep = sharedSelf<View>();
    Window* oldWindow = window();
    if (notify) {
        willMoveToSuperview(nullptr);
        if (oldWindow) notifyWindowChange(nullptr, false);
        parent->willRemoveSubview(this);
    }
    // Leaving a window gives the focus up.
    if (oldWindow) {
        auto* first = Responder::currentFirstResponder();
        if (auto* v = dynamic_cast<View*>(first); v && v->isDescendantOf(this)) v->resignFirstResponder();
    }
    auto& subs = parent->m_subviews;
    auto it = std::find_if(subs.begin(), subs.end(), [&](const std::shared_ptr<View>& s) { return s.get() == this; });
    if (it != subs.end()) subs.erase(it);
    m_superview = nullptr;
    parent->setNeedsLayout();
    if (notify) {
        didMoveToSuperview();
        if (oldWindow) notifyWindowChange(nullptr, true);
    }
}

void View::removeFromSuperview() { detachFromSuperview(true); }

size_t View::resolve(const Position& where) const {
    auto sibling = [&]() -> std::optional<size_t> {
        auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                               [&](const std::shared_ptr<View>& s) { return s.get() == where.sibling; });
        if (it == m_subviews.end()) return std::nullopt;
        return static_cast<size_t>(it - m_subviews.begin());
    };
    switch (where.kind) {
    case Position::Index: return std::min(where.index, m_subviews.size());
    case Position::Below: return sibling().value_or(m_subviews.size());
    case Position::Above: {
        auto i = sibling();
        return i ? *i + 1 : m_subviews.size();
    }
    case Position::End: break;
    }
    return m_subviews.size();
}

void View::attach(const std::shared_ptr<View>& view, Position where) {
    if (!view || view.get() == this) return;
    if (isDescendantOf(view.get())) return; // would make a cycle
    auto keep = view;
    if (view->m_superview == this) {
        // Moving within the same superview: no superview hooks, like the platform.
        auto& subs = m_subviews;
        subs.erase(std::find(subs.begin(), subs.end(), view));
        subs.insert(subs.begin() + static_cast<std::ptrdiff_t>(resolve(where)), view);
        return;
    }
    Window* newWindow = window();
    Window* oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWindowChange(newWindow, false);
    if (view->m_superview) {
        View* old = view->m_superview;
        old->willRemoveSubview(view.get());
        auto& os = old->m_subviews;
        os.erase(std::find(os.begin(), os.end(), view));
        old->setNeedsLayout();
    }
    view->m_superview = this;
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(resolve(where)), view);
    view->setNeedsLayout();
    setNeedsLayout();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyWindowChange(newWindow, true);
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, {}); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    attach(view, {Position::Index, index, nullptr});
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    attach(view, {Position::Below, 0, sibling});
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    attach(view, {Position::Above, 0, sibling});
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const std::shared_ptr<View>& s) { return s.get() == view; });
    if (it == m_subviews.end()) return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(keep);
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const std::shared_ptr<View>& s) { return s.get() == view; });
    if (it == m_subviews.end()) return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
}

void View::resizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews) return;
    Size newSize = m_frame.size;
    for (auto& sub : m_subviews) {
        AutoresizingMask m = sub->m_autoresizingMask;
        if (m == Autoresizing::None) continue;
        Rect f = sub->m_frame;
        resizeAxis(f.origin.x, f.size.width, oldSize.width, newSize.width, m & Autoresizing::FlexibleLeftMargin,
                   m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin);
        resizeAxis(f.origin.y, f.size.height, oldSize.height, newSize.height, m & Autoresizing::FlexibleTopMargin,
                   m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin);
        sub->setFrame(f);
    }
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    if (!Environment::exists()) return;
    if (auto self = sharedSelf<View>()) Environment::current().service<LayoutScheduler>()->request(self);
}

void View::layoutIfNeeded() {
    auto keep = sharedSelf<View>();
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    auto subs = m_subviews;
    for (auto& s : subs) s->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    setFrame({m_frame.origin, s});
}

Point View::toRoot(Point p) const {
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        p.x += v->m_frame.x() - v->m_boundsOrigin.x;
        p.y += v->m_frame.y() - v->m_boundsOrigin.y;
    }
    return p;
}

Point View::fromRoot(Point p) const {
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        p.x -= v->m_frame.x() - v->m_boundsOrigin.x;
        p.y -= v->m_frame.y() - v->m_boundsOrigin.y;
    }
    return p;
}

Point View::convertPoint(Point p, const View* toView) const {
    Point root = toRoot(p);
    return toView ? toView->fromRoot(root) : root;
}

Point View::convertPointFrom(Point p, const View* fromView) const {
    Point root = fromView ? fromView->toRoot(p) : p;
    return fromRoot(root);
}

Rect View::convertRect(const Rect& r, const View* toView) const { return {convertPoint(r.origin, toView), r.size}; }

Rect View::convertRectFrom(const Rect& r, const View* fromView) const {
    return {convertPointFrom(r.origin, fromView), r.size};
}

bool View::pointInside(Point p, const Event*) const { return bounds().contains(p); }

View* View::hitTest(Point p, const Event* event) {
    if (!takesTouches()) return nullptr;
    if (!pointInside(p, event)) return nullptr;
    auto subs = m_subviews;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        const auto& sub = *it;
        Point q{p.x - sub->m_frame.x() + sub->m_boundsOrigin.x, p.y - sub->m_frame.y() + sub->m_boundsOrigin.y};
        if (View* hit = sub->hitTest(q, event)) return hit;
    }
    return this;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (View* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end()) {
        m_recognizers.push_back(recognizer);
    }
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [&](const std::shared_ptr<GestureRecognizer>& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end()) return;
    auto keep = *it;
    m_recognizers.erase(it);
    keep->setView(nullptr);
}

bool View::endEditing(bool force) {
    auto* first = Responder::currentFirstResponder();
    auto* v = dynamic_cast<View*>(first);
    if (!v || !v->isDescendantOf(this)) return true;
    if (force) {
        // A forced end takes the focus even from a responder that would keep it.
        bool resigned = v->resignFirstResponder();
        if (!resigned && v->isFirstResponder()) v->Responder::resignFirstResponder();
        return true;
    }
    return v->resignFirstResponder();
}

Responder* View::nextResponder() const {
    if (m_controller) return m_controller;
    return m_superview;
}

std::shared_ptr<Image> View::snapshot(bool opaque, double scale) const {
    if (scale <= 0) scale = Screen::mainScreen().scale();
    std::string what = "snapshot of " + className() + (m_name.empty() ? "" : " \"" + m_name + "\"") + " " +
                       describe(bounds().size) + (opaque ? " opaque" : "");
    return Image::blank(bounds().size, scale, what);
}

void View::setAssociatedObject(const std::string& key, std::shared_ptr<void> value) {
    if (value) {
        m_associated[key] = std::move(value);
    } else {
        m_associated.erase(key);
    }
}

std::shared_ptr<void> View::associatedObject(const std::string& key) const {
    auto it = m_associated.find(key);
    return it == m_associated.end() ? nullptr : it->second;
}

void View::animate(double duration, const std::function<void()>& animations, AnimationCompletion completion) {
    Animator::shared().animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                   AnimationCompletion completion) {
    Animator::shared().animate(duration, delay, options, animations, std::move(completion));
}

void View::transition(View& view, double duration, AnimationOptions options, const std::function<void()>& animations,
                      AnimationCompletion completion) {
    Animator::shared().animate(duration, 0, options, animations, std::move(completion), &view);
}

} // namespace pf
