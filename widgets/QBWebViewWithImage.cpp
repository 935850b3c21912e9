#include "widgets/QBWebViewWithImage.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

bool isOnePixelPerPointMode(pf::Size mode) {
    auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

// Pictures on the microblog service's picture server are asked for at their own size.
bool isMicroblogPicture(const std::string& url) {
    const std::string host = pf::Config::text("weibo.pictureHost");
    return !host.empty() && url.find(host) != std::string::npos;
}

} // namespace

QBWebViewWithImage::QBWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid)
    : pf::View(token, frame), m_guid(std::move(guid)), m_url(std::move(url)) {}

QBWebViewWithImage::~QBWebViewWithImage() {
    // A reply arriving after the view is gone reaches nobody.
    if (m_serviceManager) m_serviceManager->setDelegate({});
}

std::shared_ptr<QBWebViewWithImage> QBWebViewWithImage::initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                                      const std::string& imgGuid) {
    auto view = std::make_shared<QBWebViewWithImage>(Token{}, frame, imgURL, imgGuid);
    view->m_serviceManager = QBServiceManager::create();
    view->m_serviceManager->setDelegate(std::weak_ptr<QBServiceManagerDelegate>(view));
    view->m_tap = pf::TapGestureRecognizer::create();
    view->m_tap->addTarget(view, &QBWebViewWithImage::tap);
    view->addGestureRecognizer(view->m_tap);
    view->m_imageView = pf::ImageView::create(view->bounds());
    view->m_imageView->setAlpha(0);
    view->addSubview(view->m_imageView);
    view->m_width = pixelWidthFor(frame.width());
    view->m_path = cachePathFor(view->m_guid, view->m_url, view->m_width);
    return view;
}

std::shared_ptr<QBWebViewWithImage> QBWebViewWithImage::initWithFrame(const pf::Rect& frame,
                                                                      const std::string& imgURL) {
    return initWithFrame(frame, imgURL, "");
}

int QBWebViewWithImage::pixelWidthFor(double pointWidth) {
    const bool single = isOnePixelPerPointMode(pf::Screen::mainScreen().currentModeSize());
    return static_cast<int>(single ? pointWidth : pointWidth * 2);
}

std::string QBWebViewWithImage::cachePathFor(const std::string& guid, const std::string& url, int width) {
    // Without a guid the address names the file, so different pictures of one width never
    // share it. The dot keeps guid and width apart ("x1" at 640 against "x16" at 40): no
    // safe name holds one.
    const std::string name = guid.empty() ? pf::md5Hex(url) : pf::Files::safeName(guid);
    return pf::Paths::join(pf::Paths::tmp(), name + "." + std::to_string(width));
}

void QBWebViewWithImage::startRequestImage() {
    if (m_isRequesting || m_requestImageSuccessed) return;
    if (auto bytes = pf::Files::readFile(m_path)) {
        // Every row showing the picture shares one decoding.
        if (auto picture = pf::RemotePictures::current().picture(m_path, *bytes)) {
            show(picture);
            return;
        }
        // A file that is no picture is asked for again, and replaced.
    }
    if (m_url.empty()) return;
    m_isRequesting = true;
    if (isMicroblogPicture(m_url) || m_reuqestOriginalPicture) {
        m_serviceManager->sendUrlRequest(m_url);
    } else {
        m_serviceManager->sendUrlRequest(m_url + "&width=" + std::to_string(m_width));
    }
}

void QBWebViewWithImage::forImageData(const std::string& data) {
    auto keep = sharedSelf<View>();
    if (data.size() <= kShortestPicture) {
        m_isRequesting = false;
        pf::devLog("data is not image");
        return;
    }
    // Decoded off the main thread; the request counts as running till then, so none starts again.
    // Every row showing the picture shares one decoding, kept by the cache file's path.
    auto bytes = std::make_shared<const std::string>(data);
    std::weak_ptr<QBWebViewWithImage> weak = sharedSelf<QBWebViewWithImage>();
    pf::RemotePictures::current().decode(m_path, data, nullptr, [weak, bytes](const pf::ImagePtr& picture) {
        auto self = weak.lock();
        if (!self) return;
        self->m_isRequesting = false;
        if (!picture) {
            pf::devLog("data is not image");
            if (auto d = self->liveDelegate()) d->qbWebViewWithImageLoadFailed();
            return;
        }
        // Unkept, the picture is shown all the same and asked for again next time.
        if (!pf::Files::writeCached(self->m_path, *bytes)) pf::devLog("picture file could not be written");
        self->show(picture);
    });
}

void QBWebViewWithImage::requestDidFailed() {
    auto keep = sharedSelf<View>();
    m_isRequesting = false;
    pf::devLog("request image failed");
    if (auto d = liveDelegate()) d->qbWebViewWithImageLoadFailed();
}

void QBWebViewWithImage::show(const std::shared_ptr<pf::Image>& picture) {
    const pf::Size size = picture->size();
    if (m_isResetImageViewFrame && size.height != 0) {
        const double height = bounds().height();
        m_imageView->setFrame({0, 0, size.width * height / size.height, height});
        const pf::Rect own = frame();
        setFrame({own.x(), own.y(), std::max(m_imageView->frame().width(), 10.0), m_imageView->frame().height()});
    }
    if (m_maxWidth > 0 && frame().width() > m_maxWidth) {
        setFrame({frame().x(), frame().y(), m_maxWidth, bounds().height()});
        setClipsToBounds(true);
    }
    m_imageView->setImage(picture);
    m_imageView->setAlpha(0);
    View::animate(kFadeDuration, [&] { m_imageView->setAlpha(1); });
    m_requestImageSuccessed = true;
    postFinishedStatus();
}

void QBWebViewWithImage::tap() {
    auto keep = sharedSelf<View>();
    if (auto d = liveDelegate()) d->qbWebViewWithImageClicked(*this);
}

void QBWebViewWithImage::postFinishedStatus() {
    if (auto d = liveDelegate()) d->qbWebViewWithImageLoadFinished(*this);
}
