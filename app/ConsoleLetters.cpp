#include "app/ConsoleLetters.h"

#include "app/CommandTable.h"
#include "data/WDUserManager.h"
#include "messages/SiXinViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace app {
namespace {

// The innermost navigation stack showing in front.
std::shared_ptr<pf::NavigationController> lettersFrontStack(std::shared_ptr<pf::ViewController> c, int depth = 0) {
    if (!c || depth > 8) return nullptr;
    if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c))
        return lettersFrontStack(tabs->selectedViewController(), depth + 1);
    if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) {
        auto inner = lettersFrontStack(nav->topViewController(), depth + 1);
        return inner ? inner : nav;
    }
    for (const auto& child : c->childViewControllers())
        if (auto nav = lettersFrontStack(child, depth + 1)) return nav;
    return nullptr;
}

// The sample server's user, whose letters the sample data holds.
void logInLettersSampleUser() {
    if (WDUserManager::isLogin()) return;
    pf::Value record = pf::Value::object();
    record["sid"] = 20417;
    record["pkey"] = "sample-pkey";
    record["singername"] = "梨园听雨";
    WDUserManager::setLocalUserInfo(record);
}

} // namespace

void addLetterCommands(CommandTable& t) {
    t.add({"letters", "", "push the list of conversations with unread letters", true, [](const CommandArgs&) {
               auto window = pf::Application::shared().keyWindow();
               auto nav = lettersFrontStack(window ? window->rootViewController() : nullptr);
               if (!nav) return Outcome::failed("no navigation stack is showing");
               logInLettersSampleUser();
               nav->pushViewController(pf::isPad() ? SiXinViewController::create()
                                                   : SiXinViewController::initWithNibName("SiXinViewController"),
                                       true);
               return Outcome{};
           }});
}

} // namespace app
