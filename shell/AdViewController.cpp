#include "shell/AdViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "shell/QBAdManager.h"
#include "widgets/BookShopController.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kSkipButtonPicture = "iphone_kaiji_out";
}

AdViewController::~AdViewController() {
    if (m_hideTimer) m_hideTimer->invalidate();
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void AdViewController::viewDidLoad() {
    auto self = sharedSelf<AdViewController>();
    std::weak_ptr<AdViewController> weak = self;
    auto browserClosed = [weak](const pf::Notification&) {
        if (auto s = weak.lock()) s->bookShopControllerDidDismissed();
    };
    pf::NotificationCenter::defaultCenter().addObserver(self, BookShopController::kDidDismissedNotification,
                                                        browserClosed);
    auto root = view();
    root->setBackgroundColor(pf::Color::black());
    m_adIvHadClick = false;

    const pf::Rect frame = pf::isPad() ? pf::Rect(0, 0, 1024, 768) : pf::Screen::mainScreen().bounds();
    m_adImageView = pf::ImageView::create(frame);
    m_adImageView->setName("adImageView");
    m_adImageView->setBackgroundColor(pf::Color::black());
    m_adImageView->setContentMode(pf::ContentMode::ScaleFit);
    m_adImageView->setImage(QBAdManager::sharedAdManager()->getLocalAdImageData());
    m_adImageView->setUserInteractionEnabled(true);
    m_tap = pf::TapGestureRecognizer::create();
    m_tap->addTarget(self, &AdViewController::adIvDidClick);
    m_adImageView->addGestureRecognizer(m_tap);
    root->addSubview(m_adImageView);

    const double x = pf::isPad() ? 934 : frame.width() - 90;
    m_outButton = pf::Button::create(pf::ButtonType::Custom, {x, 0, 80, 40});
    m_outButton->setName("outButton");
    m_outButton->setBackgroundImage(pf::Image::named(kSkipButtonPicture));
    m_outButton->setAccessibilityLabel("跳过"); // the picture's own title
    m_outButton->addTarget(self, &AdViewController::outClick, pf::ControlEvent::TouchDown);
    m_adImageView->addSubview(m_outButton);

    m_hideTimer = pf::Environment::current().runLoop().after(kShowSeconds, [weak] {
        if (auto s = weak.lock()) s->hideSelf();
    });
}

void AdViewController::hideSelf() {
    if (!m_adIvHadClick && !m_left) loadMainViewController();
}

void AdViewController::adIvDidClick() {
    const std::string link = pf::textAt(QBAdManager::sharedAdManager()->getLocalAdImageInfo(), "linkurl");
    if (link.empty()) return;
    m_adIvHadClick = true;
    auto browser = BookShopController::create();
    browser->setBaseUrl(link);
    presentViewController(browser, true);
}

void AdViewController::bookShopControllerDidDismissed() { loadMainViewController(); }

void AdViewController::outClick(pf::Button&) { loadMainViewController(); }

void AdViewController::loadMainViewController() {
    if (auto v = viewIfLoaded()) v->setUserInteractionEnabled(false);
    // Once left, the screen's timer and the browser's later closings must not switch tabs.
    m_left = true;
    if (m_hideTimer) m_hideTimer->invalidate();
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    auto keep = sharedSelf<AdViewController>();
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(pf::isPad() ? 1 : 0);
}
