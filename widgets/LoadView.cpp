/*
 * Builds the two layouts of the loading view and spins its icon with a repeating layer animation;
 * show and hiden pair the spin with visibility.
 */
#include "widgets/LoadView.h"

#include <cmath>
#include <numbers>

namespace {
constexpr const char* kLoadingCaption = "刷新中...";
}

LoadView::LoadView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

std::shared_ptr<LoadView> LoadView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<LoadView>(Token{}, frame);
    const double w = frame.width();
    // Both parts are placed from the centre, with a 10-point gap between them: w = 320 puts the
    // 20-point icon at 115 and the 80-wide caption at 145.
    view->m_loadImage = pf::ImageView::create({w / 2 - 45, 25, 20, 20});
    view->m_loadImage->setImage(pf::Image::named("iconfont-loading"));
    view->m_loadImage->setBackgroundColor(pf::Color::clear());
    view->m_loadImage->layer().setCornerRadius(10);
    view->addSubview(view->m_loadImage);

    view->m_titLabel = pf::Label::create({w / 2 - 15, 25, 80, 20});
    view->m_titLabel->setText(kLoadingCaption);
    view->m_titLabel->setFont(pf::Font::systemFont(12));
    view->m_titLabel->setTextColor(pf::Color::rgb(169, 169, 169));
    view->addSubview(view->m_titLabel);
    return view;
}

std::shared_ptr<LoadView> LoadView::initWithFrame(const pf::Rect& frame, const std::string& title) {
    auto view = std::make_shared<LoadView>(Token{}, frame);
    view->m_loadImage = pf::ImageView::create({10, 0, 32, 32});
    view->m_loadImage->setImage(pf::Image::named("iconfont-loading"));
    view->m_loadImage->layer().setCornerRadius(16);
    view->addSubview(view->m_loadImage);

    // The title fills the bottom 20 points across the full width, under the 32-point icon placed
    // at x = 10.
    view->m_titLabel = pf::Label::create({0, frame.height() - 20, frame.width(), 20});
    view->m_titLabel->setText(title);
    view->m_titLabel->setTextAlignment(pf::TextAlignment::Center);
    view->m_titLabel->setTextColor(pf::Color::whiteColor());
    view->m_titLabel->setFont(pf::Font::systemFont(12));
    view->addSubview(view->m_titLabel);
    view->setHidden(true);
    return view;
}

void LoadView::startAnimation() {
    // Removing first keeps repeated starts from stacking spins. Each half turn takes 0.5 s and
    // cumulative continues each repeat from the last angle, making one full turn a second.
    m_loadImage->layer().removeAllAnimations();
    pf::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.toValue = std::numbers::pi;
    spin.duration = 0.5;
    spin.cumulative = true;
    spin.repeatCount = 100000; // a continuous spin
    m_loadImage->layer().addAnimation(spin, kRotationAnimationKey);
}

void LoadView::stopAnimation() { m_loadImage->layer().removeAllAnimations(); }

void LoadView::show() {
    startAnimation();
    setHidden(false);
}

void LoadView::hiden() {
    stopAnimation();
    setHidden(true);
}
