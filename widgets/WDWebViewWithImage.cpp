/*
 * Loads one remote picture: initWithFrame or setUrl lead to startRequestImage, which shows a
 * cached file or sends a request through m_serviceManager. The reply returns in forImageData or
 * requestDidFailed; both clear m_isRequesting so that another request may go out. m_path names the
 * cache file, derived from guid, address and width.
 */
#include "widgets/WDWebViewWithImage.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/RemoteImageSlot.h"

std::shared_ptr<WDWebViewWithImage> WDWebViewWithImage::initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                                      const std::string& imgGuid) {
    auto view = make(frame, imgURL, imgGuid);
    view->setBackgroundColor(pf::Color::rgb(254, 109, 52));
    // Without a guid nothing starts here; setUrl starts loading later.
    if (!view->m_guid.empty()) view->startRequestImage();
    return view;
}

void WDWebViewWithImage::setUrl(const std::string& url, const std::string& guid) {
    // An equal address with another guid is ignored too; the old guid stays.
    if (url == m_url) return;
    // The reply for the old address would land in the new address's file.
    if (m_isRequesting) {
        m_serviceManager->cancel();
        m_isRequesting = false;
    }
    m_url = url;
    m_guid = guid;
    m_path = remotePictureCachePath(m_guid, m_url, m_width);
    startRequestImage();
}

void WDWebViewWithImage::startRequestImage() {
    // One request at a time: a call while one is out does nothing.
    if (m_isRequesting) return;
    // A file already at m_path is shown without any request, even with an empty address.
    if (auto picture = remotePictureCached(m_path, m_imageView->shownPixels())) {
        fadeIn(picture);
        return;
    }
    if (m_url.empty()) return;
    m_isRequesting = true;
    // The width goes along as a parameter: m_width 100 appends "&width=100".
    m_serviceManager->sendUrlRequest(m_url + "&width=" + std::to_string(m_width));
}

void WDWebViewWithImage::forImageData(const std::string& data) {
    // Holds a reference so the view outlives this callback even if its owner lets go meanwhile.
    auto keep = sharedSelf<View>();
    m_isRequesting = false;
    // Replies of kShortestPicture bytes or fewer are not decoded at all.
    auto picture = data.size() > kShortestPicture
                       ? pf::RemotePictures::current().picture(m_path, data, m_imageView->shownPixels())
                       : nullptr;
    if (!picture) {
        pf::devLog("data is not image");
        return;
    }
    // Unkept, the picture is shown all the same and asked for again next time.
    if (!m_cannotCache && !pf::Files::writeAtomic(m_path, data)) pf::devLog("picture file could not be written");
    fadeIn(picture);
}

void WDWebViewWithImage::requestDidFailed() {
    m_isRequesting = false;
    pf::devLog("request image failed");
}

void WDWebViewWithImage::tap() {
    // The delegate may drop the view while handling the tap; this reference keeps it alive.
    auto keep = sharedSelf<View>();
    if (auto d = m_delegate.lock()) d->wdWebViewWithImageClicked(*this);
}
