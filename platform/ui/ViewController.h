#pragma once
// View controllers: a lazily loaded view, the appear and disappear callbacks, child
// controllers, and modal presentation. A controller made "from the layout file X" records X
// and builds its views in code (loadView / viewDidLoad of the subclass).
//
// Appearance order for every change from A to B (root swap, tab switch, push, pop, present,
// dismiss): B's view loads (viewDidLoad), A.viewWillDisappear, B.viewWillAppear, the views
// swap, A.viewDidDisappear, B.viewDidAppear. Without animation all of it happens at once;
// with animation the "did" callbacks and the completion come when the clock passes the
// transition's duration. Containers pass the callbacks on to the child they show.
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class NavigationController;
class TabBarController;
class Timer;

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder {
public:
    static constexpr double kModalTransitionDuration = 0.4;

    explicit ViewController(Token) {}
    ~ViewController() override;
    // The platform's plain "init".
    static std::shared_ptr<ViewController> create() { return std::make_shared<ViewController>(Token{}); }
    // A controller of type T "from the layout file" `name`.
    template <class T = ViewController, class... Args>
    static std::shared_ptr<T> fromLayout(const std::string& name, Args&&... args) {
        auto c = std::make_shared<T>(Token{}, std::forward<Args>(args)...);
        c->m_nibName = name;
        return c;
    }

    virtual std::string className() const;
    // The layout file the controller was made from (empty for plain creation).
    const std::string& nibName() const { return m_nibName; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string t) { m_title = std::move(t); }

    // The view, loaded on first use: loadView, then viewDidLoad.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    // Default: a plain view over the screen's bounds that follows its superview's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning() {}
    AppearanceState appearanceState() const { return m_appearance; }

    // Children.
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // The nearest navigation / tab bar controller among the ancestors.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Appearance, as driven by windows and containers.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children that appear with this controller: by default those whose views are
    // inside its view.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;

    // Modal presentation over the whole window, from the top of this controller's chain.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle s) { m_transitionStyle = s; }
    // The style used by the last presentation or dismissal of this controller.
    ModalTransitionStyle lastTransitionStyle() const { return m_lastTransitionStyle; }

    // Bars and orientation answers.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual int preferredInterfaceOrientationForPresentation() const { return Orientation::Portrait; }
    // The interface is checked against the device's orientation again (also done after every
    // presentation and dismissal): see Application::attemptRotationToDeviceOrientation.
    static void attemptRotationToDeviceOrientation();
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool on) { m_hidesBottomBar = on; }

    Responder* nextResponder() const override;

protected:
    // Runs `finish` now, or after `duration` on the clock when animated. A transition still
    // under way is finished first.
    void runTransition(bool animated, double duration, std::function<void()> finish);
    void finishPendingTransition();

private:
    friend class Window;
    ViewController* topOfChain();
    void dismissPresented(bool animated, std::function<void()> completion);

    std::string m_nibName;
    std::string m_title;
    std::shared_ptr<View> m_view;
    bool m_loading = false;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_animatedAppearance = false;
    ViewController* m_parent = nullptr; // cleared by the parent
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
    ModalTransitionStyle m_lastTransitionStyle = ModalTransitionStyle::CoverVertical;
    bool m_hidesBottomBar = false;
    std::function<void()> m_pendingFinish;
    std::shared_ptr<Timer> m_pendingTimer;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

} // namespace pf
