// The message screens the account pages open: each keeps its bar and back button, and the
// phone ones tell the shell when they close.
#include "messages/MessageViewController.h"
#include "messages/QBNotificationViewController_iPad.h"
#include "messages/SiXinViewController.h"
#include "messages/WDDirectMessagesViewController.h"
#include "messages/WDMessageCenterViewController.h"
#include "messages/WDMessageListViewController_ipad.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace message_screens_test {

TEST(MessageScreens, BackPopsAndOnlyThePhoneScreensPostThatTheCentreClosed) {
    struct Case {
        std::function<std::shared_ptr<pf::ViewController>()> make;
        bool posts;
    };
    const std::vector<Case> cases{
        {[] { return SiXinViewController::create(); }, true},
        {[] { return MessageViewController::initWithNibName("MessageViewController"); }, true},
        {[] { return WDMessageCenterViewController::initWithNibName("WDMessageCenterViewController"); }, true},
        {[] { return QBNotificationViewController_iPad::initWithNibName("QBNotificationViewController_iPad"); }, false},
        {[] { return WDMessageListViewController_ipad::initWithNibName("WDMessageListViewController_ipad"); }, false},
        {[] { return WDDirectMessagesViewController::create(); }, true},
    };
    for (const Case& c : cases) {
        tk::TestScene s;
        std::vector<std::string> said;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(
            token, "iscenter", [&](const pf::Notification& n) {
                // What a screen says on appearing is not this test's matter.
                if (pf::textAt(n.userInfo, "iscenter") != "YES") said.push_back(pf::textAt(n.userInfo, "iscenter"));
            });
        auto screen = c.make();
        auto nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        s.window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        s.advance(0.001);
        ASSERT_TRUE(s.ui.tapName("leftButton")) << screen->className();
        s.advance(1);
        EXPECT_NE(nav->topViewController(), screen) << screen->className();
        EXPECT_EQ(said, c.posts ? std::vector<std::string>{"NO"} : std::vector<std::string>{}) << screen->className();
    }
}

TEST(MessageScreens, ConversationKeepsWhatItWasGivenAndNamesTheOtherUser) {
    tk::TestScene s;
    auto conversation = WDDirectMessagesViewController::create();
    SixinInfo user;
    user.senduserid = "7";
    user.besenduserid = "9";
    user.singername = "梅韵";
    conversation->setUser(user);
    conversation->setType(1);
    conversation->setIsOtherCore(true);
    s.window->setRootViewController(conversation);
    s.advance(0.001);
    EXPECT_EQ(conversation->user(), user);
    EXPECT_NE(s.ui.findText("梅韵"), nullptr);
}

} // namespace message_screens_test
