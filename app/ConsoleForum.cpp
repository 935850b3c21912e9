/*
 * Adds the `own-topics` console command, which pushes the user's published or replied topics onto
 * the front navigation stack. If nobody is logged in, it first stores a sample login record.
 */
#include "app/ConsoleForum.h"

#include "app/CommandTable.h"
#include "app/ConsoleStacks.h"
#include "data/WDUserManager.h"
#include "forum/QBLunTanMeViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace app {

void addForumCommands(CommandTable& t) {
    t.add({"own-topics", "0|1", "push the list of the user's published (0) or replied (1) topics", true,
           [](const CommandArgs& args) {
               auto nav = frontNavigationStack();
               if (!nav) return Outcome::failed("no navigation stack is showing");
               // Unlike the comments and letters commands, this record has no `singername`, only
               // `sid` and `pkey`. As there, it is written only when nobody is logged in.
               if (!WDUserManager::isLogin()) {
                   pf::Value record = pf::Value::object();
                   record["sid"] = 20417;
                   record["pkey"] = "sample-pkey";
                   WDUserManager::setLocalUserInfo(record);
               }
               auto page = QBLunTanMeViewController::initWithNibName("QBLunTanMeViewController");
               // Only a first argument of exactly "1" selects replied topics. No argument, "0", or
               // anything else (e.g. `own-topics 2`) gives type 0.
               page->setType(!args.empty() && args[0] == "1" ? 1 : 0);
               nav->pushViewController(page, true);
               return Outcome{};
           }});
}

} // namespace app
