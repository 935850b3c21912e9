/*
 * Adds the `comments` console command, which pushes the list of comments received on the user's
 * topics onto the front navigation stack. If nobody is logged in, it first logs in the sample
 * server's user. The tablet gets its own list class and the phone gets another, each loaded from a
 * nib of its own name.
 */
#include "app/ConsoleComments.h"

#include "app/CommandTable.h"
#include "app/ConsoleStacks.h"
#include "data/WDUserManager.h"
#include "messages/CommentListViewController.h"
#include "messages/QBCommentListViewController_ipad.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace app {
namespace {

// The sample server's user, whose topics the sample comments answer.
void logInCommentsSampleUser() {
    // An existing login is kept as it is. The sample record is written only when nobody is logged
    // in.
    if (WDUserManager::isLogin()) return;
    // The record carries the three fields `setLocalUserInfo` is given here: `sid`, `pkey` and
    // `singername`.
    pf::Value record = pf::Value::object();
    record["sid"] = 20417;
    record["pkey"] = "sample-pkey";
    record["singername"] = "戏迷小张";
    WDUserManager::setLocalUserInfo(record);
}

} // namespace

void addCommentCommands(CommandTable& t) {
    t.add({"comments", "", "push the list of comments received on the user's topics", true, [](const CommandArgs&) {
               auto nav = frontNavigationStack();
               if (!nav) return Outcome::failed("no navigation stack is showing");
               // The login comes after the stack check, so a refused command leaves the login
               // state untouched. It comes before the push, so the new list starts with a user in
               // place.
               logInCommentsSampleUser();
               if (pf::isPad()) {
                   nav->pushViewController(
                       QBCommentListViewController_ipad::initWithNibName("QBCommentListViewController_ipad"), true);
               } else {
                   nav->pushViewController(CommentListViewController::initWithNibName("CommentListViewController"),
                                           true);
               }
               return Outcome{};
           }});
}

} // namespace app
