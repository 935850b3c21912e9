#include "shell/QBIPhoneTabbar.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "widgets/PictureTitles.h"

#include <iterator>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kTabbarPicture = "tabbar_bg";
// The titles the picture draws over the five zones.
constexpr const char* kTabbarTitles[] = {"首页", "直播", "剧场", "互动", "我的"};
constexpr double kTabletWidth = 1024;

double tabbarWidth() { return pf::isPad() ? kTabletWidth : pf::Screen::mainScreen().bounds().width(); }

// One zone's width, in single precision as the zones are laid out.
double zoneWidth() { return static_cast<float>(tabbarWidth() / 5); }

pf::Value isCenterInfo(const char* yesOrNo) {
    pf::Value info = pf::Value::object();
    info["iscenter"] = yesOrNo;
    return info;
}

} // namespace

double QBIPhoneTabbar::barHeight() {
    return pf::isPad() || pf::Screen::mainScreen().bounds().height() >= 667 ? 54 : 44;
}

std::shared_ptr<QBIPhoneTabbar> QBIPhoneTabbar::initWithOriginY(double y, int index) {
    const double w = tabbarWidth();
    const double h = barHeight();
    auto bar = std::make_shared<QBIPhoneTabbar>(Token{}, pf::Rect(0, y, w, h));
    bar->m_currentIndex = index;
    bar->setBackgroundColor(QBUtil::colorWithRed(209, 47, 34));

    const double zone = zoneWidth();
    bar->m_highlightView = pf::View::create({index * zone, 0, zone, h});
    bar->m_highlightView->setName("highlightView");
    bar->m_highlightView->setBackgroundColor(QBUtil::colorWithRed(194, 34, 20));
    bar->addSubview(bar->m_highlightView);

    auto picture = pf::ImageView::create({0, 0, w, h});
    picture->setImage(pf::Image::named(kTabbarPicture));
    bar->addSubview(picture);
    for (size_t i = 0; i < std::size(kTabbarTitles); ++i) {
        PictureTitles::add(*bar, {static_cast<double>(i) * zone, 0, zone, h}, kTabbarTitles[i]);
    }
    return bar;
}

void QBIPhoneTabbar::touchesBegan(const pf::TouchSet& touches, const pf::Event*) {
    if (touches.empty()) return;
    const double x = touches.anyObject().locationInView(this).x;
    int zone = static_cast<int>(x / zoneWidth());
    if (zone > 4) zone = 4;
    if (zone < 0) zone = 0;
    if (zone == m_currentIndex) return;
    auto app = AppDelegate::shared();
    auto& center = pf::NotificationCenter::defaultCenter();
    if (zone == kInteractionIndex) {
        if (app) app->jumpToTabbarViewControllerWithIndex(zone);
        center.post(kIsSixinNotification, isCenterInfo("YES"));
    } else {
        center.post(kIsSixinNotification, isCenterInfo("NO"));
        center.post(kIsChangliaoNotification);
        if (app) app->jumpToTabbarViewControllerWithIndex(zone);
    }
}
