/*
 * Builds the phone recommended-apps page on the shared list page. The list is read and the bar and
 * table are laid out once, when the view loads. Each appearance reloads the table and starts
 * analytics page timing, and each disappearance ends that timing. Row sizes come from rowGeometry,
 * and the button's x position is scaled to the screen width.
 */
#include "account/QBAppViewController.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"

namespace {

// The tablet's screen counts as 1024 by 768 whichever way it is turned.
double appPageScreenWidth() {
    const auto& device = pf::Environment::current().device();
    return device.isPad() ? 1024 : device.screenWidth;
}

double appPageScreenHeight() {
    const auto& device = pf::Environment::current().device();
    return device.isPad() ? 768 : device.screenHeight;
}

} // namespace

std::shared_ptr<QBAppViewController> QBAppViewController::create() {
    return pf::ViewController::fromLayout<QBAppViewController>("QBAppViewController");
}

void QBAppViewController::viewDidLoad() {
    // The list is read before the table is added, so the table's first query already sees the
    // entries.
    loadAppArray();
    loadSubviews();
}

void QBAppViewController::loadSubviews() {
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    std::weak_ptr<QBAppViewController> weak = sharedSelf<QBAppViewController>();
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("应用推荐"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    // The table starts under the bar and is 60 points shorter than the screen.
    addTable(*root, {0, m_bar->bounds().height(), appPageScreenWidth(), appPageScreenHeight() - 60});
    m_table->setBackgroundColor(pf::Color::clear());
}

void QBAppViewController::viewWillAppear(bool) {
    m_table->reloadData();
    pf::Analytics::shared().beginLogPageView("lumo_iphone_application_recommendation_in");
}

void QBAppViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_application_recommendation_out");
}

double QBAppViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return kRowHeight;
}

QBAppListPage::RowGeometry QBAppViewController::rowGeometry() const {
    const double w = appPageScreenWidth();
    // The button's x position keeps 250 out of 320 of the width: on a 375-point screen it is 375 /
    // 320 × 250 ≈ 293. The separator at y 68, 2 points high, fills the bottom of the 70-point row.
    return {{15, 13, 40, 40},      {65, 15, 180, 20},
            {65, 37, 180, 14},     {w / 320 * 250, 19, 56, 28},
            pf::Rect{0, 68, w, 2}, true};
}
