#pragma once
// A tablet popover: a content controller shown in a box pointing at a rectangle of a view,
// in that view's window. It stays alive while it shows. Below the box a dimming backdrop
// ("popoverBackdrop") covers the window, so a touch outside the box reaches nothing else: a
// tap there asks the delegate and dismisses the popover with the did-dismiss report (a
// refusing delegate keeps it and its backdrop). Dismissing it in code reports nothing, as on
// the platform.
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace pf {

class PopoverController;

using PopoverArrowDirections = unsigned;
namespace PopoverArrowDirection {
constexpr PopoverArrowDirections Up = 1u << 0;
constexpr PopoverArrowDirections Down = 1u << 1;
constexpr PopoverArrowDirections Left = 1u << 2;
constexpr PopoverArrowDirections Right = 1u << 3;
constexpr PopoverArrowDirections Any = Up | Down | Left | Right;
constexpr PopoverArrowDirections Unknown = ~0u;
} // namespace PopoverArrowDirection

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController& popover) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) {}
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
    struct Token {
        explicit Token() = default;
    };

public:
    PopoverController(Token, std::shared_ptr<ViewController> content);
    ~PopoverController();
    // The platform's "init with content view controller".
    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content);

    // The popovers on screen, oldest first.
    static std::vector<std::shared_ptr<PopoverController>> visiblePopovers();

    const std::shared_ptr<ViewController>& contentViewController() const { return m_content; }
    void setContentViewController(std::shared_ptr<ViewController> content);
    Size popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(Size size) { m_contentSize = size; }
    std::weak_ptr<PopoverControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> d) { m_delegate = std::move(d); }

    // rect is in view's coordinates; the first allowed direction is taken.
    void presentPopoverFromRect(const Rect& rect, View& view, PopoverArrowDirections directions, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return m_visible; }
    // While visible: the arrow's direction, the rectangle it points at (window coordinates),
    // and the box holding the content.
    PopoverArrowDirections popoverArrowDirection() const { return m_direction; }
    Rect presentedFromRect() const { return m_fromRect; }
    const std::shared_ptr<View>& containerView() const { return m_container; }
    const std::shared_ptr<View>& backdropView() const { return m_backdrop; }

    // A tap outside the popover.
    void userDidTapOutside();

private:
    void remove(bool animated);

    std::shared_ptr<ViewController> m_content;
    Size m_contentSize{320, 480};
    std::weak_ptr<PopoverControllerDelegate> m_delegate;
    std::shared_ptr<View> m_container;
    std::shared_ptr<View> m_backdrop;
    bool m_visible = false;
    PopoverArrowDirections m_direction = PopoverArrowDirection::Unknown;
    Rect m_fromRect;
};

using PopoverControllerPtr = std::shared_ptr<PopoverController>;

} // namespace pf
