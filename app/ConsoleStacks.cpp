#include "app/ConsoleStacks.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {
namespace {

std::shared_ptr<pf::NavigationController> frontStackOf(const std::shared_ptr<pf::ViewController>& c, int depth) {
    if (!c || depth > 8) return nullptr;
    if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c))
        return frontStackOf(tabs->selectedViewController(), depth + 1);
    if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) {
        auto inner = frontStackOf(nav->topViewController(), depth + 1);
        return inner ? inner : nav;
    }
    for (const auto& child : c->childViewControllers())
        if (auto nav = frontStackOf(child, depth + 1)) return nav;
    return nullptr;
}

} // namespace

std::shared_ptr<pf::NavigationController> frontNavigationStack() {
    auto window = pf::Application::shared().keyWindow();
    return frontStackOf(window ? window->rootViewController() : nullptr, 0);
}

} // namespace app
