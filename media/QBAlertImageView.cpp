/*
 * Builds and runs the full-screen picture overlay on a PictureStage. initWithSmallImage assembles
 * a black, invisible view with a zoomable scroll, the tap gestures, the small picture, a spinner
 * and a hidden retry button. Adding it to a superview fades it in once; after the fade the cache
 * file is read or the large picture asked for, and forImageData or requestDidFailed handle the
 * service's answer. m_closing, set by the single tap, stops every later callback, and deferred
 * callbacks hold the view weakly.
 */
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
    : pf::View(token, frame), m_stage(std::move(largeUrl), std::move(largeGuid)) {}

QBAlertImageView::~QBAlertImageView() = default;

std::shared_ptr<QBAlertImageView>
QBAlertImageView::initWithTappedPicture(const std::shared_ptr<QBWebViewWithImage>& view,
                                        const std::string& largeImageUrl) {
    std::shared_ptr<pf::Image> small;
    std::string guid;
    // A null tapped view leaves both the small picture and the guid empty, so the viewer opens
    // black and uses no cache file.
    if (view) {
        if (view->imageView()) small = view->imageView()->image();
        guid = view->guid();
    }
    auto viewer = initWithSmallImage(small, largeImageUrl, guid);
    // Moved 20 points down under the status bar, where pictureScreenArea already took 20 off the
    // height: on a 320×480 screen, 320×460 at y 20.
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
    // Starts invisible; didMoveToSuperview fades it in.
    view->setAlpha(0);

    // The view is both the service's and the scroll's delegate, passed weakly.
    view->m_stage.listen(std::weak_ptr<QBServiceManagerDelegate>(view));
    view->m_stage.makeScroll(view->bounds(), std::weak_ptr<pf::ScrollViewDelegate>(view));
    view->m_stage.scroll->setMaximumZoomScale(kMaximumZoom);
    view->m_stage.scroll->setMinimumZoomScale(1);
    view->m_stage.scroll->setZoomScale(1);
    view->addSubview(view->m_stage.scroll);

    view->m_tap = pf::TapGestureRecognizer::create();
    view->m_tap->addTarget(view, &QBAlertImageView::tap);
    view->m_doubleTap = pf::TapGestureRecognizer::create();
    view->m_doubleTap->setNumberOfTapsRequired(2);
    view->m_doubleTap->addTarget(view, &QBAlertImageView::doubleTap);
    // A single tap waits for the double tap to fail, so double-tapping to zoom never also closes
    // the overlay.
    view->m_tap->requireGestureRecognizerToFail(view->m_doubleTap);
    view->addGestureRecognizer(view->m_tap);
    view->addGestureRecognizer(view->m_doubleTap);

    view->m_stage.makePicture(smallImage, pf::ContentMode::ScaleFit);
    view->m_stage.addSpinner(*view);

    auto button = pf::Button::create(pf::ButtonType::Custom);
    const pf::Point middle = view->bounds().center();
    // A 200×50 button, centred across, its centre 100 points below the view's middle: on a 320×460
    // view the middle is (160,230), giving x 60, y 305.
    button->setFrame({middle.x - 100, middle.y + 100 - 25, 200, 50});
    button->setTitle(kRetryTitle);
    button->titleLabel()->setFont(pf::Font::boldSystemFont(20));
    button->setTitleColor(pf::Color::red255());
    button->setTitleColor(pf::Color::whiteColor(), pf::ControlState::Highlighted);
    button->addTarget(view, &QBAlertImageView::resetRequest, pf::ControlEvent::TouchUpInside);
    // Shown only after a failed request; hidden again on a retry or when a body arrives.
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
    // Fades in once only: removal, with no superview, and later re-adding start nothing.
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
    // A tap during the fade-in means no read or fetch starts.
    if (m_closing) return;
    std::weak_ptr<QBAlertImageView> weak = sharedSelf<QBAlertImageView>();
    m_stage.keptOrAsk(cachePathFor(m_stage.largeGuid), weak, [weak](const KeptPicture::Kept& kept) {
        if (auto self = weak.lock(); self && !self->m_closing) self->setLargePicture(kept);
    });
}

void QBAlertImageView::forImageData(const std::string& data) {
    // The strong reference keeps the view alive until this method returns.
    auto keep = sharedSelf<View>();
    m_resetRequestButton->setHidden(true);
    std::weak_ptr<QBAlertImageView> weak = sharedSelf<QBAlertImageView>();
    m_stage.keepFetched(cachePathFor(m_stage.largeGuid), data, [weak](const std::optional<KeptPicture::Kept>& kept) {
        auto self = weak.lock();
        if (!self || self->m_closing) return;
        // Nothing was kept: keepFetched has already hidden the spinner, and the retry button stays
        // hidden.
        if (!kept) {
            pf::devLog("data is not image or image size is too small");
            return;
        }
        self->setLargePicture(*kept);
    });
}

void QBAlertImageView::requestDidFailed() {
    auto keep = sharedSelf<View>();
    m_stage.spinner->setAlpha(0);
    // The only place the retry button is shown.
    m_resetRequestButton->setHidden(false);
}

void QBAlertImageView::setLargePicture(const KeptPicture::Kept& kept) {
    m_stage.picture->setData(*kept.bytes, kept.picture);
}

void QBAlertImageView::resetRequest() {
    auto keep = sharedSelf<View>();
    // Without an address the button stays shown, because askLarge then sends nothing.
    if (!m_stage.largeUrl.empty()) m_resetRequestButton->setHidden(true);
    m_stage.askLarge(*this);
}

void QBAlertImageView::doubleTap() {
    auto keep = sharedSelf<View>();
    // Any zoom above the minimum returns to 1; at 1 it zooms to kDoubleTapZoom (2.5), both
    // animated.
    if (m_stage.scroll->zoomScale() > m_stage.scroll->minimumZoomScale()) {
        m_stage.scroll->setZoomScale(m_stage.scroll->minimumZoomScale(), true);
    } else {
        m_stage.scroll->setZoomScale(kDoubleTapZoom, true);
    }
}

void QBAlertImageView::tap() {
    if (m_closing) return;
    auto keep = sharedSelf<View>();
    m_closing = true;
    // Delegates are cleared first, so no fetched body or scroll callback reaches the view while it
    // fades out.
    m_stage.service->setDelegate({});
    m_stage.scroll->setDelegate({});
    m_stage.spinner->setAlpha(0);
    std::weak_ptr<QBAlertImageView> weak = sharedSelf<QBAlertImageView>();
    View::animate(
        m_animationDuration, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

// The picture view is the one that pinching zooms.
std::shared_ptr<pf::View> QBAlertImageView::viewForZoomingInScrollView(pf::ScrollView&) { return m_stage.picture; }
