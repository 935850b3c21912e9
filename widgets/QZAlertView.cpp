#include "widgets/QZAlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<pf::Button> dialogButton(const pf::Rect& frame, const std::string& title, const pf::Color& titleColor) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(pf::Font::boldSystemFont(17));
    button->setBackgroundImage(pf::Image::withColor(pf::Color::whiteColor()));
    button->setBackgroundImage(pf::Image::withColor(pf::Color::rgb(235, 235, 235)), pf::ControlState::Highlighted);
    return button;
}

} // namespace

std::shared_ptr<QZAlertView> QZAlertView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<QZAlertView>(Token{}, frame);
}

std::shared_ptr<QZAlertView> QZAlertView::initWithText(const std::string& text, const std::string& leftButtonTitle,
                                                       const std::optional<std::string>& rightButtonTitle) {
    auto alert = std::make_shared<QZAlertView>(Token{}, pf::Rect{});
    alert->build(text, leftButtonTitle, rightButtonTitle);
    return alert;
}

void QZAlertView::build(const std::string& text, const std::string& left, const std::optional<std::string>& right) {
    const double w = alertWidth();
    setBackgroundColor(pf::Color::whiteColor());
    layer().setCornerRadius(2);

    m_alertContentLabel = pf::Label::create({0, 0, w, 83});
    m_alertContentLabel->setName("alertContentLabel");
    m_alertContentLabel->setBackgroundColor(pf::Color::rgb(208, 47, 32));
    m_alertContentLabel->setNumberOfLines(3);
    m_alertContentLabel->setTextAlignment(pf::TextAlignment::Center);
    m_alertContentLabel->setTextColor(pf::Color::whiteColor());
    m_alertContentLabel->setFont(pf::Font::systemFont(17));
    addSubview(m_alertContentLabel);

    auto line = pf::View::create({0, 83, w, 1});
    line->setBackgroundColor(pf::Color::rgb(224, 224, 224));
    addSubview(line);

    auto buttonArea = pf::View::create({0, 84, w, 51.5});
    buttonArea->setBackgroundColor(pf::Color::rgb(238, 238, 238));
    buttonArea->layer().setCornerRadius(layer().cornerRadius());
    addSubview(buttonArea);

    auto self = sharedSelf<QZAlertView>();
    if (right) {
        m_leftBtn = dialogButton({0, 84.5, 122, 51}, left, pf::Color::red255());
        m_rightBtn = dialogButton({123, 84.5, 122, 51}, *right, pf::Color::rgb(135, 135, 135));
        m_rightBtn->setName("rightBtn");
        m_rightBtn->addTarget(self, &QZAlertView::rightBtnClicked, pf::ControlEvent::TouchUpInside);
    } else {
        m_leftBtn = dialogButton({0, 84.5, w, 51}, left, pf::Color::red255());
    }
    m_leftBtn->setName("leftBtn");
    m_leftBtn->addTarget(self, &QZAlertView::leftBtnClicked, pf::ControlEvent::TouchUpInside);
    addSubview(m_leftBtn);
    if (m_rightBtn) addSubview(m_rightBtn);

    m_alertContentLabel->setText(text);
}

void QZAlertView::show() {
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    window->addSubview(sharedSelf<QZAlertView>());
}

void QZAlertView::willMoveToSuperview(pf::View* newSuperview) {
    if (!newSuperview) return;
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    const pf::Rect bounds = window->bounds();
    if (!m_backImageView) {
        m_backImageView = pf::View::create(bounds);
        m_backImageView->setName("backImageView");
        m_backImageView->setBackgroundColor(pf::Color::black());
        m_backImageView->setAlpha(0);
        window->addSubview(m_backImageView);
    }
    setAlpha(0);
    setFrame(
        {(bounds.width() - alertWidth()) / 2, (bounds.height() - alertHeight()) / 2 - 50, alertWidth(), alertHeight()});
    auto backdrop = m_backImageView;
    auto self = sharedSelf<QZAlertView>();
    pf::View::animate(kFadeDuration, 0, pf::AnimationOption::CurveEaseIn, [backdrop, self] {
        backdrop->setAlpha(kBackdropAlpha);
        if (self) self->setAlpha(1);
    });
}

void QZAlertView::removeFromSuperview() {
    auto self = sharedSelf<QZAlertView>();
    if (!self || m_closing) return;
    if (!superview()) {
        if (m_backImageView) m_backImageView->removeFromSuperview();
        m_backImageView.reset();
        return;
    }
    m_closing = true;
    auto backdrop = m_backImageView;
    pf::View::animate(
        kFadeDuration, 0, pf::AnimationOption::CurveEaseOut,
        [self, backdrop] {
            if (backdrop) backdrop->setAlpha(0);
            self->setAlpha(0);
        },
        [self](bool) {
            if (self->m_backImageView) self->m_backImageView->removeFromSuperview();
            self->m_backImageView.reset();
            self->m_closing = false;
            self->pf::View::removeFromSuperview();
        });
}

void QZAlertView::dismissAlert() {
    // A close while the dialog already fades out was answered by the first one.
    if (m_closing) return;
    removeFromSuperview();
    if (auto block = m_dismissBlock) block();
}

void QZAlertView::leftBtnClicked(pf::Button&) {
    auto keep = sharedSelf<QZAlertView>();
    if (m_closing) return;
    dismissAlert();
    if (auto block = m_leftBlock) block();
}

void QZAlertView::rightBtnClicked(pf::Button&) {
    auto keep = sharedSelf<QZAlertView>();
    if (m_closing) return;
    dismissAlert();
    if (auto block = m_rightBlock) block();
}
