#pragma once
// The navigation controller of phone tabs 1 to 4: a pan anywhere on the page drives the
// platform's own interactive pop, once panEnable is set and the stack holds two or more.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <memory>

class JCNavigationController : public pf::NavigationController, public pf::GestureRecognizerDelegate {
public:
    using pf::NavigationController::NavigationController;
    static std::shared_ptr<JCNavigationController> create(const std::shared_ptr<pf::ViewController>& root = nullptr) {
        return std::make_shared<JCNavigationController>(Token{}, root);
    }

    void viewDidLoad() override;
    bool gestureRecognizerShouldBegin(pf::GestureRecognizer& recognizer) override;

    bool panEnable() const { return m_panEnable; }
    void setPanEnable(bool on) { m_panEnable = on; }
    // The full-page pan.
    const std::shared_ptr<pf::PanGestureRecognizer>& pagePanRecognizer() const { return m_pan; }

private:
    bool m_panEnable = false;
    std::shared_ptr<pf::PanGestureRecognizer> m_pan;
};
