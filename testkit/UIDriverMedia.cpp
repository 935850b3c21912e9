// The driver's answers to image pickers, mail composers and popovers.
#include "testkit/UIDriver.h"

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
    popovers.back()->userDidTapOutside();
    advance(0);
    return true;
}

} // namespace tk
