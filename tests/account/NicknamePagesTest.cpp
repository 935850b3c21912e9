// The nickname pages of both idioms: the length rule and the field's position rule, the
// 3-second availability check, saving through the availability check and the update, and a
// check answered while a save is pending.
#include "tests/account/AccountPageScene.h"
#include "account/WDAccountSettingViewController.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "data/WDUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "testkit/FakeServer.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace nickname_pages_test {

using account_page_scene::PageScene;

struct NickScene : PageScene {
    explicit NickScene(bool tablet = false) : PageScene(tablet) {
        if (tablet) {
            auto p = WDAccountSettingViewController_iPad::initWithNibName("WDAccountSettingViewController_iPad");
            page = p;
        } else {
            page = WDAccountSettingViewController::initWithNibName("WDAccountSettingViewController");
            page->setSvc(me);
        }
        push(page);
    }
    void type(const std::string& name) { page->userNameInputTextField()->setText(name); }
    void save() {
        page->saveButtonClick();
        advance(0);
    }
    std::string storedName() const { return WDUserManager::localUserInfo()["singername"].get<std::string>(); }
    std::shared_ptr<WDAccountSettingViewController> page;
};

TEST(NicknamePages, TheRuleCountsUTF16UnitsFromOneToEight) {
    struct Case {
        const char* name;
        bool valid;
    };
    const std::vector<Case> cases{
        {"a", true},           {"12345678", true}, {"青衣花旦老生小丑", true}, {"😀😀😀😀", true},
        {"", false},           {"123456789", false}, {"青衣花旦老生小丑净", false}, {"1😀😀😀😀", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WDAccountSettingViewController::validateInput(c.name), c.valid);
    }
}

TEST(NicknamePages, TypingStopsAtPositionNineButAnEarlierPasteIsTaken) {
    NickScene s;
    auto field = s.page->userNameInputTextField();
    EXPECT_EQ(field->text(), "老生");
    ASSERT_TRUE(s.ui.typeInto(*field, "12345678"));
    EXPECT_EQ(field->text(), "老生1234567");
    EXPECT_FALSE(s.page->textFieldShouldChangeCharactersInRange(*field, {9, 0}, "x"));
    EXPECT_TRUE(s.page->textFieldShouldChangeCharactersInRange(*field, {2, 0}, "一段很长很长的粘贴文字"));
    s.type("老生一段很长很长的粘贴文字");
    s.advance(3.0);
    EXPECT_EQ(s.page->ishavelabel()->text(), "用户名长度错误!");
    s.save();
    EXPECT_TRUE(s.shows("长度有误，请重新输入"));
    EXPECT_EQ(field->text(), "");
}

TEST(NicknamePages, EachTickChecksTheTypedName) {
    struct Case {
        const char* name;
        const char* reply; // nullptr: nothing may be sent
        const char* label;
    };
    const std::vector<Case> cases{
        {"", nullptr, "用户名长度错误!"},
        {"123456789", nullptr, "用户名长度错误!"},
        {"老生", nullptr, ""},
        {"花旦", R"({"result":"1000"})", "昵称可以使用."},
        {"花旦", R"({"result":"1006"})", "昵称重复!"},
        {"花旦", "<html>busy</html>", "昵称重复!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.reply ? c.reply : "-"));
        NickScene s;
        s.server.route("/get.mvc/isHaveSingerName", tk::Reply::text(c.reply ? c.reply : "{}"));
        s.type(c.name);
        s.page->ishavelabel()->setText("before");
        s.advance(2.9);
        EXPECT_TRUE(s.sent("isHaveSingerName").empty());
        s.advance(0.1);
        if (c.reply) {
            ASSERT_TRUE(s.runUntil([&] { return s.page->ishavelabel()->text() == c.label; }));
            const auto check = s.sent("isHaveSingerName").front();
            EXPECT_EQ(check.queryValue("singername"), c.name);
            EXPECT_EQ(PageScene::keys(check), (std::vector<std::string>{"singername", "appid"}));
        } else {
            s.advance(0.2);
            EXPECT_EQ(s.page->ishavelabel()->text(), c.label);
            EXPECT_TRUE(s.sent("isHaveSingerName").empty());
        }
    }
}

TEST(NicknamePages, ThePhoneBarLeavesTheMemberCentreAndStopsTheChecks) {
    NickScene s;
    std::vector<std::string> posted;
    auto token = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(
        token, "iscenter", [&](const pf::Notification& n) { posted.push_back(n.userInfo["iscenter"].get<std::string>()); });
    auto onPage = s.ui.within(*s.page->view());
    EXPECT_TRUE(onPage.findText("账号设置"));
    s.type("花旦");
    ASSERT_TRUE(onPage.tapName("leftButton"));
    s.advance(0.5);
    EXPECT_TRUE(s.popped());
    EXPECT_EQ(posted, std::vector<std::string>{"NO"});
    EXPECT_FALSE(s.page->timerRunning());
    s.advance(9);
    EXPECT_TRUE(s.sent("isHaveSingerName").empty());
    pf::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST(NicknamePages, ANameTooLongIsRefusedByEachDevice) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        NickScene s(tablet);
        s.type("123456789");
        s.save();
        EXPECT_TRUE(s.shows(tablet ? "用户名过长" : "长度有误，请重新输入"));
        EXPECT_EQ(s.page->userNameInputTextField()->text(), tablet ? "123456789" : "");
        s.advance(3.0);
        EXPECT_TRUE(s.sent("isHaveSingerName").empty() && s.sent("updateSingerInfo").empty());
    }
}

// A name holding a control character is typed as any other, then told apart by the label and
// refused at saving in each device's way; the server hears of it neither way.
TEST(NicknamePages, ANameWithAControlCharacterIsRefusedAndNeverSent) {
    for (const bool tablet : {false, true}) {
        for (const char* control : {"\a", "\x1b", "\t"}) {
            SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + control);
            NickScene s(tablet);
            auto field = s.page->userNameInputTextField();
            ASSERT_TRUE(s.ui.typeInto(*field, std::string("花") + control + "旦"));
            const std::string typed = field->text();
            ASSERT_NE(typed.find(control), std::string::npos);
            s.advance(3.0);
            EXPECT_EQ(s.page->ishavelabel()->text(), "昵称含有无效字符!");
            ASSERT_TRUE(s.ui.tapName(tablet ? "okButton" : "saveButton"));
            EXPECT_TRUE(s.shows(tablet ? "昵称含有无效字符" : "昵称含有无效字符，请重新输入"));
            EXPECT_EQ(field->text(), tablet ? typed : "");
            s.advance(3.0);
            EXPECT_TRUE(s.sent("isHaveSingerName").empty());
            EXPECT_TRUE(s.sent("updateSingerInfo").empty());
            EXPECT_TRUE(s.page->waitingView()->isHidden());
            EXPECT_FALSE(s.popped());
        }
    }
}

TEST(NicknamePages, SavingTheStoredNameReturnsWithoutARequest) {
    NickScene s;
    s.save();
    s.advance(0.5);
    EXPECT_TRUE(s.popped());
    EXPECT_TRUE(s.sent("isHaveSingerName").empty() && s.sent("updateSingerInfo").empty());
    EXPECT_FALSE(s.page->timerRunning());
}

TEST(NicknamePages, ANewNameIsCheckedThenSavedWithoutASecondTap) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        NickScene s(tablet);
        int announced = 0;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(token, "user_name_did_changed",
                                                            [&](const pf::Notification&) { ++announced; });
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.answer("updateSingerInfo", R"({"result":"1000"})");
        s.type("花旦");
        s.save();
        EXPECT_FALSE(s.page->waitingView()->isHidden());
        ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
        EXPECT_EQ(s.sent("isHaveSingerName").size(), 1u);
        const auto update = s.sent("updateSingerInfo").at(0);
        EXPECT_EQ(update.queryValue("sid"), "12");
        EXPECT_EQ(update.queryValue("singername"), "花旦");
        EXPECT_EQ(update.queryValue("pkey"), "k1");
        EXPECT_EQ(s.storedName(), "花旦");
        EXPECT_EQ(WDUserManager::localUserInfo()["pkey"], "k1");
        if (tablet) {
            EXPECT_EQ(announced, 1);
        } else {
            EXPECT_TRUE(s.shows("保存成功"));
            EXPECT_EQ(s.me->userNameLabel()->text(), "花旦");
            EXPECT_EQ(announced, 0);
        }
        EXPECT_FALSE(s.page->timerRunning());
        pf::NotificationCenter::defaultCenter().removeObserver(token.get());
    }
}

TEST(NicknamePages, ATakenNameIsNotSaved) {
    NickScene s;
    s.answer("isHaveSingerName", R"({"result":"1006"})");
    s.type("花旦");
    s.save();
    ASSERT_TRUE(s.runUntil([&] { return s.shows("用户名已占用请重新输入"); }));
    EXPECT_TRUE(s.page->waitingView()->isHidden());
    s.advance(1);
    EXPECT_TRUE(s.sent("updateSingerInfo").empty());
    EXPECT_FALSE(s.popped());
    EXPECT_FALSE(s.page->canChange());
}

TEST(NicknamePages, ARefusedUpdateIsReportedAndTheNextSaveGoesStraightToIt) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        NickScene s(tablet);
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.server.route("/get.mvc/updateSingerInfo", tk::Reply::text("oops"));
        s.type("花旦");
        s.save();
        const std::string failed = tablet ? "保存失败，请重试" : "保存失败";
        ASSERT_TRUE(s.runUntil([&] { return s.shows(failed); }));
        EXPECT_FALSE(s.popped());
        EXPECT_EQ(s.storedName(), "老生");
        EXPECT_TRUE(s.page->canChange());

        s.answer("updateSingerInfo", R"({"result":"1000"})");
        s.save();
        ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
        EXPECT_EQ(s.sent("isHaveSingerName").size(), 1u);
        EXPECT_EQ(s.sent("updateSingerInfo").size(), 2u);
        EXPECT_EQ(s.storedName(), "花旦");
    }
}

TEST(NicknamePages, ANetworkFailureClearsTheSaveButKeepsWhatWasTyped) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        NickScene s(tablet);
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.server.route("/get.mvc/updateSingerInfo", tk::Reply::close());
        s.type("花旦");
        s.save();
        const std::string failed = tablet ? "网络连接失败" : "账号名称修改失败";
        ASSERT_TRUE(s.runUntil([&] { return s.shows(failed); }));
        EXPECT_TRUE(s.page->waitingView()->isHidden());
        EXPECT_FALSE(s.page->isUpdateName());
        EXPECT_FALSE(s.page->isValidateUsername());
        EXPECT_TRUE(s.page->canChange());
        EXPECT_EQ(s.page->userNameInputTextField()->text(), "花旦");
        EXPECT_FALSE(s.popped());
    }
}

TEST(NicknamePages, ACheckAnsweredWhileASaveIsPendingLeavesTheSavePending) {
    NickScene s;
    s.answer("isHaveSingerName", R"({"result":"1000"})");
    s.answer("updateSingerInfo", R"({"result":"1000"})");
    s.server.hold("/get.mvc/updateSingerInfo");
    s.type("花旦");
    s.save();
    ASSERT_TRUE(s.runUntil([&] { return !s.sent("updateSingerInfo").empty(); }));
    s.advance(3.0);
    ASSERT_TRUE(s.runUntil([&] { return s.page->ishavelabel()->text() == "昵称可以使用."; }));
    s.advance(0.5);
    EXPECT_FALSE(s.popped());
    EXPECT_TRUE(s.page->isUpdateName());
    EXPECT_FALSE(s.page->waitingView()->isHidden());
    EXPECT_EQ(s.storedName(), "老生");
    EXPECT_TRUE(s.page->timerRunning());
    s.server.release("/get.mvc/updateSingerInfo");
    ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
    EXPECT_EQ(s.storedName(), "花旦");
}

TEST(NicknamePages, TheTabletFieldStartsEmpty) {
    NickScene s(true);
    EXPECT_EQ(s.page->userNameInputTextField()->text(), "");
    s.advance(3.0);
    EXPECT_EQ(s.page->ishavelabel()->text(), "用户名长度错误!");
}

} // namespace nickname_pages_test
