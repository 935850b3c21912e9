#include "widgets/QBWebViewWithImage.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageCacheWriter.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Pictures on the microblog service's picture server are asked for at their own size.
bool isMicroblogPicture(const std::string& url) {
    const std::string host = pf::Config::text("weibo.pictureHost");
    return !host.empty() && url.find(host) != std::string::npos;
}

} // namespace

std::shared_ptr<QBWebViewWithImage> QBWebViewWithImage::initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                                      const std::string& imgGuid) {
    return make(frame, imgURL, imgGuid);
}

std::shared_ptr<QBWebViewWithImage> QBWebViewWithImage::initWithFrame(const pf::Rect& frame,
                                                                      const std::string& imgURL) {
    return initWithFrame(frame, imgURL, "");
}

void QBWebViewWithImage::startRequestImage() {
    if (m_isRequesting || m_requestImageSuccessed) return;
    // A file that is no picture is asked for again, and replaced.
    if (auto picture = remotePictureCached(m_path, shownPixels())) {
        show(picture);
        return;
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
    pf::RemotePictures::current().decode(m_path, data, shownPixels(), [weak, bytes](const pf::ImagePtr& picture) {
        auto self = weak.lock();
        if (!self) return;
        self->m_isRequesting = false;
        if (!picture) {
            pf::devLog("data is not image");
            if (auto d = self->liveDelegate()) d->qbWebViewWithImageLoadFailed();
            return;
        }
        // Unkept, the picture is shown all the same and asked for again next time.
        remotePictureFiles().writeTo(self->m_path, bytes, [] { pf::devLog("picture file could not be written"); });
        self->show(shownCopy(picture, self->shownPixels()));
    });
}

void QBWebViewWithImage::requestDidFailed() {
    auto keep = sharedSelf<View>();
    m_isRequesting = false;
    pf::devLog("request image failed");
    if (auto d = liveDelegate()) d->qbWebViewWithImageLoadFailed();
}

pf::RemotePictures::ShownPixels QBWebViewWithImage::shownPixels() const {
    auto inBox = m_imageView->shownPixels();
    if (!m_isResetImageViewFrame || !inBox) return inBox;
    // The image view takes the picture's proportions at the view's height (see show).
    const double height = bounds().height();
    const pf::ContentMode mode = m_imageView->contentMode();
    const bool clips = m_imageView->clipsToBounds();
    const double scale = pf::Screen::mainScreen().scale();
    return [height, mode, clips, scale](pf::Size picture) {
        const double width = picture.height != 0 ? picture.width * height / picture.height : 0;
        return pf::ImageView::shownPart(picture, {0, 0, width, height}, mode, clips, scale);
    };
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
    fadeIn(picture);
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
