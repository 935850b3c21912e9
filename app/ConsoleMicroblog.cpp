/*
 * Adds console commands that open the app's microblog screens on fixed sample data: comment,
 * repost and invitation composers, the phone timeline, the status detail, the author's page, and
 * several tablet panels. Before building its screen, most commands sign in a sample account by
 * writing auth data into the shared microblog manager. Phone screens go onto the navigation
 * controller found by walking down from the key window through selected tabs. Tablet panels are
 * laid over that front controller instead. Their controllers live in one `ConsoleMicroblogPanels`
 * object fetched from the environment, so a repeated command reuses the controller it made before.
 */
#include "app/ConsoleMicroblog.h"

#include "account/QBSinaWeiboManager.h"
#include "app/CommandTable.h"
#include "data/WDUserManager.h"
#include "microblog/QBCommentViewController.h"
#include "microblog/QBIPadWeiboListViewController.h"
#include "microblog/QBMessageViewController.h"
#include "microblog/QBRepostViewController.h"
#include "microblog/QBWeiBoMainViewController.h"
#include "microblog/QBWeiBoViewController.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboUserViewController.h"
#include "microblog/QBWeiboiPadFriendListViewController.h"
#include "microblog/QBWeiboiPadMainViewController.h"
#include "microblog/QBWeiboiPadUserViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/QBiPadRepostViewController.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

namespace {

// The sample microblog user, the channel's status and its author, as the sample data has them.
constexpr const char* kMicroblogSampleUserID = "2748163905001";
constexpr const char* kMicroblogSampleScreenName = "明台票友";
// Composers and the sample status use this ID, except a composer whose kind sends a message, which
// gets the invitee instead.
constexpr int64_t kMicroblogSampleStatusID = 3900000000000001LL;
constexpr const char* kMicroblogSampleAuthor = "京剧频道";
// The user the invitation goes to.
constexpr int64_t kMicroblogSampleInviteeID = 1000002;
// The author record's `id` comes from this value.
constexpr int64_t kMicroblogSampleAuthorID = 1900000001LL;
// 30 × 24 × 3600 = 2,592,000 seconds, thirty days, added to the environment's current time to give
// the sample token's expiry.
constexpr double kMicroblogLoginSeconds = 30 * 24 * 3600;

// Returns at once when the manager already reports a login, so an existing session is not
// overwritten.
void signInMicroblogSampleUser() {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (manager->isLogin()) return;
    const double expiry = pf::Environment::current().now() + kMicroblogLoginSeconds;
    // The client gets the same user ID, token and expiry that are stored next, so the live client
    // and the stored auth data agree. The user manager also records the sample ID and screen name.
    auto& client = *manager->weibo();
    client.setUserID(kMicroblogSampleUserID);
    client.setAccessToken("console-weibo-token");
    client.setExpirationDate(expiry);
    manager->storeAuthDataWithUserID(kMicroblogSampleUserID, "console-weibo-token", expiry);
    WDUserManager::setUserSinaWeiboID(std::string(kMicroblogSampleUserID));
    WDUserManager::setUserSinaWeiboName(kMicroblogSampleScreenName);
}

// The tablet panels live as long as the run, like their hosts' panels.
struct ConsoleMicroblogPanels {
    // Serves as the factory handed to the environment's keyed lookup in `microblogPanels`.
    static std::shared_ptr<ConsoleMicroblogPanels> create() { return std::make_shared<ConsoleMicroblogPanels>(); }
    // Each slot is null until its command first fills it. The `comment` and `repost` slots are
    // passed by reference into `showMicroblogPanel`, which fills them.
    std::shared_ptr<WeiboComposer> comment;
    std::shared_ptr<WeiboComposer> repost;
    std::shared_ptr<QBWeiboInfoiPadViewController> detail;
    std::shared_ptr<QBWeiboiPadUserViewController> user;
    std::shared_ptr<QBWeiboiPadFriendListViewController> friends;
    std::shared_ptr<QBIPadWeiboListViewController> list;
};

// Starting at the key window's root, each tab bar steps into its selected controller. The first
// navigation controller reached is returned; any other controller stops the walk and is returned
// itself. For example, a tab bar whose selected tab is a navigation controller yields that
// navigation controller. A plain root yields the root, and no key window yields null. The depth
// cap bounds the walk through nested tab bars.
std::shared_ptr<pf::ViewController> microblogFrontController() {
    auto window = pf::Application::shared().keyWindow();
    std::shared_ptr<pf::ViewController> c = window ? window->rootViewController() : nullptr;
    for (int depth = 0; c && depth < 16; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c)) c = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) return nav;
        else break;
    }
    return c;
}

// Fails when the front controller is not a navigation controller, e.g. a plain root screen.
Outcome pushMicroblogComposer(const std::shared_ptr<WeiboComposer>& composer) {
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(microblogFrontController());
    if (!nav) return Outcome::failed("no navigation stack is showing");
    composer->setWeiboID(composer->kind().send == WeiboComposer::Send::Message ? kMicroblogSampleInviteeID
                                                                               : kMicroblogSampleStatusID);
    composer->setNickName(kMicroblogSampleAuthor);
    nav->pushViewController(composer, true);
    return Outcome{};
}

// `slot` is a reference into the shared panels, so the composer made on the first call is kept. It
// starts fully transparent only at creation. Every call then refreshes the ID and author, reloads,
// adds the view to the current host, focuses the text view so typing goes into it, and animates
// alpha to 1 over `kFadeDuration`.
Outcome showMicroblogPanel(std::shared_ptr<WeiboComposer>& slot,
                           const std::function<std::shared_ptr<WeiboComposer>()>& make) {
    auto host = microblogFrontController();
    if (!host) return Outcome::failed("no screen is showing");
    if (!slot) {
        slot = make();
        slot->view()->setAlpha(0);
    }
    slot->setWeiboID(kMicroblogSampleStatusID);
    slot->setNickName(kMicroblogSampleAuthor);
    slot->reloadData();
    host->view()->addSubview(slot->view());
    auto view = slot->view();
    slot->myTextView()->becomeFirstResponder();
    pf::View::animate(WeiboComposer::kFadeDuration, [view] { view->setAlpha(1); });
    return Outcome{};
}

// The root screen of the tablet interaction tab, selected first; null without the tab frame.
std::shared_ptr<pf::ViewController> microblogInteractionTabRoot() {
    // Index 4 is the fifth tab, so the tab bar needs at least five controllers. Selecting it
    // switches the visible tab as a side effect, before the caller goes on.
    constexpr int kInteractionTab = 4;
    auto window = pf::Application::shared().keyWindow();
    auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(window ? window->rootViewController() : nullptr);
    if (!tabs || static_cast<int>(tabs->viewControllers().size()) <= kInteractionTab) return nullptr;
    tabs->setSelectedIndex(kInteractionTab);
    auto root = tabs->selectedViewController();
    // When the tab holds a non-empty navigation stack, its bottom screen is returned. Otherwise
    // the tab's controller itself is returned.
    if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(root); nav && !nav->viewControllers().empty())
        root = nav->viewControllers().front();
    return root;
}

// The panels are looked up in the current environment under the key "console.microblogPanels",
// with `create()` given as the factory. The tablet commands keep their controllers in the slots of
// the object that comes back.
std::shared_ptr<ConsoleMicroblogPanels> microblogPanels() {
    return pf::Environment::current().shared<ConsoleMicroblogPanels>("console.microblogPanels",
                                                                     [] { return ConsoleMicroblogPanels::create(); });
}

Outcome pushMicroblogScreen(const std::shared_ptr<pf::ViewController>& screen) {
    // Refuses on a tablet before looking for a stack.
    if (pf::isPad()) return Outcome::failed("a phone screen");
    auto nav = std::dynamic_pointer_cast<pf::NavigationController>(microblogFrontController());
    if (!nav) return Outcome::failed("no navigation stack is showing");
    nav->pushViewController(screen, true);
    return Outcome{};
}

// The sample author record. Both picture URLs are built on the configured `hosts.weibo` host. The
// status record embeds this same record as its `user`.
pf::Value microblogSampleAuthor() {
    return pf::Value{{"id", kMicroblogSampleAuthorID},
                     {"screen_name", kMicroblogSampleAuthor},
                     {"avatar_large", "http://" + pf::Config::text("hosts.weibo") +
                                          "/get.mvc/getTheImage?fileName=opera_red.png&appid=1217"},
                     {"profile_image_url", "http://" + pf::Config::text("hosts.weibo") +
                                               "/get.mvc/getTheImage?fileName=opera_red.png&appid=1217"},
                     {"profile_url", "weibo_author_1900000001"},
                     {"verified", true},
                     {"description", "京剧频道官方微博：每晚八点直播名家名段。"},
                     {"friends_count", 88},
                     {"followers_count", 52000},
                     {"statuses_count", 1234}};
}

pf::Value microblogSampleStatus() {
    // `idstr` is the same ID written out in decimal, so both fields name one status.
    return pf::Value{{"id", kMicroblogSampleStatusID},
                     {"idstr", std::to_string(kMicroblogSampleStatusID)},
                     {"created_at", "Mon Dec 14 20:00:00 +0800 2026"},
                     {"text", "今晚八点《贵妃醉酒》直播，梅派名段不容错过 #京剧# [哈哈] http://t.cn/opera1"},
                     {"reposts_count", 120},
                     {"comments_count", 45},
                     {"source", "<a href=\"http://app.weibo.com/t/feed/opera\" rel=\"nofollow\">戏曲频道客户端</a>"},
                     {"user", microblogSampleAuthor()}};
}

} // namespace

void addMicroblogCommands(CommandTable& t) {
    t.add(
        {"weibo-comment", "", "open the microblog comment composer on the sample status", true, [](const CommandArgs&) {
             // The sample account is signed in first, so the composer opens with a session.
             signInMicroblogSampleUser();
             if (pf::isPad())
                 return showMicroblogPanel(microblogPanels()->comment,
                                           [] { return QBiPadCommentViewController::initWithNibName(); });
             return pushMicroblogComposer(QBCommentViewController::initWithNibName());
         }});
    t.add({"weibo-repost", "", "open the microblog repost composer on the sample status", true, [](const CommandArgs&) {
               signInMicroblogSampleUser();
               if (pf::isPad())
                   return showMicroblogPanel(microblogPanels()->repost,
                                             [] { return QBiPadRepostViewController::initWithNibName(); });
               return pushMicroblogComposer(QBRepostViewController::initWithNibName());
           }});
    t.add({"weibo-invite", "", "open the microblog invitation composer (phone)", true, [](const CommandArgs&) {
               // Refuses on a tablet before signing in, so a refused invitation stores no auth
               // data.
               if (pf::isPad()) return Outcome::failed("the invitation composer is a phone screen");
               signInMicroblogSampleUser();
               return pushMicroblogComposer(QBMessageViewController::initWithNibName());
           }});
    // The timeline command does not sign in. It pushes the timeline under whatever session the
    // manager has, or none.
    t.add({"weibo-timeline", "", "push the phone microblog timeline", true,
           [](const CommandArgs&) { return pushMicroblogScreen(QBWeiBoViewController::initWithNibName()); }});
    t.add({"weibo-status", "", "push the phone status detail of the sample status", true, [](const CommandArgs&) {
               signInMicroblogSampleUser();
               const pf::Value status = microblogSampleStatus();
               // The header cell is filled from the same status record that is passed to
               // `forStatus`, so the header and the detail show one status.
               auto header = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "weiboCellIdentifier");
               header->loadCellIdentifier(WeiboCell::Content::fromStatus(status, false, false));
               return pushMicroblogScreen(QBWeiBoMainViewController::forStatus(status, header));
           }});
    t.add(
        {"weibo-user", "", "push the phone microblog page of the sample status's author", true, [](const CommandArgs&) {
             signInMicroblogSampleUser();
             auto page = QBWeiboUserViewController::initWithNibName();
             page->setUserDictionary(microblogSampleAuthor());
             return pushMicroblogScreen(page);
         }});
    t.add({"weibo-pad-status", "", "open the tablet status detail of the sample status", true,
           [](const CommandArgs&) {
               auto host = microblogFrontController();
               // `host` is looked up before the device check. The command fails alike on a phone
               // and when no front controller exists.
               if (!pf::isPad() || !host) return Outcome::failed("a tablet screen");
               signInMicroblogSampleUser();
               auto& detail = microblogPanels()->detail;
               // Built once, transparent, and moved so its right edge sits at x = 1024. For
               // example, a 400-wide nib view lands at x = 624, keeping its nib y and size.
               if (!detail) {
                   detail = QBWeiboInfoiPadViewController::initWithNibName();
                   detail->view()->setAlpha(0);
                   const pf::Rect f = detail->view()->frame();
                   detail->view()->setFrame({1024 - f.width(), f.y(), f.width(), f.height()});
               }
               // The manager's delegate is set to the detail panel on every call, not just when
               // the panel is built.
               QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(detail);
               detail->setDataDictionary(microblogSampleStatus());
               detail->setHudong(host);
               detail->resetData();
               // The view is added to the current host on each call. The alpha animation only runs
               // after this add.
               host->view()->addSubview(detail->view());
               auto view = detail->view();
               pf::View::animate(0.2, [view] { view->setAlpha(1); });
               return Outcome{};
           }});
    t.add({"weibo-pad-user", "", "open the tablet microblog page of the sample status's author", true,
           [](const CommandArgs&) {
               auto host = microblogFrontController();
               if (!pf::isPad() || !host) return Outcome::failed("a tablet screen");
               signInMicroblogSampleUser();
               // The author page is opened through its own `open`, with the shared `user` slot,
               // the host and the author record.
               QBWeiboiPadUserViewController::open(microblogPanels()->user, host, microblogSampleAuthor());
               return Outcome{};
           }});
    t.add({"weibo-pad-friends", "", "show the tablet list of recommended microblog accounts", true,
           [](const CommandArgs&) {
               auto host = microblogFrontController();
               if (!pf::isPad() || !host) return Outcome::failed("a tablet screen");
               signInMicroblogSampleUser();
               auto& list = microblogPanels()->friends;
               // Built once, with a clear background, placed at (128, 2) with its nib size. Later
               // calls only add its view to the host again.
               if (!list) {
                   list = QBWeiboiPadFriendListViewController::initWithNibName();
                   list->setHudong(host);
                   list->view()->setBackgroundColor(pf::Color::clear());
                   list->view()->setFrame({128, 2, list->view()->frame().width(), list->view()->frame().height()});
               }
               host->view()->addSubview(list->view());
               return Outcome{};
           }});
    t.add({"weibo-pad-page", "", "present the tablet microblog page", true, [](const CommandArgs&) {
               auto host = microblogFrontController();
               if (!pf::isPad() || !host) return Outcome::failed("a tablet screen");
               signInMicroblogSampleUser();
               // A new page is presented each time. It is not kept in the shared panels.
               host->presentViewController(QBWeiboiPadMainViewController::initWithNibName(), true);
               return Outcome{};
           }});
    t.add({"weibo-pad-list", "", "show the tablet microblog list inside the interaction tab", true,
           [](const CommandArgs&) {
               // The device check runs first. Looking up the tab root then switches to the
               // interaction tab, and sign-in comes only after that tab is found.
               if (!pf::isPad()) return Outcome::failed("a tablet screen");
               auto hudong = microblogInteractionTabRoot();
               if (!hudong) return Outcome::failed("the tablet tab frame is not showing");
               signInMicroblogSampleUser();
               auto& list = microblogPanels()->list;
               if (!list) {
                   list = QBIPadWeiboListViewController::initWithNibName();
                   list->setHudong(hudong);
                   // The list's frame is set only when it is created: origin (128, 70), sized by
                   // the class's `kWidth` and `kHeight`.
                   list->view()->setFrame({128, 70, QBIPadWeiboListViewController::kWidth,
                                           QBIPadWeiboListViewController::kHeight});
               }
               hudong->view()->addSubview(list->view());
               return Outcome{};
           }});
}

} // namespace app
