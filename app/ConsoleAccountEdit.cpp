#include "app/ConsoleAccountEdit.h"

#include "account/PasswordSettingViewController.h"
#include "account/PhoneNumberSettingViewController.h"
#include "account/QBPasswordSettingViewController.h"
#include "account/QBPhoneNumberSettingViewController.h"
#include "account/WDAccountSettingViewController.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "account/WDSetUserInfoViewController.h"
#include "app/CommandTable.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>

namespace app {
namespace {

// The innermost navigation stack showing in front: the selected tab's, or one its top page
// holds (the tablet user tab keeps its account pages on a stack of its own).
std::shared_ptr<pf::NavigationController> accountEditFrontStack(std::shared_ptr<pf::ViewController> c, int depth = 0) {
    if (!c || depth > 8) return nullptr;
    if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c))
        return accountEditFrontStack(tabs->selectedViewController(), depth + 1);
    if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) {
        auto inner = accountEditFrontStack(nav->topViewController(), depth + 1);
        return inner ? inner : nav;
    }
    for (const auto& child : c->childViewControllers())
        if (auto nav = accountEditFrontStack(child, depth + 1)) return nav;
    return nullptr;
}

Outcome openAccountEditPage(const std::function<std::shared_ptr<pf::ViewController>()>& make) {
    if (!WDUserManager::isLogin()) return Outcome::failed("log in first");
    auto window = pf::Application::shared().keyWindow();
    auto nav = accountEditFrontStack(window ? window->rootViewController() : nullptr);
    if (!nav) return Outcome::failed("no navigation stack is showing");
    auto page = make();
    if (auto nick = std::dynamic_pointer_cast<WDAccountSettingViewController>(page)) {
        const auto& stack = nav->viewControllers();
        if (!stack.empty()) nick->setSvc(std::dynamic_pointer_cast<WDSetUserInfoViewController>(stack.front()));
    }
    nav->pushViewController(page, true);
    return Outcome{};
}

} // namespace

void addAccountEditCommands(CommandTable& t) {
    t.add({"edit-nickname", "", "open the nickname page (logged in)", true, [](const CommandArgs&) {
               return openAccountEditPage([]() -> std::shared_ptr<pf::ViewController> {
                   if (pf::isPad())
                       return WDAccountSettingViewController_iPad::initWithNibName("WDAccountSettingViewController_iPad");
                   return WDAccountSettingViewController::initWithNibName("WDAccountSettingViewController");
               });
           }});
    t.add({"edit-password", "", "open the password page (logged in)", true, [](const CommandArgs&) {
               return openAccountEditPage([]() -> std::shared_ptr<pf::ViewController> {
                   if (pf::isPad())
                       return QBPasswordSettingViewController::initWithNibName("QBPasswordSettingViewController");
                   return PasswordSettingViewController::initWithNibName("PasswordSettingViewController");
               });
           }});
    t.add({"edit-phone", "", "open the page binding a new mobile number (logged in)", true, [](const CommandArgs&) {
               return openAccountEditPage([]() -> std::shared_ptr<pf::ViewController> {
                   if (pf::isPad())
                       return QBPhoneNumberSettingViewController::initWithNibName(
                           "QBPhoneNumberSettingViewController");
                   return PhoneNumberSettingViewController::initWithNibName("PhoneNumberSettingViewController");
               });
           }});
}

} // namespace app
