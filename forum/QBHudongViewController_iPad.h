#pragma once
// Tablet tab 4, interaction: the side bar, the top bar and the forum list below it. The
// tablet microblog panels and the forum's panels lie over its view.
#include "forum/QBIPadLuntanViewController.h"
#include "platform/ui/ViewController.h"
#include "shell/QBiPadTopBar.h"

#include <memory>
#include <string>

class QBHudongViewController_iPad : public pf::ViewController {
public:
    explicit QBHudongViewController_iPad(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBHudongViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    // Logs the tab's page; the list is not told.
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<QBiPadTopBar>& topbar() const { return m_topbar; }
    const std::shared_ptr<QBIPadLuntanViewController>& luntanVC() const { return m_luntanVC; }

private:
    void loadSubviews();

    std::shared_ptr<QBiPadTopBar> m_topbar;
    std::shared_ptr<QBIPadLuntanViewController> m_luntanVC;
};
