// Another user's page: the profile it asks for and shows, the codes it reports, the private
// message button's answers and the tablet panel's conversation and closing.
#include "account/QBOtherPersonalCenterViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace other_user_page_test {

// Route the fake server answers the profile request on. Both push and lay register their reply
// here before creating the page, so the page's first request already finds an answer.
constexpr const char* kPath = "/mivost/getOhterSingUserModel";
// Expected in two cases: when the profile's sid is 0, and when the profile request's connection is
// closed and no profile arrives at all.
constexpr const char* kBlacklistText = "你不能对加入黑名单的用户发送私信.";

// Builds a result-1000 reply whose sid is spliced in raw. "9" gives a number and "\"9\"" gives a
// string. sexMember must carry its own trailing comma or be empty, because it sits directly before
// "singerimgurl"; profile("9", "") therefore yields models {sid:9, singername, singerimgurl,
// address}.
std::string profile(const std::string& sid, const std::string& sexMember) {
    return R"({"result":1000,"models":{"sid":)" + sid + R"(,"singername":"梅韵",)" + sexMember +
           R"("singerimgurl":"http://img.example/u9.png","address":"北京"}})";
}

// Stores a local user record through WDUserManager. The tests call it after building their scene
// and before pushing the page, so the page's request and button already see that user.
void logIn(int64_t sid, const std::string& pkey) {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = pkey;
    WDUserManager::setLocalUserInfo(record);
}

// The page's own views; a toast comes on top.
constexpr size_t kOwnViews = 4;

// Holds the fake server in a base listed before tk::TestScene. Bases are constructed in
// declaration order, so the server already exists when Scene passes server.host() to TestScene.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // tablet picks the device idiom, and serverHost sends the scene's requests to this scene's own
    // fake server.
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {}
    // Pushed on a navigation stack (the phone's way), its reply shown.
    std::shared_ptr<QBOtherPersonalCenterViewController> push(const std::string& reply, const char* userid = "9") {
        return push(tk::Reply::jsonText(reply), userid);
    }
    // The reply is routed before the page is created, so it is ready when the page asks. The page
    // is pushed over a plain root controller so that back has something to pop to.
    std::shared_ptr<QBOtherPersonalCenterViewController> push(tk::Reply reply, const char* userid) {
        server.route(kPath, std::move(reply));
        page = QBOtherPersonalCenterViewController::create();
        pf::Value dic = pf::Value::object();
        dic["userid"] = userid;
        page->setDic(dic);
        // The bar is hidden, and the window's root is replaced by this stack. A tab bar loaded
        // earlier is then reachable only through its owner.
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        // A small step lets the push settle and the page load before the wait for its request.
        advance(0.001);
        // Fails the test, but does not stop it, if the page never sends its profile request.
        EXPECT_TRUE(runUntil([&] { return server.requestCount() > 0; }));
        // Silent replies show nothing: those wait briefly.
        runUntil([&] { return !page->nameLabel()->text().empty() || page->view()->subviews().size() > kOwnViews; },
                 1.0);
        // One more short step lets the views settle after the wait ended, or after its one-second
        // limit ran out.
        advance(0.01);
        return page;
    }
    // Kept by the scene so tests can check which controller ends up on top.
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBOtherPersonalCenterViewController> page;
};

TEST(OtherUserPage, AsksForTheUserLoggedInOrOutAndShowsTheProfileEitherWay) {
    struct Case {
        bool loggedIn;
        std::string sexMember; // the "sex" member with its comma, or nothing
        const char* gender;
        const char* currentuserid;
        const char* pkey;
    };
    // Only an exact lowercase "male" gets the first gender text. "female", a missing member and
    // "Male" all get the other. The pkey "k&1=2" must come back whole from the query, so its "&"
    // and "=" have to be escaped.
    const std::vector<Case> cases{
        {true, R"("sex":"male",)", "男", "7", "k&1=2"},
        {false, R"("sex":"female",)", "女", "0", ""},
        {false, "", "女", "0", ""},
        {true, R"("sex":"Male",)", "女", "7", "k&1=2"},
    };
    for (const Case& c : cases) {
        Scene s;
        // Logged-out cases send currentuserid "0" and an empty pkey.
        if (c.loggedIn) logIn(7, "k&1=2");
        auto page = s.push(profile("9", c.sexMember), "9");
        const tk::RecordedRequest sent = s.server.lastRequest();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.queryValue("singeruserid"), "9");
        EXPECT_EQ(sent.queryValue("currentuserid"), c.currentuserid);
        // pkey is present even when empty, so a logged-out request still carries the key.
        EXPECT_TRUE(sent.hasQuery("pkey"));
        EXPECT_EQ(sent.queryValue("pkey"), c.pkey);
        EXPECT_EQ(page->nameLabel()->text(), "梅韵");
        EXPECT_EQ(page->genderLabel()->text(), c.gender) << c.sexMember;
        EXPECT_EQ(page->addessLabel()->text(), "北京");
        EXPECT_EQ(page->headImageView()->imageURL(), "http://img.example/u9.png");
    }
}

TEST(OtherUserPage, HeadIsARoundFortyWithAWhiteBorderOverThePlaceholder) {
    Scene s;
    // Result 1010 brings no profile, so no picture replaces the placeholder checked below.
    auto page = s.push(R"({"result":1010})");
    const auto& head = page->headImageView();
    EXPECT_EQ(head->layer().cornerRadius(), 40);
    EXPECT_EQ(head->layer().borderWidth(), 2);
    EXPECT_EQ(head->layer().borderColor(), pf::Color::whiteColor());
    EXPECT_NE(s.ui.within(*page->view()).findImage("default_user_headpic.png"), nullptr);
}

TEST(OtherUserPage, ReportsItsCodesAndIgnoresOthers) {
    struct Case {
        const char* reply;
        std::optional<std::string> toast;
    };
    // "1006" is sent as a string and must still be recognised. 1001, a top-level array and a
    // non-object models are all ignored: no toast and no name.
    const std::vector<Case> cases{
        {R"({"result":1010})", "登陆以过期，请重新登陆!"},
        {R"({"result":"1006"})", "用户不存在!"},
        {R"({"result":1012})", "你以将对方加入黑名单，或对方已将你加入黑名单!"},
        {R"({"result":1001,"models":{"singername":"不该显示"}})", std::nullopt},
        {R"([1000])", std::nullopt},
        {R"({"result":1000,"models":"坏的"})", std::nullopt},
    };
    for (const Case& c : cases) {
        Scene s;
        auto page = s.push(c.reply);
        if (c.toast) {
            EXPECT_NE(s.ui.within(*page->view()).findText(*c.toast), nullptr) << c.reply;
        }
        // The name stays empty in every case, even when 1001 carries a models object with a name.
        EXPECT_EQ(page->nameLabel()->text(), "") << c.reply;
        // Searches the whole UI, not just the page, so the ignored name is shown nowhere.
        EXPECT_EQ(s.ui.findText("不该显示"), nullptr);
    }
}

// What the private-message button does for a logged-in user (sid 7).
TEST(OtherUserPage, PrivateMessageAnswersOwnPageBlockedUserOrOpensTheConversation) {
    struct Case {
        const char* reply;
        std::optional<std::string> toast; // nullopt: the conversation opens
    };
    // The logged-in sid is 7. "own" gets a profile with sid 7 and "blocked" one with sid 0.
    // "failed" closes the connection, so no profile arrives. "other" sends sid as the string "9".
    const std::vector<Case> cases{
        {"own", "你不能对自己发送私信."},
        {"blocked", kBlacklistText},
        {"failed", kBlacklistText},
        {"other", std::nullopt},
    };
    for (const Case& c : cases) {
        Scene s;
        logIn(7, "k");
        const std::string name = c.reply;
        const std::string reply = name == "own"       ? profile("7", "")
                                  : name == "blocked" ? profile("0", "")
                                                      : profile("\"9\"", "");
        // Reply::close makes the profile request fail instead of answering.
        auto page = s.push(name == "failed" ? tk::Reply::close() : tk::Reply::jsonText(reply), "9");
        ASSERT_TRUE(s.ui.tap(page->sixinButtonView()));
        // Half a second covers either the toast appearing or the conversation's push.
        s.advance(0.5);
        if (c.toast) {
            EXPECT_NE(s.ui.findText(*c.toast), nullptr) << name;
            // After a refusal the page stays on top, so nothing was pushed.
            EXPECT_EQ(s.nav->topViewController(), page) << name;
            continue;
        }
        // The conversation is pushed onto the same stack, over the page.
        auto conversation = std::dynamic_pointer_cast<WDDirectMessagesViewController>(s.nav->topViewController());
        ASSERT_NE(conversation, nullptr);
        // The sender comes from the logged-in sid 7. The receiver "9" comes from the profile's
        // string sid.
        EXPECT_EQ(conversation->user().senduserid, "7");
        EXPECT_EQ(conversation->user().besenduserid, "9");
        EXPECT_EQ(conversation->user().singername, "梅韵");
        EXPECT_EQ(conversation->user().singerimgurl, "http://img.example/u9.png");
        EXPECT_EQ(conversation->type(), 1);
        EXPECT_TRUE(conversation->isOtherCore());
    }
}

TEST(OtherUserPage, LoggedOutPromptLeadsToTheAccountTabOfTheDevice) {
    struct Case {
        bool tablet;
        const char* answer;
        int tab; // selected after the answer
    };
    const std::vector<Case> cases{{false, "马上登录", 4}, {true, "马上登录", 0}, {false, "暂不登录", 1}};
    for (const Case& c : cases) {
        Scene s(c.tablet);
        // The app delegate is installed and given the scene's window, so the page's prompt can
        // reach its tab bar.
        auto app = AppDelegate::create();
        pf::Application::shared().setDelegate(app);
        app->setWindow(s.window);
        if (c.tablet) {
            app->loadIPadTabBar();
        } else {
            app->loadIPhoneTabBar();
        }
        app->tabBarController()->setSelectedIndex(1);
        auto page = s.push(profile("9", ""));
        ASSERT_TRUE(s.ui.tap(page->sixinButtonView()));
        s.advance(0.5);
        // Tapping the button while logged out shows this prompt in place of the conversation.
        ASSERT_NE(s.ui.findText("未登录状态，不能完成此状态"), nullptr);
        ASSERT_TRUE(s.ui.tapText(c.answer));
        s.advance(0.5);
        EXPECT_EQ(app->tabBarController()->selectedIndex(), c.tab) << c.answer;
        // Whichever answer is chosen, the page itself stays on top of the scene's stack.
        EXPECT_EQ(s.nav->topViewController(), page);
        // Cleared so the next case starts with no delegate left over from this one.
        pf::Application::shared().setDelegate(nullptr);
    }
}


TEST(OtherUserPage, PhoneBackPopsThePage) {
    Scene s;
    auto page = s.push(profile("9", ""));
    ASSERT_TRUE(s.ui.tap(page->backButtonView()));
    s.advance(1);
    EXPECT_NE(s.nav->topViewController(), page);
    // On the phone, back only pops; there is no fade, unlike the tablet panel.
    EXPECT_EQ(page->view()->alpha(), 1);
}

// A tablet scene whose page is laid straight into a view instead of being pushed.
struct PanelScene : Scene {
    PanelScene() : Scene(true) {}
    // Laid into a tablet panel of the given width, as the forum and the comment screen do.
    std::shared_ptr<QBOtherPersonalCenterViewController> lay(double width, const std::string& reply) {
        server.route(kPath, tk::Reply::jsonText(reply));
        // The panel sits at x 524 on the screen, with the given width and a height of 768.
        panel = pf::View::create({524, 0, width, 768});
        screen()->addSubview(panel);
        page = QBOtherPersonalCenterViewController::create();
        pf::Value dic = pf::Value::object();
        // The userid is a number here, where push passes a string.
        dic["userid"] = 9;
        page->setDic(dic);
        // Puts the page in panel mode, which changes what back and the message button do.
        page->setIsluntan(true);
        page->view()->setFrame({0, 0, width, 768});
        panel->addSubview(page->view());
        // Only answered replies are used here, so the wait is for the name to appear.
        EXPECT_TRUE(runUntil([&] { return !page->nameLabel()->text().empty(); }));
        return page;
    }
    std::shared_ptr<pf::View> panel;
};

TEST(OtherUserPage, TabletConversationSlidesInOverThePanelFromItsWidth) {
    for (double width : {500.0, 450.0, 480.0}) {
        PanelScene s;
        logIn(7, "k");
        auto page = s.lay(width, profile("9", ""));
        ASSERT_TRUE(s.ui.tap(page->sixinButtonView()));
        // The conversation is 500 wide only for a 500 panel. Any other width, such as 480, gives
        // 450.
        const double w = width == 500 ? 500 : 450;
        auto conversation = page->conversation();
        ASSERT_NE(conversation, nullptr);
        const auto& moving = conversation->view();
        // The conversation's view is added inside the page's view rather than pushed.
        EXPECT_EQ(moving->superview(), page->view().get());
        EXPECT_EQ(moving->frame(), pf::Rect(0, 0, w, 768)) << width;
        // The slide-in is animated over 0.2 seconds.
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*moving), 0.2) << width;
        // Its first page is asked for at once, not at the first poll tick.
        EXPECT_TRUE(s.runUntil([&] {
            for (const auto& r : s.server.requests())
                if (r.path == "/mivost/GetLetterList") return true;
            return false;
        })) << width;
    }
}

TEST(OtherUserPage, TabletBackFadesThePageOutOfItsPanel) {
    PanelScene s;
    auto page = s.lay(500, profile("9", ""));
    ASSERT_TRUE(s.ui.tap(page->backButtonView()));
    // Panel mode is cleared as soon as back is tapped.
    EXPECT_FALSE(page->isluntan());
    // During the 0.2-second fade the view still sits in the panel. After 0.25 seconds it is
    // transparent and detached.
    EXPECT_EQ(page->view()->superview(), s.panel.get());
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*page->view()), 0.2);
    s.advance(0.25);
    EXPECT_EQ(page->view()->alpha(), 0);
    EXPECT_EQ(page->view()->superview(), nullptr);
}

} // namespace other_user_page_test
