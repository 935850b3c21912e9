// The phone "me" tab before the member centre: what appearing does with each stored login,
// the phone and outside logins, the login check, logout, the registration form with its
// countdown and code check, the profile form and the head picture.
#include "account/QBSinaWeiboManager.h"
#include "account/WDSetUserInfoViewController.h"
#include "account/WDShareManager.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Value.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/account/DrawnTitle.h"
#include "tests/account/TwoStatePictures.h"
#include "widgets/JCNavigationController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace login_page_test {

// Drives the profile page controller, shown inside a navigation controller with its bar hidden,
// against a local test HTTP server, and checks which requests each user action sends, what the
// page then shows and what WDUserManager keeps. Each test builds its own Scene, sets stored state
// through WDUserManager, routes replies with answer, calls open, acts through the ui driver, then
// polls with until or waitFor while the scene's clock runs. Every request without its own route
// gets a plain JSON reply, and own drops the system-message request that every load makes, so
// request counts cover only what the page chose to send. FormScene adds the path from a fresh page
// through an accepted code to the profile form.
constexpr double kLater = 4'000'000'000;

// Listed as the first base so the server is built before tk::TestScene, whose constructor already
// reads server.host(); C++ initializes bases in declaration order, so swapping them would hand the
// scene the host of an unbuilt server.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        // Unrouted operations, such as the page's follow-up requests that a test does not care
        // about, still get a JSON body with result "0"; a later route or setFallback call in a
        // test takes precedence for its path.
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
        // Every "islogout" notification bumps logouts, which the logout test waits on; the
        // observer is registered with postsToken as its owner token.
        pf::NotificationCenter::defaultCenter().addObserver(postsToken, "islogout",
                                                            [this](const pf::Notification&) { ++logouts; });
    }
    // Builds the page from its iPhone 5 nib, so frames and offsets checked later follow that
    // layout. advance(0) runs the work queued by showing the window, so the page has appeared and
    // sent its opening requests before the test acts.
    void open() {
        page = WDSetUserInfoViewController::initWithNibName("WDSetUserInfoViewController_iphone5");
        nav = JCNavigationController::create(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0);
    }
    // Routes only under the /get.mvc/ prefix. Calling it again for the same operation replaces the
    // earlier reply, which the tests rely on to turn a failing route into a success, or to move
    // from code 1013 to 1015, mid-test.
    void answer(const std::string& operation, const std::string& json) {
        server.route("/get.mvc/" + operation, tk::Reply::jsonText(json));
    }
    // Takes either a whole path or a bare operation name. For example, sent("userloginVerify")
    // matches "/get.mvc/userloginVerify", while sent("/mivost/LoginOut") only matches that exact
    // path. Requests are returned in the order the server recorded them.
    std::vector<tk::RecordedRequest> sent(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path || r.path == "/get.mvc/" + path) out.push_back(r);
        return out;
    }
    // What the page sent, without the system-message request every load makes.
    std::vector<tk::RecordedRequest> own() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path != "/mivost/pushinfo") out.push_back(r);
        return out;
    }
    // True once at least n of the page's own requests have arrived; a false result means runUntil
    // gave up first, so callers wrap it in ASSERT_TRUE.
    bool waitOwn(size_t n) {
        return runUntil([&] { return own().size() >= n; });
    }
    bool until(const std::function<bool()>& cond) { return runUntil(cond); }
    bool shows(const std::string& text) const { return ui.findText(text) != nullptr; }
    // Looks for the text anywhere the driver can see it, so it finds dialog messages and toasts as
    // well as labels.
    bool waitFor(const std::string& text) {
        return until([&] { return shows(text); });
    }
    // Returns null when no view has that name or the view is not a text field. Most callers
    // dereference the result without a check, so the names must match the nib.
    std::shared_ptr<pf::TextField> field(const std::string& name) const {
        return std::dynamic_pointer_cast<pf::TextField>(ui.findName(name));
    }
    // The page's preView is the subview it currently shows. Comparing against loginView,
    // loginSuccessView, setUserInfoScrollView or the phone form tells which of them is current.
    bool showing(const std::shared_ptr<pf::View>& v) const { return page->preView() == v; }
    // Types through the driver so the page's per-edit checks apply, unlike the setText calls in
    // fillRegistration, which assign the text directly. The ASSERT inside only returns from this
    // helper, not from the calling test.
    void loginWithPhone(const std::string& phone, const std::string& password) {
        ui.typeInto(*field("phoneNumberInputTextField"), phone);
        ui.typeInto(*field("loginPasswordInputTextField"), password);
        ASSERT_TRUE(ui.tapName("loginButton"));
    }
    // A QQ login through the client stand-in, as a user completes it.
    void qqLogin() {
        ASSERT_TRUE(ui.tapName("qqIconButton"));
        // Finishes the login that the tap started, with token "qq-tok" and open id "qq-oid"; the
        // page later sends them joined as "qq-tok/qq-oid". advance(0) delivers the completion to
        // the page.
        ASSERT_TRUE(WDShareManager::sharedWDShareManager()->tencentOAuth()->completeLogin("qq-tok", "qq-oid", kLater));
        advance(0);
    }
    // The registration form, a code sent and accepted for the number.
    void openRegistration(bool recovery) {
        // The recovery button leads to a code request of type 3 and a final forgetpassword
        // request; the register button leads to type 1 and setSingerUser.
        ASSERT_TRUE(ui.tapName(recovery ? "forgetPasswordButton" : "registButton"));
    }
    // The default code "1234" is what later tests expect in PhoneCodeVerify, forgetpassword and
    // setSingerUser. Both passwords are the same, so the mismatch check passes.
    void fillRegistration(const std::string& phone, const std::string& code = "1234") {
        field("settingPhoneNumberInputTextField")->setText(phone);
        field("verifyCodeInputTextField")->setText(code);
        field("settingPasswordInputTextField")->setText("pw1");
        field("settingConfirmPasswordInputTextField")->setText("pw1");
    }
    // The first advance lets the picker open after the action sheet's choice. The second gives the
    // page time to take the picked image.
    void pickPicture() {
        ASSERT_TRUE(ui.tapName("defaultSetInfoHeadpic"));
        ASSERT_TRUE(ui.tapDialogButton("从相册选择"));
        advance(1);
        ASSERT_TRUE(ui.pickImage(pf::Image::withColor(pf::Color::whiteColor())));
        advance(1);
    }

    std::shared_ptr<WDSetUserInfoViewController> page;
    std::shared_ptr<JCNavigationController> nav;
    // Lives as long as the scene and is passed as the owner of the islogout observer.
    std::shared_ptr<int> postsToken = std::make_shared<int>(0);
    int logouts = 0;
};

// Parses the JSON literals the tests store; every literal passed here is well formed.
pf::Value json(const std::string& text) { return pf::parseJSON(text).value(); }

TEST(LoginPage, AppearingFollowsTheStoredRecord) {
    struct Case {
        const char* record;
        const char* firstRequest; // "" for none
        std::vector<std::pair<std::string, std::string>> query;
        bool loggedInView;
    };
    // Traced: an empty record, or sid 0 with a pkey, sends nothing and shows the login view. sid
    // 12 with pkey "k" sends userloginVerify with both values. A record carrying a head picture,
    // sex, name and city shows the logged-in view without any request. sid 12 alone asks
    // getSingerModels for that sid.
    const std::vector<Case> cases{
        {"{}", "", {}, false},
        {R"({"sid":0,"pkey":"k"})", "", {}, false},
        {R"({"sid":12,"pkey":"k"})", "userloginVerify", {{"pkey", "k"}, {"sid", "12"}}, false},
        {R"({"sid":"12","headpicguid":"g","sex":"male","singername":"n","myCity":"c"})", "", {}, true},
        {R"({"sid":12})", "getSingerModels", {{"sid", "12"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Scene s;
        WDUserManager::setLocalUserInfo(json(c.record));
        s.open();
        // Dereferencing the pointer reads its first character, so an empty firstRequest selects
        // the branch that expects silence.
        if (*c.firstRequest) {
            ASSERT_TRUE(s.waitOwn(1));
            const auto r = s.own().front();
            EXPECT_EQ(r.path, std::string("/get.mvc/") + c.firstRequest);
            for (const auto& [k, v] : c.query) EXPECT_EQ(r.queryValue(k), v);
        } else {
            // Half a second gives the page time to send anything it meant to, before the check
            // that nothing went out.
            s.advance(0.5);
            EXPECT_EQ(s.sent("userloginVerify").size() + s.sent("getSingerModels").size(), 0u);
            EXPECT_TRUE(s.showing(c.loggedInView ? s.page->loginSuccessView() : s.page->loginView()));
        }
    }
}

TEST(LoginPage, AnEmptyRecordWithARestoredMicroblogLoginAsksForItsAccount) {
    Scene s;
    // Only microblog auth data and a name are stored; the local record stays empty.
    WDUserManager::storeSinaWeiboAuthData(
        json(R"({"AccessTokenKey":"wb-tok","ExpirationDateKey":4000000000,"UserIDKey":"777"})"));
    WDUserManager::setUserSinaWeiboName("戏迷");
    s.open();
    ASSERT_TRUE(s.waitOwn(1));
    const auto r = s.own().front();
    EXPECT_EQ(r.path, "/get.mvc/isHaveSinger");
    EXPECT_EQ(r.queryValue("type"), "1");
    // The query carries the access token, then "/", then the user id from the stored auth data.
    EXPECT_EQ(r.queryValue("wbqqid"), "wb-tok/777");
}

TEST(LoginPage, PhoneLoginChecksBeforeSending) {
    struct Case {
        const char* phone;
        const char* password;
        const char* dialog;
    };
    // The order matters: an empty phone is reported before the empty password, and a phone of 7
    // digits gets the length message even though its password is filled. None of the three may
    // send anything.
    const std::vector<Case> cases{
        {"", "", "请输入手机号"},
        {"13800138000", "", "请输入密码"},
        {"1380013", "pw", "号码位数不正确"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        Scene s;
        s.open();
        s.loginWithPhone(c.phone, c.password);
        EXPECT_TRUE(s.waitFor(c.dialog));
        s.advance(0.5);
        EXPECT_EQ(s.own().size(), 0u);
    }
}

TEST(LoginPage, ThePhoneFieldRefusesAnyEditHoldingANonDigit) {
    Scene s;
    s.open();
    auto phone = s.field("phoneNumberInputTextField");
    // The driver types one character at a time, so only the edit holding "a" is refused and the
    // text becomes "138".
    ASSERT_TRUE(s.ui.typeInto(*phone, "13a8"));
    EXPECT_EQ(phone->text(), "138");
    // Inserted at position 3, a paste with a space is refused as a whole; the same digits without
    // it are accepted.
    EXPECT_FALSE(s.page->textFieldShouldChangeCharactersInRange(*phone, {3, 0}, "0013 8000"));
    EXPECT_TRUE(s.page->textFieldShouldChangeCharactersInRange(*phone, {3, 0}, "00138000"));
    EXPECT_TRUE(s.field("loginPasswordInputTextField")->isSecureTextEntry());
}

// The fields that take only digits open the pad of digits, whose drawn keys type; the
// passwords keep the letters.
TEST(LoginPage, NumberFieldsOpenTheDigitPad) {
    struct Case {
        bool registration;
        const char* field;
        pf::KeyboardPage page;
    };
    // Fields that take only digits get the number pad; both password fields get the letters page.
    const Case cases[] = {
        {false, "phoneNumberInputTextField", pf::KeyboardPage::NumberPad},
        {false, "loginPasswordInputTextField", pf::KeyboardPage::Letters},
        {true, "settingPhoneNumberInputTextField", pf::KeyboardPage::NumberPad},
        {true, "verifyCodeInputTextField", pf::KeyboardPage::NumberPad},
        {true, "settingPasswordInputTextField", pf::KeyboardPage::Letters},
        {true, "settingConfirmPasswordInputTextField", pf::KeyboardPage::Letters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Scene s;
        s.open();
        if (c.registration) s.openRegistration(false);
        auto field = s.field(c.field);
        ASSERT_TRUE(field);
        ASSERT_TRUE(s.ui.tap(field));
        ASSERT_TRUE(field->isFirstResponder());
        const pf::KeyboardLayout keys = pf::Keyboard::shared().layout();
        EXPECT_EQ(keys.page, c.page);
        if (c.page != pf::KeyboardPage::NumberPad) continue;
        std::vector<std::string> labels;
        for (const auto& key : keys.keys) labels.push_back(key.label);
        // On the number pad, the drawn keys read 1 to 9, then 0, then a backspace.
        EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "⌫"}));
        // Typing 1, 3 and 9, erasing the 9 and typing 8 must leave "138", so the drawn backspace
        // edits the focused field.
        for (const char* digit : {"1", "3", "9", "⌫", "8"}) ASSERT_TRUE(s.ui.tapDrawnKey(digit)) << digit;
        EXPECT_EQ(field->text(), "138");
    }
}

TEST(LoginPage, TheNicknameTakesNoEditFromPosition16) {
    Scene s;
    s.open();
    std::shared_ptr<pf::TextField> nickname;
    // The nickname field is found among the form's subviews rather than through field().
    for (const auto& v : s.page->setUserInfoScrollView()->subviews())
        if (v->name() == "nickNameInputTextfield") nickname = std::dynamic_pointer_cast<pf::TextField>(v);
    ASSERT_TRUE(nickname);
    // An insertion at position 15 is taken, one at 16 is refused, and even deleting the character
    // at 16 (range {16, 1}, empty text) is refused.
    EXPECT_TRUE(s.page->textFieldShouldChangeCharactersInRange(*nickname, {15, 0}, "a"));
    EXPECT_FALSE(s.page->textFieldShouldChangeCharactersInRange(*nickname, {16, 0}, "a"));
    EXPECT_FALSE(s.page->textFieldShouldChangeCharactersInRange(*nickname, {16, 1}, ""));
}

TEST(LoginPage, AFailedCodeRequestResetsTheCountdownAndTellsTheUser) {
    Scene s;
    // A closed connection is how these tests make a request fail at the network level.
    s.server.route("/get.mvc/getVerifyCode2", tk::Reply::close());
    s.open();
    s.openRegistration(false);
    s.field("settingPhoneNumberInputTextField")->setText("13800138000");
    // Held, so the disabled button is seen before a fast failure can reset it.
    s.server.hold("/get.mvc/getVerifyCode2");
    ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
    auto button = s.ui.findName<pf::Button>("sendVerifyCodeButton");
    EXPECT_FALSE(button->isEnabled());
    s.server.release("/get.mvc/getVerifyCode2");
    EXPECT_TRUE(s.waitFor("网络连接失败"));
    EXPECT_TRUE(button->isEnabled());
    // A failure puts the disabled title back at the full 60 seconds, ready for the next press.
    EXPECT_EQ(button->title(pf::ControlState::Disabled), "发送验证码(60)");
    // Nothing left pending: a later reply of any kind is dropped.
    EXPECT_FALSE(s.page->haveGetVerifyCode());
}

TEST(LoginPage, PhoneLoginStoresTheLoginThenTheProfileAndRegistersTheDevice) {
    Scene s;
    // sid comes back as the string "42"; the record below keeps it as the number 42.
    s.answer("userloginVerify", R"({"result":"1000","sid":"42","pkey":"pk"})");
    s.answer("getSingerModels",
             R"({"result":"1000","models":{"sid":42,"singername":"梅","sex":"female","singerimgguid":"g1",
                 "singerimgurl":"http://img/x?f=g1","address":""}})");
    s.open();
    s.loginWithPhone("13800138000", "secret");
    // The device registration is sent after the login, so waiting for both covers the whole chain.
    ASSERT_TRUE(s.until([&] { return s.page->isLogin() && !s.sent("/mivost/UserDeviceVerify").empty(); }));
    const auto login = s.sent("userloginVerify").front();
    EXPECT_EQ(login.queryValue("phone"), "13800138000");
    EXPECT_EQ(login.queryValue("password"), "secret");
    const auto models = s.sent("getSingerModels").front();
    EXPECT_EQ(models.queryValue("sid"), "42");
    EXPECT_EQ(models.queryValue("pkey"), "pk");
    const pf::Value record = WDUserManager::localUserInfo();
    EXPECT_EQ(record["sid"], 42);
    EXPECT_EQ(record["pkey"], "pk");
    EXPECT_EQ(record["phone"], "13800138000");
    EXPECT_EQ(record["password"], "secret");
    EXPECT_EQ(record["isQQWeiboLogin"], false);
    EXPECT_EQ(record["singername"], "梅");
    EXPECT_EQ(record["headpicUrl"], "http://img/x?f=g1&width=150");
    // An empty address from the server is stored as this placeholder city.
    EXPECT_EQ(record["myCity"], "未获取");
    EXPECT_EQ(s.sent("/mivost/UserDeviceVerify").front().formValue("logindevice"), "IOS");
    EXPECT_TRUE(s.showing(s.page->loginSuccessView()));
}

TEST(LoginPage, PhoneLoginRefusals) {
    // Each refusal code maps to its own message, and a refused login must leave the stored record
    // empty.
    const std::vector<std::pair<std::string, std::string>> cases{{"1008", "用户名或密码输入有误"},
                                                                 {"1010", "该用户名不存在"}};
    for (const auto& [code, text] : cases) {
        Scene s;
        s.answer("userloginVerify", R"({"result":")" + code + R"("})");
        s.open();
        s.loginWithPhone("13800138000", "secret");
        EXPECT_TRUE(s.waitFor(text));
        EXPECT_TRUE(WDUserManager::localUserInfo().empty());
    }
}

TEST(LoginPage, QQLoginAsksForTheAccountAndPutsTheQQNameInTheNicknameField) {
    struct Case {
        const char* reply;
        std::function<void(Scene&)> check;
    };
    // Case 1000 stores the pkey and marks the login as outside, with no sid yet, then asks
    // getSingerModels. Case 1004 opens the profile form. Case 1012 shows the failure message.
    const std::vector<Case> cases{
        {R"({"result":"1000","sid":"5","pkey":"qk"})",
         [](Scene& s) {
             ASSERT_TRUE(s.until([&] { return !s.sent("getSingerModels").empty(); }));
             const pf::Value record = WDUserManager::localUserInfo();
             EXPECT_EQ(record["pkey"], "qk");
             EXPECT_EQ(record["isQQWeiboLogin"], true);
             EXPECT_FALSE(record.contains("sid"));
         }},
        {R"({"result":"1004"})",
         [](Scene& s) { EXPECT_TRUE(s.until([&] { return s.showing(s.page->setUserInfoScrollView()); })); }},
        {R"({"result":"1012"})", [](Scene& s) { EXPECT_TRUE(s.waitFor("登录失败")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Scene s;
        s.answer("isHaveSinger", c.reply);
        s.open();
        s.qqLogin();
        ASSERT_TRUE(s.waitOwn(1));
        ASSERT_FALSE(s.sent("isHaveSinger").empty());
        const auto r = s.sent("isHaveSinger").front();
        EXPECT_EQ(r.queryValue("type"), "2");
        EXPECT_EQ(r.queryValue("wbqqid"), "qq-tok/qq-oid");
        c.check(s);
        // In every case, the QQ nickname that arrives later is stored and written into the form's
        // nickname field, even when the form is not showing.
        ASSERT_TRUE(
            WDShareManager::sharedWDShareManager()->tencentOAuth()->answerUserInfo(json(R"({"nickname":"青衣"})")));
        s.advance(0);
        EXPECT_EQ(WDUserManager::userTencentQQName(), "青衣");
        std::shared_ptr<pf::TextField> nickname;
        for (const auto& v : s.page->setUserInfoScrollView()->subviews())
            if (v->name() == "nickNameInputTextfield") nickname = std::dynamic_pointer_cast<pf::TextField>(v);
        ASSERT_TRUE(nickname);
        EXPECT_EQ(nickname->text(), "青衣");
    }
}

TEST(LoginPage, WeChatAndMicroblogLoginsAskWithTheirTypes) {
    {
        Scene s;
        s.open();
        WDUserManager::setWeixinToken("wx-tok");
        WDUserManager::setWeixinOpenID("wx-oid");
        // Called directly with the token and open id already stored, as the WeChat callback would
        // be; the query joins them as "wx-tok/wx-oid".
        s.page->weixinLoginSuccess();
        ASSERT_TRUE(s.waitOwn(1));
        EXPECT_EQ(s.own().front().queryValue("type"), "3");
        EXPECT_EQ(s.own().front().queryValue("wbqqid"), "wx-tok/wx-oid");
    }
    {
        Scene s;
        s.open();
        ASSERT_TRUE(s.ui.tapName("weiboIconButton"));
        // The microblog login takes the user id first and the token second, yet the query still
        // puts the token first: "wb-tok/888".
        ASSERT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->completeLogin("888", "wb-tok", kLater));
        ASSERT_TRUE(s.until([&] { return !s.sent("isHaveSinger").empty(); }));
        EXPECT_EQ(s.sent("isHaveSinger").front().queryValue("type"), "1");
        EXPECT_EQ(s.sent("isHaveSinger").front().queryValue("wbqqid"), "wb-tok/888");
    }
}

TEST(LoginPage, ARefusedLoginCheckEndsEveryLogin) {
    Scene s;
    // Every userloginVerify gets 1008, and the stored sid and pkey make the page send that check
    // as soon as it appears.
    s.answer("userloginVerify", R"({"result":"1008"})");
    WDUserManager::setLocalUserInfo(json(R"({"sid":12,"pkey":"k"})"));
    WDUserManager::setWeixinOpenID("wx-oid");
    // A microblog login of this run, which only the microblog manager knows.
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    // The microblog login is completed before the page is opened, so the page learns of it only
    // through the manager.
    weibo->login();
    ASSERT_TRUE(weibo->weibo()->completeLogin("888", "wb-tok", kLater));
    s.advance(0);
    WDUserManager::setUserSinaWeiboName("票友");
    ASSERT_TRUE(weibo->isLogin());
    s.open();
    EXPECT_TRUE(s.waitFor("该账号已在其他设备上登录"));
    // One refused check clears the stored record, the WeChat open id, the microblog login and the
    // stored microblog auth data.
    EXPECT_TRUE(WDUserManager::localUserInfo().empty());
    EXPECT_FALSE(WDUserManager::userWXOpenID().has_value());
    EXPECT_FALSE(weibo->isLogin());
    EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
    EXPECT_TRUE(s.showing(s.page->loginView()));
}

TEST(LoginPage, AFailedLoginCheckShowsTheFailedViewWhoseRefreshSendsItAgain) {
    Scene s;
    // Closing the connection makes the check fail, which brings up the failed view instead of any
    // refusal message.
    s.server.route("/get.mvc/userloginVerify", tk::Reply::close());
    WDUserManager::setLocalUserInfo(json(R"({"sid":12,"pkey":"k"})"));
    s.open();
    ASSERT_TRUE(s.until([&] { return !s.page->requestFailedView()->isHidden(); }));
    EXPECT_TRUE(s.waitFor("网络连接失败"));
    // The new route replaces the closed one, so the second attempt succeeds with a new pkey that
    // is stored, followed by the profile request.
    s.answer("userloginVerify", R"({"result":"1000","sid":12,"pkey":"k2"})");
    // A click on the failed view resends the check, giving two userloginVerify requests in all.
    s.page->requestFailedView()->click();
    ASSERT_TRUE(s.until([&] { return !s.sent("getSingerModels").empty(); }));
    EXPECT_EQ(s.sent("userloginVerify").size(), 2u);
    EXPECT_EQ(WDUserManager::localUserInfo()["pkey"], "k2");
}

TEST(LoginPage, OverlappingRepliesAreServedInFlagOrder) {
    Scene s;
    s.open();
    // A phone login still open when an outside check is sent and answered: its 1004 serves
    // the phone login first, which shows nothing for it; the login's later 1008 then serves
    // the outside check.
    s.server.hold("/get.mvc/userloginVerify");
    // The routes are set before either request is sent; the held login request is answered only on
    // release.
    s.answer("userloginVerify", R"({"result":"1008"})");
    s.answer("isHaveSinger", R"({"result":"1004"})");
    s.loginWithPhone("13800138000", "pw");
    ASSERT_TRUE(s.waitOwn(1));
    WDUserManager::setWeixinToken("t");
    WDUserManager::setWeixinOpenID("o");
    s.page->weixinLoginSuccess();
    // Its reply handled: the waiting box goes.
    ASSERT_TRUE(s.until([&] { return s.page->loadWaitingView()->isHidden(); }));
    s.server.release("/get.mvc/userloginVerify");
    EXPECT_TRUE(s.waitFor("登录失败"));
    EXPECT_FALSE(s.shows("用户名或密码输入有误"));
    EXPECT_TRUE(s.showing(s.page->loginView()));
}

TEST(LoginPage, LogoutAlwaysEndsInTheLoginView) {
    // The cases are the refusal codes, success and a network failure. Every one of them must end
    // logged out in the login view, and success shows no message.
    const std::vector<std::pair<tk::Reply, std::string>> cases{
        {tk::Reply::jsonText(R"({"result":1004})"), "用户不存在"},
        {tk::Reply::jsonText(R"({"result":1011})"), "登录信息过期，请重新登录"},
        {tk::Reply::jsonText(R"({"result":1000})"), ""},
        {tk::Reply::close(), "网络连接失败"},
    };
    for (const auto& [reply, toast] : cases) {
        SCOPED_TRACE(toast);
        Scene s;
        s.server.route("/mivost/LoginOut", reply);
        // The stored sid 12 with pkey "k" makes the page check the login and fetch the profile on
        // open, so it is logged in before the logout.
        s.answer("userloginVerify", R"({"result":"1000","sid":12,"pkey":"k"})");
        s.answer("getSingerModels", R"({"result":"1000","models":{"sid":12,"singername":"n","sex":"male",
                 "singerimgguid":"g","singerimgurl":"u","address":"c"}})");
        WDUserManager::setLocalUserInfo(json(R"({"sid":12,"pkey":"k"})"));
        s.open();
        ASSERT_TRUE(s.until([&] { return s.page->isLogin(); }));
        // Below the rows the screen shows first.
        ASSERT_TRUE(s.ui.scrollToShow(*s.page->logoutBtn()));
        ASSERT_TRUE(s.ui.tapName("logoutButton"));
        ASSERT_TRUE(s.waitFor("确定退出登录?"));
        ASSERT_TRUE(s.ui.tapText("确定"));
        // The islogout notification is posted once per logout, in every case, including the
        // network failure.
        ASSERT_TRUE(s.until([&] { return s.logouts == 1; }));
        // The logout names the user by the stored sid.
        EXPECT_EQ(s.sent("/mivost/LoginOut").front().queryValue("loginuserid"), "12");
        if (!toast.empty()) {
            EXPECT_TRUE(s.shows(toast));
        }
        EXPECT_TRUE(WDUserManager::localUserInfo().empty());
        EXPECT_TRUE(s.showing(s.page->loginView()));
        EXPECT_FALSE(s.page->isLogin());
    }
}

TEST(LoginPage, TheCodeCountdownRunsOnTheClockAndResetsWhenRefused) {
    Scene s;
    s.answer("getVerifyCode2", R"({"result":"1000"})");
    s.open();
    s.openRegistration(false);
    s.field("settingPhoneNumberInputTextField")->setText("13800138000");
    ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
    // The button is found again through the driver as a generic view and cast, so it is the same
    // button the tap went to.
    auto button = std::dynamic_pointer_cast<pf::Button>(s.ui.findName("sendVerifyCodeButton"));
    EXPECT_FALSE(button->isEnabled());
    // The countdown starts only once the code request is answered with 1000.
    ASSERT_TRUE(s.until([&] { return s.page->haveGetVerifyCode(); }));
    // One second after the code is accepted, the disabled title counts down to 59.
    s.advance(1);
    EXPECT_EQ(button->title(pf::ControlState::Disabled), "发送验证码(59)");
    EXPECT_TRUE(drawn_title::drawsWholeTitle(*button)); // the seconds show
    // After 59 seconds the button is still disabled; the 60th second enables it and restores the
    // plain title.
    s.advance(58);
    EXPECT_FALSE(button->isEnabled());
    s.advance(1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->title(pf::ControlState::Normal), "发送验证码");
    const auto sent = s.sent("getVerifyCode2");
    ASSERT_EQ(sent.size(), 1u);
    // Type 1 marks a registration code; the recovery path sends type 3.
    EXPECT_EQ(sent.front().queryValue("type"), "1");

    // The earlier success leaves the button enabled, so each refusal starts a new request. Each
    // one must show its message, re-enable the button and reset the count to 60; the dialog is
    // dismissed before the next round.
    for (const auto& [code, text] : std::vector<std::pair<std::string, std::string>>{{"1013", "验证码短信发送失败"},
                                                                                     {"1015", "该手机号码已注册"}}) {
        s.answer("getVerifyCode2", R"({"result":")" + code + R"("})");
        ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
        s.advance(2);
        EXPECT_TRUE(s.waitFor(text));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->title(pf::ControlState::Disabled), "发送验证码(60)");
        ASSERT_TRUE(s.ui.tapText("确定"));
        s.advance(1);
    }
}

TEST(LoginPage, NextStepChecksInOrder) {
    struct Case {
        const char* phone;
        const char* password;
        const char* confirm;
        const char* code;
        const char* message;
    };
    // The checks run in table order: phone, phone length, password, confirmation, code, mismatch.
    // The last row passes all of them but was never sent a code, so it is asked to request one. No
    // row may send anything.
    const std::vector<Case> cases{
        {"", "a", "a", "1", "请输入手机号"},
        {"12345", "a", "a", "1", "号码位数不正确"},
        {"13800138000", "", "a", "1", "请设置密码"},
        {"13800138000", "a", "", "1", "请确认密码"},
        {"13800138000", "a", "a", "", "请输入验证码"},
        {"13800138000", "a", "b", "1", "两次密码输入不一致"},
        {"13800138000", "a", "a", "1", "未收到验证码，请点击发送验证码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Scene s;
        s.open();
        s.openRegistration(false);
        s.field("settingPhoneNumberInputTextField")->setText(c.phone);
        s.field("settingPasswordInputTextField")->setText(c.password);
        s.field("settingConfirmPasswordInputTextField")->setText(c.confirm);
        s.field("verifyCodeInputTextField")->setText(c.code);
        ASSERT_TRUE(s.ui.tapName("nextStepButton"));
        EXPECT_TRUE(s.waitFor(c.message));
        s.advance(0.5);
        EXPECT_EQ(s.own().size(), 0u);
    }
}

TEST(LoginPage, AnAcceptedCodeHoldsOnlyForItsNumber) {
    Scene s;
    s.answer("getVerifyCode2", R"({"result":"1000"})");
    s.answer("PhoneCodeVerify", R"({"result":"1000"})");
    s.open();
    s.openRegistration(true);
    // Recovery mode, so the code goes out as type 3 and an accepted code leads to forgetpassword.
    s.fillRegistration("13800138000");
    ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
    ASSERT_TRUE(s.until([&] { return s.page->haveGetVerifyCode(); }));
    ASSERT_TRUE(s.ui.tapName("nextStepButton"));
    ASSERT_TRUE(s.until([&] { return !s.sent("forgetpassword").empty(); }));
    auto check = s.sent("PhoneCodeVerify").front();
    EXPECT_EQ(check.queryValue("code"), "1234");
    EXPECT_EQ(check.queryValue("phone"), "13800138000");
    EXPECT_EQ(s.sent("forgetpassword").front().queryValue("code"), "1234");
    EXPECT_EQ(s.sent("getVerifyCode2").front().queryValue("type"), "3");

    // Another number: checked again before anything is sent for it.
    s.field("settingPhoneNumberInputTextField")->setText("13900139000");
    ASSERT_TRUE(s.ui.tapName("nextStepButton"));
    ASSERT_TRUE(s.until([&] { return s.sent("PhoneCodeVerify").size() == 2; }));
    EXPECT_EQ(s.sent("PhoneCodeVerify").back().queryValue("phone"), "13900139000");
}

TEST(LoginPage, CodeCheckRefusals) {
    const std::vector<std::pair<std::string, std::string>> cases{{"1007", "验证码输入有误"},
                                                                 {"1019", "验证码已经失效，请重新点击发送验证码"}};
    for (const auto& [code, text] : cases) {
        Scene s;
        s.answer("getVerifyCode2", R"({"result":"1000"})");
        s.answer("PhoneCodeVerify", R"({"result":")" + code + R"("})");
        s.open();
        s.openRegistration(false);
        s.fillRegistration("13800138000");
        ASSERT_TRUE(s.ui.tapName("sendVerifyCodeButton"));
        ASSERT_TRUE(s.until([&] { return s.page->haveGetVerifyCode(); }));
        ASSERT_TRUE(s.ui.tapName("nextStepButton"));
        EXPECT_TRUE(s.waitFor(text));
        // A refused code keeps the user on the phone and password form.
        EXPECT_TRUE(s.showing(s.page->phoneNumberAndPasswordSettingView()));
    }
}

TEST(LoginPage, PasswordFocusScrollsTheForm) {
    Scene s;
    s.open();
    s.openRegistration(false);
    auto form = s.page->phoneNumberAndPasswordSettingView();
    ASSERT_TRUE(s.ui.tap(s.field("settingPasswordInputTextField")));
    // Focusing the password field scrolls the form up by 180 points, and the return key scrolls it
    // back to 0; the waits let each scroll settle.
    s.advance(0.3);
    EXPECT_EQ(form->contentOffset().y, 180); // 640 × 1136
    ASSERT_TRUE(s.ui.pressReturn());
    s.advance(0.3);
    EXPECT_EQ(form->contentOffset().y, 0);
}

// Registration through the profile form after an accepted code.
struct FormScene : Scene {
    // The two routes set here stay in place for the rest of the test. The ASSERTs only return from
    // this helper, so a failure here is followed by the test's own failing checks.
    void toProfileForm() {
        answer("getVerifyCode2", R"({"result":"1000"})");
        answer("PhoneCodeVerify", R"({"result":"1000"})");
        open();
        openRegistration(false);
        fillRegistration("13800138000");
        ASSERT_TRUE(ui.tapName("sendVerifyCodeButton"));
        ASSERT_TRUE(until([&] { return page->haveGetVerifyCode(); }));
        ASSERT_TRUE(ui.tapName("nextStepButton"));
        ASSERT_TRUE(until([&] { return showing(page->setUserInfoScrollView()); }));
    }
};

TEST(LoginPage, ProfileFormChecksThenRegistersWithTheCheckedName) {
    FormScene s;
    s.toProfileForm();
    s.answer("isHaveSingerName", R"({"result":"1000"})");
    s.answer("setSingerUser", R"({"result":"1000","sid":77,"pkey":"rk"})");
    // Submitting checks the nickname, then the head picture, then the city. Each message is
    // dismissed with 确定, and a second lets the dialog close before the next fill.
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    EXPECT_TRUE(s.waitFor("昵称不能为空"));
    ASSERT_TRUE(s.ui.tapText("确定"));
    s.advance(1);
    s.field("nickNameInputTextfield")->setText("小生");
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    EXPECT_TRUE(s.waitFor("您还没有设置头像"));
    ASSERT_TRUE(s.ui.tapText("确定"));
    s.advance(1);
    s.pickPicture();
    ASSERT_TRUE(s.until([&] { return s.page->headPicView()->superview() != nullptr; }));
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    EXPECT_TRUE(s.waitFor("您还没有选择您所在城市"));
    ASSERT_TRUE(s.ui.tapText("确定"));
    s.advance(1);
    // The placeholder city is submitted as an empty address but stored as the record's city.
    s.page->cityNameLabel()->setText("未获取");
    // The female picture, then submit once: the free name goes on to the registration.
    ASSERT_TRUE(s.ui.tapName("selectSexBtn"));
    EXPECT_EQ(s.ui.findName<pf::Button>("selectSexBtn")->currentImage()->name(), "cell_selectsex_2.png");
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    ASSERT_TRUE(s.until([&] { return s.page->isLogin(); }));
    const auto reg = s.sent("setSingerUser").front();
    EXPECT_EQ(reg.queryValue("singername"), "小生");
    EXPECT_EQ(reg.queryValue("sex"), "female");
    EXPECT_EQ(reg.queryValue("address"), "");
    EXPECT_EQ(reg.queryValue("phone"), "13800138000");
    EXPECT_EQ(reg.queryValue("code"), "1234");
    // The registration carries the guid of the uploaded picture.
    EXPECT_EQ(reg.queryValue("singerimgguid"), s.page->imgGuid());
    const pf::Value record = WDUserManager::localUserInfo();
    EXPECT_EQ(record["myCity"], "未获取");
    EXPECT_EQ(record["sid"], 77);
    EXPECT_EQ(record["isQQWeiboLogin"], false);
}

TEST(LoginPage, TheSexToggleHighlightsTheSexTheFormRecords) {
    FormScene s;
    s.toProfileForm();
    const auto sex = s.ui.findName<pf::Button>("selectSexBtn");
    ASSERT_TRUE(sex);
    // Selected means male; each tap flips both the state and the highlighted picture.
    EXPECT_TRUE(sex->isSelected()); // male
    EXPECT_EQ(two_state_pictures::highlightedSex(*sex), "男");
    ASSERT_TRUE(s.ui.tapName("selectSexBtn"));
    EXPECT_FALSE(sex->isSelected());
    EXPECT_EQ(two_state_pictures::highlightedSex(*sex), "女");
    ASSERT_TRUE(s.ui.tapName("selectSexBtn"));
    EXPECT_EQ(two_state_pictures::highlightedSex(*sex), "男");
}

TEST(LoginPage, RefusedRegistrationsReturnToTheLoginView) {
    // All three refusals, the name, the nickname and the number, end back in the login view.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1009", "该用户名已经注册!"}, {"1006", "用户名(昵称)重复!"}, {"1015", "该手机号码已注册!"}};
    for (const auto& [code, text] : cases) {
        FormScene s;
        s.toProfileForm();
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.answer("setSingerUser", R"({"result":")" + code + R"("})");
        s.field("nickNameInputTextfield")->setText("小生");
        s.pickPicture();
        s.page->cityNameLabel()->setText("北京");
        ASSERT_TRUE(s.until([&] { return s.page->headPicView()->superview() != nullptr; }));
        ASSERT_TRUE(s.ui.tapName("doneButton"));
        EXPECT_TRUE(s.waitFor(text));
        EXPECT_TRUE(s.showing(s.page->loginView()));
    }
}

TEST(LoginPage, AnOutsideFirstLoginRegistersTheAccountThatWasChecked) {
    Scene s;
    // An earlier microblog login left its id behind.
    WDUserManager::setUserSinaWeiboID("old-wb");
    WDUserManager::setUserSinaWeiboToken("old-tok");
    s.answer("isHaveSinger", R"({"result":"1004"})");
    s.answer("isHaveSingerName", R"({"result":"1000"})");
    s.answer("setSinger", R"({"result":"1000","sid":9,"pkey":"ok"})");
    s.open();
    WDUserManager::setWeixinToken("wx-tok");
    WDUserManager::setWeixinOpenID("wx-oid");
    s.page->weixinLoginSuccess();
    ASSERT_TRUE(s.until([&] { return s.showing(s.page->setUserInfoScrollView()); }));
    s.field("nickNameInputTextfield")->setText("老生");
    s.pickPicture();
    ASSERT_TRUE(s.until([&] { return s.page->headPicView()->superview() != nullptr; }));
    s.page->cityNameLabel()->setText("北京");
    ASSERT_TRUE(s.ui.tapName("doneButton"));
    ASSERT_TRUE(s.until([&] { return s.page->isLogin(); }));
    const auto reg = s.sent("setSinger").front();
    // The registration uses the WeChat type and ids that were checked, not the stored microblog
    // ones, and is marked as an outside login.
    EXPECT_EQ(reg.queryValue("type"), "3");
    EXPECT_EQ(reg.queryValue("wbqqid"), "wx-tok/wx-oid");
    EXPECT_EQ(reg.queryValue("address"), "北京");
    EXPECT_EQ(WDUserManager::localUserInfo()["isQQWeiboLogin"], true);
}

TEST(LoginPage, CancellingTheFormAfterAQQLoginLogsQQOut) {
    Scene s;
    s.answer("isHaveSinger", R"({"result":"1004"})");
    s.open();
    s.qqLogin();
    ASSERT_TRUE(s.until([&] { return s.showing(s.page->setUserInfoScrollView()); }));
    // Cancelling the form that a QQ check opened logs QQ out, clears its auth data and leaves no
    // local record.
    ASSERT_TRUE(s.ui.tapName("cancelButton"));
    EXPECT_TRUE(s.waitFor("已取消登录"));
    EXPECT_FALSE(WDShareManager::sharedWDShareManager()->tencentQQIsLogin());
    EXPECT_TRUE(WDUserManager::tencentQQAuthData().is_null());
    EXPECT_TRUE(WDUserManager::localUserInfo().empty());
    EXPECT_TRUE(s.showing(s.page->loginView()));
}

TEST(LoginPage, APickedPictureIsWrittenAndPutUnderItsOwnKey) {
    Scene s;
    // The head picture size follows the screen: at 375 by 667 its width is 234.375 and its height
    // about 234.86. The screen goes back to 320 by 568 before the page is opened, so the frames
    // below use that size.
    s.env().device().screenWidth = 375;
    s.env().device().screenHeight = 667;
    const pf::Size size = WDSetUserInfoViewController::headPictureSize();
    EXPECT_DOUBLE_EQ(size.width, 234.375);
    EXPECT_NEAR(size.height, 234.86, 0.005);
    s.env().device().screenWidth = 320;
    s.env().device().screenHeight = 568;

    s.answer("isHaveSinger", R"({"result":"1004"})");
    s.open();
    s.qqLogin();
    ASSERT_TRUE(s.until([&] { return s.showing(s.page->setUserInfoScrollView()); }));
    ASSERT_TRUE(s.ui.tapName("defaultSetInfoHeadpic"));
    ASSERT_FALSE(s.ui.dialogs().empty());
    EXPECT_EQ(s.ui.dialogs().back()->title(), "选择照片");
    ASSERT_TRUE(s.ui.tapDialogButton("从相册选择"));
    s.advance(1);
    ASSERT_TRUE(s.ui.pickImage(pf::Image::withColor(pf::Color::whiteColor())));
    ASSERT_TRUE(s.until([&] { return s.page->headPicView()->superview() != nullptr; }));
    // The form's frame and the round picture over its placeholder.
    EXPECT_EQ(s.page->setUserInfoScrollView()->frame(), (pf::Rect{0, 60, 320, 454}));
    EXPECT_EQ(s.page->setUserInfoScrollView()->contentSize().height, 463);
    const pf::Rect placeholder = s.ui.findName("defaultSetInfoHeadpic")->frame();
    EXPECT_EQ(s.page->headPicView()->frame(), (pf::Rect{121, placeholder.y() + 1, 78, 78}));
    EXPECT_EQ(s.page->headPicView()->layer().cornerRadius(), 39);
    const std::string guid = s.page->imgGuid();
    // The picture's key is 32 lowercase hex digits. The image is written as <key>.jpg in the temp
    // directory and sent with a single PUT under the same name.
    EXPECT_TRUE(std::regex_match(guid, std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), guid + ".jpg")));
    const auto put = s.sent("/vuziroziz/" + guid + ".jpg");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put.front().method, "PUT");
    // The displayed picture is scaled to a width of 200.
    EXPECT_EQ(s.page->headPicView()->image()->size().width, 200);
}

TEST(LoginPage, AHeadPictureChangedWhileLoggedInIsSentAndStored) {
    Scene s;
    // The record is complete enough for the logged-in view, so the page sends no check on open.
    WDUserManager::setLocalUserInfo(
        json(R"({"sid":12,"headpicguid":"g","sex":"male","singername":"n","myCity":"c","isQQWeiboLogin":false})"));
    s.answer("updateSingerInfo", R"({"result":"1000"})");
    s.open();
    ASSERT_TRUE(s.page->isLogin());
    s.page->headPicRowTapped();
    ASSERT_TRUE(s.ui.tapDialogButton("拍照"));
    s.advance(1);
    ASSERT_TRUE(s.ui.pickImage(pf::Image::withColor(pf::Color::whiteColor())));
    // The device registration follows the profile update, so waiting for it means both have been
    // sent.
    ASSERT_TRUE(s.until([&] { return !s.sent("/mivost/UserDeviceVerify").empty(); }));
    const auto update = s.sent("updateSingerInfo").front();
    EXPECT_EQ(update.queryValue("singerimgguid"), s.page->imgGuid());
    EXPECT_EQ(WDUserManager::localUserInfo()["headpicguid"], s.page->imgGuid());
}

TEST(LoginPage, AFailedUploadHidesTheBoxAndSendsNothing) {
    Scene s;
    // PUT uploads fail with status 500. Every other request gets 1004, so the QQ check opens the
    // profile form.
    s.server.setFallback([](const tk::RecordedRequest& r) {
        return r.method == "PUT" ? tk::Reply::empty(500) : tk::Reply::jsonText(R"({"result":"1004"})");
    });
    s.open();
    s.qqLogin();
    ASSERT_TRUE(s.until([&] { return s.showing(s.page->setUserInfoScrollView()); }));
    s.pickPicture();
    // The two own requests are the QQ account check and the failed upload. After another second,
    // no head picture view has been added over the placeholder.
    ASSERT_TRUE(s.until([&] { return s.own().size() == 2; }));
    s.advance(1);
    EXPECT_EQ(s.page->headPicView()->superview(), nullptr);
}

} // namespace login_page_test
