/*
 * Shows a tablet list of recommended apps through the QBAppListPage base. viewDidLoad loads the
 * app array before building the views, and loadSubviews places a settings-style panel with a back
 * button and adds the table inside it. This class supplies fixed row, header and footer heights
 * and the row geometry, and reloads the table each time the page appears.
 */
#include "account/QBIPadAPPViewController.h"

#include "account/TabletSettingsPanel.h"
#include "data/QBUtil.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QBIPadAPPViewController> QBIPadAPPViewController::create() {
    return pf::ViewController::fromLayout<QBIPadAPPViewController>("QBIPadAPPViewController");
}

void QBIPadAPPViewController::viewDidLoad() {
    // Data is loaded before the views are built.
    loadAppArray();
    loadSubviews();
}

void QBIPadAPPViewController::loadSubviews() {
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    const auto panel = TabletSettingsPanel::make("应用推荐");
    panel.back->addTarget(sharedSelf<QBIPadAPPViewController>(), &QBIPadAPPViewController::backButtonClick,
                          pf::ControlEvent::TouchUpInside);
    m_bottomView = panel.view;
    root->addSubview(m_bottomView);

    const pf::Rect area = m_bottomView->bounds();
    // The table starts 64 points down and is 60 points shorter than the panel: a 708-point panel
    // gives a 648-point table.
    addTable(*m_bottomView, {0, 64, area.width(), area.height() - 60});
}

void QBIPadAPPViewController::viewWillAppear(bool) {
    // Reloading on each appearance picks up any change made while another page was on top.
    m_table->reloadData();
    pf::Analytics::shared().beginLogPageView("lumo_ipad_application_recommendation_in");
}

void QBIPadAPPViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_application_recommendation_out");
}

void QBIPadAPPViewController::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

double QBIPadAPPViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return kRowHeight;
}

double QBIPadAPPViewController::tableViewHeightForHeaderInSection(pf::TableView&, int) { return kHeaderHeight; }

double QBIPadAPPViewController::tableViewHeightForFooterInSection(pf::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<pf::View> QBIPadAPPViewController::tableViewViewForHeaderInSection(pf::TableView& tableView, int) {
    // Header and footer are blank spacers of kHeaderHeight at the table's width, giving equal
    // space above and below each section.
    return pf::View::create({0, 0, tableView.bounds().width(), kHeaderHeight});
}

std::shared_ptr<pf::View> QBIPadAPPViewController::tableViewViewForFooterInSection(pf::TableView& tableView, int) {
    return pf::View::create({0, 0, tableView.bounds().width(), kHeaderHeight});
}

QBAppListPage::RowGeometry QBIPadAPPViewController::rowGeometry() const {
    // In the second and third frames, both start at x 110 and are 275 wide, one at y 31.5 and one
    // at y 55.5; the fourth frame sits at x 393, right of both.
    return {{40, 22.5, 55, 55}, {110, 31.5, 275, 19}, {110, 55.5, 275, 16}, {393, 36, 56, 28}, std::nullopt, false};
}
