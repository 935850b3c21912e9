#pragma once
// A tab bar controller: child controllers of which the selected one shows. Its own view
// holds the selected child's view at the back, then its tab bar; views the screens add to it
// float above every tab. A child's view loads when its tab is first shown.
#include "platform/ui/ViewController.h"

namespace pf {

class TabBarController : public ViewController {
public:
    static constexpr double kTabBarHeight = 49;

    explicit TabBarController(Token token) : ViewController(token) {}
    static std::shared_ptr<TabBarController> create() { return std::make_shared<TabBarController>(Token{}); }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    // -1 while there are no children.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);

    // The system bar, a plain view along the bottom.
    const std::shared_ptr<View>& tabBar() const { return m_tabBar; }
    bool isTabBarHidden() const { return m_tabBarHidden; }
    void setTabBarHidden(bool hidden);

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

private:
    void showSelected(const std::shared_ptr<ViewController>& previous);

    int m_selected = -1;
    bool m_tabBarHidden = false;
    std::shared_ptr<View> m_tabBar;
};

} // namespace pf
