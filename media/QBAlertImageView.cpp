#include "media/QBAlertImageView.h"

#include "media/KeptPicture.h"
#include "media/PictureScreenArea.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/QBWebViewWithImage.h"

QBAlertImageView::QBAlertImageView(Token token, const pf::Rect& frame, std::string largeUrl, std::string largeGuid)
    : pf::View(token, frame), m_largeUrl(std::move(largeUrl)), m_largeGuid(std::move(largeGuid)) {}

QBAlertImageView::~QBAlertImageView() {
    if (m_serviceManager) m_serviceManager->setDelegate({});
}

std::shared_ptr<QBAlertImageView>
QBAlertImageView::initWithTappedPicture(const std::shared_ptr<QBWebViewWithImage>& view,
                                        const std::string& largeImageUrl) {
    std::shared_ptr<pf::Image> small;
    std::string guid;
    if (view) {
        if (view->imageView()) small = view->imageView()->image();
        guid = view->guid();
    }
    auto viewer = initWithSmallImage(small, largeImageUrl, guid);
    if (pf::Environment::current().device().systemVersionNumber() < 7.0)
        viewer->setFrame({{viewer->frame().x(), 20}, viewer->frame().size});
    return viewer;
}

std::shared_ptr<QBAlertImageView> QBAlertImageView::initWithSmallImage(const std::shared_ptr<pf::Image>& smallImage,
                                                                       const std::string& largeImageUrl,
                                                                       const std::string& largeImageGuid) {
    auto view = std::make_shared<QBAlertImageView>(Token{}, pf::Rect{{0, 0}, pictureScreenArea()}, largeImageUrl,
                                                   largeImageGuid);
    view->setBackgroundColor(pf::Color::black());
    view->setAlpha(0);

    view->m_serviceManager = QBServiceManager::create();
    view->m_serviceManager->setDelegate(std::weak_ptr<QBServiceManagerDelegate>(view));

    view->m_scroll = pf::ScrollView::create(view->bounds());
    view->m_scroll->setShowsHorizontalScrollIndicator(false);
    view->m_scroll->setShowsVerticalScrollIndicator(false);
    view->m_scroll->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(view));
    view->m_scroll->setMaximumZoomScale(kMaximumZoom);
    view->m_scroll->setMinimumZoomScale(1);
    view->m_scroll->setZoomScale(1);
    view->addSubview(view->m_scroll);

    view->m_tap = pf::TapGestureRecognizer::create();
    view->m_tap->addTarget(view, &QBAlertImageView::tap);
    view->m_doubleTap = pf::TapGestureRecognizer::create();
    view->m_doubleTap->setNumberOfTapsRequired(2);
    view->m_doubleTap->addTarget(view, &QBAlertImageView::doubleTap);
    view->m_tap->requireGestureRecognizerToFail(view->m_doubleTap);
    view->addGestureRecognizer(view->m_tap);
    view->addGestureRecognizer(view->m_doubleTap);

    // The animated-picture view cannot be made from no data: without a small picture it
    // starts empty and the black background shows.
    std::string smallData;
    if (smallImage && !smallImage->isEmpty()) smallData = smallImage->jpegData(1.0).value_or("");
    view->m_myImageView = pf::AnimatedImageView::initWithData(smallData, view->m_scroll->bounds());
    if (smallImage) view->m_myImageView->setImage(smallImage);
    view->m_myImageView->setContentMode(pf::ContentMode::ScaleFit);
    view->m_scroll->addSubview(view->m_myImageView);

    view->m_indicatorView = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::WhiteLarge);
    view->m_indicatorView->setCenter(view->m_scroll->center());
    view->m_indicatorView->startAnimating();
    view->m_indicatorView->setAlpha(0);
    view->addSubview(view->m_indicatorView);

    auto button = pf::Button::create(pf::ButtonType::Custom);
    const pf::Point middle = view->bounds().center();
    button->setFrame({middle.x - 100, middle.y + 100 - 25, 200, 50});
    button->setTitle(kRetryTitle);
    button->titleLabel()->setFont(pf::Font::boldSystemFont(20));
    button->setTitleColor(pf::Color::red255());
    button->setTitleColor(pf::Color::whiteColor(), pf::ControlState::Highlighted);
    button->addTarget(view, &QBAlertImageView::resetRequest, pf::ControlEvent::TouchUpInside);
    button->setHidden(true);
    view->m_resetRequestButton = button;
    view->addSubview(button);
    return view;
}

std::string QBAlertImageView::cachePathFor(const std::string& guid) {
    // Without a guid every such picture would share one file.
    if (guid.empty()) return {};
    return pf::Paths::join(pf::Paths::tmp(), "big" + pf::Files::safeName(guid));
}

void QBAlertImageView::didMoveToSuperview() {
    if (!superview() || m_shown) return;
    m_shown = true;
    std::weak_ptr<QBAlertImageView> weak = sharedSelf<QBAlertImageView>();
    View::animate(
        m_animationDuration, [this] { setAlpha(1); },
        [weak](bool) {
            if (auto self = weak.lock()) self->didFadeIn();
        });
}

void QBAlertImageView::didFadeIn() {
    if (m_closing) return;
    if (auto kept = KeptPicture::read(cachePathFor(m_largeGuid))) {
        setLargeImageData(kept->bytes);
        return;
    }
    showIndicator();
    if (m_largeUrl.empty()) {
        m_indicatorView->setAlpha(0);
        return;
    }
    m_serviceManager->sendUrlRequest(m_largeUrl);
}

void QBAlertImageView::showIndicator() {
    m_indicatorView->setCenter(m_scroll->center());
    bringSubviewToFront(m_indicatorView.get());
    m_indicatorView->setAlpha(1);
}

void QBAlertImageView::forImageData(const std::string& data) {
    auto keep = sharedSelf<View>();
    m_resetRequestButton->setHidden(true);
    m_indicatorView->setAlpha(0);
    if (!KeptPicture::keep(cachePathFor(m_largeGuid), data)) {
        pf::devLog("data is not image or image size is too small");
        return;
    }
    setLargeImageData(data);
}

void QBAlertImageView::requestDidFailed() {
    auto keep = sharedSelf<View>();
    m_indicatorView->setAlpha(0);
    m_resetRequestButton->setHidden(false);
}

void QBAlertImageView::setLargeImageData(std::string_view data) {
    // Frame and zoom stay as they are: only the picture changes.
    m_myImageView->setData(data);
}

void QBAlertImageView::resetRequest() {
    auto keep = sharedSelf<View>();
    showIndicator();
    if (m_largeUrl.empty()) {
        m_indicatorView->setAlpha(0);
        return;
    }
    m_resetRequestButton->setHidden(true);
    m_serviceManager->sendUrlRequest(m_largeUrl);
}

void QBAlertImageView::doubleTap() {
    auto keep = sharedSelf<View>();
    if (m_scroll->zoomScale() > m_scroll->minimumZoomScale()) {
        m_scroll->setZoomScale(m_scroll->minimumZoomScale(), true);
    } else {
        m_scroll->setZoomScale(kDoubleTapZoom, true);
    }
}

void QBAlertImageView::tap() {
    if (m_closing) return;
    auto keep = sharedSelf<View>();
    m_closing = true;
    m_serviceManager->setDelegate({});
    m_scroll->setDelegate({});
    m_indicatorView->setAlpha(0);
    std::weak_ptr<QBAlertImageView> weak = sharedSelf<QBAlertImageView>();
    View::animate(
        m_animationDuration, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

std::shared_ptr<pf::View> QBAlertImageView::viewForZoomingInScrollView(pf::ScrollView&) { return m_myImageView; }
