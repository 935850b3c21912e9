/*
 * Runs the picture overlay as a view controller that grows out of where the small picture sat.
 * viewDidLoad places the scroll over the small frame on a clear root, viewDidAppear moves it once
 * to the opened centre as the background turns black, and didOpen then reads the cache file or
 * asks for the large picture. setLargePicture sizes the scroll and picture to the large picture in
 * points and stores that layout, which the double tap toggles with an enlarged one. The single tap
 * shrinks back to the small frame and dismisses; m_closing stops later callbacks.
 */
#include "media/QBAlertImageViewController.h"

#include "media/KeptPicture.h"
#include "media/PictureScreenArea.h"
#include "media/PictureStage.h"
#include "media/QBAlertImageView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>

bool QBAlertImageViewController::isOnePixelPerPointMode(pf::Size mode) {
    // Exact match of the screen mode in pixels against four sizes taken as one pixel per point;
    // any other mode, such as 640×960, halves the picture's size in setLargePicture.
    auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

QBAlertImageViewController::QBAlertImageViewController(Token token, const pf::Rect& smallFrame,
                                                       std::shared_ptr<pf::Image> smallImage, std::string largeUrl,
                                                       std::string largeGuid)
    : pf::ViewController(token), m_stage(std::move(largeUrl), std::move(largeGuid)), m_smallImage(std::move(smallImage)),
      m_smallFrame(smallFrame) {}

QBAlertImageViewController::~QBAlertImageViewController() = default;

std::shared_ptr<QBAlertImageViewController>
QBAlertImageViewController::initWithImageFrame(const pf::Rect& smallFrame, const std::shared_ptr<pf::Image>& smallImage,
                                               const std::string& largeImageUrl, const std::string& largeImageGuid) {
    auto controller =
        std::make_shared<QBAlertImageViewController>(Token{}, smallFrame, smallImage, largeImageUrl, largeImageGuid);
    // Only the service is made here; the views wait for viewDidLoad, which needs the controller's
    // view.
    controller->m_stage.listen(std::weak_ptr<QBServiceManagerDelegate>(controller));
    return controller;
}

void QBAlertImageViewController::viewDidLoad() {
    auto self = sharedSelf<QBAlertImageViewController>();
    auto root = view();
    root->setBackgroundColor(pf::Color::clear());

    // The scroll starts exactly over the small picture's frame, which the picture fills by
    // stretching.
    m_stage.makeScroll(m_smallFrame, std::weak_ptr<pf::ScrollViewDelegate>(self));
    root->addSubview(m_stage.scroll);
    m_stage.makePicture(m_smallImage, pf::ContentMode::ScaleToFill);
    m_stage.addSpinner(*root);

    m_tap2 = pf::TapGestureRecognizer::create();
    m_tap2->setNumberOfTapsRequired(2);
    m_tap2->addTarget(self, &QBAlertImageViewController::tap2);
    m_stage.scroll->addGestureRecognizer(m_tap2);
    m_tap1 = pf::TapGestureRecognizer::create();
    m_tap1->addTarget(self, &QBAlertImageViewController::tap1);
    // The single tap on the root waits for the double tap on the scroll to fail.
    m_tap1->requireGestureRecognizerToFail(m_tap2);
    root->addGestureRecognizer(m_tap1);
}

pf::Point QBAlertImageViewController::openedCenter() {
    // The vertical centre of the area left by 20 points and a 44- or 54-point bar: on a tablet
    // (768-54-20)/2 = 347, on a 320×568 phone (568-44-20)/2 = 252.
    if (pf::isPad()) return {512, (768.0 - 54 - 20) / 2};
    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    const double bar = screen.height() < 667 ? 44 : 54;
    return {screen.width() / 2, (screen.height() - bar - 20) / 2};
}

void QBAlertImageViewController::viewDidAppear(bool) {
    // Opens once; later appearances do nothing.
    if (m_opened) return;
    m_opened = true;
    std::weak_ptr<QBAlertImageViewController> weak = sharedSelf<QBAlertImageViewController>();
    pf::View::animate(
        kMoveDuration,
        [this] {
            m_stage.scroll->setCenter(openedCenter());
            view()->setBackgroundColor(pf::Color::black());
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->didOpen();
        });
}

void QBAlertImageViewController::didOpen() {
    if (m_closing) return;
    std::weak_ptr<QBAlertImageViewController> weak = sharedSelf<QBAlertImageViewController>();
    // The root view, passed weakly, is the spinner's parent when the large picture must be asked
    // for.
    m_stage.keptOrAsk(QBAlertImageView::cachePathFor(m_stage.largeGuid), view(), [weak](const KeptPicture::Kept& kept) {
        if (auto self = weak.lock(); self && !self->m_closing) self->setLargePicture(kept);
    });
}

void QBAlertImageViewController::forImageData(const std::string& data) {
    std::weak_ptr<QBAlertImageViewController> weak = sharedSelf<QBAlertImageViewController>();
    m_stage.keepFetched(QBAlertImageView::cachePathFor(m_stage.largeGuid), data,
                        [weak](const std::optional<KeptPicture::Kept>& kept) {
                            auto self = weak.lock();
                            if (!self) return;
                            if (!kept) {
                                pf::devLog("data is not image or too small");
                                return;
                            }
                            self->setLargePicture(*kept);
                        });
}

// Only the spinner goes; this overlay offers no retry.
void QBAlertImageViewController::requestDidFailed() { m_stage.spinner->setAlpha(0); }

void QBAlertImageViewController::setLargePicture(const KeptPicture::Kept& kept) {
    // From here on the double tap works.
    m_isRequestedLargeImage = true;
    m_stage.picture->setData(*kept.bytes, kept.picture);
    const pf::Image& picture = *kept.picture;

    double w = picture.pixelWidth();
    double h = picture.pixelHeight();
    // A 1280×960 picture on a 640×1136 mode becomes 640×480 points; in a 320-wide area it is then
    // scaled to 320×240.
    if (!isOnePixelPerPointMode(pf::Screen::mainScreen().currentModeSize())) {
        w /= 2;
        h /= 2;
    }
    const pf::Size screen = pictureScreenArea();
    if (w > screen.width) {
        h = h * screen.width / w;
        w = screen.width;
    }
    const pf::Rect scroll = m_stage.scroll->frame();
    // Keeps the scroll's centre: a 100-wide scroll at x 110 growing to w 320 gives x 0.
    const double x = scroll.x() - (w - scroll.width()) / 2;
    double y = scroll.y() - (h - scroll.height()) / 2;
    // A picture taller than the area, or one whose centring would start above the top, is pinned
    // to y 0, and the height is capped at the area so the rest scrolls.
    if (y < 0 || h > screen.height) y = 0;

    const pf::Rect frame{x, y, w, std::min(h, screen.height)};
    pf::View::animate(kLayoutDuration, [&] {
        m_stage.scroll->setFrame(frame);
        m_stage.scroll->setContentSize({w, h});
        m_stage.picture->setFrame({0, 0, w, h});
    });
    // Stored for the double tap to restore.
    m_largeFrame = frame;
    m_largeContentSize = {w, h};
}

void QBAlertImageViewController::tap2() {
    // Does nothing before the large picture is in or while closing.
    if (!m_isRequestedLargeImage || m_closing) return;
    auto keep = sharedSelf<QBAlertImageViewController>();
    const pf::Size area = view()->bounds().size;
    pf::View::animate(kDoubleTapDuration, [&] {
        if (!m_isChangeLarge) {
            m_isChangeLarge = true;
            double width = 0;
            double height = 0;
            double x = 0;
            // If the left margin is less than the frame's width, the frame fills the view's width
            // at its aspect ratio; otherwise it triples, one width more to each side. A 200×150
            // frame at x 60 in a 320-wide view becomes 320×240 at x 0.
            if (m_largeFrame.x() < m_largeFrame.width()) {
                width = area.width;
                height = m_largeFrame.height() * width / m_largeFrame.width();
                x = 0;
            } else {
                width = m_largeFrame.width() * 3;
                height = m_largeFrame.height() * 3;
                x = m_largeFrame.x() - m_largeFrame.width();
            }
            // Centred vertically while it fits; otherwise it fills the height and the content
            // scrolls.
            if (height <= area.height) {
                m_stage.scroll->setFrame({x, (area.height - height) / 2, width, height});
            } else {
                m_stage.scroll->setFrame({x, 0, width, area.height});
            }
            // Scales the stored content size to the new width; a zero stored width gives 0 rather
            // than dividing by zero.
            const double contentHeight =
                m_largeContentSize.width > 0 ? m_largeContentSize.height * width / m_largeContentSize.width : 0;
            m_stage.picture->setFrame({0, 0, width, contentHeight});
            m_stage.scroll->setContentSize(m_stage.picture->frame().size);
        } else {
            // The next double tap restores the layout setLargePicture stored.
            m_isChangeLarge = false;
            m_stage.scroll->setFrame(m_largeFrame);
            m_stage.scroll->setContentSize(m_largeContentSize);
            m_stage.picture->setFrame({{0, 0}, m_largeContentSize});
        }
    });
}

void QBAlertImageViewController::tap1() {
    if (m_closing) return;
    auto keep = sharedSelf<QBAlertImageViewController>();
    m_closing = true;
    // Hidden first so it does not stay over the shrinking picture.
    m_stage.spinner->setAlpha(0);
    std::weak_ptr<QBAlertImageViewController> weak = keep;
    pf::View::animate(
        kMoveDuration,
        [this] {
            // The picture shrinks back into exactly the small frame it came from, and dismissal
            // waits for the animation to end.
            m_stage.scroll->setFrame(m_smallFrame);
            m_stage.picture->setFrame(m_stage.scroll->bounds());
            view()->setBackgroundColor(pf::Color::clear());
        },
        [weak](bool) {
            // Dismissed without a second animation, since the shrink has already played.
            if (auto self = weak.lock()) self->dismissViewControllerAnimated(false);
        });
}
