// The tablet login page at the root of the user tab, with the registration and recovery
// pages it pushes: loading, the stored-login check, phone and outside logins, the code
// sender and its countdown, the code check, and the password reset.
#include "account/QBFindPasswordViewController_iPad.h"
#include "account/QBRegistViewController_iPad.h"
#include "account/QBSetUserInfoViewController_iPad.h"
#include "account/QBSinaWeiboManager.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/QBUserLoginViewController_ipad.h"
#include "account/WDShareManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/QBNavigationBaseViewController.h"
#include "shell/WDBaiduPush.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/account/DrawnTitle.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tablet_login_pages_test {

constexpr double kLater = 4'000'000'000;
constexpr const char* kProfile =
    R"({"result":"1000","models":{"sid":12,"singername":"老生","sex":"male","singerimgguid":"g1",
        "singerimgurl":"http://img/g1","address":""}})";

pf::Value json(const char* text) { return pf::parseJSON(text).value(); }

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(const char* record = "{}") : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
        WDUserManager::setLocalUserInfo(json(record));
        for (const char* name : {"user_login_success", "user_logout_success"})
            pf::NotificationCenter::defaultCenter().addObserver(
                token, name, [this, name](const pf::Notification&) { posted.push_back(name); });
    }
    void open() {
        container = QBNavigationBaseViewController::initWithNibName("QBNavigationBaseViewController");
        window->setRootViewController(container);
        advance(0);
        nav = container->nav();
        login = std::dynamic_pointer_cast<QBUserLoginViewController_ipad>(nav->viewControllers().front());
    }
    void answer(const std::string& operation, const std::string& text) {
        server.route("/get.mvc/" + operation, tk::Reply::jsonText(text));
    }
    std::vector<tk::RecordedRequest> sent(const std::string& operation) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/get.mvc/" + operation || r.path == "/mivost/" + operation) out.push_back(r);
        return out;
    }
    bool until(const std::function<bool()>& cond) { return runUntil(cond); }
    bool shows(const std::string& text) const {
        if (ui.findText(text)) return true;
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text)
                return true;
        return false;
    }
    bool waitFor(const std::string& text) {
        return until([&] { return shows(text); });
    }
    std::shared_ptr<pf::TextField> field(const std::string& name) const {
        return std::dynamic_pointer_cast<pf::TextField>(ui.findName(name));
    }
    void type(const std::string& name, const std::string& text) { ui.typeInto(*field(name), text); }
    std::shared_ptr<pf::ViewController> top() const { return nav->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    void phoneLogin(const std::string& phone, const std::string& password) {
        type("phoneNumberTextField", phone);
        type("passwordTextField", password);
        ASSERT_TRUE(ui.tapName("loginButton"));
    }
    // A code page with every field typed.
    void fillCodePage(const std::string& phone, const std::string& prefix = "") {
        const bool reg = prefix.empty();
        type(reg ? "phoneNumberInputTextField" : "phoneNumberTextField", phone);
        type(reg ? "verifyCodeInputTextField" : "verifyCodeTextField", "4321");
        type(reg ? "passwordInputTextField" : "passwordTextField", "pw1");
        type(reg ? "confirmPasswordInputTextField" : "confirmPasswordTextField", "pw1");
    }

    std::shared_ptr<QBNavigationBaseViewController> container;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBUserLoginViewController_ipad> login;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> posted;
};

TEST(TabletLoginPage, LoadingStylesTheBoxesAndShowsTheUnreadCount) {
    Scene s;
    s.server.route("/mivost/pushinfo",
                   tk::Reply::jsonText(R"({"result":"1000","pushinfolist":[{"pid":1,"title":"t","description":"d",
                                       "sendtime":"/Date(1400000000000)/"}]})"));
    s.server.hold("/mivost/pushinfo"); // the count before the answer is part of what is checked
    s.open();
    auto& page = *s.login;
    for (const auto& box : {page.phoneBox(), page.passwordBox(), page.notificationRow(), page.settingRow()}) {
        SCOPED_TRACE(box->name());
        EXPECT_EQ(box->layer().cornerRadius(), 5);
        EXPECT_EQ(box->layer().borderWidth(), 1.5);
        EXPECT_EQ(box->layer().borderColor(), QBUtil::colorWithRed(232, 222, 221));
    }
    for (const char* name : {"loginButton", "registButton", "findPasswordButton"})
        EXPECT_EQ(s.ui.findName(name)->layer().cornerRadius(), 5) << name;
    for (const auto& [name, picture] : std::vector<std::pair<const char*, const char*>>{
             {"qqIcon", "user_QQ.png"}, {"weixinIcon", "user_weixin.png"}, {"weiboIcon", "user_weibo.png"}}) {
        auto icon = std::dynamic_pointer_cast<pf::ImageView>(s.ui.findName(name));
        ASSERT_TRUE(icon && icon->image()) << name;
        EXPECT_EQ(icon->image()->name(), picture);
    }
    EXPECT_TRUE(page.passwordTextField()->isSecureTextEntry());
    EXPECT_TRUE(page.loadingView()->isHidden());
    EXPECT_EQ(page.loadingView()->frame(), page.view()->bounds());
    EXPECT_EQ(page.notReadCountLabel()->text(), "0");
    EXPECT_EQ(page.notReadCountLabel()->textColor(), pf::Color::lightGray());
    s.server.release("/mivost/pushinfo");
    ASSERT_TRUE(s.until([&] { return page.notReadCountLabel()->text() == "1"; }));
    EXPECT_EQ(page.notReadCountLabel()->textColor(), pf::Color::rgb(255, 127.5, 0));
    WDUserManager::messageWasReadWithMessageID(1);
    s.advance(0);
    EXPECT_EQ(page.notReadCountLabel()->text(), "0");
    // Nobody logged in: no check.
    EXPECT_TRUE(s.sent("userloginVerify").empty());
}

TEST(TabletLoginPage, ARefusedCheckEndsEveryLoginOnEachAppearance) {
    Scene s(R"({"sid":12,"pkey":"k1","singername":"老生"})");
    s.answer("userloginVerify", R"({"result":"1010"})");
    WDUserManager::setWeixinOpenID("wx-oid");
    s.open();
    ASSERT_TRUE(s.waitFor("该账号已在其他设备上登录"));
    const auto r = s.sent("userloginVerify").front();
    EXPECT_EQ(r.queryValue("pkey"), "k1");
    EXPECT_EQ(r.queryValue("sid"), "12");
    EXPECT_TRUE(WDUserManager::localUserInfo().empty());
    EXPECT_FALSE(WDUserManager::userWXOpenID().has_value());
    EXPECT_EQ(s.posted, std::vector<std::string>{"user_logout_success"});
    EXPECT_EQ(s.top(), s.login);
    EXPECT_TRUE(s.login->loadingView()->isHidden());
}

TEST(TabletLoginPage, AFailedCheckToastsAndALaterPhoneLoginIsServedAsOne) {
    Scene s(R"({"sid":12,"pkey":"k1"})");
    s.server.route("/get.mvc/userloginVerify", tk::Reply::close());
    s.open();
    ASSERT_TRUE(s.waitFor("网络连接失败"));
    EXPECT_FALSE(s.login->anyPending());
    EXPECT_TRUE(s.login->loadingView()->isHidden());
    std::shared_ptr<CustomAlertView> toast;
    for (const auto& v : s.login->view()->subviews())
        if (auto t = std::dynamic_pointer_cast<CustomAlertView>(v)) toast = t;
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->frame(), pf::Rect(0, 354, s.login->view()->frame().width(), 60));
    s.answer("userloginVerify", R"({"result":"1008"})");
    s.phoneLogin("13800000001", "pw1");
    ASSERT_TRUE(s.waitFor("用户名或密码输入有误"));
    EXPECT_EQ(WDUserManager::localUserInfo(), json(R"({"sid":12,"pkey":"k1"})"));
}

TEST(TabletLoginPage, PhoneLoginRefusals) {
    struct Case {
        const char* phone;
        const char* password;
        const char* reply;
        const char* shown;
        bool sent;
    };
    for (const Case& c : std::vector<Case>{{"", "pw", nullptr, "请输入手机号", false},
                                           {"13800000001", "", nullptr, "请输入密码", false},
                                           {"1380000", "pw", nullptr, "号码位数不正确", false},
                                           {"13800000001", "pw", R"({"result":"1008"})", "用户名或密码输入有误", true},
                                           {"13800000001", "pw", R"({"result":"1010"})", "该用户名不存在", true}}) {
        SCOPED_TRACE(c.shown);
        Scene s;
        if (c.reply) s.answer("userloginVerify", c.reply);
        s.open();
        s.phoneLogin(c.phone, c.password);
        ASSERT_TRUE(s.waitFor(c.shown));
        EXPECT_EQ(s.sent("userloginVerify").size(), c.sent ? 1u : 0u);
        EXPECT_TRUE(WDUserManager::localUserInfo().empty());
        EXPECT_FALSE(s.login->anyPending());
    }
}

TEST(TabletLoginPage, APhoneLoginCompletesTheRecordAndPushesTheUserPage) {
    struct Case {
        const char* profile;
        bool pushIds;
        pf::Value record;
    };
    const std::vector<Case> cases{
        {kProfile, true, json(R"({"pkey":"k9","phone":"13800000001","password":"pw1","isQQWeiboLogin":false,"sid":12,
                  "singername":"老生","sex":"male","headpicguid":"g1","headpicUrl":"http://img/g1&width=150",
                  "myCity":"未获取"})")},
        {R"({"result":"1000","models":{"singername":"花旦","sex":"female","address":"北京市"}})", false,
         json(R"({"pkey":"k9","phone":"13800000001","password":"pw1","isQQWeiboLogin":false,
                  "singername":"花旦","sex":"female","headpicguid":"","headpicUrl":"&width=150","myCity":"北京市"})")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Scene s;
        WDBaiduPush::baiduPushWithDict(
            json(c.pushIds ? R"({"user_id":"u7","channel_id":"c7"})" : R"({"user_id":"u7"})"));
        s.answer("userloginVerify", R"({"result":"1000","sid":"34","pkey":"k9"})");
        s.answer("getSingerModels", c.profile);
        s.open();
        s.phoneLogin("13800000001", "pw1");
        ASSERT_TRUE(s.until([&] { return s.topAs<QBUserInfoViewController_iPad>() != nullptr; }));
        const auto models = s.sent("getSingerModels").front();
        EXPECT_EQ(models.queryValue("sid"), "34");
        EXPECT_EQ(models.queryValue("pkey"), "k9");
        EXPECT_EQ(WDUserManager::localUserInfo(), c.record);
        EXPECT_EQ(s.posted, std::vector<std::string>{"user_login_success"});
        EXPECT_EQ(s.login->phoneNumberTextField()->text(), "");
        EXPECT_EQ(s.login->passwordTextField()->text(), "");
        ASSERT_TRUE(s.until([&] { return !s.sent("UserDeviceVerify").empty(); }));
        const auto device = s.sent("UserDeviceVerify").front();
        EXPECT_EQ(device.formValue("user_id"), c.pushIds ? "u7" : "");
        EXPECT_EQ(device.formValue("channel_id"), c.pushIds ? "c7" : "");
        EXPECT_EQ(device.formValue("logindevice"), "IOS");
    }
}

TEST(TabletLoginPage, AFailedProfileFetchPushesNothing) {
    Scene s;
    s.answer("userloginVerify", R"({"result":"1000","sid":"34","pkey":"k9"})");
    s.answer("getSingerModels", R"({"result":"1004"})");
    s.open();
    s.phoneLogin("13800000001", "pw1");
    ASSERT_TRUE(s.until([&] { return !s.sent("getSingerModels").empty() && !s.login->anyPending(); }));
    s.advance(1);
    EXPECT_EQ(s.top(), s.login);
    EXPECT_TRUE(s.posted.empty());
    EXPECT_EQ(WDUserManager::localUserInfo(),
              json(R"({"pkey":"k9","phone":"13800000001","password":"pw1","isQQWeiboLogin":false})"));
}

TEST(TabletLoginPage, OutsideLoginsCheckTheAccountAndOpenTheFormWhenItHasNoUser) {
    struct Case {
        int type;
        const char* reply;
    };
    for (const Case& c : std::vector<Case>{
             {2, R"({"result":"1004"})"}, {3, R"({"result":"1012"})"}, {1, R"({"result":"1004"})"}, {2, "not json"}}) {
        SCOPED_TRACE(c.type);
        Scene s;
        s.answer("isHaveSinger", c.reply);
        s.open();
        if (c.type == 2) {
            ASSERT_TRUE(s.ui.tapName("qqLoginButton"));
            ASSERT_TRUE(
                WDShareManager::sharedWDShareManager()->tencentOAuth()->completeLogin("qq-tok", "qq-oid", kLater));
        } else if (c.type == 3) {
            WDUserManager::setWeixinToken("wx-tok");
            WDUserManager::setWeixinOpenID("wx-oid");
            s.login->weixinLoginSuccess();
        } else {
            ASSERT_TRUE(s.ui.tapName("weiboLoginButton"));
            ASSERT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->completeLogin("888", "wb-tok", kLater));
        }
        ASSERT_TRUE(s.until([&] { return s.topAs<QBSetUserInfoViewController_iPad>() != nullptr; }));
        EXPECT_EQ(s.sent("isHaveSinger").front().queryValue("type"), std::to_string(c.type));
        auto form = s.topAs<QBSetUserInfoViewController_iPad>();
        EXPECT_FALSE(form->isRegistUsePhoneNumber());
        EXPECT_EQ(form->outsideType(), c.type);
        EXPECT_EQ(form->navBaseViewController(), s.container);
        EXPECT_TRUE(s.posted.empty());
        if (c.type == 2) {
            ASSERT_TRUE(
                WDShareManager::sharedWDShareManager()->tencentOAuth()->answerUserInfo(json(R"({"nickname":"青衣"})")));
            s.advance(0);
            EXPECT_EQ(WDUserManager::userTencentQQName(), "青衣");
        }
    }
}

TEST(TabletLoginPage, AnAcceptedOutsideAccountLogsInWithoutPhoneOrPassword) {
    Scene s;
    s.answer("isHaveSinger", R"({"result":"1000","sid":"34","pkey":"k9"})");
    s.answer("getSingerModels", kProfile);
    s.open();
    ASSERT_TRUE(s.ui.tapName("qqLoginButton"));
    ASSERT_TRUE(WDShareManager::sharedWDShareManager()->tencentOAuth()->completeLogin("qq-tok", "qq-oid", kLater));
    ASSERT_TRUE(s.until([&] { return s.topAs<QBUserInfoViewController_iPad>() != nullptr; }));
    const pf::Value record = WDUserManager::localUserInfo();
    EXPECT_EQ(record["pkey"], "k9");
    EXPECT_EQ(record["isQQWeiboLogin"], true);
    EXPECT_FALSE(record.contains("phone"));
    EXPECT_FALSE(record.contains("password"));
    EXPECT_EQ(s.posted, std::vector<std::string>{"user_login_success"});
}

TEST(TabletLoginPage, AFailedMicroblogLoginAsksToRetryAndQQEndingsShowNothing) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapName("qqLoginButton"));
    ASSERT_TRUE(WDShareManager::sharedWDShareManager()->tencentOAuth()->cancelLogin());
    ASSERT_TRUE(s.ui.tapName("qqLoginButton"));
    ASSERT_TRUE(WDShareManager::sharedWDShareManager()->tencentOAuth()->failLogin());
    s.advance(1);
    EXPECT_TRUE(s.ui.dialogs().empty());
    EXPECT_TRUE(s.login->loadingView()->isHidden());
    ASSERT_TRUE(s.ui.tapName("weiboLoginButton"));
    ASSERT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->failLogin("denied"));
    EXPECT_TRUE(s.waitFor("登录失败，请重试"));
    EXPECT_TRUE(s.server.requests().size() == s.sent("pushinfo").size());
}

TEST(TabletLoginPage, ButtonsOpenTheirPages) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapName("registButton"));
    s.advance(1);
    auto regist = s.topAs<QBRegistViewController_iPad>();
    ASSERT_TRUE(regist);
    EXPECT_EQ(regist->navBaseController(), s.container);
    (void)s.nav->popViewControllerAnimated(false);
    ASSERT_TRUE(s.ui.tapName("findPasswordButton"));
    s.advance(1);
    EXPECT_TRUE(s.topAs<QBFindPasswordViewController_iPad>());
    (void)s.nav->popViewControllerAnimated(false);
    ASSERT_TRUE(s.ui.tapName("notificationButton"));
    s.advance(1);
    EXPECT_EQ(s.top()->nibName(), "QBNotificationViewController_iPad");
}

// MARK: Registration and recovery

struct CodePage {
    bool recovery;
    const char* submit;
    const char* phoneField;
};

std::shared_ptr<TabletPhoneCodePage> openCodePage(Scene& s, const CodePage& p) {
    s.open();
    EXPECT_TRUE(s.ui.tapName(p.recovery ? "findPasswordButton" : "registButton"));
    s.advance(1);
    return std::dynamic_pointer_cast<TabletPhoneCodePage>(s.top());
}

const std::vector<CodePage> kCodePages{{false, "nextStepButton", "phoneNumberInputTextField"},
                                       {true, "saveButton", "phoneNumberTextField"}};

TEST(TabletCodePages, SendingACodeCountsDownAndRefusalsGiveTheButtonBack) {
    for (const CodePage& p : kCodePages) {
        SCOPED_TRACE(p.submit);
        Scene s;
        s.answer("getVerifyCode2", R"({"result":"1000"})");
        auto page = openCodePage(s, p);
        ASSERT_TRUE(page);
        auto button = page->sendVerifyCodeButton();
        EXPECT_EQ(button->title(pf::ControlState::Normal), "发送验证码");
        EXPECT_TRUE(button->isEnabled());
        s.type(p.phoneField, "1380000");
        ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
        EXPECT_TRUE(s.waitFor("号码位数不正确"));
        ASSERT_TRUE(s.ui.tapDialogButton("确定"));
        EXPECT_TRUE(s.sent("getVerifyCode2").empty());
        s.field(p.phoneField)->setText("13800000001");
        ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
        EXPECT_FALSE(button->isEnabled());
        ASSERT_TRUE(s.until([&] { return page->haveVerifyCode(); }));
        // The reply came some virtual time after the tap; the count goes on from there.
        if (page->totalSecound() == 60) s.advance(1);
        const int left = page->totalSecound();
        ASSERT_GT(left, 1);
        EXPECT_EQ(button->title(pf::ControlState::Disabled), "发送验证码(" + std::to_string(left) + ")");
        EXPECT_TRUE(drawn_title::drawsWholeTitle(*button)); // the seconds show
        s.advance(left - 1);
        EXPECT_EQ(button->title(pf::ControlState::Disabled), "发送验证码(1)");
        EXPECT_FALSE(button->isEnabled());
        s.advance(1);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->title(pf::ControlState::Normal), "发送验证码");
        EXPECT_EQ(s.sent("getVerifyCode2").front().queryValue("type"), p.recovery ? "3" : "1");

        const std::vector<std::pair<const char*, const char*>> refusals{
            {"1013", "验证码短信发送失败"}, {"1014", "该手机号还未注册"}, {"1015", "该手机号码已注册"}, {"1", nullptr}};
        for (const auto& [code, shown] : refusals) {
            SCOPED_TRACE(code);
            s.answer("getVerifyCode2", std::string(R"({"result":")") + code + "\"}");
            ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
            ASSERT_TRUE(s.until([&] { return !page->isGetVerifyCode(); }));
            EXPECT_TRUE(button->isEnabled());
            EXPECT_FALSE(page->haveVerifyCode());
            EXPECT_EQ(s.ui.dialogs().size(), shown ? 1u : 0u);
            if (shown) {
                EXPECT_TRUE(s.shows(shown));
                ASSERT_TRUE(s.ui.tapDialogButton("确定"));
            }
        }
        s.server.route("/get.mvc/getVerifyCode2", tk::Reply::close());
        ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
        ASSERT_TRUE(s.waitFor("网络连接失败"));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(page->totalSecound(), 60);
    }
}

TEST(TabletCodePages, NextStepChecksInOrderAndNeedsASentCode) {
    struct Case {
        const char* phone;
        const char* password;
        const char* confirm;
        const char* code;
        const char* shown;
    };
    Scene s;
    auto page = openCodePage(s, kCodePages[0]);
    ASSERT_TRUE(page);
    for (const Case& c : std::vector<Case>{{"", "a", "a", "1", "请输入手机号"},
                                           {"1380000", "a", "a", "1", "号码位数不正确"},
                                           {"13800000001", "", "a", "1", "请设置密码"},
                                           {"13800000001", "a", "", "1", "请确认密码"},
                                           {"13800000001", "a", "a", "", "请输入验证码"},
                                           {"13800000001", "a", "b", "1", "两次密码输入不一致"},
                                           {"13800000001", "a", "a", "1", "未收到验证码，请点击发送验证码"}}) {
        SCOPED_TRACE(c.shown);
        s.field("phoneNumberInputTextField")->setText(c.phone);
        s.field("passwordInputTextField")->setText(c.password);
        s.field("confirmPasswordInputTextField")->setText(c.confirm);
        s.field("verifyCodeInputTextField")->setText(c.code);
        ASSERT_TRUE(s.ui.tapName("nextStepButton"));
        EXPECT_TRUE(s.waitFor(c.shown));
        if (!s.ui.dialogs().empty()) {
            ASSERT_TRUE(s.ui.tapDialogButton("确定"));
        }
        s.advance(3);
    }
    EXPECT_TRUE(s.sent("PhoneCodeVerify").empty());
    // A touch on the empty page closes the keyboard.
    ASSERT_TRUE(s.ui.tapName("passwordInputTextField"));
    ASSERT_TRUE(s.field("passwordInputTextField")->isFirstResponder());
    ASSERT_TRUE(s.ui.tapAt({250, 400})); // above the keyboard
    EXPECT_FALSE(s.field("passwordInputTextField")->isFirstResponder());
}

TEST(TabletCodePages, AnAcceptedCodeOpensTheFormAndHoldsOnlyForItsNumber) {
    Scene s;
    s.answer("getVerifyCode2", R"({"result":"1000"})");
    s.answer("PhoneCodeVerify", R"({"result":"1007"})");
    auto page = openCodePage(s, kCodePages[0]);
    ASSERT_TRUE(page);
    s.fillCodePage("13800000001");
    ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
    ASSERT_TRUE(s.until([&] { return page->haveVerifyCode(); }));
    ASSERT_TRUE(s.ui.tapName("nextStepButton"));
    ASSERT_TRUE(s.waitFor("验证码输入有误"));
    EXPECT_EQ(s.top(), page);
    s.answer("PhoneCodeVerify", R"({"result":"1000"})");
    ASSERT_TRUE(s.ui.tapName("nextStepButton"));
    ASSERT_TRUE(s.until([&] { return s.topAs<QBSetUserInfoViewController_iPad>() != nullptr; }));
    EXPECT_EQ(s.sent("PhoneCodeVerify").size(), 2u);
    const auto check = s.sent("PhoneCodeVerify").back();
    EXPECT_EQ(check.queryValue("code"), "4321");
    EXPECT_EQ(check.queryValue("phone"), "13800000001");
    auto form = s.topAs<QBSetUserInfoViewController_iPad>();
    EXPECT_TRUE(form->isRegistUsePhoneNumber());
    EXPECT_EQ(form->phoneNumber(), "13800000001");
    EXPECT_EQ(form->password(), "pw1");
    EXPECT_EQ(form->verifyCode(), "4321");
    EXPECT_EQ(form->navBaseViewController(), s.container);
    s.advance(1);
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    EXPECT_TRUE(s.waitFor("昵称不能为空"));
    ASSERT_TRUE(s.ui.tapDialogButton("确定"));

    // Back on the page with another number: the code is checked again.
    (void)s.nav->popViewControllerAnimated(false);
    s.advance(1);
    s.field("phoneNumberInputTextField")->setText("13800000002");
    s.answer("PhoneCodeVerify", R"({"result":"1019"})");
    ASSERT_TRUE(s.ui.tapName("nextStepButton"));
    ASSERT_TRUE(s.waitFor("验证码已经失效，请重新点击发送验证码"));
    EXPECT_EQ(s.sent("PhoneCodeVerify").back().queryValue("phone"), "13800000002");
    EXPECT_EQ(s.top(), page);
}

TEST(TabletCodePages, ARecoverySavesTheNewPasswordAndPopsToTheLoginPage) {
    Scene s;
    s.answer("getVerifyCode2", R"({"result":"1000"})");
    s.answer("PhoneCodeVerify", R"({"result":"1000"})");
    s.answer("forgetpassword", R"({"result":"1004"})");
    auto page = std::dynamic_pointer_cast<QBFindPasswordViewController_iPad>(openCodePage(s, kCodePages[1]));
    ASSERT_TRUE(page);
    s.fillCodePage("13800000001", "recovery");
    ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
    ASSERT_TRUE(s.until([&] { return page->haveVerifyCode(); }));
    s.server.hold("/get.mvc/PhoneCodeVerify");
    ASSERT_TRUE(s.ui.tapName("saveButton"));
    ASSERT_TRUE(s.until([&] { return !s.sent("PhoneCodeVerify").empty(); }));
    EXPECT_FALSE(page->waitingView()->isHidden());
    s.server.release("/get.mvc/PhoneCodeVerify");
    ASSERT_TRUE(s.until([&] { return !s.sent("forgetpassword").empty() && !page->isForgetPasswordUsePhoneNumber(); }));
    const auto reset = s.sent("forgetpassword").front();
    EXPECT_EQ(reset.queryValue("phone"), "13800000001");
    EXPECT_EQ(reset.queryValue("code"), "4321");
    EXPECT_TRUE(page->waitingView()->isHidden());
    EXPECT_EQ(s.top(), page);
    EXPECT_EQ(s.field("passwordTextField")->text(), "pw1");

    s.answer("forgetpassword", R"({"result":"1000"})");
    ASSERT_TRUE(s.ui.tapName("saveButton"));
    ASSERT_TRUE(s.waitFor("找回密码成功"));
    s.advance(1);
    EXPECT_EQ(s.top(), s.login);
    EXPECT_TRUE(WDUserManager::localUserInfo().empty());
}

} // namespace tablet_login_pages_test
