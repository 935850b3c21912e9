/*
 * Builds the tablet interaction tab in code: a white root view holding a side bar that highlights
 * index 3, the top bar with its buttons nudged right, and the forum list controller's view filling
 * the rest. The list controller is handed a shared pointer back to this controller before its view
 * is placed.
 */
#include "forum/QBHudongViewController_iPad.h"

#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "shell/CustomIPadTabView.h"
#include "widgets/SingleButtonsView.h"

namespace {

constexpr double kHudongPadWidth = 1024;
constexpr double kHudongPadHeight = 768;
constexpr double kHudongButtonsShift = 10;

} // namespace

std::shared_ptr<QBHudongViewController_iPad> QBHudongViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBHudongViewController_iPad>(nibName);
}

void QBHudongViewController_iPad::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    view()->setBackgroundColor(pf::Color::whiteColor());
    loadSubviews();
}

void QBHudongViewController_iPad::loadSubviews() {
    auto root = view();
    auto sideBar = CustomIPadTabView::initWithHighlightIndex(3);
    root->addSubview(sideBar);
    m_topbar = QBiPadTopBar::create();
    // Nothing is shifted when the top bar has no buttons view.
    if (const auto& buttons = m_topbar->buttonsView()) {
        const pf::Rect f = buttons->frame();
        buttons->setFrame({f.x() + kHudongButtonsShift, f.y(), f.width(), f.height()});
    }
    root->addSubview(m_topbar);

    m_luntanVC = QBIPadLuntanViewController::initWithNibName(QBIPadLuntanViewController::kLayoutName);
    const double x = sideBar->frame().width();
    const pf::Rect bar = m_topbar->frame();
    // Before system version 7 the list starts 20 points lower; with the bar at y 0 and height 44,
    // y is 64 before version 7 and 44 from it.
    const bool fromSeven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    const double y = bar.y() + bar.height() + (fromSeven ? 0 : 20);
    m_luntanVC->setHudong(sharedSelf<QBHudongViewController_iPad>());
    auto list = m_luntanVC->view();
    // The list is sized from the fixed 1024 by 768 screen: the width minus the side bar's width,
    // and the height minus the top bar's bottom edge.
    list->setFrame({x, y, kHudongPadWidth - x, kHudongPadHeight - bar.y() - bar.height()});
    root->addSubview(list);
}

void QBHudongViewController_iPad::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    // Both the begin and the end page events are logged each time the view appears.
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_luntan_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_luntan_out");
}
