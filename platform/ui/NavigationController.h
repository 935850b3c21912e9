#pragma once
// A navigation controller: a stack of child controllers of which the top one shows, pushed
// and popped with or without animation (0.35 s on the clock). Push and pop are virtual so
// subclasses can change them. Its bar is a plain view, usually hidden by the screens, which
// draw their own. The interactive pop recogniser stands in for the platform's edge swipe: a
// pan that starts within 20 points of the left edge; its delegate (the transition object,
// which also handles handleNavigationTransition) and its enabled flag may be changed.
#include "platform/ui/ViewController.h"

namespace pf {

class NavigationInteractiveTransition;
class PanGestureRecognizer;

class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kBarHeight = 44;

    explicit NavigationController(Token token, const std::shared_ptr<ViewController>& root = nullptr);
    ~NavigationController() override;
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root = nullptr) {
        return std::make_shared<NavigationController>(Token{}, root);
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it (or this) presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<View>& navigationBar() const { return m_bar; }

    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return m_popRecognizer; }
    bool isInteractivePopInProgress() const { return m_interactive; }

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

private:
    friend class NavigationInteractiveTransition;
    bool onScreen() const;
    void showTopView();
    void finishSwap(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to);
    bool beginInteractivePop();
    void updateInteractivePop(double x);
    void endInteractivePop(bool commit);

    bool m_barHidden = false;
    std::shared_ptr<View> m_bar;
    std::shared_ptr<NavigationInteractiveTransition> m_transition;
    std::shared_ptr<PanGestureRecognizer> m_popRecognizer;
    bool m_interactive = false;
    std::shared_ptr<ViewController> m_interactiveFrom;
    std::shared_ptr<ViewController> m_interactiveTo;
};

} // namespace pf
