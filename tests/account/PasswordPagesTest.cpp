// The password pages of both idioms: the checks in their order, the request, and what each
// answer and a network failure lead to.
#include "tests/account/AccountPageScene.h"
#include "account/PasswordSettingViewController.h"
#include "account/QBPasswordSettingViewController.h"
#include "data/WDUserManager.h"
#include "platform/ui/TextField.h"
#include "testkit/FakeServer.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace password_pages_test {

using account_page_scene::PageScene;

// Builds the tablet or the phone password page and holds both through the phone type's pointer.
// The tablet page must convert to that pointer, and the tests use the same accessors on either.
struct PasswordScene : PageScene {
    explicit PasswordScene(bool tablet = false) : PageScene(tablet) {
        if (tablet) page = QBPasswordSettingViewController::initWithNibName("QBPasswordSettingViewController");
        else page = PasswordSettingViewController::initWithNibName("PasswordSettingViewController");
        push(page);
    }
    // Sets the three fields' text directly, without typing.
    void fill(const std::string& oldText, const std::string& newText, const std::string& confirm) {
        page->oldPasswordInputTextField()->setText(oldText);
        page->newPasswordInputTextField()->setText(newText);
        page->confirmPasswordInputTextField()->setText(confirm);
    }
    // Calls the button's handler directly. A zero step then lets its immediate effects, a message
    // or a request, happen.
    void confirm() {
        page->confirmButtonClick();
        advance(0);
    }
    std::shared_ptr<PasswordSettingViewController> page;
};

TEST(PasswordPages, TheFieldsAreCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        const char* oldText;
        const char* newText;
        const char* confirm;
        const char* message;
    };
    // Checks run in order: an empty old password wins even when the other two match. The
    // comparison is exact, so "Secret" against "secret", or a trailing space, counts as a
    // mismatch.
    const std::vector<Case> cases{
        {"", "", "", "请输入旧密码"},
        {"", "n1", "n1", "请输入旧密码"},
        {"o1", "", "x", "请设置新密码"},
        {"o1", "Secret", "secret", "确认密码与新密码输入不一致"},
        {"o1", "secret", "secret ", "确认密码与新密码输入不一致"},
    };
    for (const bool tablet : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.message) + (tablet ? " tablet" : " phone"));
            PasswordScene s(tablet);
            s.fill(c.oldText, c.newText, c.confirm);
            s.confirm();
            EXPECT_TRUE(s.shows(c.message));
            // Half a second gives any request time to be sent before the check below.
            s.advance(0.5);
            EXPECT_TRUE(s.sent("updateSingeruserInfo").empty());
            // A refused check never shows the waiting box.
            EXPECT_TRUE(s.page->loadingView()->isHidden());
        }
    }
}

TEST(PasswordPages, TheFieldsHideWhatIsTyped) {
    PasswordScene s;
    for (const auto& f : {s.page->oldPasswordInputTextField(), s.page->newPasswordInputTextField(),
                          s.page->confirmPasswordInputTextField()})
        EXPECT_TRUE(f->isSecureTextEntry());
}

TEST(PasswordPages, AcceptedThePageClosesOneSecondLater) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        PasswordScene s(tablet);
        // A new password equal to the old one is still sent.
        s.answer("updateSingeruserInfo", R"({"result":"1000"})");
        // The same password again is sent like any other.
        s.fill("same", "same", "same");
        // Held, so the waiting box is seen before a fast reply can take it away.
        s.server.hold("/get.mvc/updateSingeruserInfo");
        s.confirm();
        EXPECT_FALSE(s.page->loadingView()->isHidden());
        s.server.release("/get.mvc/updateSingeruserInfo");
        // The two idioms use different success texts: tablet "保存成功", phone "修改成功".
        ASSERT_TRUE(s.runUntil([&] { return s.shows(tablet ? "保存成功" : "修改成功"); }));
        EXPECT_TRUE(s.page->loadingView()->isHidden());
        const auto request = s.sent("updateSingeruserInfo").at(0);
        // The query keys are checked in their order, with appid last.
        EXPECT_EQ(PageScene::keys(request),
                  (std::vector<std::string>{"pkey", "sid", "oldpassword", "newpassword", "appid"}));
        EXPECT_EQ(request.queryValue("pkey"), "k1");
        EXPECT_EQ(request.queryValue("sid"), "12");
        EXPECT_EQ(request.queryValue("oldpassword"), "same");
        EXPECT_EQ(request.queryValue("newpassword"), "same");
        // The page pops between 0.9 and 1.1 seconds after the success, not at once.
        s.advance(0.9);
        EXPECT_FALSE(s.popped());
        s.advance(0.2);
        EXPECT_TRUE(s.popped());
        // The stored user's password stays "p0", so success does not write the new one locally.
        EXPECT_EQ(WDUserManager::localUserInfo()["password"], "p0");
    }
}

TEST(PasswordPages, EveryOtherAnswerKeepsThePageAsTyped) {
    struct Case {
        const char* reply;
        const char* message; // nullptr: only the box goes
    };
    // Only 1018 names the old-password error. 1001 and a body that is not JSON just hide the box.
    const std::vector<Case> cases{
        {R"({"result":"1018"})", "旧密码输入有误"},
        {R"({"result":"1001"})", nullptr},
        {"not json", nullptr},
    };
    for (const bool tablet : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.reply) + (tablet ? " tablet" : " phone"));
            PasswordScene s(tablet);
            s.server.route("/get.mvc/updateSingeruserInfo", tk::Reply::text(c.reply));
            s.fill("o1", "n1", "n1");
            s.confirm();
            // Each answer, recognised or not, ends with the box hidden.
            ASSERT_TRUE(s.runUntil([&] { return s.page->loadingView()->isHidden(); }));
            EXPECT_EQ(s.shows("旧密码输入有误"), c.message != nullptr);
            EXPECT_FALSE(s.shows("修改成功") || s.shows("保存成功"));
            // After 1.5 seconds, longer than the success delay, the page is still there and the
            // fields keep what was typed.
            s.advance(1.5);
            EXPECT_FALSE(s.popped());
            EXPECT_EQ(s.page->oldPasswordInputTextField()->text(), "o1");
            EXPECT_EQ(s.page->newPasswordInputTextField()->text(), "n1");
            EXPECT_EQ(s.page->confirmPasswordInputTextField()->text(), "n1");
        }
    }
}

TEST(PasswordPages, ANetworkFailureIsReported) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        PasswordScene s(tablet);
        // A closed connection makes the request fail with no answer.
        s.server.route("/get.mvc/updateSingeruserInfo", tk::Reply::close());
        s.fill("o1", "n1", "n1");
        s.confirm();
        ASSERT_TRUE(s.runUntil([&] { return s.shows("网络连接失败"); }));
        EXPECT_TRUE(s.page->loadingView()->isHidden());
        // Phone: a dialog; tablet: a toast that fades away.
        s.advance(3);
        // After three seconds only the phone's dialog is still showing.
        EXPECT_EQ(s.shows("网络连接失败"), !tablet);
        EXPECT_FALSE(s.popped());
    }
}

TEST(PasswordPages, AReplyAfterThePageWentReachesNobody) {
    PasswordScene s;
    s.answer("updateSingeruserInfo", R"({"result":"1000"})");
    // The reply is held so the page can leave before it arrives.
    s.server.hold("/get.mvc/updateSingeruserInfo");
    s.fill("o1", "n1", "n1");
    s.confirm();
    ASSERT_TRUE(s.runUntil([&] { return !s.sent("updateSingeruserInfo").empty(); }));
    // Still held (as an opener might), but off the stack.
    s.nav->popViewControllerAnimated(false);
    s.advance(0.5);
    s.server.release("/get.mvc/updateSingeruserInfo");
    s.advance(2);
    EXPECT_FALSE(s.shows("修改成功"));
    // The late reply never reaches the popped page: no success text, and its box stays up.
    EXPECT_FALSE(s.page->loadingView()->isHidden());
}

} // namespace password_pages_test
