/*
 * Declares the tablet app-list page, built on QBAppListPage. This class sets the page's sizes,
 * builds its own panel in loadSubviews, and answers the table's row, header and footer height and
 * view questions itself.
 */
#pragma once
// The tablet recommended-apps page: the list of apps in the panel `bottomView` under a back
// button, 100-point rows between an empty header and footer.
#include "account/QBAppListPage.h"
#include "account/TabletSettingsPanel.h"
#include "platform/ui/View.h"

#include <memory>

class QBIPadAPPViewController : public QBAppListPage {
public:
    static constexpr double kRowHeight = 100;
    static constexpr double kHeaderHeight = 20;
    // The panel's width and height come from TabletSettingsPanel, so this page stays the same size
    // as the other tablet settings pages. Change those sizes there, not here.
    static constexpr double kWidth = TabletSettingsPanel::kWidth;
    static constexpr double kHeight = TabletSettingsPanel::kHeight;

    explicit QBIPadAPPViewController(Token token) : QBAppListPage(token) {}
    static std::shared_ptr<QBIPadAPPViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadSubviews();
    void backButtonClick();

    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForFooterInSection(pf::TableView& tableView, int section) override;

    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }

protected:
    RowGeometry rowGeometry() const override;

private:
    std::shared_ptr<pf::View> m_bottomView;
};
