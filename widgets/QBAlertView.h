#pragma once
// The tablet screens' dialog: the same confirmation as QZAlertView, carried by the system
// alert. The left title is the cancel button; the alert is its own delegate and runs
// leftBlock or rightBlock once it has been dismissed.
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QBAlertView : public pf::AlertView, public pf::AlertViewDelegate {
public:
    using Block = std::function<void()>;

    using pf::AlertView::AlertView;

    // The platform alert without text or buttons.
    static std::shared_ptr<QBAlertView> initWithFrame(const pf::Rect& frame);
    // No title; the text as the message; one button when there is no right title.
    static std::shared_ptr<QBAlertView> initWithText(const std::string& text, const std::string& leftButtonTitle,
                                                     const std::optional<std::string>& rightButtonTitle);

    void alertViewDidDismissWithButtonIndex(pf::AlertView& alertView, int buttonIndex) override;

    const Block& leftBlock() const { return m_leftBlock; }
    void setLeftBlock(Block block) { m_leftBlock = std::move(block); }
    const Block& rightBlock() const { return m_rightBlock; }
    void setRightBlock(Block block) { m_rightBlock = std::move(block); }
    // Kept for the same interface as QZAlertView; the system alert never runs it.
    const Block& dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(Block block) { m_dismissBlock = std::move(block); }
    // The system alert draws its own message and buttons: these stay empty.
    std::shared_ptr<pf::Label> alertContentLabel() const { return nullptr; }
    std::shared_ptr<pf::Button> leftBtn() const { return nullptr; }
    std::shared_ptr<pf::Button> rightBtn() const { return nullptr; }

private:
    Block m_leftBlock;
    Block m_rightBlock;
    Block m_dismissBlock;
};
