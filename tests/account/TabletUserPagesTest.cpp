// The tablet user page and profile form on the user tab's stack: what each shows on loading,
// the unread total, the pages it opens, a new head picture, logout, and the form's checks,
// registrations and ways out.
#include "account/QBPasswordSettingViewController.h"
#include "account/QBPhoneNumberSettingViewController.h"
#include "account/QBSetUserInfoViewController_iPad.h"
#include "account/QBSettingViewController_iPad.h"
#include "account/QBSinaWeiboManager.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/QBWeiboBindingViewController_iPad.h"
#include "account/TabletHeadPictureFlow.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "account/WDMyCitySettingViewController_iPad.h"
#include "account/WDShareManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/SiXinViewController.h"
#include "messages/WDMessageListViewController_ipad.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "shell/QBNavigationBaseViewController.h"
#include "testkit/FakeServer.h"
#include "tests/account/AccountPageScene.h"
#include "tests/account/TwoStatePictures.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tablet_user_pages_test {

constexpr const char* kUnread = "/mivost/GetAllUnreadedInfoCount";

struct Scene : account_page_scene::PageScene {
    Scene() : PageScene(true) {
        // The login page at the root checks a stored login when it appears; these pages are
        // opened by hand over it instead.
        const pf::Value kept = WDUserManager::localUserInfo();
        WDUserManager::setLocalUserInfo(pf::Value::object());
        container = QBNavigationBaseViewController::initWithNibName("QBNavigationBaseViewController");
        window->setRootViewController(container);
        bool messages = false;
        pf::NotificationCenter::defaultCenter().addObserver(token, "ReceiveMessageSuccess",
                                                            [&messages](const pf::Notification&) { messages = true; });
        advance(0);
        // The login page's system-message request is answered before any page opens.
        (void)runUntil([&] { return messages; });
        pf::NotificationCenter::defaultCenter().removeObserver(token.get());
        WDUserManager::setLocalUserInfo(kept);
        // Nor does it answer the outside logins these tests set up.
        WDShareManager::sharedWDShareManager()->setDelegate({});
        nav = container->nav();
        for (const char* name : {"user_login_success", "user_logout_success", "user_headpic_did_changed"})
            pf::NotificationCenter::defaultCenter().addObserver(
                token, name, [this, name](const pf::Notification&) { posted.push_back(name); });
    }
    void record(const char* json) { WDUserManager::setLocalUserInfo(pf::parseJSON(json).value()); }
    std::shared_ptr<QBUserInfoViewController_iPad> openUser() {
        user = QBUserInfoViewController_iPad::initWithNibName("QBUserInfoViewController_iPad");
        push(user);
        return user;
    }
    std::shared_ptr<QBSetUserInfoViewController_iPad> openForm(bool phone, int outsideType = 0) {
        form = QBSetUserInfoViewController_iPad::initWithNibName("QBSetUserInfoViewController_iPad");
        form->setIsRegistUsePhoneNumber(phone);
        form->setPhoneNumber("13800000001");
        form->setPassword("pw1");
        form->setVerifyCode("4321");
        form->setOutsideType(outsideType);
        form->setNavBaseViewController(container);
        push(form);
        return form;
    }
    size_t count(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    // Picks a picture through the library popover of the page's picture flow.
    void pickFromLibrary(const char* anchorName, double width = 300) {
        ASSERT_TRUE(ui.tapName(anchorName));
        ASSERT_TRUE(ui.tapDialogButton(TabletHeadPictureFlow::kFromLibrary));
        advance(1);
        ASSERT_TRUE(ui.pickImage(pf::Image::blank({width, width}, 1, "picked")));
    }
    std::shared_ptr<pf::ViewController> top() const { return nav->topViewController(); }

    std::shared_ptr<QBNavigationBaseViewController> container;
    std::shared_ptr<QBUserInfoViewController_iPad> user;
    std::shared_ptr<QBSetUserInfoViewController_iPad> form;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> posted;
};

template <class T>
bool isA(const std::shared_ptr<pf::ViewController>& c) {
    return std::dynamic_pointer_cast<T>(c) != nullptr;
}

TEST(TabletUserPage, LoadingShowsTheRecord) {
    struct Case {
        const char* record;
        bool bound;
        const char* guid;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"sid":12,"pkey":"k1","singername":"老生","myCity":"北京市","headpicguid":"g7"})", true, "g7"},
             {R"({"sid":12,"pkey":"k1","singername":"花旦","myCity":"未获取"})", false, ""}}) {
        SCOPED_TRACE(c.record);
        Scene s;
        s.record(c.record);
        if (c.bound) {
            auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
            client.setUserID("1001");
            client.setAccessToken("tok");
            client.setExpirationDate(pf::Environment::current().now() + 3600);
            WDUserManager::setUserSinaWeiboName("票友");
        }
        auto page = s.openUser();
        const pf::Value record = WDUserManager::localUserInfo();
        EXPECT_EQ(page->usernameLabel()->text(), pf::textAt(record, "singername"));
        EXPECT_EQ(page->usernameLabel()->font().size, 13);
        const auto picture = page->userHeadpicImageView();
        EXPECT_EQ(picture->guid(), c.guid);
        EXPECT_EQ(picture->frame().width(), 75);
        EXPECT_EQ(picture->frame().midX(), page->defaultUserHeadpicImageView()->frame().midX());
        EXPECT_EQ(picture->frame().midY(), page->defaultUserHeadpicImageView()->frame().midY());
        EXPECT_DOUBLE_EQ(picture->imageView()->layer().cornerRadius(), 37.5);
        EXPECT_FALSE(page->defaultUserHeadpicImageView()->isHidden());
        const auto city = page->cityTextLabel()->frame();
        EXPECT_EQ(page->cityTextLabel()->text(), pf::textAt(record, "myCity"));
        EXPECT_DOUBLE_EQ(city.maxX(), 280);
        EXPECT_EQ(city.height(), 15);
        EXPECT_EQ(page->logoutButton()->backgroundColor(), QBUtil::colorWithRed(202, 202, 202));
        EXPECT_EQ(page->sixinButton()->backgroundColor(), QBUtil::colorWithRed(213, 67, 54));
        EXPECT_EQ(page->logoutButton()->layer().cornerRadius(), 4);
        EXPECT_EQ(page->sixinButton()->layer().cornerRadius(), 4);
        EXPECT_EQ(page->weiboBindStatusLabel()->text(), c.bound ? "已绑定" : "未绑定");
        EXPECT_EQ(page->weiboBindStatusIcon()->image()->name(), c.bound ? "cell_select.png" : "cell_cor.png");
        EXPECT_TRUE(s.runUntil([&] { return s.count(kUnread) >= 2; }));
    }
}

TEST(TabletUserPage, TheUnreadTotalFollowsItsRequests) {
    struct Case {
        const char* reply; // empty: the connection drops
        const char* shown;
        bool red;
    };
    for (const Case& c : std::vector<Case>{{R"({"result":1000,"allunreadcount":3})", "3", true},
                                           {R"({"result":1000,"allunreadcount":0})", "0", false},
                                           {R"({"result":1001,"allunreadcount":9})", "5", true},
                                           {"", "5", true}}) {
        SCOPED_TRACE(c.reply);
        Scene s;
        s.server.route(kUnread, tk::Reply::jsonText(R"({"result":1000,"allunreadcount":5})"));
        auto page = s.openUser();
        // Both first requests (loaded, appearing) answered before the replies change.
        ASSERT_TRUE(s.runUntil([&] { return page->messageCountLabel()->text() == "5" && s.count(kUnread) == 2; }));
        s.runUntil([] { return false; }, 0.2);
        s.server.route(kUnread, *c.reply ? tk::Reply::jsonText(c.reply) : tk::Reply::close());
        const size_t before = s.count(kUnread);
        pf::NotificationCenter::defaultCenter().post(kReceiveMessageSuccessNotification);
        pf::NotificationCenter::defaultCenter().post(kMessageWasReadNotification);
        ASSERT_TRUE(s.runUntil([&] { return s.count(kUnread) == before + 2; }));
        s.runUntil([&] { return page->messageCountLabel()->text() == c.shown && false; }, 0.3);
        EXPECT_EQ(page->messageCountLabel()->text(), c.shown);
        EXPECT_EQ(page->messageCountLabel()->textColor(),
                  c.red ? QBUtil::colorWithRed(208, 47, 32) : pf::Color::lightGray());
    }
    Scene s;
    auto page = s.openUser();
    WDUserManager::setLocalUserInfo(pf::parseJSON(R"({"sid":12,"singername":"青衣"})").value());
    pf::NotificationCenter::defaultCenter().post("user_name_did_changed");
    EXPECT_EQ(page->usernameLabel()->text(), "青衣");
}

TEST(TabletUserPage, EachEntryPushesItsPage) {
    struct Case {
        const char* name;
        std::function<bool(Scene&)> opened;
    };
    const std::vector<Case> cases{
        {"accountSettingImageView", [](Scene& s) { return isA<WDAccountSettingViewController_iPad>(s.top()); }},
        {"myCitySettingImageView",
         [](Scene& s) {
             auto p = std::dynamic_pointer_cast<WDMyCitySettingViewController_iPad>(s.top());
             return p && !p->isFromRegist() && p->uvc() == s.user;
         }},
        {"phoneNumberSettingImageView", [](Scene& s) { return isA<QBPhoneNumberSettingViewController>(s.top()); }},
        {"passwordSettingImageView", [](Scene& s) { return isA<QBPasswordSettingViewController>(s.top()); }},
        {"weiboBindSettingImageView",
         [](Scene& s) {
             auto p = std::dynamic_pointer_cast<QBWeiboBindingViewController_iPad>(s.top());
             return p && p->uvc() == s.user;
         }},
        {"userSetImageView", [](Scene& s) { return isA<QBSettingViewController_iPad>(s.top()); }},
        {"messageImageView", [](Scene& s) { return isA<WDMessageListViewController_ipad>(s.top()); }},
        {"sixinButton", [](Scene& s) { return isA<SiXinViewController>(s.top()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.openUser();
        ASSERT_TRUE(s.ui.tapName(c.name));
        s.advance(1);
        EXPECT_TRUE(c.opened(s));
        const std::string layout = c.name == std::string("sixinButton") ? "" : s.top()->nibName();
        EXPECT_EQ(layout.empty(), c.name == std::string("sixinButton"));
    }
}

TEST(TabletUserPage, ANewHeadPictureIsUploadedThenSent) {
    struct Case {
        const char* what;
        tk::Reply put;
        tk::Reply update;
        bool changed;
        const char* toast;
    };
    std::vector<Case> cases;
    cases.push_back({"accepted", tk::Reply::empty(200), tk::Reply::jsonText(R"({"result":"1000"})"), true, nullptr});
    cases.push_back({"refused", tk::Reply::empty(200), tk::Reply::jsonText(R"({"result":"1010"})"), false, nullptr});
    cases.push_back({"upload failed", tk::Reply::empty(500), tk::Reply::jsonText("{}"), false, "上传图片失败，请重试"});
    cases.push_back({"update failed", tk::Reply::empty(200), tk::Reply::close(), false, "网络连接失败"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.record(R"({"sid":12,"pkey":"k9","singername":"老生","headpicguid":"g7"})");
        s.server.route("/get.mvc/updateSingerInfo", c.update);
        auto page = s.openUser();
        std::string guid;
        s.server.setFallback([&](const tk::RecordedRequest& r) {
            if (r.method == "PUT") return c.put;
            return tk::Reply::jsonText(R"({"result":"0"})");
        });
        s.server.hold("/get.mvc/updateSingerInfo");
        s.pickFromLibrary("changeHeadpicImageView");
        const auto popover = page->pictureFlow()->popover();
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->popoverArrowDirection(), pf::PopoverArrowDirection::Up);
        EXPECT_EQ(popover->presentedFromRect(), page->userHeadpicImageView()->frame().offsetBy(108, 0));
        guid = page->pictureFlow()->imgGuid();
        EXPECT_EQ(guid.size(), 32u);
        if (std::string(c.what) != "upload failed") {
            ASSERT_TRUE(s.runUntil([&] { return s.sent("updateSingerInfo").size() == 1; }));
            EXPECT_FALSE(page->uploadingView()->isHidden());
            const auto sent = s.sent("updateSingerInfo").front();
            EXPECT_EQ(sent.queryValue("singerimgguid"), guid);
            EXPECT_EQ(sent.queryValue("pkey"), "k9");
        }
        s.server.release("/get.mvc/updateSingerInfo");
        ASSERT_TRUE(s.runUntil([&] { return page->uploadingView()->isHidden(); }));
        s.advance(0.1);
        EXPECT_FALSE(page->isUpdate());
        EXPECT_EQ(pf::textAt(WDUserManager::localUserInfo(), "headpicguid"), c.changed ? guid : "g7");
        EXPECT_EQ(page->userHeadpicImageView()->guid(), c.changed ? guid : "g7");
        EXPECT_EQ(s.posted,
                  c.changed ? std::vector<std::string>{"user_headpic_did_changed"} : std::vector<std::string>{});
        if (c.toast) {
            EXPECT_TRUE(s.ui.findText(c.toast));
        }
    }
}

TEST(TabletUserPage, LogoutEndsEverythingAtOnce) {
    struct Case {
        tk::Reply reply;
        const char* toast;
    };
    std::vector<Case> cases;
    cases.push_back({tk::Reply::jsonText(R"({"result":1004})"), "用户不存在"});
    cases.push_back({tk::Reply::jsonText(R"({"result":1010})"), "登录信息过期，请重新登录"});
    cases.push_back({tk::Reply::close(), "网络连接失败"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Scene s;
        s.server.route("/mivost/LoginOut", c.reply);
        s.server.hold("/mivost/LoginOut");
        WDUserManager::setWeixinOpenID("wx-open");
        auto share = WDShareManager::sharedWDShareManager();
        share->qqDidLogin();
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        auto page = s.openUser();
        ASSERT_TRUE(s.ui.tapName("logoutButton"));
        ASSERT_TRUE(s.shows("确认退出登录？"));
        ASSERT_TRUE(s.ui.tapDialogButton("确定"));
        s.advance(1);
        EXPECT_TRUE(s.popped());
        EXPECT_TRUE(WDUserManager::localUserInfo().empty());
        EXPECT_FALSE(share->tencentQQIsLogin());
        EXPECT_FALSE(QBSinaWeiboManager::shareSinaWeiboManager()->isLogin());
        EXPECT_FALSE(WDUserManager::userWXOpenID());
        EXPECT_EQ(s.posted, std::vector<std::string>{"user_logout_success"});
        // Only what the application holds keeps the page: nothing, once it has gone.
        std::weak_ptr<QBUserInfoViewController_iPad> gone = page;
        page.reset();
        s.user.reset();
        s.advance(1);
        EXPECT_TRUE(gone.expired());
        s.server.release("/mivost/LoginOut");
        EXPECT_TRUE(s.runUntil([&] { return s.count("/mivost/LoginOut") == 1; }));
        // The message shows on the page the user is on.
        EXPECT_TRUE(s.runUntil([&] { return s.ui.within(*s.top()->view()).findText(c.toast) != nullptr; }));
    }
}

TEST(TabletUserPage, GoingAwayHandsBackTheManagersRoles) {
    Scene s;
    std::weak_ptr<QBUserInfoViewController_iPad> gone;
    {
        auto page = s.openUser();
        gone = page;
        EXPECT_EQ(WDShareManager::sharedWDShareManager()->delegate().lock().get(),
                  static_cast<WDShareManagerDelegate*>(page.get()));
        EXPECT_EQ(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock().get(),
                  static_cast<QBSinaWeiboManagerDelegate*>(page.get()));
        s.nav->popToRootViewControllerAnimated(false);
        s.user.reset();
    }
    s.advance(1);
    ASSERT_TRUE(gone.expired());
    pf::NotificationCenter::defaultCenter().post(kReceiveMessageSuccessNotification);
    pf::NotificationCenter::defaultCenter().post("user_name_did_changed");
    EXPECT_TRUE(WDShareManager::sharedWDShareManager()->delegate().expired());
    EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().expired());
}

TEST(TabletProfileForm, LoadingFillsNameCityAndSex) {
    for (const bool qq : {true, false}) {
        SCOPED_TRACE(qq);
        Scene s;
        WDUserManager::setUserTencentQQName("戏迷");
        if (qq) WDShareManager::sharedWDShareManager()->qqDidLogin();
        else WDShareManager::sharedWDShareManager()->tencentQQLogout();
        auto form = s.openForm(false, 2);
        EXPECT_EQ(form->nickNameInputTextfield()->text(), qq ? "戏迷" : "");
        EXPECT_DOUBLE_EQ(form->cityNameLabel()->frame().maxX(), 280);
        EXPECT_EQ(form->cityNameLabel()->frame().height(), 15);
        EXPECT_TRUE(form->selectSexBtn()->isSelected());
        EXPECT_EQ(two_state_pictures::highlightedSex(*form->selectSexBtn()), "男");
        ASSERT_TRUE(s.ui.tap(form->selectSexBtn()));
        EXPECT_FALSE(form->selectSexBtn()->isSelected());
        EXPECT_EQ(form->selectSexBtn()->currentImage()->name(), "cell_selectsex_2.png");
        EXPECT_EQ(two_state_pictures::highlightedSex(*form->selectSexBtn()), "女");
        ASSERT_TRUE(s.ui.tap(form->selectSexBtn()));
        EXPECT_EQ(form->selectSexBtn()->currentImage()->name(), "cell_selectsex_1.png");
        EXPECT_EQ(two_state_pictures::highlightedSex(*form->selectSexBtn()), "男");
        const auto round = form->setUserInfoHeadpic()->frame();
        EXPECT_EQ(round.width(), 75);
        EXPECT_EQ(round.midX(), form->defaultSetInfoHeadpic()->frame().midX());
    }
}

TEST(TabletProfileForm, ChecksComeInOrderAndTheRecordIsWrittenFirst) {
    Scene s;
    s.record("{}");
    s.server.route("/get.mvc/isHaveSingerName", tk::Reply::jsonText(R"({"result":"1006"})"));
    auto form = s.openForm(true);
    auto submit = [&](const char* dialog) {
        SCOPED_TRACE(dialog);
        form->doneButtonClick();
        EXPECT_TRUE(s.shows(dialog));
        while (!s.ui.dialogs().empty() && s.ui.tapDialogButton("确定")) s.advance(0.5);
        EXPECT_TRUE(form->submitView()->isHidden());
    };
    submit("昵称不能为空");
    form->nickNameInputTextfield()->setText("新人");
    submit("您还没有设置头像");
    // An upload still running does not count.
    s.server.setFallback([](const tk::RecordedRequest& r) {
        return r.method == "PUT" ? tk::Reply::hang() : tk::Reply::jsonText(R"({"result":"0"})");
    });
    s.pickFromLibrary("headPicSettingImageView");
    EXPECT_FALSE(form->uploadView()->isHidden());
    submit("您还没有设置头像");
    EXPECT_TRUE(s.sent("isHaveSingerName").empty());
}

TEST(TabletProfileForm, PhoneRegistrationSendsTheAcceptedCodeAndEndsOnTheUserPage) {
    struct Case {
        const char* result;
        bool done;
    };
    for (const Case& c : std::vector<Case>{{"1000", true}, {"1015", false}, {"1009", false}}) {
        SCOPED_TRACE(c.result);
        Scene s;
        s.record("{}");
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.answer("setSingerUser", std::string(R"({"result":")") + c.result + R"(","sid":"77","pkey":"pk"})");
        auto form = s.openForm(true);
        // The first picture's upload ends; a second one fails and leaves it shown.
        s.pickFromLibrary("headPicSettingImageView");
        ASSERT_TRUE(s.runUntil([&] { return form->setUserInfoHeadpic()->image() != nullptr; }));
        const auto first = form->setUserInfoHeadpic()->image();
        s.server.setFallback([](const tk::RecordedRequest& r) {
            return r.method == "PUT" ? tk::Reply::empty(500) : tk::Reply::jsonText(R"({"result":"0"})");
        });
        s.pickFromLibrary("headPicSettingImageView", 120);
        ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("上传图片失败，请重试") != nullptr; }));
        EXPECT_EQ(form->setUserInfoHeadpic()->image(), first);
        const std::string guid = form->pictureFlow()->imgGuid();
        form->nickNameInputTextfield()->setText("新人");
        form->cityNameLabel()->setText("未获取");
        form->doneButtonClick();
        EXPECT_EQ(pf::textAt(WDUserManager::localUserInfo(), "singername"), "新人");
        EXPECT_EQ(pf::textAt(WDUserManager::localUserInfo(), "myCity"), "未获取");
        ASSERT_TRUE(s.runUntil([&] { return s.sent("setSingerUser").size() == 1; }));
        const auto sent = s.sent("setSingerUser").front();
        EXPECT_EQ(sent.queryValue("singerimgguid"), guid);
        EXPECT_EQ(sent.queryValue("address"), "");
        EXPECT_EQ(sent.queryValue("code"), "4321");
        s.runUntil([] { return false; }, 0.3);
        const pf::Value record = WDUserManager::localUserInfo();
        if (c.done) {
            EXPECT_EQ(record["sid"], 77);
            EXPECT_EQ(pf::textAt(record, "pkey"), "pk");
            EXPECT_EQ(pf::textAt(record, "phone"), "13800000001");
            EXPECT_EQ(record["isQQWeiboLogin"], false);
            EXPECT_TRUE(isA<QBUserInfoViewController_iPad>(s.top()));
            EXPECT_EQ(s.posted, std::vector<std::string>{"user_login_success"});
            ASSERT_TRUE(s.runUntil([&] { return s.count("/mivost/UserDeviceVerify") == 1; }));
        } else {
            EXPECT_FALSE(record.contains("sid"));
            EXPECT_TRUE(s.posted.empty());
            EXPECT_TRUE(s.shows(std::string(c.result) == "1015" ? "该手机号码已注册" : "该用户名已经注册!"));
            EXPECT_EQ(s.popped(), std::string(c.result) == "1015");
        }
    }
}

TEST(TabletProfileForm, OutsideRegistrationFollowsTheGivenType) {
    struct Case {
        int type;
        const char* wbqqid; // empty: nothing sent
    };
    for (const Case& c : std::vector<Case>{{2, "qt/qo"}, {3, "wt/wo"}, {1, "bt/bo"}, {0, ""}}) {
        SCOPED_TRACE(c.type);
        Scene s;
        s.record("{}");
        WDUserManager::setUserTencentQQToken("qt");
        WDUserManager::setUserTencentQQOpenID("qo");
        WDUserManager::setWeixinToken("wt");
        WDUserManager::setWeixinOpenID("wo");
        WDUserManager::setUserSinaWeiboToken("bt");
        WDUserManager::setUserSinaWeiboID("bo");
        s.answer("isHaveSingerName", R"({"result":"1000"})");
        s.answer("setSinger", R"({"result":"1000","sid":88,"pkey":"pk8"})");
        auto form = s.openForm(false, c.type);
        s.pickFromLibrary("headPicSettingImageView");
        ASSERT_TRUE(s.runUntil([&] { return form->setUserInfoHeadpic()->image() != nullptr; }));
        form->nickNameInputTextfield()->setText("外号");
        form->cityNameLabel()->setText("上海市");
        form->doneButtonClick();
        if (!*c.wbqqid) {
            ASSERT_TRUE(s.runUntil([&] { return form->canRegist(); }));
            s.runUntil([] { return false; }, 0.3);
            EXPECT_TRUE(s.sent("setSinger").empty());
            EXPECT_TRUE(form->submitView()->isHidden());
            continue;
        }
        ASSERT_TRUE(s.runUntil([&] { return isA<QBUserInfoViewController_iPad>(s.top()); }));
        EXPECT_EQ(s.sent("setSinger").front().queryValue("wbqqid"), c.wbqqid);
        EXPECT_EQ(s.sent("setSinger").front().queryValue("type"), std::to_string(c.type));
        EXPECT_EQ(WDUserManager::localUserInfo()["sid"], 88);
        EXPECT_EQ(WDUserManager::localUserInfo()["isQQWeiboLogin"], true);
    }
}

TEST(TabletProfileForm, ANicknameIsCheckedUntilAcceptedAndFailuresKeepTheFlag) {
    Scene s;
    s.record("{}");
    s.answer("isHaveSingerName", R"({"result":"1006"})");
    auto form = s.openForm(true);
    s.pickFromLibrary("headPicSettingImageView");
    ASSERT_TRUE(s.runUntil([&] { return form->setUserInfoHeadpic()->image() != nullptr; }));
    form->nickNameInputTextfield()->setText("重名");
    form->cityNameLabel()->setText("上海市");
    form->doneButtonClick();
    ASSERT_TRUE(s.runUntil([&] { return s.shows("用户名已占用请重新输入"); }));
    s.answer("isHaveSingerName", R"({"result":"1000"})");
    s.server.route("/get.mvc/setSingerUser", tk::Reply::close());
    form->doneButtonClick();
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("网络连接失败") != nullptr; }));
    EXPECT_EQ(s.sent("isHaveSingerName").size(), 2u);
    EXPECT_TRUE(form->canRegist());
    s.answer("setSingerUser", R"({"result":"1000","sid":5,"pkey":"p"})");
    form->doneButtonClick();
    ASSERT_TRUE(s.runUntil([&] { return isA<QBUserInfoViewController_iPad>(s.top()); }));
    EXPECT_EQ(s.sent("isHaveSingerName").size(), 2u);
}

TEST(TabletProfileForm, BackKeepsAWeChatIdAndCancelRemovesIt) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        Scene s;
        WDUserManager::setWeixinOpenID("wo");
        WDShareManager::sharedWDShareManager()->qqDidLogin();
        s.push(QBSetUserInfoViewController_iPad::create());
        auto form = s.openForm(false, 3);
        ASSERT_TRUE(s.ui.tapName(cancel ? "cancelButton" : "backButton"));
        s.advance(1);
        EXPECT_EQ(s.nav->viewControllers().size(), cancel ? 1u : 2u);
        EXPECT_FALSE(WDShareManager::sharedWDShareManager()->tencentQQIsLogin());
        EXPECT_EQ(WDUserManager::userWXOpenID().has_value(), !cancel);
    }
}

} // namespace tablet_user_pages_test
