#pragma once
// The retained view tree. A view owns its subviews (in order, last on top); its superview
// and owning controller are plain back references that the owner clears, so they never
// dangle. Subclasses override the hooks: layoutSubviews, willMoveToSuperview,
// didMoveToSuperview, the touch handlers, hitTest and pointInside.
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace pf {

class GestureRecognizer;
class ViewController;

// A type's readable name without the "pf::" of the platform's own classes.
std::string demangledClassName(const std::type_info& type);
class Window;

// ScaleToFill stretches; ScaleFit and ScaleFill keep the picture's proportions, fitting it
// inside the bounds or covering them.
enum class ContentMode {
    ScaleToFill,
    ScaleFit,
    ScaleFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

using AutoresizingMask = unsigned;
namespace Autoresizing {
constexpr AutoresizingMask None = 0;
constexpr AutoresizingMask FlexibleLeftMargin = 1u << 0;
constexpr AutoresizingMask FlexibleWidth = 1u << 1;
constexpr AutoresizingMask FlexibleRightMargin = 1u << 2;
constexpr AutoresizingMask FlexibleTopMargin = 1u << 3;
constexpr AutoresizingMask FlexibleHeight = 1u << 4;
constexpr AutoresizingMask FlexibleBottomMargin = 1u << 5;
} // namespace Autoresizing

// What kind of element a view is to a screen reader; the platform's bits.
using AccessibilityTraits = unsigned;
namespace AccessibilityTrait {
constexpr AccessibilityTraits None = 0;
constexpr AccessibilityTraits Button = 1u << 0;
constexpr AccessibilityTraits Link = 1u << 1;
constexpr AccessibilityTraits Image = 1u << 2;
constexpr AccessibilityTraits Selected = 1u << 3;
constexpr AccessibilityTraits KeyboardKey = 1u << 5;
constexpr AccessibilityTraits StaticText = 1u << 6;
constexpr AccessibilityTraits NotEnabled = 1u << 8;
constexpr AccessibilityTraits Header = 1u << 16;
} // namespace AccessibilityTrait
// The traits' names as the dump shows them, joined by "|" ("selected|button"); "" for none.
std::string describeAccessibilityTraits(AccessibilityTraits traits);

class View : public Responder {
public:
    explicit View(Token, const Rect& frame = {});
    ~View() override;
    // The platform's "init with frame".
    static std::shared_ptr<View> create(const Rect& frame = {});

    // The class as the dump and the driver show it: the type's name without "pf::".
    virtual std::string className() const;
    // The member name a screen gives the view ("leftButton"), for the driver and the dump.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Geometry. Frame and center are in the superview's coordinates, bounds in the view's own.
    Rect frame() const { return m_frame; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return {m_boundsOrigin, m_frame.size}; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_frame.center(); }
    void setCenter(Point center);
    Transform transform() const { return m_transform; }
    void setTransform(const Transform& t);

    double alpha() const { return m_alpha; }
    virtual void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    Color backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(const Color& c);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool clipsToBounds() const { return m_layer.masksToBounds(); }
    void setClipsToBounds(bool on) { m_layer.setMasksToBounds(on); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool on) { m_opaque = on; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode m) { m_contentMode = m; }
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask m) { m_autoresizingMask = m; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    bool isMultipleTouchEnabled() const { return m_multipleTouch; }
    void setMultipleTouchEnabled(bool on) { m_multipleTouch = on; }
    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // Hierarchy.
    View* superview() const { return m_superview; }
    std::shared_ptr<View> superviewShared() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adding a view that has another superview moves it; adding it again brings it to front.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    virtual void removeFromSuperview();
    bool isDescendantOf(const View* view) const; // true for the view itself
    Window* window() const;
    // The controller whose view this is, if any.
    ViewController* viewController() const { return m_controller; }

    // Hooks.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    virtual void layoutSubviews() {}

    // Layout runs on a later turn of the loop for views in a window, or at layoutIfNeeded.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const { return bounds().size; }
    void sizeToFit();

    // Coordinates. A null view means the window (the root of the tree).
    Point convertPoint(Point p, const View* toView) const;
    Point convertPointFrom(Point p, const View* fromView) const;
    Rect convertRect(const Rect& r, const View* toView) const;
    Rect convertRectFrom(const Rect& r, const View* fromView) const;

    // Hit-testing: hidden views, views with alpha below 0.01 and views that take no touches
    // are skipped, and so is everything outside the bounds.
    virtual View* hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;
    bool takesTouches() const { return !m_hidden && m_userInteractionEnabled && m_alpha >= 0.01; }

    // Gesture recognisers attached to the view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // Resigns the first responder inside this view.
    bool endEditing(bool force);

    Responder* nextResponder() const override;

    // What a screen reader says for the view and what kind of element it is: only what a
    // screen set, nothing derived from the view's class or state.
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }
    AccessibilityTraits accessibilityTraits() const { return m_accessibilityTraits; }
    void setAccessibilityTraits(AccessibilityTraits traits) { m_accessibilityTraits = traits; }

    // What the dump and the driver read: shown text, shown picture name, extra attributes.
    virtual std::string displayText() const { return {}; }
    virtual std::string displayImageName() const { return {}; }
    // The base shows a pattern background (background=pattern("NAME")).
    virtual std::string dumpAttributes() const;

    // What a screenshot would show: a blank picture of the bounds at the scale (0: the
    // screen's), described by the view's class and size.
    std::shared_ptr<Image> snapshot(bool opaque = false, double scale = 0) const;

    // Values kept on the view under a key (the platform's associated objects).
    void setAssociatedObject(const std::string& key, std::shared_ptr<void> value);
    std::shared_ptr<void> associatedObject(const std::string& key) const;

    // Animations (see Animator).
    static void animate(double duration, const std::function<void()>& animations, AnimationCompletion completion = {});
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations, AnimationCompletion completion = {});
    static void transition(View& view, double duration, AnimationOptions options,
                           const std::function<void()>& animations, AnimationCompletion completion = {});

private:
    friend class ViewController;
    void detachFromSuperview(bool notify);
    // Where a subview goes, worked out after the move hooks ran (they may add views).
    struct Position {
        enum Kind { End, Index, Below, Above } kind = End;
        size_t index = 0;
        const View* sibling = nullptr;
    };
    void attach(const std::shared_ptr<View>& view, Position where);
    size_t resolve(const Position& where) const;
    void notifyWindowChange(Window* newWindow, bool did);
    void resizeSubviews(Size oldSize);
    Point toRoot(Point p) const;
    Point fromRoot(Point p) const;
    void noteChange();

    std::string m_name;
    Rect m_frame;
    Point m_boundsOrigin;
    Transform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    int m_tag = 0;
    Color m_backgroundColor = Color::clear();
    bool m_userInteractionEnabled = true;
    bool m_opaque = true;
    bool m_multipleTouch = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    AutoresizingMask m_autoresizingMask = Autoresizing::None;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    Layer m_layer{*this};
    View* m_superview = nullptr;
    ViewController* m_controller = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::map<std::string, std::shared_ptr<void>> m_associated;
    std::string m_accessibilityLabel;
    AccessibilityTraits m_accessibilityTraits = AccessibilityTrait::None;
};

using ViewPtr = std::shared_ptr<View>;

} // namespace pf
