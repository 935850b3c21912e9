/*
 * Runs the picture overlay's controller. Loading the view adds a black backdrop at 0.7 alpha. A
 * touch that ends outside the image view's frame fades the whole overlay out. showWithStr puts a
 * 60-point toast on top.
 */
#include "forum/WDImageViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Responder.h"
#include "widgets/CustomAlertView.h"
#include "widgets/Overlays.h"

std::shared_ptr<WDImageViewController> WDImageViewController::create() {
    return std::make_shared<WDImageViewController>(Token{});
}

void WDImageViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    auto root = view();
    root->setName("imageOverlay");
    root->setBackgroundColor(pf::Color::clear());
    m_backdrop = pf::View::create(root->bounds());
    m_backdrop->setName("imageOverlayBackdrop");
    m_backdrop->setBackgroundColor(pf::Color::black());
    // The backdrop is dimmed on its own while the root view stays clear.
    m_backdrop->setAlpha(kBackdropAlpha);
    root->addSubview(m_backdrop);
}

void WDImageViewController::touchesEnded(const pf::TouchSet& touches, const pf::Event*) {
    if (touches.empty()) return;
    const pf::Point p = touches.anyObject().locationInView(view().get());
    if (m_imageView) {
        const pf::Rect f = m_imageView->frame();
        // The test is strict, so a touch exactly on the picture's edge dismisses too. Without an
        // image view, every touch dismisses.
        if (p.x > f.x() && p.x < f.x() + f.width() && p.y > f.y() && p.y < f.y() + f.height()) return;
    }
    dismiss();
}

void WDImageViewController::dismiss() { overlay::fadeOutAndRemove(view(), kFadeDuration); }

void WDImageViewController::showWithStr(const std::string& text) {
    auto root = view();
    // On tablets the toast sits at 354; on phones it is centred, so a 568-point screen gives (568
    // − 60) / 2 = 254.
    const double y = pf::isPad() ? kToastY : (pf::Environment::current().device().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(toast);
    toast->show();
}
