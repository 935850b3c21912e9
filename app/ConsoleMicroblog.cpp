#include "app/ConsoleMicroblog.h"

#include "account/QBSinaWeiboManager.h"
#include "app/CommandTable.h"
#include "data/WDUserManager.h"
#include "microblog/QBCommentViewController.h"
#include "microblog/QBMessageViewController.h"
#include "microblog/QBRepostViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/QBiPadRepostViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace app {

namespace {

// The sample microblog user, the channel's status and its author, as the sample data has them.
constexpr const char* kSampleUserID = "2748163905001";
constexpr const char* kSampleScreenName = "明台票友";
constexpr int64_t kSampleStatusID = 3900000000000001LL;
constexpr const char* kSampleAuthor = "京剧频道";
// The user the invitation goes to.
constexpr int64_t kSampleInviteeID = 1000002;
constexpr double kLoginSeconds = 30 * 24 * 3600;

void signInSampleUser() {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (manager->isLogin()) return;
    const double expiry = pf::Environment::current().now() + kLoginSeconds;
    auto& client = *manager->weibo();
    client.setUserID(kSampleUserID);
    client.setAccessToken("console-weibo-token");
    client.setExpirationDate(expiry);
    manager->storeAuthDataWithUserID(kSampleUserID, "console-weibo-token", expiry);
    WDUserManager::setUserSinaWeiboID(std::string(kSampleUserID));
    WDUserManager::setUserSinaWeiboName(kSampleScreenName);
}

// The tablet panels live as long as the run, like their hosts' panels.
struct MicroblogPanels {
    static std::shared_ptr<MicroblogPanels> create() { return std::make_shared<MicroblogPanels>(); }
    std::shared_ptr<WeiboComposer> comment;
    std::shared_ptr<WeiboComposer> repost;
};

std::shared_ptr<pf::ViewController> frontController() {
    auto window = pf::Application::shared().keyWindow();
    std::shared_ptr<pf::ViewController> c = window ? window->rootViewController() : nullptr;
    for (int depth = 0; c && depth < 16; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c)) c = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) return nav;
        else break;
    }
    return c;
}

Outcome pushComposer(const std::shared_ptr<WeiboComposer>& composer) {
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(frontController());
    if (!nav) return Outcome::failed("no navigation stack is showing");
    composer->setWeiboID(composer->kind().send == WeiboComposer::Send::Message ? kSampleInviteeID : kSampleStatusID);
    composer->setNickName(kSampleAuthor);
    nav->pushViewController(composer, true);
    return Outcome{};
}

Outcome showPanel(std::shared_ptr<WeiboComposer>& slot, const std::function<std::shared_ptr<WeiboComposer>()>& make) {
    auto host = frontController();
    if (!host) return Outcome::failed("no screen is showing");
    if (!slot) {
        slot = make();
        slot->view()->setAlpha(0);
    }
    slot->setWeiboID(kSampleStatusID);
    slot->setNickName(kSampleAuthor);
    slot->reloadData();
    host->view()->addSubview(slot->view());
    auto view = slot->view();
    slot->myTextView()->becomeFirstResponder();
    pf::View::animate(WeiboComposer::kFadeDuration, [view] { view->setAlpha(1); });
    return Outcome{};
}

std::shared_ptr<MicroblogPanels> panels() {
    return pf::Environment::current().shared<MicroblogPanels>("console.microblogPanels", [] { return MicroblogPanels::create(); });
}

} // namespace

void addMicroblogCommands(CommandTable& t) {
    t.add({"weibo-comment", "", "open the microblog comment composer on the sample status", true,
           [](const CommandArgs&) {
               signInSampleUser();
               if (pf::isPad())
                   return showPanel(panels()->comment, [] { return QBiPadCommentViewController::initWithNibName(); });
               return pushComposer(QBCommentViewController::initWithNibName());
           }});
    t.add({"weibo-repost", "", "open the microblog repost composer on the sample status", true,
           [](const CommandArgs&) {
               signInSampleUser();
               if (pf::isPad())
                   return showPanel(panels()->repost, [] { return QBiPadRepostViewController::initWithNibName(); });
               return pushComposer(QBRepostViewController::initWithNibName());
           }});
    t.add({"weibo-invite", "", "open the microblog invitation composer (phone)", true, [](const CommandArgs&) {
               if (pf::isPad()) return Outcome::failed("the invitation composer is a phone screen");
               signInSampleUser();
               return pushComposer(QBMessageViewController::initWithNibName());
           }});
}

} // namespace app
