#pragma once
// The platform's interactive pop: the delegate of a navigation controller's pop recogniser
// and the handler of its pans (handleNavigationTransition). A pan to the right moves the top
// page with the finger; lifting it past half the width, or while still moving right,
// finishes the pop, otherwise the page slides back.
#include "platform/ui/GestureRecognizer.h"

namespace pf {

class NavigationController;
class PanGestureRecognizer;

class NavigationInteractiveTransition : public GestureRecognizerDelegate,
                                        public std::enable_shared_from_this<NavigationInteractiveTransition> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double kEdgeWidth = 20;

    NavigationInteractiveTransition(Token, NavigationController& owner) : m_owner(&owner) {}
    static std::shared_ptr<NavigationInteractiveTransition> create(NavigationController& owner) {
        return std::make_shared<NavigationInteractiveTransition>(Token{}, owner);
    }
    void ownerGone() { m_owner = nullptr; }

    void handleNavigationTransition(PanGestureRecognizer& pan);
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

private:
    NavigationController* m_owner; // cleared by the owner when it goes
};

} // namespace pf
