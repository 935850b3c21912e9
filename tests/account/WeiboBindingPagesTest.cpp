// The microblog binding pages on both idioms: the state shown on appearing, the bind button,
// binding and unbinding through the client stand-in, the opener's row, failures, and the
// stored-token cases.
#include "account/QBSinaWeiboManager.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/QBWeiboBindingViewController_iPad.h"
#include "account/WDSetUserInfoViewController.h"
#include "account/WDWeiboBindingViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "testkit/FakeServer.h"
#include "tests/account/AccountPageScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace weibo_binding_pages_test {

using account_page_scene::PageScene;

struct BindScene : PageScene {
    explicit BindScene(bool tablet, bool openerLoggedIn = true) : PageScene(tablet) {
        server.route("/users/show.json", tk::Reply::jsonText(R"({"screen_name":"票友","name":"票友甲"})"));
        if (tablet) {
            uvc = QBUserInfoViewController_iPad::create();
            (void)uvc->view();
            auto p = QBWeiboBindingViewController_iPad::initWithNibName("QBWeiboBindingViewController_iPad");
            p->setUvc(uvc);
            page = p;
        } else {
            me->setIsLogin(openerLoggedIn);
            auto p = WDWeiboBindingViewController::initWithNibName("WDWeiboBindingViewController");
            p->setSvc(me);
            page = p;
        }
    }
    std::shared_ptr<QBSinaWeiboManager> manager() const { return QBSinaWeiboManager::shareSinaWeiboManager(); }
    pf::WeiboClient& client() const { return *manager()->weibo(); }
    double now() const { return pf::Environment::current().now(); }
    // A client login with or without the screen name the manager also needs.
    void holdLogin(bool named) {
        client().setUserID("1001");
        client().setAccessToken("tok");
        client().setExpirationDate(now() + 3600);
        if (named) WDUserManager::setUserSinaWeiboName("老票友");
    }
    void open() { push(page); }
    bool bound() const {
        return !page->btnUnBind()->isHidden() && (!page->btnBind() || page->btnBind()->isHidden()) &&
               page->btnUnBind()->tag() == 1;
    }
    bool notBound() const {
        return page->btnUnBind()->isHidden() && page->imageBackground()->isHidden() && page->btnBind() &&
               !page->btnBind()->isHidden();
    }
    std::shared_ptr<pf::Label> rowLabel() const {
        return uvc ? uvc->weiboBindStatusLabel() : me->loginSuccessWeiboBindingNoteLabel();
    }
    std::shared_ptr<pf::ImageView> rowIcon() const {
        return uvc ? uvc->weiboBindStatusIcon() : me->loginSuccessWeiboStatusIcon();
    }
    // Taps the bind button and completes the client's login; returns once both profile
    // replies (the manager's and the page's) have been served.
    void bindThroughClient() {
        int names = 0;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(token, QBSinaWeiboManager::kUserNameSuccessNotification,
                                                            [&names](const pf::Notification&) { ++names; });
        ASSERT_TRUE(ui.tapName("btnBind"));
        EXPECT_TRUE(client().isLoggingIn());
        ASSERT_TRUE(client().completeLogin("1001", "tok", now() + 3600));
        EXPECT_TRUE(runUntil([&] { return names == 2; }));
        pf::NotificationCenter::defaultCenter().removeObserver(token.get());
    }
    std::string rowIconName() const { return rowIcon()->image() ? rowIcon()->image()->name() : ""; }

    std::shared_ptr<WDWeiboBindingViewController> page;
    std::shared_ptr<QBUserInfoViewController_iPad> uvc;
};

TEST(WeiboBindingPages, AppearingShowsTheManagersState) {
    struct Case {
        bool tablet;
        double height;
        bool bound;
    };
    for (const Case& c : std::vector<Case>{
             {false, 568, true}, {false, 568, false}, {false, 480, false}, {true, 768, true}, {true, 768, false}}) {
        SCOPED_TRACE(std::to_string(c.tablet) + " " + std::to_string(c.height) + " " + std::to_string(c.bound));
        BindScene s(c.tablet);
        if (!c.tablet) s.env().device().screenHeight = c.height;
        if (c.bound) s.holdLogin(true);
        s.open();
        EXPECT_EQ(s.manager()->delegate().lock().get(), static_cast<QBSinaWeiboManagerDelegate*>(s.page.get()));
        EXPECT_EQ(pf::Analytics::shared().pageLog().back(),
                  std::string("begin ") + (c.tablet ? "lumo_ipad_user_set_weibobind_in" : "lumo_iphone_weibo_bind_in"));
        if (c.bound) {
            ASSERT_TRUE(s.bound());
            EXPECT_EQ(s.page->showUsernameLabel()->text(), "老票友");
            EXPECT_FALSE(s.page->showUsernameLabel()->isHidden());
            EXPECT_EQ(s.page->btnUnBind()->layer().cornerRadius(), 5);
            continue;
        }
        ASSERT_TRUE(s.notBound());
        const auto bind = s.page->btnBind();
        const double y = c.tablet          ? 330
                         : c.height == 568 ? s.page->btnUnBind()->frame().y()
                                           : s.page->imageBackground()->frame().y();
        EXPECT_EQ(bind->frame(), (pf::Rect{c.tablet ? 100.0 : 10.0, y, 300, 44}));
        EXPECT_EQ(bind->backgroundColor(), pf::Color::rgb(254, 109, 52));
        EXPECT_EQ(bind->layer().cornerRadius(), 5);
        EXPECT_EQ(bind->tag(), 2);
        EXPECT_EQ(bind->titleLabel()->text(), "绑定微博");
        EXPECT_EQ(bind->titleLabel()->font(), pf::Font::boldSystemFont(18));
        EXPECT_TRUE(s.page->showUsernameLabel()->isHidden());
        EXPECT_TRUE(s.page->usernameLabel()->isHidden());
        // Every appearance makes a new button.
        s.page->viewWillAppear(false);
        EXPECT_NE(s.page->btnBind(), bind);
    }
}

TEST(WeiboBindingPages, BindingAndUnbindingWriteTheOpenersRow) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        BindScene s(tablet);
        s.open();
        ASSERT_TRUE(s.notBound());
        auto bind = s.page->btnBind();
        // The manager's own profile request and the page's: both replies are handled alike.
        s.bindThroughClient();
        EXPECT_EQ(s.page->view()->subviews().front(), bind);
        EXPECT_TRUE(s.bound());
        EXPECT_EQ(WDUserManager::userWeiboName(), "票友");
        EXPECT_EQ(s.page->showUsernameLabel()->text(), "票友");
        EXPECT_EQ(s.rowLabel()->text(), "已绑定");
        EXPECT_EQ(s.rowIconName(), "cell_select.png");

        ASSERT_TRUE(s.ui.tapName("btnUnBind"));
        EXPECT_TRUE(s.notBound());
        EXPECT_FALSE(s.manager()->isLogin());
        EXPECT_FALSE(WDUserManager::userWeiboName().has_value());
        EXPECT_EQ(s.rowLabel()->text(), "未绑定");
        EXPECT_EQ(s.rowIconName(), "cell_cor.png");
        EXPECT_EQ(s.page->view()->subviews().front(), s.page->btnUnBind());
    }
}

TEST(WeiboBindingPages, ThePhoneRowStaysWhileNobodyIsLoggedInOnTheMeTab) {
    BindScene s(false, false);
    s.rowLabel()->setText("—");
    s.open();
    s.bindThroughClient();
    ASSERT_TRUE(s.bound());
    EXPECT_EQ(s.rowLabel()->text(), "—");
    ASSERT_TRUE(s.ui.tapName("btnUnBind"));
    EXPECT_TRUE(s.notBound());
    EXPECT_EQ(s.rowLabel()->text(), "—");
}

TEST(WeiboBindingPages, FailuresAndCancel) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        {
            BindScene s(tablet);
            s.open();
            auto first = s.page->btnBind();
            ASSERT_TRUE(s.ui.tapName("btnBind"));
            ASSERT_TRUE(s.client().cancelLogin());
            s.advance(0.5);
            EXPECT_EQ(s.page->btnBind(), first);
            s.page->bindButtonClick(*first);
            ASSERT_TRUE(s.client().failLogin("refused"));
            s.advance(0.5);
            EXPECT_TRUE(s.notBound());
            EXPECT_NE(s.page->btnBind(), first);
        }
        {
            BindScene s(tablet);
            s.server.route("/users/show.json", tk::Reply::jsonText(R"({"error_code":21327})"));
            s.open();
            ASSERT_TRUE(s.ui.tapName("btnBind"));
            ASSERT_TRUE(s.client().completeLogin("1001", "tok", s.now() + 3600));
            ASSERT_TRUE(s.runUntil([&] { return s.shows("绑定失败"); }));
            EXPECT_FALSE(s.bound());
            EXPECT_FALSE(WDUserManager::userWeiboName().has_value());
        }
    }
}

TEST(WeiboBindingPages, StoredTokens) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        {
            // Expired: isLogin logs out during the call and the page ends not bound.
            BindScene s(tablet);
            s.manager();
            pf::Value auth = pf::Value::object();
            auth["AccessTokenKey"] = "tok";
            auth["ExpirationDateKey"] = s.now() - 1;
            auth["UserIDKey"] = "1001";
            WDUserManager::storeSinaWeiboAuthData(auth);
            WDUserManager::setUserSinaWeiboName("老票友");
            s.holdLogin(false);
            s.rowLabel()->setText("已绑定");
            s.open();
            EXPECT_TRUE(s.notBound());
            EXPECT_EQ(s.rowLabel()->text(), "未绑定");
            EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
        }
        {
            // Valid without a name: not bound, and binding needs no client page.
            BindScene s(tablet);
            s.holdLogin(false);
            s.open();
            ASSERT_TRUE(s.notBound());
            ASSERT_TRUE(s.ui.tapName("btnBind"));
            EXPECT_FALSE(s.client().isLoggingIn());
            ASSERT_TRUE(s.runUntil([&] { return s.bound(); }));
            EXPECT_EQ(s.page->showUsernameLabel()->text(), "票友");
        }
    }
}

TEST(WeiboBindingPages, LeavingThePage) {
    struct Case {
        bool tablet;
        const char* button;
        std::vector<std::string> posted;
        const char* endKey;
    };
    for (const Case& c : std::vector<Case>{{false, "leftButton", {"NO"}, "end lumo_iphone_weibo_bind_out"},
                                           {true, "backButton", {}, "end lumo_ipad_user_set_weibobind_out"}}) {
        SCOPED_TRACE(c.button);
        BindScene s(c.tablet);
        std::vector<std::string> posted;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [&](const pf::Notification& n) {
            posted.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
        s.open();
        auto onPage = s.ui.within(*s.page->view());
        if (!c.tablet) {
            EXPECT_TRUE(onPage.findText("微博绑定设置"));
        }
        ASSERT_TRUE(onPage.tapName(c.button));
        s.advance(0.5);
        EXPECT_TRUE(s.popped());
        EXPECT_EQ(posted, c.posted);
        const auto log = pf::Analytics::shared().pageLog();
        EXPECT_NE(std::find(log.begin(), log.end(), c.endKey), log.end());
        pf::NotificationCenter::defaultCenter().removeObserver(token.get());
    }
}

} // namespace weibo_binding_pages_test
