#pragma once
// The program's own dialog: a small box with a red message band and one or two buttons,
// laid over the whole key window on a dimmed backdrop. The key window owns it while it is
// shown; a button closes it, runs dismissBlock and then that button's block.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/DialogBlocks.h"

#include <memory>
#include <optional>
#include <string>

class QZAlertView : public pf::View, public DialogBlocks {
public:
    static constexpr double kFadeDuration = 0.1;
    static constexpr double kBackdropAlpha = 0.53;

    QZAlertView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    static double alertWidth() { return 245; }
    static double alertHeight() { return 135.5; }

    // A plain view without the box's content.
    static std::shared_ptr<QZAlertView> initWithFrame(const pf::Rect& frame);
    // Without a right title there is one button across the box, carrying the left title.
    static std::shared_ptr<QZAlertView> initWithText(const std::string& text, const std::string& leftButtonTitle,
                                                     const std::optional<std::string>& rightButtonTitle);

    // Presents the box over the key window.
    void show();
    void leftBtnClicked(pf::Button& sender);
    void rightBtnClicked(pf::Button& sender);
    // Starts the fade-out, then runs dismissBlock. During the fade-out closes and button
    // clicks do nothing.
    void dismissAlert();
    // Fades backdrop and box out, then takes both off the window.
    void removeFromSuperview() override;
    // On the way onto a view: the backdrop goes in below, then both fade in.
    void willMoveToSuperview(pf::View* newSuperview) override;

    const std::shared_ptr<pf::Label>& alertContentLabel() const { return m_alertContentLabel; }
    const std::shared_ptr<pf::Button>& leftBtn() const { return m_leftBtn; }
    const std::shared_ptr<pf::Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<pf::View>& backImageView() const { return m_backImageView; }

private:
    void build(const std::string& text, const std::string& left, const std::optional<std::string>& right);

    std::shared_ptr<pf::Label> m_alertContentLabel;
    std::shared_ptr<pf::Button> m_leftBtn;
    std::shared_ptr<pf::Button> m_rightBtn;
    std::shared_ptr<pf::View> m_backImageView;
    bool m_closing = false;
};
