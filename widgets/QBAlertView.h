#pragma once
// The tablet screens' dialog: the same confirmation as QZAlertView, carried by the system
// alert. The left title is the cancel button; the alert is its own delegate and runs
// leftBlock or rightBlock once it has been dismissed.
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/DialogBlocks.h"

#include <memory>
#include <optional>
#include <string>

// The dismiss block is kept for the same interface as QZAlertView; the system alert never runs it.
class QBAlertView : public pf::AlertView, public pf::AlertViewDelegate, public DialogBlocks {
public:
    using pf::AlertView::AlertView;

    // The platform alert without text or buttons.
    static std::shared_ptr<QBAlertView> initWithFrame(const pf::Rect& frame);
    // No title; the text as the message; one button when there is no right title.
    static std::shared_ptr<QBAlertView> initWithText(const std::string& text, const std::string& leftButtonTitle,
                                                     const std::optional<std::string>& rightButtonTitle);

    void alertViewDidDismissWithButtonIndex(pf::AlertView& alertView, int buttonIndex) override;

    // The system alert draws its own message and buttons: these stay empty.
    std::shared_ptr<pf::Label> alertContentLabel() const { return nullptr; }
    std::shared_ptr<pf::Button> leftBtn() const { return nullptr; }
    std::shared_ptr<pf::Button> rightBtn() const { return nullptr; }
};
