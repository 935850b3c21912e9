#include "shell/QBLaunchViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/AdViewController.h"
#include "shell/AppDelegate.h"
#include "shell/QBAdManager.h"

namespace {

constexpr const char* kSkipPicture = "launch_tiaoguo";

// The tablet pages come in two variants: 2 for screens of 1024 x 768 pixels (or 320 x 480),
// 3 for the others.
bool isSmallPixelMode() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    return (mode.width == 320 && mode.height == 480) || (mode.width == 480 && mode.height == 320) ||
           (mode.width == 1024 && mode.height == 768) || (mode.width == 768 && mode.height == 1024);
}

pf::ImagePtr pagePicture(int page) {
    if (!pf::isPad()) return pf::Image::named(page == 0 ? "launch_1" : "launch_2");
    if (isSmallPixelMode()) return pf::Image::named(page == 0 ? "ipad_launch_1_ipad2.jpg" : "ipad_launch_2_ipad2.jpg");
    return pf::Image::named(page == 0 ? "ipad_launch_1_ipad3.jpg" : "ipad_launch_2_ipad3.jpg");
}

} // namespace

void QBLaunchViewController::viewDidLoad() {
    auto self = sharedSelf<QBLaunchViewController>();
    auto root = view();
    root->setAutoresizesSubviews(false);
    const pf::Rect page = pf::isPad() ? pf::Rect(0, 0, 1024, 768) : pf::Screen::mainScreen().bounds();
    const double width = page.width();
    const double height = page.height();

    m_scrollView = pf::ScrollView::create(page);
    m_scrollView->setName("scrollView");
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(self));
    m_scrollView->setContentSize({width * kPageCount, 0});
    root->addSubview(m_scrollView);

    for (int i = 0; i < kPageCount; ++i) {
        auto picture = pf::ImageView::create({i * width, 0, width, height});
        picture->setImage(pagePicture(i));
        m_scrollView->addSubview(picture);
    }

    const double lastPageX = (kPageCount - 1) * width;
    if (pf::isPad()) {
        m_startButton = pf::Button::create(pf::ButtonType::Custom, {lastPageX + (width - 80) / 2, 646, 160, 100});
    } else {
        m_startButton = pf::Button::create(pf::ButtonType::Custom, {lastPageX + width - 12 - 66, 11, 66, 30});
        m_startButton->setBackgroundImage(pf::Image::named(kSkipPicture));
        m_startButton->setAccessibilityLabel("跳过"); // the picture's own title
    }
    m_startButton->setName("startButton");
    m_startButton->addTarget(self, &QBLaunchViewController::start, pf::ControlEvent::TouchUpInside);
    m_scrollView->addSubview(m_startButton);

    m_control = pf::PageControl::create({0, pf::isPad() ? 728 : height - 40, width, 40});
    m_control->setName("control");
    m_control->setNumberOfPages(kPageCount);
    m_control->setCurrentPage(0);
    root->addSubview(m_control);
}

void QBLaunchViewController::start() {
    // A button tap and a drag can both end here; the guide leaves once.
    if (m_left) return;
    m_left = true;
    auto keep = sharedSelf<QBLaunchViewController>();
    if (QBAdManager::sharedAdManager()->hasLocalAdImageData()) {
        if (auto window = pf::Application::shared().keyWindow())
            window->setRootViewController(AdViewController::create());
    } else if (auto app = AppDelegate::shared()) {
        app->jumpToTabbarViewControllerWithIndex(pf::isPad() ? 1 : 0);
    }
}

void QBLaunchViewController::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    m_startContentOffsetX = static_cast<float>(scrollView.contentOffset().x);
}

void QBLaunchViewController::scrollViewWillEndDragging(pf::ScrollView& scrollView, pf::Point, pf::Point&) {
    m_willEndContentOffsetX = static_cast<float>(scrollView.contentOffset().x);
    const float pageWidth = static_cast<float>(pf::isPad() ? 1024 : pf::Screen::mainScreen().bounds().width());
    // Both at the second page: the drag pulled towards a third page, which is not there.
    if (m_startContentOffsetX == pageWidth && m_willEndContentOffsetX == pageWidth) start();
}

void QBLaunchViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    const double x = scrollView.contentOffset().x;
    m_control->setCurrentPage(static_cast<int>(x / scrollView.bounds().width()));
    m_endContentOffsetX = static_cast<float>(x);
}
