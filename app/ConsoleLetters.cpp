/*
 * Adds the `letters` console command, which pushes the list of conversations with unread letters
 * onto the front navigation stack. It first logs in the sample user when nobody is logged in.
 */
#include "app/ConsoleLetters.h"

#include "app/CommandTable.h"
#include "app/ConsoleStacks.h"
#include "data/WDUserManager.h"
#include "messages/SiXinViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace app {
namespace {

// The sample server's user, whose letters the sample data holds.
void logInLettersSampleUser() {
    // An existing login stays in place. The sample record replaces nothing.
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
               auto nav = frontNavigationStack();
               if (!nav) return Outcome::failed("no navigation stack is showing");
               logInLettersSampleUser();
               // The tablet list is built with `create()`, and the phone list from its nib. Either
               // way it is pushed animated onto the same stack.
               nav->pushViewController(pf::isPad() ? SiXinViewController::create()
                                                   : SiXinViewController::initWithNibName("SiXinViewController"),
                                       true);
               return Outcome{};
           }});
}

} // namespace app
