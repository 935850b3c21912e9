#include "media/QBIPadBizhiDetailViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "media/KeptPicture.h"
#include "media/QBBiZhiDetailViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "widgets/CustomAlertView.h"

#include <cstdio>

QBIPadBizhiDetailViewController::~QBIPadBizhiDetailViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRequest();
}

std::shared_ptr<QBIPadBizhiDetailViewController>
QBIPadBizhiDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadBizhiDetailViewController>(nibName);
}

std::string QBIPadBizhiDetailViewController::pictureGuid() const {
    return pf::text(pf::member(pf::member(m_infoDictionary, "attachment"), "attachmentguid"));
}

double QBIPadBizhiDetailViewController::pictureWidth() const {
    return pf::number(pf::member(pf::member(m_infoDictionary, "attachment"), "attachmentwidth"));
}

std::string QBIPadBizhiDetailViewController::pictureUrl() const {
    return pf::text(pf::member(pf::member(m_infoDictionary, "attachment"), "attachmentimgurl"));
}

void QBIPadBizhiDetailViewController::viewDidLoad() {
    auto self = sharedSelf<QBIPadBizhiDetailViewController>();
    std::weak_ptr<QBIPadBizhiDetailViewController> weak = self;
    auto& center = pf::NotificationCenter::defaultCenter();
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto s = weak.lock()) s->toast(text);
        };
    };
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("新浪微博绑定失败:)"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("新浪微博绑定失败:)"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameSuccessNotification, [weak](const pf::Notification& n) {
        WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(n.object, "name")));
        if (auto s = weak.lock()) s->toast("新浪微博绑定成功:(");
    });
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("分享失败:)"));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("分享成功:("));
    m_downloadPath = QBBiZhiDetailViewController::downloadPathFor(pictureGuid(), pictureWidth());
    m_imageData.clear();
    buildViews();
}

void QBIPadBizhiDetailViewController::buildViews() {
    auto self = sharedSelf<QBIPadBizhiDetailViewController>();
    const bool before7 = pf::Environment::current().device().systemVersionNumber() < 7.0;
    const double w = 1024;
    const double h = before7 ? 748 : 768;
    auto root = view();
    root->setBackgroundColor(pf::Color::rgb(0, 0, 0, 0.8));

    m_scroll = QBBiZhiDetailViewController::makeZoomScroll({0, 0, w, h}, std::weak_ptr<pf::ScrollViewDelegate>(self));
    m_tap = pf::TapGestureRecognizer::create();
    m_tap->addTarget(self, &QBIPadBizhiDetailViewController::close);
    m_scroll->addGestureRecognizer(m_tap);
    root->addSubview(m_scroll);

    m_showImageView = QBBiZhiDetailViewController::makePictureView(m_scroll->bounds(), m_previewImage);
    m_showImageView->setUserInteractionEnabled(true);
    m_longPress = pf::LongPressGestureRecognizer::create();
    m_longPress->addTarget(self, &QBIPadBizhiDetailViewController::onLongPress);
    m_showImageView->addGestureRecognizer(m_longPress);
    m_scroll->addSubview(m_showImageView);

    m_indicatorView = QBBiZhiDetailViewController::makeIndicator(m_scroll->center());
    root->addSubview(m_indicatorView);

    const pf::Rect bounds = root->bounds();
    m_resetRequestButton =
        pf::Button::create(pf::ButtonType::Custom, {(bounds.width() - 160) / 2, bounds.height() - 100, 160, 50});
    m_resetRequestButton->setName("resetRequestButton");
    m_resetRequestButton->setTitle("重新加载");
    m_resetRequestButton->setTitleColor(pf::Color::whiteColor());
    m_resetRequestButton->setHidden(true);
    m_resetRequestButton->addTarget(self, &QBIPadBizhiDetailViewController::startRequest,
                                    pf::ControlEvent::TouchUpInside);
    root->addSubview(m_resetRequestButton);
}

void QBIPadBizhiDetailViewController::viewWillAppear(bool) {
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBIPadBizhiDetailViewController>()));
    pf::Analytics::shared().beginLogPageView("lumo_ipad_wallpaper_in");
}

void QBIPadBizhiDetailViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_wallpaper_out");
}

// MARK: Picture

void QBIPadBizhiDetailViewController::reloadData() {
    view();
    ++m_fills;
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_wallpaper_detail_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_wallpaper_detail_out");
    m_showImageView->setImage(m_previewImage);
    m_resetRequestButton->setHidden(true);
    m_indicatorView->setAlpha(1);
    m_downloadPath = QBBiZhiDetailViewController::downloadPathFor(pictureGuid(), pictureWidth());
    m_imageData.clear();
    startRequest();
}

void QBIPadBizhiDetailViewController::startRequest() {
    m_resetRequestButton->setHidden(true);
    m_indicatorView->setAlpha(1);
    m_imageData.clear();
    cancelRequest();
    std::weak_ptr<QBIPadBizhiDetailViewController> weak = sharedSelf<QBIPadBizhiDetailViewController>();
    KeptPicture::showOrFetch(
        m_downloadPath, m_pictureAsk,
        [weak](const KeptPicture::Kept& kept) {
            if (auto s = weak.lock()) {
                s->m_imageData = *kept.bytes;
                s->showPicture(kept.picture);
            }
        },
        [weak] {
            if (auto s = weak.lock()) s->sendRequest();
        });
}

void QBIPadBizhiDetailViewController::sendRequest() {
    m_myRequest = pf::HttpRequest::requestWithURL(pictureUrl());
    m_myRequest->setTimeOutSeconds(kTimeout);
    m_myRequest->addRequestHeader("referer", "http://" + QBServer::contentHost());
    m_myRequest->addRequestHeader("Accept-Encoding", " gzip, deflate");
    m_myRequest->setDelegate(
        std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBIPadBizhiDetailViewController>()));
    m_myRequest->startAsynchronous();
}

void QBIPadBizhiDetailViewController::cancelRequest() {
    m_pictureAsk.drop();
    if (!m_myRequest) return;
    m_myRequest->setDelegate({});
    m_myRequest->cancel();
    m_myRequest.reset();
}

void QBIPadBizhiDetailViewController::requestFinished(pf::HttpRequest& request) {
    if (&request != m_myRequest.get()) return;
    m_imageData = request.responseData();
    m_myRequest.reset();
    // The spinner stays while the picture is decoded.
    std::weak_ptr<QBIPadBizhiDetailViewController> weak = sharedSelf<QBIPadBizhiDetailViewController>();
    KeptPicture::keep(m_downloadPath, m_imageData, m_pictureAsk, [weak](const std::optional<KeptPicture::Kept>& kept) {
        auto s = weak.lock();
        if (!s) return;
        s->m_indicatorView->setAlpha(0);
        if (!kept) {
            char line[64];
            std::snprintf(line, sizeof line, "data size = %d too small", static_cast<int>(s->m_imageData.size()));
            pf::devLog(line);
            s->m_resetRequestButton->setHidden(false);
            return;
        }
        s->showPicture(kept->picture);
    });
}

void QBIPadBizhiDetailViewController::requestFailed(pf::HttpRequest& request) {
    if (&request != m_myRequest.get()) return;
    m_myRequest.reset();
    m_resetRequestButton->setHidden(false);
    m_indicatorView->setAlpha(0);
}

void QBIPadBizhiDetailViewController::showPicture(const pf::ImagePtr& picture) {
    m_showImageView->setImage(picture);
    m_indicatorView->setAlpha(0);
}

// MARK: Closing

void QBIPadBizhiDetailViewController::close() {
    const unsigned fill = m_fills;
    std::weak_ptr<QBIPadBizhiDetailViewController> weak = sharedSelf<QBIPadBizhiDetailViewController>();
    pf::View::animate(
        kFadeDuration, [this] { view()->setAlpha(0); },
        [weak, fill](bool) {
            // A fill since the tap owns the panel now.
            if (auto s = weak.lock(); s && s->m_fills == fill) s->didClose();
        });
}

void QBIPadBizhiDetailViewController::didClose() {
    m_scroll->setZoomScale(1.0);
    cancelRequest();
    m_imageData.clear();
    m_showImageView->setImage(nullptr);
}

// MARK: Sharing

void QBIPadBizhiDetailViewController::onLongPress(pf::GestureRecognizer& recognizer) {
    if (recognizer.state() == pf::GestureState::Began) showShareView();
}

void QBIPadBizhiDetailViewController::showShareView() {
    auto sheet = QBShareView::initWithShareTitlesArray(QBBiZhiDetailViewController::shareTitles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBIPadBizhiDetailViewController>()));
    sheet->showInView(view());
}

void QBIPadBizhiDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    const pf::ImagePtr image = m_showImageView->image();
    if (buttonIndex == 0) {
        std::weak_ptr<QBIPadBizhiDetailViewController> weak = sharedSelf<QBIPadBizhiDetailViewController>();
        QBBiZhiDetailViewController::saveToAlbum(image, [weak](bool saved) {
            if (auto s = weak.lock()) s->toast(saved ? "保存图片成功" : "保存图片失败");
        });
    } else if (buttonIndex == 6) {
        auto self = sharedSelf<QBIPadBizhiDetailViewController>();
        auto composer =
            QBBiZhiDetailViewController::mailComposer(image, std::weak_ptr<pf::MailComposeViewControllerDelegate>(self));
        if (composer) presentViewController(composer, true);
    } else {
        QBBiZhiDetailViewController::shareOutside(buttonIndex, pictureUrl(), image, true);
    }
}

void QBIPadBizhiDetailViewController::mailComposeControllerDidFinishWithResult(
    pf::MailComposeViewController& controller, pf::MailComposeResult result, const std::string& error) {
    auto keep = sharedSelf<QBIPadBizhiDetailViewController>();
    const std::string text = QBBiZhiDetailViewController::mailResultText(result, error);
    if (!text.empty()) toast(text);
    controller.dismissViewControllerAnimated(true);
}

void QBIPadBizhiDetailViewController::toast(const std::string& text) {
    auto root = view();
    auto alert = CustomAlertView::initWithFrame({0, kToastY, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
