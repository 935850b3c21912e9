// The phone-number pages of both idioms: the code request and its countdown, the submit's
// checks, the code check and the update, the failures; and, for every account edit page, its
// bar and its analytics keys.
#include "account/PasswordSettingViewController.h"
#include "account/PhoneNumberSettingViewController.h"
#include "account/QBPasswordSettingViewController.h"
#include "account/QBPhoneNumberSettingViewController.h"
#include "account/WDAccountSettingViewController.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "data/WDUserManager.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "testkit/FakeServer.h"
#include "tests/account/AccountPageScene.h"
#include "tests/account/DrawnTitle.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace phone_number_pages_test {

using account_page_scene::PageScene;

// Builds the tablet or the phone number page behind the phone type's pointer, and remembers the
// idiom to pick the code request's operation name.
struct NumberScene : PageScene {
    explicit NumberScene(bool tablet = false) : PageScene(tablet), isTablet(tablet) {
        if (tablet) page = QBPhoneNumberSettingViewController::initWithNibName("QBPhoneNumberSettingViewController");
        else page = PhoneNumberSettingViewController::initWithNibName("PhoneNumberSettingViewController");
        push(page);
    }
    // The two idioms ask for a code under different operation names.
    std::string codeOperation() const { return isTablet ? "getVerifyCode" : "getVerifyCode2"; }
    void number(const std::string& text) { page->phoneNumberInputTextField()->setText(text); }
    void code(const std::string& text) { page->verifyCodeInputTextField()->setText(text); }
    void sendCode() {
        page->sendVerifyCodeButtonClick();
        advance(0);
    }
    // A code request answered "1000".
    void codeSent(const std::string& phone) {
        // The 1000 answer is registered before the tap. The wait below ends only once the page
        // records that a code was sent.
        answer(codeOperation(), R"({"result":"1000"})");
        number(phone);
        sendCode();
        ASSERT_TRUE(runUntil([&] { return page->haveGetVerifyCode(); }));
    }
    void submit() {
        page->submitButtonClick();
        advance(0);
    }
    // The countdown is written into the disabled title, so the tests read that state.
    std::string disabledTitle() const { return page->sendVerifyButton()->title(pf::ControlState::Disabled); }
    bool isTablet;
    std::shared_ptr<PhoneNumberSettingViewController> page;
};

// A fresh, heap-held scene for each loop pass or test.
std::unique_ptr<NumberScene> open(bool tablet) { return std::make_unique<NumberScene>(tablet); }

TEST(PhoneNumberPages, EachDeviceAsksForACodeInItsOwnForm) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        auto s = open(tablet);
        // Held, so the button's state can be checked while the request is still out.
        s->server.hold("/get.mvc/" + s->codeOperation());
        s->number("13912345678");
        s->sendCode();
        // The button is disabled as soon as it is tapped, with no waiting box shown.
        EXPECT_FALSE(s->page->sendVerifyButton()->isEnabled());
        EXPECT_TRUE(s->page->loadingView()->isHidden());
        ASSERT_TRUE(s->runUntil([&] { return !s->sent(s->codeOperation()).empty(); }));
        const auto request = s->sent(s->codeOperation()).front();
        // The tablet form adds appid; both send type "2".
        EXPECT_EQ(PageScene::keys(request), tablet ? (std::vector<std::string>{"phone", "type", "sid", "appid"})
                                                   : (std::vector<std::string>{"phone", "type", "sid"}));
        EXPECT_EQ(request.queryValue("phone"), "13912345678");
        EXPECT_EQ(request.queryValue("type"), "2");
        EXPECT_EQ(request.queryValue("sid"), "12");
        // Released so the held request does not outlive this pass.
        s->server.release("/get.mvc/" + s->codeOperation());
    }
}

TEST(PhoneNumberPages, AnInvalidNumberSendsNothing) {
    struct Case {
        const char* number;
        const char* reason;
    };
    // An empty number, a 7-digit number and an 11-digit number starting "12" each get their own
    // message.
    const std::vector<Case> cases{
        {"", "手机号不能为空"}, {"1391234", "号码位数不正确"}, {"12345678901", "该号码是无效号码"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto s = open(false);
        s->number(c.number);
        s->sendCode();
        EXPECT_TRUE(s->shows(c.reason));
        // A refused number leaves the button enabled.
        EXPECT_TRUE(s->page->sendVerifyButton()->isEnabled());
        s->advance(1);
        EXPECT_TRUE(s->sent("getVerifyCode2").empty());
    }
}

TEST(PhoneNumberPages, TheButtonCountsDownAndShowsSixtyFromTheSecondCountdown) {
    auto s = open(false);
    s->codeSent("13912345678");
    auto button = s->page->sendVerifyButton();
    // Right after the code is sent, the disabled title has no count. The first number appears one
    // second later.
    EXPECT_EQ(s->disabledTitle(), "发送验证码");
    s->advance(1.0);
    EXPECT_EQ(s->disabledTitle(), "发送验证码(59)");
    // The drawn button shows the whole title, seconds included.
    EXPECT_TRUE(drawn_title::drawsWholeTitle(*button)); // the seconds show
    s->advance(58.0);
    // After 59 seconds the count reads 1 and the button is still disabled. The 60th second enables
    // it and restores the plain title.
    EXPECT_EQ(s->disabledTitle(), "发送验证码(1)");
    EXPECT_FALSE(button->isEnabled());
    s->advance(1.0);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->title(pf::ControlState::Normal), "发送验证码");
    // The counter is back at 60, ready for the next request.
    EXPECT_EQ(s->page->totalSecound(), 60);

    // The 1000 answer is still registered, so the second request succeeds too.
    s->sendCode();
    EXPECT_FALSE(button->isEnabled());
    // The second countdown shows (60) at once, before the first tick.
    EXPECT_EQ(s->disabledTitle(), "发送验证码(60)");
    s->advance(1.0);
    EXPECT_EQ(s->disabledTitle(), "发送验证码(59)");
}

TEST(PhoneNumberPages, ARefusedCodeRequestFreesTheButtonAtOnce) {
    struct Case {
        const char* reply;
        const char* message; // nullptr: nothing shown
    };
    // 1013, 1016 and 1017 each have a message. 1011 and a body that is not JSON show nothing.
    const std::vector<Case> cases{
        {R"({"result":"1013"})", "验证码短信发送失败"},
        {R"({"result":"1016"})", "该手机号码已绑定其他用户"},
        {R"({"result":"1017"})", "已是当前用户绑定手机号码"},
        {R"({"result":"1011"})", nullptr},
        {"<busy>", nullptr},
    };
    for (const bool tablet : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.reply) + (tablet ? " tablet" : " phone"));
            auto s = open(tablet);
            s->server.route("/get.mvc/" + s->codeOperation(), tk::Reply::text(c.reply));
            s->number("13912345678");
            s->sendCode();
            // The button is freed as soon as the reply arrives, with no countdown.
            ASSERT_TRUE(s->runUntil([&] { return s->page->sendVerifyButton()->isEnabled(); }));
            EXPECT_EQ(s->page->sendVerifyButton()->title(pf::ControlState::Normal), "发送验证码");
            // The disabled title keeps the (60) set at the tap.
            EXPECT_EQ(s->disabledTitle(), "发送验证码(60)");
            EXPECT_FALSE(s->page->haveGetVerifyCode());
            // Each of the three messages shows only in its own case and never in the others.
            for (const char* m : {"验证码短信发送失败", "该手机号码已绑定其他用户", "已是当前用户绑定手机号码"})
                EXPECT_EQ(s->shows(m), c.message && std::string(m) == c.message) << m;
        }
    }
}

TEST(PhoneNumberPages, SubmitChecksTheFormInOrder) {
    struct Case {
        const char* number;
        const char* code;
        const char* message;
    };
    // Submit checks run in order: empty number, wrong length, empty code, then no code requested
    // yet.
    const std::vector<Case> cases{
        {"", "1234", "请输入手机号"},
        {"1391234", "", "号码位数不正确"},
        {"13912345678", "", "请输入验证码"},
        {"13912345678", "1234", "未收到验证码，请点击发送验证码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto s = open(false);
        s->number(c.number);
        s->code(c.code);
        s->submit();
        EXPECT_TRUE(s->shows(c.message));
        s->advance(0.5);
        // No failed check sends either the code check or the update.
        EXPECT_TRUE(s->sent("PhoneCodeVerify").empty() && s->sent("updateSingeruserInfo").empty());
    }
}

TEST(PhoneNumberPages, ARightCodeStoresTheNumberAndClosesThePage) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        auto s = open(tablet);
        s->codeSent("13912345678");
        // The update is answered as well, so the success path runs through both requests.
        s->answer("PhoneCodeVerify", R"({"result":"1000"})");
        s->answer("updateSingeruserInfo", R"({"result":"1000"})");
        s->code("4321");
        // Held, so the waiting box is seen before a fast reply can take it away.
        s->server.hold("/get.mvc/PhoneCodeVerify");
        s->submit();
        EXPECT_FALSE(s->page->loadingView()->isHidden());
        s->server.release("/get.mvc/PhoneCodeVerify");
        // As on the password page, the tablet and the phone use different success texts.
        ASSERT_TRUE(s->runUntil([&] { return s->shows(tablet ? "保存成功" : "修改成功"); }));
        EXPECT_TRUE(s->page->loadingView()->isHidden());
        const auto check = s->sent("PhoneCodeVerify").at(0);
        EXPECT_EQ(check.queryValue("code"), "4321");
        EXPECT_EQ(check.queryValue("phone"), "13912345678");
        const auto update = s->sent("updateSingeruserInfo").at(0);
        EXPECT_EQ(PageScene::keys(update), (std::vector<std::string>{"pkey", "sid", "phone", "code", "appid"}));
        EXPECT_EQ(update.queryValue("pkey"), "k1");
        EXPECT_EQ(update.queryValue("sid"), "12");
        EXPECT_EQ(update.queryValue("phone"), "13912345678");
        EXPECT_EQ(update.queryValue("code"), "4321");
        // The page pops between 0.9 and 1.1 seconds after success.
        s->advance(0.9);
        EXPECT_FALSE(s->popped());
        s->advance(0.2);
        EXPECT_TRUE(s->popped());
        // The stored phone stays "13800000000", so the new number is not written locally.
        EXPECT_EQ(WDUserManager::localUserInfo()["phone"], "13800000000");
    }
}

TEST(PhoneNumberPages, AWrongOrExpiredCodeIsToldAndNothingIsStored) {
    struct Case {
        const char* reply;
        const char* message;
    };
    // 1007 is a wrong code and 1019 an expired one; each has its own message.
    const std::vector<Case> cases{{R"({"result":"1007"})", "验证码输入有误"},
                                  {R"({"result":"1019"})", "验证码已经失效，请重新点击发送验证码"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto s = open(false);
        s->codeSent("13912345678");
        s->answer("PhoneCodeVerify", c.reply);
        s->code("0000");
        s->submit();
        ASSERT_TRUE(s->runUntil([&] { return s->shows(c.message); }));
        EXPECT_TRUE(s->page->loadingView()->isHidden());
        // A refused code leaves the page's accepted-code flag off, so no update follows.
        EXPECT_FALSE(s->page->verifyCodeIsRight());
        s->advance(0.5);
        EXPECT_TRUE(s->sent("updateSingeruserInfo").empty());
    }
}

TEST(PhoneNumberPages, AnAcceptedCodeHoldsOnlyForItsNumber) {
    auto s = open(false);
    s->codeSent("13912345678");
    // The code check passes, but the update is refused with 1001.
    s->answer("PhoneCodeVerify", R"({"result":"1000"})");
    s->answer("updateSingeruserInfo", R"({"result":"1001"})");
    s->code("4321");
    s->submit();
    // After the first submit, one update has gone out and the box is hidden again.
    ASSERT_TRUE(s->runUntil([&] { return s->sent("updateSingeruserInfo").size() == 1; }));
    ASSERT_TRUE(s->runUntil([&] { return s->page->loadingView()->isHidden(); }));
    // The same number again: straight to the update.
    s->submit();
    ASSERT_TRUE(s->runUntil([&] { return s->sent("updateSingeruserInfo").size() == 2; }));
    // The second submit skips the code check, so only one check has been sent.
    EXPECT_EQ(s->sent("PhoneCodeVerify").size(), 1u);
    ASSERT_TRUE(s->runUntil([&] { return s->page->loadingView()->isHidden(); }));
    // Another number: checked again, and refused.
    s->answer("PhoneCodeVerify", R"({"result":"1007"})");
    // A changed number makes the accepted code count for nothing, and the check runs again.
    s->number("13712345678");
    s->submit();
    ASSERT_TRUE(s->runUntil([&] { return s->shows("验证码输入有误"); }));
    EXPECT_EQ(s->sent("PhoneCodeVerify").at(1).queryValue("phone"), "13712345678");
    // The refused second check sends no update, so the count stays at two.
    EXPECT_EQ(s->sent("updateSingeruserInfo").size(), 2u);
    EXPECT_FALSE(s->page->verifyCodeIsRight());
}

TEST(PhoneNumberPages, NetworkFailuresAreToldAsToasts) {
    // Each pass closes the connection for one of the three requests in turn.
    const std::vector<std::string> failing{"getVerifyCode2", "PhoneCodeVerify", "updateSingeruserInfo"};
    for (const auto& operation : failing) {
        SCOPED_TRACE(operation);
        auto s = open(false);
        s->answer("PhoneCodeVerify", R"({"result":"1000"})");
        // Registered after the 1000 answer above; in the PhoneCodeVerify pass the check is
        // expected to fail.
        s->server.route("/get.mvc/" + operation, tk::Reply::close());
        if (operation == "getVerifyCode2") {
            s->number("13912345678");
            s->sendCode();
            ASSERT_TRUE(s->runUntil([&] { return s->shows("网络连接失败"); }));
            EXPECT_TRUE(s->page->sendVerifyButton()->isEnabled());
            // A failed code request frees the button and leaves the counter at 60.
            EXPECT_EQ(s->page->totalSecound(), 60);
            continue;
        }
        s->codeSent("13912345678");
        s->code("4321");
        s->submit();
        ASSERT_TRUE(s->runUntil([&] { return s->shows("网络连接失败"); }));
        EXPECT_TRUE(s->page->loadingView()->isHidden());
        // Only when the update fails has the code check already passed.
        EXPECT_EQ(s->page->verifyCodeIsRight(), operation == "updateSingeruserInfo");
        s->advance(3);
        EXPECT_FALSE(s->popped());
    }
}

TEST(PhoneNumberPages, ThePhoneFormLiesBelowItsBar) {
    auto s = open(false);
    const auto f = s->page->settingView()->frame();
    EXPECT_EQ(f.x(), 0);
    EXPECT_EQ(f.y(), 60);
    EXPECT_EQ(f.width(), 320);
    // The form starts at y 60 and is 568 − 114 = 454 tall.
    EXPECT_EQ(f.height(), 568 - 114);
    EXPECT_TRUE(s->ui.within(*s->page->view()).findText("修改电话"));
}

// The number and the code are typed on the keyboard's digits (the phone's pad of digits, the
// tablet's page of digits), whose drawn keys type.
TEST(PhoneNumberPages, BothFieldsOpenTheDigits) {
    for (const bool tablet : {false, true}) {
        auto s = open(tablet);
        for (const auto& field : {s->page->phoneNumberInputTextField(), s->page->verifyCodeInputTextField()}) {
            SCOPED_TRACE(field->name() + (tablet ? " tablet" : " phone"));
            ASSERT_TRUE(s->ui.tap(field));
            ASSERT_TRUE(field->isFirstResponder());
            // The phone opens its number pad; the tablet opens its digits page.
            ASSERT_EQ(pf::Keyboard::shared().layout().page,
                      tablet ? pf::KeyboardPage::Digits : pf::KeyboardPage::NumberPad);
            // Typing 1, 3, 9, then ⌫ removes the 9, and 8 leaves "138".
            for (const char* digit : {"1", "3", "9", "⌫", "8"}) ASSERT_TRUE(s->ui.tapDrawnKey(digit)) << digit;
            EXPECT_EQ(field->text(), "138");
        }
    }
}

TEST(AccountEditPages, EachLogsItsOwnPageViewsAndThePhonePagesTheirBars) {
    struct Case {
        bool tablet;
        std::function<std::shared_ptr<pf::ViewController>()> make;
        const char* key;
        const char* title; // the phone bar's
    };
    // Phone pages must show their bar title. Tablet pages pass nullptr, which skips that check.
    const std::vector<Case> cases{
        {false, [] { return WDAccountSettingViewController::initWithNibName("WDAccountSettingViewController"); },
         "lumo_iphone_account_set", "账号设置"},
        {true,
         [] { return WDAccountSettingViewController_iPad::initWithNibName("WDAccountSettingViewController_iPad"); },
         "lumo_ipad_user_set_usernickname", nullptr},
        {false, [] { return PasswordSettingViewController::initWithNibName("PasswordSettingViewController"); },
         "lumo_iphone_password_set", "修改密码"},
        {true, [] { return QBPasswordSettingViewController::initWithNibName("QBPasswordSettingViewController"); },
         "lumo_ipad_user_set_password", nullptr},
        {false, [] { return PhoneNumberSettingViewController::initWithNibName("PhoneNumberSettingViewController"); },
         "lumo_iphone_phonenumber_set", "修改电话"},
        {true, [] { return QBPhoneNumberSettingViewController::initWithNibName("QBPhoneNumberSettingViewController"); },
         "lumo_ipad_user_set_phonenumber", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PageScene s(c.tablet);
        auto page = c.make();
        s.push(page);
        EXPECT_TRUE(!c.title || s.ui.within(*page->view()).findText(c.title));
        // The pop without animation, then half a second, lets the page's end entry be logged.
        s.nav->popViewControllerAnimated(false);
        s.advance(0.5);
        const std::string key = c.key;
        std::vector<std::string> mine;
        for (const auto& entry : pf::Analytics::shared().pageLog())
            if (entry.find(key) != std::string::npos) mine.push_back(entry);
        // Exactly one begin "_in" and one end "_out" entry, in that order, may contain the page's
        // key.
        EXPECT_EQ(mine, (std::vector<std::string>{"begin " + key + "_in", "end " + key + "_out"}));
    }
}

} // namespace phone_number_pages_test
