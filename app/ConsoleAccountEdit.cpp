/*
 * Adds the `edit-nickname` console command, which opens the nickname page straight on the front
 * navigation stack. The command refuses unless someone is logged in and a stack is showing, and
 * only then builds the tablet or phone page. When the built page is a
 * `WDAccountSettingViewController`, it is linked to the stack's bottom screen before the push.
 */
#include "app/ConsoleAccountEdit.h"

#include "account/WDAccountSettingViewController.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "account/WDSetUserInfoViewController.h"
#include "app/CommandTable.h"
#include "app/ConsoleStacks.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace app {
namespace {

// The login check runs before the stack check, so with nobody logged in the reply is "log in
// first" even when no stack shows. `make` is called only once both checks pass, so a refused
// command builds no page.
Outcome openAccountEditPage(const std::function<std::shared_ptr<pf::ViewController>()>& make) {
    if (!WDUserManager::isLogin()) return Outcome::failed("log in first");
    auto nav = frontNavigationStack();
    if (!nav) return Outcome::failed("no navigation stack is showing");
    auto page = make();
    if (auto nick = std::dynamic_pointer_cast<WDAccountSettingViewController>(page)) {
        const auto& stack = nav->viewControllers();
        // `setSvc` receives the stack's first (bottom) controller cast to
        // `WDSetUserInfoViewController`. The cast gives null when that screen is of another type,
        // and an empty stack skips the call entirely.
        if (!stack.empty()) nick->setSvc(std::dynamic_pointer_cast<WDSetUserInfoViewController>(stack.front()));
    }
    nav->pushViewController(page, true);
    return Outcome{};
}

} // namespace

void addAccountEditCommands(CommandTable& t) {
    t.add({"edit-nickname", "", "open the nickname page (logged in)", true, [](const CommandArgs&) {
               return openAccountEditPage([]() -> std::shared_ptr<pf::ViewController> {
                   // The device kind picks both the class and the nib name, so the two always
                   // match.
                   if (pf::isPad())
                       return WDAccountSettingViewController_iPad::initWithNibName("WDAccountSettingViewController_iPad");
                   return WDAccountSettingViewController::initWithNibName("WDAccountSettingViewController");
               });
           }});
}

} // namespace app
