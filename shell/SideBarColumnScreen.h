#pragma once
// A tablet tab that shows the side bar and, right of it, a navigation controller 500 points
// wide with its bar hidden, holding the tab's pages.
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>

class SideBarColumnScreen : public pf::ViewController {
public:
    static constexpr double kNavWidth = 500;

    explicit SideBarColumnScreen(Token token) : pf::ViewController(token) {}

    const std::shared_ptr<pf::NavigationController>& nav() const { return m_nav; }

protected:
    // The side bar with its row marked (-1: none) and the column with its first page.
    void loadColumn(int sideBarRow, const std::shared_ptr<pf::ViewController>& first);

private:
    std::shared_ptr<pf::NavigationController> m_nav;
};
