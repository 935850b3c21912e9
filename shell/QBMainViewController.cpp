#include "shell/QBMainViewController.h"

#include "content/tablet/QBIPadMainSubViewController.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBAdManager.h"
#include "shell/QBiPadTopBar.h"

namespace {

constexpr const char* kLaunchIpad3Picture = "ipad_launch_3_ipad3.jpg";
constexpr const char* kLaunchIpad2Picture = "ipad_launch_3_ipad2.jpg";
constexpr const char* kLastFramePicture = "ipad_mivo_112.jpg";
constexpr const char* kHomePageIn = "lumo_ipad_mainpage_in";
constexpr const char* kHomePageOut = "lumo_ipad_mainpage_out";

bool homeFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
bool homeFromEight() { return pf::Environment::current().device().systemVersionNumber() >= 8.0; }

// The whole tablet screen, landscape.
pf::Rect homeCoverFrame() { return {0, homeFromSeven() ? 0.0 : -20.0, 1024, 768}; }

bool homeModeIs(const pf::Size& mode, double w, double h) {
    return (mode.width == w && mode.height == h) || (mode.width == h && mode.height == w);
}

} // namespace

QBMainViewController::~QBMainViewController() {
    for (const auto& timer : m_timers) timer->invalidate();
}

std::shared_ptr<QBMainViewController> QBMainViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBMainViewController>(nibName);
}

void QBMainViewController::after(double delay, void (QBMainViewController::*step)()) {
    std::weak_ptr<QBMainViewController> weak = sharedSelf<QBMainViewController>();
    m_timers.push_back(pf::Environment::current().runLoop().after(delay, [weak, step] {
        if (auto self = weak.lock()) ((*self).*step)();
    }));
}

void QBMainViewController::afterWithView(double delay,
                                         void (QBMainViewController::*step)(const std::shared_ptr<pf::View>&),
                                         const std::shared_ptr<pf::View>& view) {
    std::weak_ptr<QBMainViewController> weak = sharedSelf<QBMainViewController>();
    m_timers.push_back(pf::Environment::current().runLoop().after(delay, [weak, step, view] {
        if (auto self = weak.lock()) ((*self).*step)(view);
    }));
}

void QBMainViewController::viewDidLoad() {
    loadSubviews();
    if (QBAdManager::sharedAdManager()->hasLocalAdImageData()) {
        loadAd();
    } else if (homeFromEight()) {
        if (WDUserManager::showLaunchImage()) {
            loadLastIndexLaunchImage();
        } else {
            loadLastIndexAnimation();
        }
    }
    if (homeFromEight()) after(kJumpDelay, &QBMainViewController::jumpToNewsVc);
}

void QBMainViewController::viewWillAppear(bool) { pf::Analytics::shared().beginLogPageView(kHomePageIn); }

void QBMainViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kHomePageOut); }

void QBMainViewController::loadSubviews() {
    auto root = view();
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(0));
    auto topBar = QBiPadTopBar::create();
    root->addSubview(topBar);
    m_mainSub = QBIPadMainSubViewController::initWithNibName("QBIPadMainSubViewController");
    m_mainSub->setMainVC(sharedSelf<QBMainViewController>());
    auto body = m_mainSub->view();
    const pf::Rect bar = topBar->frame();
    const double y = homeFromSeven() ? bar.height() + 20 : bar.height();
    body->setFrame({bar.x(), y, body->frame().width(), body->frame().height()});
    root->addSubview(body);
}

void QBMainViewController::loadAd() {
    auto cover = pf::ImageView::create(homeCoverFrame());
    cover->setName("adCover");
    cover->setImage(QBAdManager::sharedAdManager()->getLocalAdImageData());
    cover->setBackgroundColor(pf::Color::black());
    cover->setContentMode(pf::ContentMode::ScaleFit);
    cover->setUserInteractionEnabled(true);
    view()->addSubview(cover);
    afterWithView(kAdHold, &QBMainViewController::removeAd, cover);
}

void QBMainViewController::removeAd(const std::shared_ptr<pf::View>& cover) {
    pf::View::animate(
        kAdFade, [cover] { cover->setAlpha(0); }, [cover](bool) { cover->removeFromSuperview(); });
}

void QBMainViewController::loadLastIndexLaunchImage() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    const bool ipad3 = homeModeIs(mode, 320, 480) || homeModeIs(mode, 1024, 768);
    auto cover = pf::ImageView::create(homeCoverFrame());
    cover->setName("launchCover");
    cover->setImage(pf::Image::named(ipad3 ? kLaunchIpad3Picture : kLaunchIpad2Picture));
    view()->addSubview(cover);
    afterWithView(kJumpDelay, &QBMainViewController::removeTempView, cover);
}

void QBMainViewController::loadLastIndexAnimation() {
    auto cover = pf::View::create(homeCoverFrame());
    cover->setName("animationCover");
    cover->setBackgroundColor(pf::Color::whiteColor());
    const double x = pf::isPad() ? 330.5 : (pf::Screen::mainScreen().bounds().width() - 363) / 2;
    auto frame = pf::ImageView::create({x, homeFromSeven() ? 63.0 : 43.0, 363, 517});
    frame->setImage(pf::Image::named(kLastFramePicture));
    cover->addSubview(frame);
    view()->addSubview(cover);
    afterWithView(kJumpDelay, &QBMainViewController::removeTempView, cover);
}

void QBMainViewController::removeTempView(const std::shared_ptr<pf::View>& cover) { cover->removeFromSuperview(); }

void QBMainViewController::jumpToNewsVc() {
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(2);
}
