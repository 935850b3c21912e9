/*
 * Declares the phone subclass, which supplies the row height and the geometry the shared list page
 * leaves open and keeps its own navigation bar.
 */
#pragma once
// The phone recommended-apps page: the bar "应用推荐" over the list of apps, 70-point rows.
#include "account/QBAppListPage.h"
#include "widgets/QBNavgationbar.h"

#include <memory>

class QBAppViewController : public QBAppListPage {
public:
    // Matches the geometry's separator, which sits at y 68 and is 2 points high.
    static constexpr double kRowHeight = 70;

    explicit QBAppViewController(Token token) : QBAppListPage(token) {}
    static std::shared_ptr<QBAppViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadSubviews();

    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }

protected:
    RowGeometry rowGeometry() const override;

private:
    std::shared_ptr<QBNavgationbar> m_bar;
};
