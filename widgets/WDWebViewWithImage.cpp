#include "widgets/WDWebViewWithImage.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/RemoteImageSlot.h"
#include "widgets/QBWebViewWithImage.h"

WDWebViewWithImage::WDWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid)
    : pf::View(token, frame), m_guid(std::move(guid)), m_url(std::move(url)) {}

WDWebViewWithImage::~WDWebViewWithImage() {
    if (m_serviceManager) m_serviceManager->setDelegate({});
}

std::shared_ptr<WDWebViewWithImage> WDWebViewWithImage::initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                                      const std::string& imgGuid) {
    auto view = std::make_shared<WDWebViewWithImage>(Token{}, frame, imgURL, imgGuid);
    view->setBackgroundColor(pf::Color::rgb(254, 109, 52));
    view->m_serviceManager = WDServiceManager::create();
    view->m_serviceManager->setDelegate(std::weak_ptr<WDServiceManagerDelegate>(view));
    view->m_tap = pf::TapGestureRecognizer::create();
    view->m_tap->addTarget(view, &WDWebViewWithImage::tap);
    view->addGestureRecognizer(view->m_tap);
    view->m_imageView = pf::ImageView::create(view->bounds());
    view->m_imageView->setAlpha(0);
    view->addSubview(view->m_imageView);
    view->m_width = QBWebViewWithImage::pixelWidthFor(frame.width());
    view->m_path = QBWebViewWithImage::cachePathFor(view->m_guid, view->m_url, view->m_width);
    if (!view->m_guid.empty()) view->startRequestImage();
    return view;
}

void WDWebViewWithImage::setUrl(const std::string& url, const std::string& guid) {
    if (url == m_url) return;
    // The reply for the old address would land in the new address's file.
    if (m_isRequesting) {
        m_serviceManager->cancel();
        m_isRequesting = false;
    }
    m_url = url;
    m_guid = guid;
    m_path = QBWebViewWithImage::cachePathFor(m_guid, m_url, m_width);
    startRequestImage();
}

void WDWebViewWithImage::startRequestImage() {
    if (m_isRequesting) return;
    if (auto bytes = pf::Files::readFile(m_path)) {
        if (auto picture = pf::RemotePictures::current().picture(m_path, *bytes)) {
            show(picture);
            return;
        }
    }
    if (m_url.empty()) return;
    m_isRequesting = true;
    m_serviceManager->sendUrlRequest(m_url + "&width=" + std::to_string(m_width));
}

void WDWebViewWithImage::forImageData(const std::string& data) {
    auto keep = sharedSelf<View>();
    m_isRequesting = false;
    auto picture = data.size() > QBWebViewWithImage::kShortestPicture
                       ? pf::RemotePictures::current().picture(m_path, data)
                       : nullptr;
    if (!picture) {
        pf::devLog("data is not image");
        return;
    }
    // Unkept, the picture is shown all the same and asked for again next time.
    if (!m_cannotCache && !pf::Files::writeAtomic(m_path, data)) pf::devLog("picture file could not be written");
    show(picture);
}

void WDWebViewWithImage::requestDidFailed() {
    m_isRequesting = false;
    pf::devLog("request image failed");
}

void WDWebViewWithImage::show(const std::shared_ptr<pf::Image>& picture) {
    m_imageView->setImage(picture);
    m_imageView->setAlpha(0);
    View::animate(QBWebViewWithImage::kFadeDuration, [&] { m_imageView->setAlpha(1); });
}

void WDWebViewWithImage::tap() {
    auto keep = sharedSelf<View>();
    if (auto d = m_delegate.lock()) d->wdWebViewWithImageClicked(*this);
}
