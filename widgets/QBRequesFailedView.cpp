#include "widgets/QBRequesFailedView.h"

#include "platform/foundation/Environment.h"

std::shared_ptr<QBRequesFailedView> QBRequesFailedView::initWithFrame(const pf::Rect& frame) {
    return initWithFrame(frame, pf::Environment::current().device().isPad());
}

std::shared_ptr<QBRequesFailedView> QBRequesFailedView::initWithFrame(const pf::Rect& frame, bool showType) {
    auto view = std::make_shared<QBRequesFailedView>(Token{}, frame);
    view->build(showType);
    return view;
}

void QBRequesFailedView::build(bool tablet) {
    const pf::Size picture = tablet ? pf::Size{415, 281} : pf::Size{155, 227};
    const pf::Rect b = bounds();
    const pf::Rect pic{(b.width() - picture.width) / 2, (b.height() - picture.height) / 2, picture.width,
                       picture.height};
    m_picture = pf::ImageView::create(pic);
    m_picture->setName("failedPicture");
    m_picture->setImage(pf::Image::named(tablet ? "ipad_request_failed_bg.png" : "request_failed_bg.png"));
    addSubview(m_picture);

    const pf::Rect button =
        tablet ? pf::Rect{pic.x() + pic.width() - 82, pic.y() + 118, 82, 31} : pf::Rect{pic.x() + 84, pic.y(), 54, 30};
    m_refreshButton = pf::Button::create(pf::ButtonType::Custom, button);
    m_refreshButton->setName("refreshButton");
    m_refreshButton->setImage(
        pf::Image::named(tablet ? "ipad_request_failed_btn_refresh.png" : "request_failed_btn_refresh.png"));
    m_refreshButton->setAccessibilityLabel("刷新");
    m_refreshButton->addTarget(sharedSelf<QBRequesFailedView>(), &QBRequesFailedView::click,
                               pf::ControlEvent::TouchUpInside);
    addSubview(m_refreshButton);
}

void QBRequesFailedView::click() {
    if (auto block = m_refreshButtonBlock) block();
}
