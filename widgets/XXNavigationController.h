#pragma once
// The first phone tab's navigation controller (and the search screen's): it keeps a
// screenshot of every page it covers and goes back by dragging the whole page to the right,
// sliding the top page off over that screenshot, which follows with a parallax. Animated
// pops play the same slide. The screenshot list is kept in step with the stack on every
// kind of pop, so a drag always shows the page that is really below.
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <memory>
#include <vector>

class XXNavigationController : public pf::NavigationController {
public:
    static constexpr double kParallax = 0.65;
    static constexpr double kPopSlideDuration = 0.4;
    static constexpr double kDragSlideDuration = 0.3;
    static constexpr double kDragPopDistance = 100;

    using pf::NavigationController::NavigationController;
    static std::shared_ptr<XXNavigationController> create(const std::shared_ptr<pf::ViewController>& root = nullptr) {
        return std::make_shared<XXNavigationController>(Token{}, root);
    }

    void viewDidLoad() override;
    void pushViewController(const std::shared_ptr<pf::ViewController>& controller, bool animated) override;
    // Animated: the slide over the screenshot, and the pop at its end (so nothing is returned).
    std::shared_ptr<pf::ViewController> popViewControllerAnimated(bool animated) override;

    // A picture of the navigation controller's whole view.
    std::shared_ptr<pf::Image> capture();
    void popAnimation();
    void moveViewWithX(float x);
    // Drops the newest screenshot and pops.
    void gestureAnimation(bool animated);
    void paningGestureReceive(pf::PanGestureRecognizer& recognizer);

    bool canDrag() const { return m_canDrag; }
    void setCanDrag(bool on) { m_canDrag = on; }
    // One screenshot per covered page, newest last.
    const std::vector<std::shared_ptr<pf::Image>>& screenShotList();
    const std::shared_ptr<pf::View>& backGroundView() const { return m_backGroundView; }
    bool isMoving() const { return m_isMoving; }
    void setIsMoving(bool on) { m_isMoving = on; }
    const std::shared_ptr<pf::ImageView>& lastScreenShotView() const { return m_lastScreenShotView; }

private:
    void prepareSlide();
    void syncScreenShots();
    void resetViewX();
    void slideOut(double duration, double width, bool hideBackground);
    void slideBack();
    double screenWidth() const;
    double screenHeight() const;

    bool m_canDrag = true;
    std::vector<std::shared_ptr<pf::Image>> m_screenShotList;
    std::shared_ptr<pf::View> m_backGroundView;
    bool m_isMoving = false;
    std::shared_ptr<pf::ImageView> m_lastScreenShotView;
    pf::Point m_startPoint;
};
