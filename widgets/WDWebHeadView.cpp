/*
 * Builds an avatar from three nested circles and a round picture view, each inset further than the
 * last so that thin rings show between them; ring makes a circle by setting the corner radius to
 * half the width.
 */
#include "widgets/WDWebHeadView.h"

namespace {

std::shared_ptr<pf::View> ring(const pf::Rect& frame, const pf::Color& colour) {
    auto view = pf::View::create(frame);
    view->setBackgroundColor(colour);
    view->layer().setCornerRadius(frame.width() / 2);
    return view;
}

} // namespace

WDWebHeadView::WDWebHeadView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

std::shared_ptr<WDWebHeadView> WDWebHeadView::initWithFrame(const pf::Rect& frame) {
    auto head = std::make_shared<WDWebHeadView>(Token{}, frame);
    const double w = frame.width();
    const double h = frame.height();
    head->addSubview(ring({0, 0, w, h}, pf::Color::whiteColor()));
    // The middle ring copies the head's background colour once, here; a later background change
    // does not reach it.
    head->addSubview(ring({1.5, 1.5, w - 3, h - 3}, head->backgroundColor()));
    head->addSubview(ring({3, 3, w - 6, h - 6}, pf::Color::whiteColor()));

    // With a 60-point frame the rings are 60, 57 and 54 wide and the picture 50 with radius 25;
    // empty address and guid mean no loading starts yet.
    head->m_webImage = WDWebViewWithImage::initWithFrame({5, 5, w - 10, h - 10}, "", "");
    head->m_webImage->layer().setCornerRadius((w - 10) / 2);
    head->m_webImage->imageView()->layer().setCornerRadius((w - 10) / 2);
    head->m_webImage->imageView()->setClipsToBounds(true);
    head->addSubview(head->m_webImage);
    head->setUserInteractionEnabled(true);
    return head;
}
