// The driver's answers to image pickers, mail composers and popovers.
#include "driver/UIDriver.h"

#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PopoverController.h"

namespace tk {

bool UIDriver::pickImage(std::shared_ptr<pf::Image> image, std::shared_ptr<pf::Image> edited) {
    auto pickers = pf::ImagePickerController::showingPickers();
    if (pickers.empty()) return false;
    const bool picked = pickers.back()->userDidPickImage(std::move(image), std::move(edited));
    advance(0);
    return picked;
}

bool UIDriver::cancelImagePicker() {
    auto pickers = pf::ImagePickerController::showingPickers();
    if (pickers.empty()) return false;
    pickers.back()->userDidCancel();
    advance(0);
    return true;
}

bool UIDriver::finishMail(pf::MailComposeResult result) {
    auto composers = pf::MailComposeViewController::showingComposers();
    if (composers.empty()) return false;
    composers.back()->userDidFinish(result);
    advance(0);
    return true;
}

bool UIDriver::tapOutsidePopover() {
    auto popovers = pf::PopoverController::visiblePopovers();
    if (popovers.empty()) return false;
    const auto popover = popovers.back();
    const auto backdrop = popover->backdropView();
    auto* w = backdrop ? backdrop->window() : nullptr;
    if (!w) {
        popover->userDidTapOutside();
        advance(0);
        return true;
    }
    const auto& box = popover->containerView();
    const pf::Rect boxInWindow = box ? box->convertRect(box->bounds(), nullptr) : pf::Rect{};
    const pf::Rect b = backdrop->bounds();
    // The first corner of the backdrop that the box leaves free.
    for (pf::Point corner : {pf::Point{b.x(), b.y()}, pf::Point{b.maxX() - 1, b.y()}, pf::Point{b.x(), b.maxY() - 1},
                             pf::Point{b.maxX() - 1, b.maxY() - 1}}) {
        const pf::Point p = backdrop->convertPoint(corner, nullptr);
        if (boxInWindow.contains(p)) continue;
        auto* hit = touchDownIn(*w, p);
        const bool reached = hit == backdrop.get();
        touchUp(p);
        return reached;
    }
    return false;
}

} // namespace tk
