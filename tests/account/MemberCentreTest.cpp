// The phone "me" tab's logged-in view: its layout per screen, the unread counts, the rows and
// what each opens, the login view's two rows and a new head picture.
#include "account/PasswordSettingViewController.h"
#include "account/PhoneNumberSettingViewController.h"
#include "account/QBSettingViewController.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDAccountSettingViewController.h"
#include "account/WDMyCitySettingViewController.h"
#include "account/WDSetUserInfoViewController.h"
#include "account/WDWeiboBindingViewController.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/MessageViewController.h"
#include "messages/SiXinViewController.h"
#include "messages/WDMessageCenterViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "shell/QBIPhoneTabbar.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/JCNavigationController.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace member_centre_test {

constexpr const char* kRecord =
    R"({"sid":12,"headpicguid":"g7","sex":"male","singername":"老生","myCity":"未获取","isQQWeiboLogin":false})";
constexpr const char* kUnreadPath = "/mivost/GetAllUnreadedInfoCount";

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(double height = 568) : tk::TestScene({.serverHost = server.host()}) {
        env().device().screenHeight = height;
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [this](const pf::Notification& n) {
            posted.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
    }
    void open(const char* record = kRecord) {
        WDUserManager::setLocalUserInfo(pf::parseJSON(record).value());
        page = WDSetUserInfoViewController::initWithNibName("WDSetUserInfoViewController_iphone5");
        nav = JCNavigationController::create(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0);
    }
    size_t sent(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    // A microblog login the manager counts as bound.
    void bindMicroblog() {
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    std::shared_ptr<pf::ViewController> top() const { return nav->topViewController(); }

    std::shared_ptr<WDSetUserInfoViewController> page;
    std::shared_ptr<JCNavigationController> nav;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> posted;
};

TEST(MemberCentre, TheLoggedInViewIsLaidOutForTheScreen) {
    struct Case {
        double height;
        bool bound;
        double areaBelowBar; // the rows' area without the bar's height
        double rowsHeight;
        const char* note;
        const char* icon;
    };
    const double tab = 44;
    const std::vector<Case> cases{
        {568, true, 568 - 140 - tab, 469, "已绑定", "cell_select.png"},
        {480, false, 480 - 140 - tab, 416, "未绑定", "cell_cor.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Scene s(c.height);
        ASSERT_EQ(QBIPhoneTabbar::barHeight(), tab);
        const double bar = QBNavgationbar::barFrame().height();
        if (c.bound) s.bindMicroblog();
        s.open();
        ASSERT_TRUE(s.page->isLogin());
        EXPECT_EQ(s.page->preView(), s.page->loginSuccessView());
        EXPECT_EQ(s.page->loginSuccessView()->frame(), (pf::Rect{0, 0, 320, c.height - tab}));
        EXPECT_EQ(s.page->userNameLabel()->text(), "老生");
        EXPECT_EQ(s.page->userNameLabel()->font().size, 14);

        const auto picture = s.page->loginSuccessHeadpic();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->superview(), s.page->loginSuccessView().get());
        EXPECT_EQ(picture->frame(), (pf::Rect{120, s.page->defaultUserHeadpic()->frame().y(), 80, 80}));
        EXPECT_EQ(picture->guid(), "g7");
        EXPECT_NE(picture->url().find("getTheImage?fileName=g7.jpg"), std::string::npos);
        EXPECT_EQ(picture->layer().cornerRadius(), 40);
        EXPECT_EQ(picture->layer().borderWidth(), 2);
        EXPECT_EQ(picture->layer().borderColor(), pf::Color::whiteColor());

        const auto city = s.page->loginSuccessCityNameLabel();
        EXPECT_EQ(city->text(), "未获取");
        EXPECT_EQ(city->font().size, 15);
        EXPECT_EQ(city->frame().maxX(), 320 - 34);
        EXPECT_EQ(city->frame().height(), 15);
        EXPECT_GT(city->frame().width(), 0);
        EXPECT_LE(city->frame().width(), 180);

        const auto area = s.page->btnScrollView();
        EXPECT_EQ(area->frame().y(), bar + 140);
        // Only the 3.5-inch layout lets the rows run under the bar's height.
        EXPECT_EQ(area->frame().height(), c.areaBelowBar - (c.height == 568 ? bar : 0));
        EXPECT_EQ(area->contentSize().height, c.rowsHeight);
        EXPECT_EQ(s.page->bottomItemsView()->frame().height(), c.rowsHeight);
        EXPECT_EQ(area->backgroundColor(), QBUtil::colorWithRed(247, 247, 247));
        EXPECT_EQ(s.page->logoutBtn()->layer().cornerRadius(), 4);
        EXPECT_LE(s.page->logoutBtn()->frame().maxY(), c.rowsHeight); // every row and the button fit
        EXPECT_EQ(s.page->loginSuccessWeiboBindingNoteLabel()->text(), c.note);
        ASSERT_NE(s.page->loginSuccessWeiboStatusIcon()->image(), nullptr);
        EXPECT_EQ(s.page->loginSuccessWeiboStatusIcon()->image()->name(), c.icon);
    }
}

TEST(MemberCentre, UnreadCountsColourBothLabelsByTheTotal) {
    const pf::Color red = QBUtil::colorWithRed(209, 47, 32);
    struct Case {
        tk::Reply reply;
        std::string all, system;
        pf::Color colour;
    };
    const std::vector<Case> cases{
        {tk::Reply::jsonText(R"({"result":"1000","allunreadcount":0,"unreadsystemcount":"0"})"), "0", "0",
         pf::Color::lightGray()},
        {tk::Reply::jsonText(R"({"result":1000,"allunreadcount":"3","unreadsystemcount":0})"), "3", "0", red},
        {tk::Reply::jsonText(R"({"result":1000,"allunreadcount":1054,"unreadsystemcount":7})"), "1054", "7", red},
        {tk::Reply::jsonText(R"({"result":"1010","allunreadcount":"3","unreadsystemcount":"1"})"), "", "", {}},
        {tk::Reply::jsonText(R"({"allunreadcount":"3"})"), "", "", {}},
        {tk::Reply::jsonText(R"([1000])"), "", "", {}},
        {tk::Reply::close(), "", "", {}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.server.route(kUnreadPath, c.reply);
        s.open();
        ASSERT_TRUE(s.runUntil([&] { return s.sent(kUnreadPath) == 1; }));
        const auto all = s.page->loginSuccessNotificationCountLabel();
        const auto system = s.page->notificationCountLabel();
        ASSERT_NE(system, nullptr);
        // A reply that shows nothing leaves both labels as they were.
        const bool shown = s.runUntil([&] { return !all->text().empty(); }, c.all.empty() ? 0.5 : 5.0);
        EXPECT_EQ(shown, !c.all.empty());
        EXPECT_EQ(all->text(), c.all);
        EXPECT_EQ(system->text(), c.system);
        if (shown) {
            EXPECT_EQ(all->textColor(), c.colour);
            EXPECT_EQ(system->textColor(), c.colour);
            EXPECT_LE(all->sizeThatFits({1e7, all->frame().height()}).width, all->frame().width()) << "shown whole";
        }
    }
    // Every rebuild asks again.
    Scene s;
    s.open();
    ASSERT_TRUE(s.runUntil([&] { return s.sent(kUnreadPath) == 1; }));
    const auto first = s.server.requests();
    bool found = false;
    for (const auto& r : first) {
        if (r.path != kUnreadPath) continue;
        found = true;
        EXPECT_EQ(r.queryValue("currentuserid"), "12");
    }
    EXPECT_TRUE(found);
    s.page->viewWillAppear(false);
    EXPECT_TRUE(s.runUntil([&] { return s.sent(kUnreadPath) == 2; }));
}

template <class T>
bool isA(const std::shared_ptr<pf::ViewController>& c) {
    return std::dynamic_pointer_cast<T>(c) != nullptr;
}

TEST(MemberCentre, EachRowOpensItsPage) {
    using Check = std::function<bool(const std::shared_ptr<pf::ViewController>&, const Scene&)>;
    struct Case {
        const char* row;
        Check opened;
        bool hides;
        size_t posts = 1; // "YES" notices when it hides
    };
    const std::vector<Case> cases{
        {"accountSettingImageView",
         [](auto& c, const Scene& s) {
             auto p = std::dynamic_pointer_cast<WDAccountSettingViewController>(c);
             return p && p->svc() == s.page;
         },
         true},
        {"myCityImageView",
         [](auto& c, const Scene& s) {
             auto p = std::dynamic_pointer_cast<WDMyCitySettingViewController>(c);
             return p && p->svc() == s.page;
         },
         true},
        {"loginSucessWeiboBindingImageView",
         [](auto& c, const Scene& s) {
             auto p = std::dynamic_pointer_cast<WDWeiboBindingViewController>(c);
             return p && p->svc() == s.page;
         },
         true},
        // The message centre posts its own "YES" on appearing; the row posts none.
        {"loginSucessNotificationImageView", [](auto& c, const Scene&) { return isA<MessageViewController>(c); }, true},
        {"loginSuccessSettingImageView", [](auto& c, const Scene&) { return isA<QBSettingViewController>(c); }, true},
        {"phoneNumberSettingImageView", [](auto& c, const Scene&) { return isA<PhoneNumberSettingViewController>(c); },
         true},
        {"passwordSettingImageView", [](auto& c, const Scene&) { return isA<PasswordSettingViewController>(c); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Scene s;
        s.open();
        // The lower rows show once the rows' area is scrolled.
        std::shared_ptr<pf::View> row;
        for (const auto& v : s.page->bottomItemsView()->subviews())
            if (v->name() == c.row) row = v;
        ASSERT_TRUE(row);
        ASSERT_TRUE(s.ui.scrollToShow(*row));
        ASSERT_TRUE(s.ui.tap(*row));
        s.advance(1);
        EXPECT_TRUE(c.opened(s.top(), s));
        EXPECT_EQ(s.posted, c.hides ? std::vector<std::string>(c.posts, "YES") : std::vector<std::string>{});
    }
    // The head-picture row asks for a picture; the logout button asks first.
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapName("changeHeadPicImageView"));
    ASSERT_FALSE(s.ui.dialogs().empty());
    EXPECT_EQ(s.ui.dialogs().back()->title(), "选择照片");
    ASSERT_TRUE(s.ui.tapDialogButton("取消"));
    s.advance(1);
    s.page->logoutButtonClick();
    EXPECT_TRUE(s.runUntil([&] { return s.ui.findText("确定退出登录?") != nullptr; }));
    EXPECT_TRUE(s.posted.empty());
}

// The phone-number and password pages cover the tab bar, so its badges hide while they show;
// closing one shows the badges again and the rows where the finger left them.
TEST(MemberCentre, APushedPageHidesTheBadgesAndClosingItKeepsTheRowsWhereTheyWere) {
    for (const char* name :
         {"phoneNumberSettingImageView", "passwordSettingImageView", "loginSuccessSettingImageView"}) {
        SCOPED_TRACE(name);
        Scene s;
        s.open();
        std::shared_ptr<pf::View> row;
        for (const auto& v : s.page->bottomItemsView()->subviews())
            if (v->name() == name) row = v;
        ASSERT_TRUE(row);
        const auto rows = s.page->btnScrollView();
        ASSERT_TRUE(s.ui.drag(*rows, {0, 100}));
        s.ui.settle(*rows);
        ASSERT_TRUE(s.ui.scrollToShow(*row));
        const pf::Point offset = rows->contentOffset();
        ASSERT_GT(offset.y, 0);
        s.ui.tapAt(s.ui.centerInWindow(*row));
        s.advance(1);
        ASSERT_NE(s.top(), s.page);
        EXPECT_EQ(s.posted, std::vector<std::string>{"YES"});
        ASSERT_TRUE(s.ui.within(*s.top()->view()).tapName("leftButton"));
        s.advance(1);
        EXPECT_EQ(s.top(), s.page);
        EXPECT_EQ(s.posted, (std::vector<std::string>{"YES", "NO"}));
        EXPECT_EQ(rows->contentOffset(), offset);
    }
}

TEST(MemberCentre, LoginViewRowsAndTheUnattachedActions) {
    using Act = std::function<void(Scene&)>;
    using Check = std::function<bool(const std::shared_ptr<pf::ViewController>&)>;
    struct Case {
        const char* what;
        const char* record; // stored just before the action
        Act act;
        Check opened;
        bool hides;
        size_t posts = 1; // "YES" notices when it hides
    };
    auto tap = [](const char* name) { return [name](Scene& s) { ASSERT_TRUE(s.ui.tapName(name)); }; };
    const std::vector<Case> cases{
        // The message centre posts its own "YES" on appearing, after the row's.
        {"message row with a login", R"({"sid":12})", tap("notificationImageView"),
         [](auto& c) { return isA<MessageViewController>(c) && c->nibName() == "WDMessageCenterViewController"; }, true,
         2},
        {"message row without", "{}", tap("notificationImageView"),
         [](auto& c) {
             return isA<WDMessageCenterViewController>(c) && c->nibName() == "WDMessageCenterViewController";
         },
         false},
        {"settings row", "{}", tap("settingImageView"), [](auto& c) { return isA<QBSettingViewController>(c); }, true},
        // The conversation list posts its own "YES" on appearing, after the row's.
        {"letters", "{}", [](Scene& s) { s.page->sixinButtonClick(); },
         [](auto& c) { return isA<SiXinViewController>(c); }, true, 2},
        {"binding", "{}", [](Scene& s) { s.page->tapInLoginWeiboBindingView(); },
         [](auto& c) { return isA<WDWeiboBindingViewController>(c); }, true},
        {"phone number", "{}", [](Scene& s) { s.page->tapInSettingPhoneNumberView(); },
         [](auto& c) { return isA<PhoneNumberSettingViewController>(c); }, true},
        {"password", "{}", [](Scene& s) { s.page->tapInSettingPasswordView(); },
         [](auto& c) { return isA<PasswordSettingViewController>(c); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.open("{}");
        ASSERT_EQ(s.page->preView(), s.page->loginView());
        WDUserManager::setLocalUserInfo(pf::parseJSON(c.record).value());
        c.act(s);
        s.advance(1);
        EXPECT_TRUE(c.opened(s.top()));
        EXPECT_EQ(s.posted, c.hides ? std::vector<std::string>(c.posts, "YES") : std::vector<std::string>{});
    }
}

TEST(MemberCentre, ANewHeadPictureRebuildsTheViewOnlyWhenAccepted) {
    for (const char* result : {"1000", "1010"}) {
        SCOPED_TRACE(result);
        Scene s;
        s.server.route("/get.mvc/updateSingerInfo",
                       tk::Reply::jsonText(std::string(R"({"result":")") + result + "\"}"));
        s.server.route("/mivost/UserDeviceVerify", tk::Reply::jsonText(R"({"result":"1000"})"));
        s.open();
        pf::Value record = WDUserManager::localUserInfo();
        record["pkey"] = "k9";
        WDUserManager::setLocalUserInfo(record);
        ASSERT_TRUE(s.ui.tapName("changeHeadPicImageView"));
        ASSERT_TRUE(s.ui.tapDialogButton("从相册选择"));
        s.advance(1);
        ASSERT_TRUE(s.ui.pickImage(pf::Image::withColor(pf::Color::whiteColor())));
        const std::string guid = s.page->imgGuid();
        ASSERT_TRUE(s.runUntil([&] { return s.sent("/get.mvc/updateSingerInfo") == 1; }));
        for (const auto& r : s.server.requests()) {
            if (r.path == "/get.mvc/updateSingerInfo") {
                EXPECT_EQ(r.queryValue("pkey"), "k9");
            }
        }
        const bool accepted = std::string(result) == "1000";
        if (accepted) {
            ASSERT_TRUE(s.runUntil([&] { return s.page->loginSuccessHeadpic()->guid() == guid; }));
            EXPECT_TRUE(s.runUntil([&] { return s.sent("/mivost/UserDeviceVerify") == 1; }));
            EXPECT_EQ(pf::textAt(WDUserManager::localUserInfo(), "headpicguid"), guid);
            EXPECT_NE(s.page->loginSuccessHeadpic()->url().find(guid), std::string::npos);
        } else {
            EXPECT_FALSE(s.runUntil([&] { return s.page->loginSuccessHeadpic()->guid() != "g7"; }, 0.5));
            EXPECT_EQ(s.sent("/mivost/UserDeviceVerify"), 0u);
            EXPECT_EQ(pf::textAt(WDUserManager::localUserInfo(), "headpicguid"), "g7");
            EXPECT_EQ(s.page->loginSuccessHeadpic()->guid(), "g7");
        }
    }
}

} // namespace member_centre_test
