// The city pages of both idioms: a lookup per position fix, the opener's labels, saving for a
// profile form or to the server, location and network failures, and a lookup answered while
// a save is pending.
#include "account/QBSetUserInfoViewController_iPad.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/WDMyCitySettingViewController.h"
#include "account/WDMyCitySettingViewController_iPad.h"
#include "account/WDSetUserInfoViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Value.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace city_page_test {

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
    }
    // The phone page pushed from the "me" page, logged in or from its profile form.
    void openPhone(bool loggedIn) {
        // The "me" page's login check stays unanswered: the page stays as the test sets it.
        server.route("/get.mvc/userloginVerify", tk::Reply::hang());
        if (loggedIn) WDUserManager::setLocalUserInfo(pf::parseJSON(R"({"sid":12,"pkey":"k","myCity":"旧"})").value());
        me = WDSetUserInfoViewController::initWithNibName("WDSetUserInfoViewController_iphone5");
        nav = pf::NavigationController::create(me);
        window->setRootViewController(nav);
        advance(0);
        me->setIsLogin(loggedIn);
        page = WDMyCitySettingViewController::initWithNibName("WDMyCitySettingViewController");
        page->setSvc(me);
        nav->pushViewController(page, false);
        advance(0);
    }
    void fix(double latitude, double longitude) {
        pf::LocationManager::deliverLocation({.latitude = latitude, .longitude = longitude});
        advance(0);
    }
    void answerCity(const std::string& json) { server.route("/get.mvc/getprovincecity", tk::Reply::jsonText(json)); }
    std::vector<tk::RecordedRequest> sent(const std::string& operation) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/get.mvc/" + operation) out.push_back(r);
        return out;
    }
    bool popped() const { return nav->viewControllers().size() == 1; }

    std::shared_ptr<WDSetUserInfoViewController> me;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<WDMyCitySettingViewController> page;
};

TEST(CityPage, EachFixAsksForItsCityAndShowsItOnTheOpener) {
    Scene s;
    s.answerCity(R"({"result":"1000","provincecity":"北京市"})");
    s.openPhone(true);
    EXPECT_TRUE(s.page->locationManager()->isWhenInUseAuthorizationRequested());
    s.fix(39.9042, 116.4074);
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "北京市"; }));
    const auto lookup = s.sent("getprovincecity").front();
    EXPECT_EQ(lookup.queryValue("axisY"), "39.904200");
    EXPECT_EQ(lookup.queryValue("axisX"), "116.407400");
    EXPECT_EQ(s.page->userLocationShowLabel()->text(), "您当前所在城市：北京市");
    const auto label = s.me->loginSuccessCityNameLabel();
    EXPECT_EQ(label->text(), "北京市");
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 280);
    EXPECT_LE(label->frame().width(), 180);

    // A move of more than 5 metres: another lookup, whose failure forgets the city.
    s.answerCity(R"({"result":"1001"})");
    s.fix(39.9142, 116.4074);
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "未获取"; }));
    EXPECT_EQ(s.page->userLocationShowLabel()->text(), "定位失败，请稍后重试");
}

TEST(CityPage, ALongCityIsFittedWithinItsWidth) {
    Scene s;
    s.openPhone(true);
    auto label = s.me->loginSuccessCityNameLabel();
    WDMyCitySettingViewController::fitCityLabel(*label, std::string(60, 'W'));
    EXPECT_DOUBLE_EQ(label->frame().width(), 180);
    EXPECT_DOUBLE_EQ(label->frame().x(), 100);
    EXPECT_DOUBLE_EQ(label->frame().height(), 15);
}

TEST(CityPage, SavingForAProfileFormFillsItsLabelAndSendsNothing) {
    Scene s;
    s.answerCity(R"({"result":"1000","provincecity":"上海市"})");
    s.openPhone(false);
    s.fix(31.23, 121.47);
    ASSERT_TRUE(s.runUntil([&] { return s.me->cityNameLabel()->text() == "上海市"; }));
    s.page->saveButtonClick();
    s.advance(1);
    EXPECT_TRUE(s.popped());
    EXPECT_TRUE(s.sent("updateSingerInfo").empty());
    EXPECT_EQ(s.me->cityNameLabel()->text(), "上海市");
}

TEST(CityPage, SavingWhileLoggedInSendsTheCityAndStoresIt) {
    struct Case {
        const char* lookup; // "" for none answered
        const char* address;
        const char* stored;
    };
    const std::vector<Case> cases{
        {R"({"result":"1000","provincecity":"杭州市"})", "杭州市", "杭州市"},
        {"", "", "未获取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Scene s;
        s.server.route("/get.mvc/updateSingerInfo", tk::Reply::jsonText(R"({"result":"1000"})"));
        s.openPhone(true);
        if (*c.lookup) {
            s.answerCity(c.lookup);
            s.fix(30.27, 120.15);
            ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == c.stored; }));
        }
        s.page->saveButtonClick();
        ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
        const auto save = s.sent("updateSingerInfo").front();
        EXPECT_EQ(save.queryValue("sid"), "12");
        EXPECT_EQ(save.queryValue("address"), c.address);
        EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], c.stored);
    }
}

TEST(CityPage, ALookupAnsweredDuringAPendingSaveLeavesTheSavePending) {
    Scene s;
    s.server.hold("/get.mvc/updateSingerInfo");
    s.server.route("/get.mvc/updateSingerInfo", tk::Reply::jsonText(R"({"result":"1000"})"));
    s.answerCity(R"({"result":"1000","provincecity":"南京市"})");
    s.openPhone(true);
    s.page->saveButtonClick();
    ASSERT_TRUE(s.runUntil([&] { return !s.sent("updateSingerInfo").empty(); }));
    s.fix(32.06, 118.79);
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "南京市"; }));
    s.advance(0.5);
    EXPECT_FALSE(s.popped());
    EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], "旧");
    s.server.release("/get.mvc/updateSingerInfo");
    ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
    EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], "南京市");
}

TEST(CityPage, ASaveAnsweredDuringAPendingLookupIsTakenAsTheSave) {
    Scene s;
    s.server.route("/get.mvc/updateSingerInfo", tk::Reply::jsonText(R"({"result":"1000"})"));
    s.answerCity(R"({"result":"1000","provincecity":"南京市"})");
    s.openPhone(true);
    s.server.hold("/get.mvc/getprovincecity");
    s.fix(32.06, 118.79);
    ASSERT_TRUE(s.runUntil([&] { return !s.sent("getprovincecity").empty(); }));
    s.page->saveButtonClick();
    ASSERT_TRUE(s.runUntil([&] { return s.popped(); }));
    EXPECT_EQ(s.page->cityStr(), "未获取");
    EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], "未获取");
    s.server.release("/get.mvc/getprovincecity");
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "南京市"; }));
}

TEST(CityPage, LocationFailureStoresNoCityOnlyWhenLoggedIn) {
    for (const bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn);
        Scene s;
        s.openPhone(loggedIn);
        pf::LocationManager::deliverError({.code = pf::LocationError::Denied, .message = "denied"});
        s.advance(0);
        EXPECT_EQ(s.page->userLocationShowLabel()->text(), "无法定位您的位置，可能由于您在设置隐私里将定位关闭。");
        EXPECT_TRUE(s.ui.findText("定位失败，可能由于您在设置隐私里将定位关闭。") != nullptr);
        EXPECT_TRUE(s.sent("getprovincecity").empty() && s.sent("updateSingerInfo").empty());
        if (loggedIn) {
            EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], "未获取");
            EXPECT_EQ(s.me->loginSuccessCityNameLabel()->text(), "未获取");
        } else {
            EXPECT_FALSE(WDUserManager::localUserInfo().contains("myCity"));
            EXPECT_EQ(s.me->cityNameLabel()->text(), "未获取");
        }
    }
}

TEST(CityPage, ANetworkFailureForgetsTheCity) {
    Scene s;
    s.answerCity(R"({"result":"1000","provincecity":"北京市"})");
    s.openPhone(true);
    s.fix(39.9, 116.4);
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "北京市"; }));
    s.server.route("/get.mvc/getprovincecity", tk::Reply::close());
    s.fix(39.95, 116.4);
    ASSERT_TRUE(s.runUntil([&] { return s.page->cityStr() == "未获取"; }));
    EXPECT_EQ(s.page->userLocationShowLabel()->text(), "定位失败，请检查网络连接");
    EXPECT_TRUE(s.ui.findText("定位失败,请检查网络连接") != nullptr);
}

TEST(CityPage, TheTabletPageWritesTheLabelOfItsOpener) {
    for (const bool fromRegist : {true, false}) {
        SCOPED_TRACE(fromRegist);
        Scene s(true);
        WDUserManager::setLocalUserInfo(pf::parseJSON(R"({"sid":12,"pkey":"k"})").value());
        s.answerCity(R"({"result":"1000","provincecity":"广州市"})");
        auto form = QBSetUserInfoViewController_iPad::create();
        auto user = QBUserInfoViewController_iPad::create();
        auto nav = pf::NavigationController::create(fromRegist ? std::shared_ptr<pf::ViewController>(form)
                                                               : std::shared_ptr<pf::ViewController>(user));
        s.window->setRootViewController(nav);
        s.advance(0);
        auto page = WDMyCitySettingViewController_iPad::initWithNibName("WDMyCitySettingViewController_iPad");
        page->setIsFromRegist(fromRegist);
        page->setSvc(form);
        page->setUvc(user);
        (void)form->view();
        (void)user->view();
        nav->pushViewController(page, false);
        s.advance(0);
        s.fix(23.13, 113.26);
        ASSERT_TRUE(s.runUntil([&] { return page->cityStr() == "广州市"; }));
        if (fromRegist) {
            EXPECT_EQ(form->cityNameLabel()->text(), "广州市");
            page->saveButtonClick();
            s.advance(1);
            EXPECT_TRUE(s.sent("updateSingerInfo").empty());
        } else {
            EXPECT_EQ(user->cityTextLabel()->text(), "广州市");
            EXPECT_DOUBLE_EQ(user->cityTextLabel()->frame().maxX(), 280);
            s.server.route("/get.mvc/updateSingerInfo", tk::Reply::jsonText(R"({"result":"1000"})"));
            page->saveButtonClick();
            EXPECT_FALSE(page->loadingView()->isHidden());
            ASSERT_TRUE(s.runUntil([&] { return WDUserManager::localUserInfo().contains("myCity"); }));
            EXPECT_TRUE(page->loadingView()->isHidden());
            EXPECT_EQ(WDUserManager::localUserInfo()["myCity"], "广州市");
        }
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
}

} // namespace city_page_test
