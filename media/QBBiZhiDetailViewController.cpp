/*
 * The phone wallpaper screen builds its views in code: a full-screen zooming scroll view holding
 * the picture, a spinner, a hidden retry button and a bottom bar. After a short delay it shows the
 * full picture from its temporary file or asks the service manager to fetch it. A fetched body is
 * written to that file and decoded before it replaces the row's preview. The share sheet's index
 * picks album, QQ, WeChat, microblog or mail through static helpers that the tablet panel also
 * calls. The microblog manager's delegate is set on every appearance and cleared on destruction
 * only if it still points here.
 */
#include "media/QBBiZhiDetailViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "media/KeptPicture.h"
#include "media/PictureScreenArea.h"
#include "media/ShareDialog.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// Body of the microblog login dialog that shareOutside shows when there is no valid microblog
// session.
constexpr const char* kBizhiWeiboLoginText = "您需要绑定新浪微博\n才能分享此壁纸";

} // namespace

QBBiZhiDetailViewController::~QBBiZhiDetailViewController() {
    // Clears the service manager's delegate so a late reply is no longer routed to this
    // controller.
    if (m_serviceManager) m_serviceManager->setDelegate({});
    if (auto weibo = m_weiboManager.lock()) {
        const auto current = weibo->delegate();
        // The microblog manager is shared, and another screen may have made itself its delegate
        // since. Weak pointers cannot be compared with ==, and lock already fails while this
        // object is being destroyed, so owner_before is checked both ways to test ownership
        // identity. Only this controller's own registration is cleared.
        const bool isThis = !current.owner_before(m_asWeiboDelegate) && !m_asWeiboDelegate.owner_before(current);
        if (isThis) weibo->setDelegate({});
    }
}

std::shared_ptr<pf::ScrollView>
QBBiZhiDetailViewController::makeZoomScroll(const pf::Rect& frame, std::weak_ptr<pf::ScrollViewDelegate> delegate) {
    auto scroll = pf::ScrollView::create(frame);
    scroll->setName("scroll");
    // The delegate supplies the view that zooms; for this controller it is m_showImageView.
    scroll->setDelegate(std::move(delegate));
    scroll->setMinimumZoomScale(1.0);
    scroll->setMaximumZoomScale(3.0);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    return scroll;
}

std::shared_ptr<pf::ImageView> QBBiZhiDetailViewController::makePictureView(const pf::Rect& frame,
                                                                            pf::ImagePtr preview) {
    auto picture = pf::ImageView::create(frame);
    picture->setName("showImageView");
    // ScaleFit keeps the whole picture visible at its own aspect; the preview stays until
    // startRequest or forImageData sets the full picture.
    picture->setContentMode(pf::ContentMode::ScaleFit);
    picture->setImage(std::move(preview));
    return picture;
}

std::shared_ptr<pf::ActivityIndicatorView> QBBiZhiDetailViewController::makeIndicator(pf::Point center) {
    auto indicator = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::WhiteLarge);
    indicator->setName("indicatorView");
    indicator->setCenter(center);
    // The spinner keeps animating for its whole life; callers hide it with alpha 0 and show it
    // with alpha 1 rather than stopping it.
    indicator->startAnimating();
    return indicator;
}

std::shared_ptr<QBBiZhiDetailViewController> QBBiZhiDetailViewController::initWithNibName(const std::string& nibName) {
    // Only the controller comes from the layout file; buildViews makes every view in code.
    return pf::ViewController::fromLayout<QBBiZhiDetailViewController>(nibName);
}

// MARK: Shared with the tablet panel

std::string QBBiZhiDetailViewController::downloadPathFor(const std::string& guid, double width) {
    // Truncated like a C cast, kept within int so no width can misbehave.
    int whole = 0;
    // NaN and infinite widths give 0; finite ones are truncated and clamped to int, e.g. 1080.7
    // gives 1080 and -2.5 gives -2.
    if (std::isfinite(width)) {
        const double t = std::trunc(width);
        if (t >= static_cast<double>(std::numeric_limits<int>::max())) whole = std::numeric_limits<int>::max();
        else if (t <= static_cast<double>(std::numeric_limits<int>::min())) whole = std::numeric_limits<int>::min();
        else whole = static_cast<int>(t);
    }
    // No separator goes between the guid and the width, so the name is safeName(guid) directly
    // followed by e.g. "1080".
    return pf::Paths::join(pf::Paths::tmp(), pf::Files::safeName(guid) + std::to_string(whole));
}

const std::vector<std::string>& QBBiZhiDetailViewController::shareTitles() {
    // Built once; the order is the sheet's button index: 0 album, 1–2 QQ, 3–4 WeChat, 5 microblog,
    // 6 mail.
    static const std::vector<std::string> titles = {"保存到相册", "QQ好友",   "QQ空间",    "微信好友",
                                                    "微信朋友圈", "新浪微博", "用邮件发送"};
    return titles;
}

pf::ImagePtr QBBiZhiDetailViewController::thumbImage(const pf::ImagePtr& image) {
    // The width check guards the division below; e.g. a 400×600 picture becomes 100×150.
    if (!image || image->size().width <= 0) return pf::Image::named(kThumbFallback);
    const pf::Size size = image->size();
    return QBUtil::imageByScalingAndCroppingForSize({100, 100 * size.height / size.width}, image);
}

void QBBiZhiDetailViewController::shareOutside(int buttonIndex, const std::string& link, const pf::ImagePtr& image,
                                               bool tabletDialogs) {
    // Index 1 passes 0 and index 2 passes 1 as the QQ target. Indices 0, 6 and any out-of-range
    // value fall through every branch and do nothing here.
    if (buttonIndex == 1 || buttonIndex == 2) {
        WDShareManager::sharedWDShareManager()->tencentQQShareUrl(link, thumbImage(image), kShareTitle, kShareDesc,
                                                                  buttonIndex - 1);
    } else if (buttonIndex == 3 || buttonIndex == 4) {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            showShareDialog(tabletDialogs, kShareNoWeChatText, "确定", std::nullopt, {});
            return;
        }
        // Index 3 sends kShareTitle with target 0 and index 4 sends kShareDesc with target 1; both
        // send kShareDesc as the description.
        wechat->weixinShareWithUrl(link, thumbImage(image), buttonIndex == 3 ? kShareTitle : kShareDesc, kShareDesc,
                                   buttonIndex - 3);
    } else if (buttonIndex == 5) {
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
        // With a valid session the link is shared at once; the result comes back through the
        // sinaweiboShare* callbacks.
        if (weibo->weibo() && weibo->weibo()->isAuthValid()) {
            weibo->shareText(kShareDesc, link);
            return;
        }
        // The bind button starts the login, whose outcome arrives in sinaweiboLoginFailed or
        // sinaweiboReceivedUserName*; the decline button has no action.
        showShareDialog(tabletDialogs, kBizhiWeiboLoginText, "马上绑定", std::string("暂不绑定"),
                        [] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
    }
}

void QBBiZhiDetailViewController::saveToAlbum(const pf::ImagePtr& image, std::function<void(bool saved)> done) {
    // Without a picture, done is never called, so no toast appears.
    if (!image) return;
    pf::PhotoAlbum::shared().saveImage(image, [done = std::move(done)](const std::optional<pf::PhotoAlbumError>& e) {
        // Reports success exactly when the album returned no error.
        if (done) done(!e.has_value());
    });
}

std::shared_ptr<pf::MailComposeViewController>
QBBiZhiDetailViewController::mailComposer(const pf::ImagePtr& image,
                                          std::weak_ptr<pf::MailComposeViewControllerDelegate> delegate) {
    // Returns null when there is no picture, when JPEG encoding fails or when no composer can be
    // created; the caller presents only a non-null result.
    if (!image) return nullptr;
    auto jpeg = image->jpegData(1.0);
    if (!jpeg) return nullptr;
    auto composer = pf::MailComposeViewController::create();
    if (!composer) return nullptr;
    composer->setMailComposeDelegate(std::move(delegate));
    composer->addAttachmentData(std::move(*jpeg), "jpg", "image.jpg");
    return composer;
}

std::string QBBiZhiDetailViewController::mailResultText(pf::MailComposeResult result, const std::string& error) {
    switch (result) {
    // Cancelled and Saved give empty text, so the caller shows no toast; only Sent and Failed
    // produce one.
    case pf::MailComposeResult::Cancelled: pf::devLog("Mail send canceled..."); return {};
    case pf::MailComposeResult::Saved: pf::devLog("Mail saved..."); return {};
    case pf::MailComposeResult::Sent: return "邮件已发送";
    case pf::MailComposeResult::Failed: pf::devLog("Mail send errored: " + error + "..."); return "邮件发送失败";
    }
    // Reached only for a value outside the listed cases.
    return {};
}

// MARK: Views

void QBBiZhiDetailViewController::viewDidLoad() {
    // Computed before the delayed request because startRequest and forImageData both read it.
    m_downloadPath = downloadPathFor(m_bizhi.bizhiImageGuid, m_bizhi.bizhiImageWidth);
    auto self = sharedSelf<QBBiZhiDetailViewController>();
    m_serviceManager = QBServiceManager::create();
    m_serviceManager->setDelegate(std::weak_ptr<QBServiceManagerDelegate>(self));
    buildViews();
    std::weak_ptr<QBBiZhiDetailViewController> weak = self;
    // After kRequestDelay (0.5 s); the weak capture means nothing runs if the controller is
    // already gone.
    pf::Environment::current().runLoop().after(kRequestDelay, [weak] {
        if (auto s = weak.lock()) s->startRequest();
    });
}

void QBBiZhiDetailViewController::buildViews() {
    auto self = sharedSelf<QBBiZhiDetailViewController>();
    const pf::Size screen = pictureScreenArea();
    const double w = screen.width;
    const double h = screen.height;
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(pf::Color::black());

    // The layout file's bar: back, the name, more.
    m_bottomView = pf::View::create({0, 0, w, kBottomBarHeight});
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(pf::Color::rgb(0, 0, 0, 0.6));
    m_backButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, kBottomBarHeight, kBottomBarHeight});
    m_backButton->setName("backButton");
    m_backButton->setImage(pf::Image::named(kBackPicture));
    m_backButton->addTarget(self, &QBBiZhiDetailViewController::backButtonClick, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_backButton);
    // The label spans the gap between the two square buttons: w − 98 wide.
    m_nameLabel = pf::Label::create({kBottomBarHeight, 0, w - 2 * kBottomBarHeight, kBottomBarHeight});
    m_nameLabel->setName("nameLabel");
    m_nameLabel->setTextColor(pf::Color::whiteColor());
    m_nameLabel->setFont(pf::Font::systemFont(17));
    m_nameLabel->setTextAlignment(pf::TextAlignment::Center);
    m_bottomView->addSubview(m_nameLabel);
    m_moreButton =
        pf::Button::create(pf::ButtonType::Custom, {w - kBottomBarHeight, 0, kBottomBarHeight, kBottomBarHeight});
    m_moreButton->setName("moreButton");
    m_moreButton->setImage(pf::Image::named(kMorePicture));
    m_moreButton->addTarget(self, &QBBiZhiDetailViewController::moreButtonClick, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_moreButton);

    // The scroll view covers the whole screen; the bar is added after it, so the bar draws on top.
    m_scroll = makeZoomScroll({0, 0, w, h}, std::weak_ptr<pf::ScrollViewDelegate>(self));
    m_longPress = pf::LongPressGestureRecognizer::create();
    m_longPress->addTarget(self, &QBBiZhiDetailViewController::onLongPress);
    m_scroll->addGestureRecognizer(m_longPress);
    root->addSubview(m_scroll);

    m_showImageView = makePictureView(m_scroll->bounds(), m_previewImage);
    m_scroll->addSubview(m_showImageView);

    const double barHeight = m_bottomView->frame().height();
    // E.g. h 667 and a 49-high bar put it at y 618.
    m_bottomView->setFrame({0, h - barHeight, w, barHeight});
    root->addSubview(m_bottomView);
    m_nameLabel->setText(m_bizhi.bizhiTitle);

    m_indicatorView = makeIndicator(m_scroll->center());
    root->addSubview(m_indicatorView);

    // The tablet uses a fixed x of 442. A phone of width 375 gets 117.5, and the button sits 50
    // above the bar, at y 568 when h is 667.
    const double x = pf::isPad() ? 442 : w / 2 - 70;
    m_resetRequestButton = pf::Button::create(pf::ButtonType::Custom, {x, m_bottomView->frame().y() - 50, 160, 50});
    m_resetRequestButton->setName("resetRequestButton");
    m_resetRequestButton->setTitle("重新加载");
    m_resetRequestButton->setTitleColor(pf::Color::red255());
    m_resetRequestButton->setHidden(true);
    // Retry reruns startRequest; the button stays hidden until requestDidFailed.
    m_resetRequestButton->addTarget(self, &QBBiZhiDetailViewController::startRequest, pf::ControlEvent::TouchUpInside);
    root->addSubview(m_resetRequestButton);
}

void QBBiZhiDetailViewController::viewWillAppear(bool) {
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    // Kept as weak pointers so the destructor can tell whether the manager still holds this
    // controller.
    m_asWeiboDelegate = std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBBiZhiDetailViewController>());
    m_weiboManager = weibo;
    weibo->setDelegate(m_asWeiboDelegate);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_wallpaper_in");
}

void QBBiZhiDetailViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_wallpaper_out");
}

// MARK: Picture

void QBBiZhiDetailViewController::startRequest() {
    // Each attempt hides the retry button and shows the spinner again.
    m_resetRequestButton->setHidden(true);
    m_indicatorView->setAlpha(1);
    std::weak_ptr<QBBiZhiDetailViewController> weak = sharedSelf<QBBiZhiDetailViewController>();
    // m_pictureAsk is shared by the file read here and the decode in forImageData. A kept file is
    // shown at once; otherwise the fetch callback requests bizhiImageUrl, whose reply reaches
    // forImageData or requestDidFailed.
    KeptPicture::showOrFetch(
        m_downloadPath, m_pictureAsk,
        [weak](const KeptPicture::Kept& kept) {
            if (auto s = weak.lock()) {
                s->m_showImageView->setImage(kept.picture);
                s->m_indicatorView->setAlpha(0);
            }
        },
        [weak] {
            if (auto s = weak.lock()) s->m_serviceManager->sendUrlRequest(s->m_bizhi.bizhiImageUrl);
        });
}

void QBBiZhiDetailViewController::forImageData(const std::string& data) {
    // The spinner stays while the picture is decoded.
    std::weak_ptr<QBBiZhiDetailViewController> weak = sharedSelf<QBBiZhiDetailViewController>();
    // The body is kept in m_downloadPath and decoded. The spinner is hidden whether or not
    // decoding succeeds, but a failed decode only logs and does not show the retry button.
    KeptPicture::keep(m_downloadPath, data, m_pictureAsk,
                      [weak, size = data.size()](const std::optional<KeptPicture::Kept>& kept) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->m_indicatorView->setAlpha(0);
                          if (!kept) {
                              char line[64];
                              // The size is cast to int to match %d.
                              std::snprintf(line, sizeof line, "data size = %d too small", static_cast<int>(size));
                              pf::devLog(line);
                              return;
                          }
                          s->m_showImageView->setImage(kept->picture);
                      });
}

void QBBiZhiDetailViewController::requestDidFailed() {
    m_resetRequestButton->setHidden(false);
    m_indicatorView->setAlpha(0);
}

// MARK: Actions

void QBBiZhiDetailViewController::backButtonClick() {
    // A strong reference keeps the controller alive until this method ends, even after the pop
    // releases it.
    auto keep = sharedSelf<QBBiZhiDetailViewController>();
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QBBiZhiDetailViewController::moreButtonClick() { showShareView(); }

void QBBiZhiDetailViewController::onLongPress(pf::GestureRecognizer& recognizer) {
    // A long press reports several states; only Began opens the sheet, so one press opens one
    // sheet.
    if (recognizer.state() == pf::GestureState::Began) showShareView();
}

void QBBiZhiDetailViewController::showShareView() {
    auto sheet = QBShareView::initWithShareTitlesArray(shareTitles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBBiZhiDetailViewController>()));
    sheet->showInView(view());
}

void QBBiZhiDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    // Read at tap time, so this is still the preview if the full picture has not loaded yet.
    const pf::ImagePtr image = m_showImageView->image();
    if (buttonIndex == 0) {
        std::weak_ptr<QBBiZhiDetailViewController> weak = sharedSelf<QBBiZhiDetailViewController>();
        saveToAlbum(image, [weak](bool saved) {
            // The toast needs a live controller; without one the album result is dropped.
            if (auto s = weak.lock()) s->toast(saved ? "保存图片成功" : "保存图片失败");
        });
    } else if (buttonIndex == 6) {
        auto self = sharedSelf<QBBiZhiDetailViewController>();
        if (auto composer = mailComposer(image, std::weak_ptr<pf::MailComposeViewControllerDelegate>(self)))
            presentViewController(composer, true);
    } else {
        // Every other index, the link is the full picture's address, and dialogs use the phone's
        // own alert view.
        shareOutside(buttonIndex, m_bizhi.bizhiImageUrl, image, false);
    }
}

void QBBiZhiDetailViewController::mailComposeControllerDidFinishWithResult(pf::MailComposeViewController& controller,
                                                                           pf::MailComposeResult result,
                                                                           const std::string& error) {
    // Keeps the controller alive while the composer dismisses itself.
    auto keep = sharedSelf<QBBiZhiDetailViewController>();
    const std::string text = mailResultText(result, error);
    if (!text.empty()) toast(text);
    controller.dismissViewControllerAnimated(true);
}

// MARK: Microblog

void QBBiZhiDetailViewController::sinaweiboLoginFailed() { toast("绑定失败:("); }

void QBBiZhiDetailViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    // Stores the user's screen_name member as the bound microblog name before toasting success.
    WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(user, "screen_name")));
    toast("绑定成功:)");
}

void QBBiZhiDetailViewController::sinaweiboReceivedUserNameFailed() { toast("绑定失败:("); }
void QBBiZhiDetailViewController::sinaweiboShareSuccess() { toast("分享成功:)"); }
void QBBiZhiDetailViewController::sinaweiboShareFailed() { toast("分享失败:("); }

void QBBiZhiDetailViewController::toast(const std::string& text) {
    auto root = view();
    // The tablet uses a fixed y of 354; a phone centres the 60-high band, e.g. a 667-high screen
    // gives y 303.5.
    const double y = pf::isPad() ? 354 : (pf::Screen::mainScreen().bounds().height() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
