#include "shell/AnimationViewController.h"

#include "data/WDUserManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/AdViewController.h"
#include "shell/AppDelegate.h"
#include "shell/QBAdManager.h"
#include "shell/QBLaunchViewController.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kPhoneCoverPicture = "mivo__00000.jpg";
constexpr const char* kTabletCoverPicture = "ipad_mivo__00000.jpg";
constexpr const char* kFrameType = "jpg";

bool isIPhone4ScreenMode() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    return (mode.width == 640 && mode.height == 960) || (mode.width == 960 && mode.height == 640);
}

pf::ImagePtr frameFromBundle(int index) {
    const auto path = pf::Bundle::pathForResource(AnimationViewController::frameName(index), kFrameType);
    return path ? pf::Image::fromFileDeferred(*path) : nullptr;
}

} // namespace

AnimationViewController::~AnimationViewController() {
    if (m_timer) m_timer->invalidate();
    if (m_nextStepTimer) m_nextStepTimer->invalidate();
}

std::shared_ptr<AnimationViewController> AnimationViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<AnimationViewController>(nibName);
}

std::string AnimationViewController::frameName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, pf::isPad() ? "ipad_mivo__000%02d" : "mivo__000%02d", index);
    return name;
}

pf::Rect AnimationViewController::pictureFrame() {
    if (pf::isPad()) return {0, 0, 1024, 768};
    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    const float width = isIPhone4ScreenMode() ? 320.0f : static_cast<float>(screen.height()) / 1134.0f * 750.0f;
    return {(screen.width() - width) / 2, 0, width, screen.height()};
}

void AnimationViewController::viewDidLoad() {
    m_isStart = false;
    loadAnimation();
}

void AnimationViewController::loadAnimation() {
    const pf::Rect frame = pictureFrame();
    std::vector<pf::ImagePtr> frames;
    for (int i = 0; i < kFrameCount; ++i) {
        if (auto picture = frameFromBundle(i)) frames.push_back(std::move(picture));
    }
    m_campView = pf::ImageView::create(frame);
    m_campView->setName("campView");
    m_campView->setImage(frameFromBundle(kFrameCount - 1));
    m_campView->setAnimationImages(std::move(frames));
    m_campView->setAnimationDuration(kAnimationSeconds);
    m_campView->setAnimationRepeatCount(1);

    m_coverView = pf::ImageView::create(frame);
    m_coverView->setName("coverView");
    m_coverView->setImage(pf::Image::named(pf::isPad() ? kTabletCoverPicture : kPhoneCoverPicture));
    view()->addSubview(m_coverView);
}

void AnimationViewController::viewDidAppear(bool) {
    if (m_isStart) return;
    m_isStart = true;
    m_coverView->removeFromSuperview();
    startAniamtion();
}

void AnimationViewController::startAniamtion() {
    view()->addSubview(m_campView);
    m_campView->startAnimating();
    std::weak_ptr<AnimationViewController> weak = sharedSelf<AnimationViewController>();
    m_timer = pf::Environment::current().runLoop().scheduleTimer(kCheckInterval, true, [weak](pf::Timer&) {
        if (auto self = weak.lock()) self->check();
    });
    // Whether the frames still play changes only from one drawn frame to the next: checking
    // more often than once a frame would only wake the loop.
    m_timer->setTolerance(kFrameSeconds);
}

void AnimationViewController::check() {
    if (m_campView->isAnimating()) return;
    m_timer->invalidate();
    std::weak_ptr<AnimationViewController> weak = sharedSelf<AnimationViewController>();
    m_nextStepTimer = pf::Environment::current().runLoop().after(kNextStepDelay, [weak] {
        if (auto self = weak.lock()) self->nextStep();
    });
}

void AnimationViewController::nextStep() {
    // Replacing the root releases this screen.
    auto keep = sharedSelf<AnimationViewController>();
    auto window = pf::Application::shared().keyWindow();
    if (!WDUserManager::hasShowLaunch()) {
        if (window) window->setRootViewController(QBLaunchViewController::create());
    } else if (QBAdManager::sharedAdManager()->hasLocalAdImageData()) {
        if (window) window->setRootViewController(AdViewController::create());
    } else if (auto app = AppDelegate::shared()) {
        app->jumpToTabbarViewControllerWithIndex(pf::isPad() ? 1 : 0);
    }
    // The manager lives for the run; the request goes out whatever screen shows by then.
    pf::Environment::current().runLoop().after(kAdRequestDelay, [] { QBAdManager::sharedAdManager()->requestAd(); });
}

void AnimationViewController::ipad() {
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIpadNotification, pf::Value{{"ipad", "YES"}});
}
