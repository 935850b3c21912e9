#include "media/QBIPadVoteDetailViewController.h"
#include "media/QBVoteViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vote_page_test {

using picture_viewer_test::pngBytes;


bool isInside(const pf::View* view, const pf::View* ancestor) {
    for (; view; view = view->superview())
        if (view == ancestor) return true;
    return false;
}

void logIn(const std::string& sid) {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = "secret";
    WDUserManager::setLocalUserInfo(record);
}

tk::Reply page(const std::string& body) { return tk::Reply::text(body, 200, "text/html; charset=utf-8"); }

struct Phone {
    Phone() : scene{{.serverHost = server.host()}} {
        server.route("/votepage/index", page("<html><body>投票进行中</body></html>"));
        server.route("/votepage/complete", page("<html><body>投票结果</body></html>"));
    }
    std::shared_ptr<QBVoteViewController> open(int32_t id, bool complete, pf::ImagePtr picture = nullptr) {
        vote = QBVoteViewController::initWithNibName("QBVoteViewController");
        vote->setVoteID(id);
        vote->setIsComplete(complete);
        vote->setVoteTitle("群英会投票");
        vote->setVoteDescription("选出你最爱的唱段");
        vote->setToShareImage(std::move(picture));
        nav = XXNavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        scene.window->setRootViewController(nav);
        nav->pushViewController(vote, false);
        scene.advance(0);
        return vote;
    }
    bool loaded() {
        return scene.runUntil([&] { return !vote->webView()->isLoading(); }) && (scene.advance(0.5), true);
    }
    void share(int index) {
        vote->shareButtonClick();
        auto sheet = scene.ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(scene.ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        scene.advance(0.5);
    }

    tk::FakeServer server;
    tk::TestScene scene;
    std::shared_ptr<XXNavigationController> nav;
    std::shared_ptr<QBVoteViewController> vote;
};

struct Tablet {
    Tablet() : scene{{.tablet = true, .serverHost = server.host()}} {
        server.route("/votepage/index", page("<html><body>投票进行中</body></html>"));
        server.route("/votepage/complete", page("<html><body>投票结果</body></html>"));
        panel = QBIPadVoteDetailViewController::initWithNibName("QBIPadVoteDetailViewController");
        scene.screen()->addSubview(panel->view());
    }
    void fill(int32_t id, bool complete) {
        panel->setVoteID(id);
        panel->setIsComplete(complete);
        panel->setVoteTitle("锁麟囊投票");
        panel->setVoteDescription("说说你的看法");
        panel->reloadData();
    }
    bool loaded() {
        return scene.runUntil([&] { return !panel->myWebView()->isLoading(); }) && (scene.advance(0.5), true);
    }
    void share(int index) {
        ASSERT_TRUE(scene.ui.tap(panel->moreButton()));
        auto sheet = scene.ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(scene.ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        scene.advance(0.5);
    }

    tk::FakeServer server;
    tk::TestScene scene;
    std::shared_ptr<QBIPadVoteDetailViewController> panel;
};

TEST(VotePage, AddressesFollowTheVoteStateAndTheLoginAndTheShareLinkNeverCarriesTheUser) {
    struct Case {
        const char* name;
        bool complete;
        std::optional<std::string> sid;
        const char* pagePath;
        const char* sharePath;
    };
    const Case cases[] = {
        {"finished, logged out", true, std::nullopt, "/votepage/complete?voteid=42", "/votepage/complete?voteid=42"},
        {"finished, logged in", true, "s77", "/votepage/complete?voteid=42", "/votepage/complete?voteid=42"},
        {"running, logged in", false, "s77", "/votepage/index?voteid=42&userid=s77", "/votepage/index?voteid=42"},
        {"running, logged out", false, std::nullopt, "/votepage/index?voteid=42", "/votepage/index?voteid=42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tk::TestScene scene{{.serverHost = "votes.test"}};
        if (c.sid) logIn(*c.sid);
        EXPECT_EQ(QBVoteViewController::pageAddress(42, c.complete), std::string("http://votes.test") + c.pagePath);
        EXPECT_EQ(QBVoteViewController::shareAddress(42, c.complete), std::string("http://votes.test") + c.sharePath);
    }
}

TEST(VotePage, PhoneShowsTheBarTheLoadingViewAndThePageUnderTheBar) {
    Phone p;
    p.server.hold("/votepage/index");
    auto v = p.open(7, false);
    EXPECT_EQ(v->bar()->titleLabel()->text(), "投票");
    EXPECT_FALSE(v->loadingView()->isHidden());
    const double barBottom = v->bar()->frame().maxY();
    EXPECT_EQ(v->webView()->frame(), pf::Rect(0, barBottom, 320, 568 - v->bar()->frame().height()));
    auto scroll = v->webView()->scrollView();
    EXPECT_EQ(v->headerView()->superview(), scroll.get());
    EXPECT_EQ(v->headerView()->frame(),
              pf::Rect(0, -scroll->bounds().height(), scroll->bounds().width(), scroll->bounds().height()));
    EXPECT_EQ(pf::Application::shared().statusBarStyle(), pf::StatusBarStyle::Default);
    p.server.release("/votepage/index");
    ASSERT_TRUE(p.loaded());
    EXPECT_TRUE(v->loadingView()->isHidden());
    EXPECT_EQ(v->webView()->pageText(), "投票进行中");
    EXPECT_EQ(p.server.lastRequest().target, "/votepage/index?voteid=7");
}

TEST(VotePage, AFailedPageEndsTheWaitLikeAFinishedOne) {
    for (const auto& reply : {tk::Reply::empty(500), tk::Reply::close()}) {
        Phone p;
        p.server.route("/votepage/complete", reply);
        auto v = p.open(3, true);
        ASSERT_TRUE(p.loaded());
        EXPECT_TRUE(v->loadingView()->isHidden());
        EXPECT_FALSE(v->isLoading());
        EXPECT_EQ(v->headerView()->state(), NIVRefreshTableHeaderView::kNormal);
    }
}

TEST(VotePage, PullingReloadsWithTheAddressAsItIsNow) {
    Phone p;
    auto v = p.open(9, false);
    ASSERT_TRUE(p.loaded());
    logIn("u5"); // logged in while the page was shown
    p.server.hold("/votepage/index");
    ASSERT_TRUE(p.scene.ui.drag(*v->webView()->scrollView(), {0, -90}));
    EXPECT_TRUE(v->isLoading());
    EXPECT_FALSE(v->loadingView()->isHidden());
    EXPECT_EQ(v->headerView()->state(), NIVRefreshTableHeaderView::kLoading);
    p.server.release("/votepage/index");
    ASSERT_TRUE(p.loaded());
    EXPECT_FALSE(v->isLoading());
    EXPECT_EQ(v->headerView()->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(p.server.lastRequest().target, "/votepage/index?voteid=9&userid=u5");
}

TEST(VotePage, PhoneLogsItsPageByVoteStateAndBackPostsAndPops) {
    for (const bool complete : {true, false}) {
        Phone p;
        std::vector<std::string> posted;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(
            token, AppDelegate::kIsCenterNotification,
            [&](const pf::Notification& n) { posted.push_back(pf::textAt(n.userInfo, "iscenter")); });
        p.open(1, complete);
        ASSERT_TRUE(p.loaded()); // the loading view covers the bar until then
        ASSERT_TRUE(p.scene.ui.tapName("leftButton"));
        p.scene.advance(1);
        const std::string state = complete ? "done" : "ing";
        EXPECT_EQ(pf::Analytics::shared().pageLog(),
                  (std::vector<std::string>{"begin lumo_iphone_vote_" + state + "_in",
                                            "end lumo_iphone_vote_" + state + "_out"}));
        EXPECT_EQ(posted, std::vector<std::string>{"NO"});
        EXPECT_EQ(p.nav->viewControllers().size(), 1u);
    }
}

TEST(VotePage, QQAndWeChatShareTheLinkTitleAndDescriptionByIndex) {
    Phone p;
    auto picture = pf::Image::fromData(pngBytes(30, 20));
    p.open(5, true, picture);
    ASSERT_TRUE(p.loaded());
    const std::string link = QBVoteViewController::shareAddress(5, true);
    p.share(0);
    p.share(1);
    const auto clients = pf::QQClient::clients();
    ASSERT_EQ(clients.size(), 1u);
    const auto& qq = clients[0]->sentMessages();
    ASSERT_EQ(qq.size(), 2u);
    EXPECT_EQ(qq[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(qq[1].target, pf::QQShareTarget::QZone);
    for (const auto& sent : qq) {
        EXPECT_EQ(sent.message.url, link);
        EXPECT_EQ(sent.message.title, "群英会投票");
        EXPECT_EQ(sent.message.description, "选出你最爱的唱段");
    }

    p.share(2);
    EXPECT_NE(p.scene.ui.findText("您需要安装微信客户端才能分享"), nullptr);
    ASSERT_TRUE(p.scene.ui.tapText("确定"));
    p.scene.advance(0.5);
    pf::WeChatClient::shared().setAppInstalled(true);
    p.share(2);
    p.share(3);
    const auto& pages = pf::WeChatClient::shared().sentPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].scene, pf::WeChatScene::Session);
    EXPECT_EQ(pages[1].scene, pf::WeChatScene::Timeline);
    for (const auto& sent : pages) {
        EXPECT_EQ(sent.page.url, link);
        EXPECT_EQ(sent.page.title, "群英会投票");
        EXPECT_EQ(sent.page.description, "选出你最爱的唱段");
        ASSERT_NE(sent.page.thumbnail, nullptr);
        EXPECT_NEAR(sent.page.thumbnail->size().width / sent.page.thumbnail->size().height, 1.5, 0.05); // the row's
    }
}

TEST(VotePage, WithoutARowPictureThePhoneSharesAndKeepsTheBundlePicture) {
    Phone p;
    pf::WeChatClient::shared().setAppInstalled(true);
    auto v = p.open(5, false);
    p.share(2);
    ASSERT_NE(v->toShareImage(), nullptr);
    EXPECT_EQ(v->toShareImage()->size(), pf::Image::named("app_lumo")->size());
    EXPECT_EQ(pf::WeChatClient::shared().sentPages().size(), 1u);
}

TEST(VotePage, MicroblogSharesTitleAndLinkOrPromptsPerDevice) {
    struct Case {
        bool tablet;
        const char* prompt; // as the screen dump writes it
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {false, "您需要登录微博才能分享", "马上登录", "暂不登录"},
        {true, "您需要绑定新浪微博\\n才能分享", "马上绑定", "暂不绑定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        std::string status;
        auto watch = [&](tk::FakeServer& server) {
            server.setFallback([&](const tk::RecordedRequest& r) {
                if (r.path.ends_with("statuses/update.json")) status = r.formValue("status");
                return tk::Reply::jsonText(R"({"id":1,"name":"票友"})");
            });
        };
        std::unique_ptr<Phone> phone;
        std::unique_ptr<Tablet> tablet;
        std::function<void(int)> share;
        tk::TestScene* scene = nullptr;
        if (c.tablet) {
            tablet = std::make_unique<Tablet>();
            watch(tablet->server);
            tablet->fill(8, false);
            share = [&](int i) { tablet->share(i); };
            scene = &tablet->scene;
        } else {
            phone = std::make_unique<Phone>();
            watch(phone->server);
            phone->open(8, false);
            share = [&](int i) { phone->share(i); };
            scene = &phone->scene;
        }
        share(4);
        const std::string shown = scene->ui.dump();
        EXPECT_NE(shown.find(c.prompt), std::string::npos);
        EXPECT_NE(shown.find(c.right), std::string::npos);
        // The tablet asks with a system alert.
        ASSERT_TRUE(c.tablet ? scene->ui.tapDialogButton(c.left) : scene->ui.tapText(c.left));
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        EXPECT_TRUE(weibo->isLoggingIn());
        ASSERT_TRUE(weibo->completeLogin("1001", "token", pf::Environment::current().now() + 3600));
        // The user-info reply stores the name, which the tablet's test also wants.
        ASSERT_TRUE(scene->runUntil([] { return WDUserManager::userWeiboName() == "票友"; }));
        share(4);
        ASSERT_TRUE(scene->runUntil([&] { return !status.empty(); }));
        EXPECT_NE(status.find(c.tablet ? "锁麟囊投票" : "群英会投票"), std::string::npos);
        EXPECT_NE(status.find(QBVoteViewController::shareAddress(8, false)), std::string::npos);
    }
}

TEST(VotePage, MicroblogResultsToastPerDeviceAndTheNameIsStored) {
    struct Case {
        const char* notification;
        const char* phone;  // nullptr: no toast
        const char* tablet; // nullptr: no toast
    };
    const Case cases[] = {
        {QBSinaWeiboManager::kLoginSuccessNotification, nullptr, nullptr},
        {QBSinaWeiboManager::kLoginFailedNotification, "微博登录失败", "新浪微博绑定失败"},
        {QBSinaWeiboManager::kUserNameSuccessNotification, nullptr, "新浪微博绑定成功"},
        {QBSinaWeiboManager::kUserNameFailedNotification, "微博登录失败", "新浪微博绑定失败"},
        {QBSinaWeiboManager::kShareSuccessNotification, "微博分享成功", "新浪微博分享成功"},
        {QBSinaWeiboManager::kShareFailedNotification, "微博分享失败", "新浪微博分享失败"},
    };
    const pf::Value user = *pf::parseJSON(R"({"name":"梅派票友"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notification);
        {
            Phone p;
            auto v = p.open(1, false);
            pf::NotificationCenter::defaultCenter().post(
                pf::Notification{.name = c.notification, .sender = nullptr, .object = user, .userInfo = pf::Value()});
            p.scene.advance(0.6);
            for (const char* text : {"微博登录失败", "微博分享成功", "微博分享失败"})
                EXPECT_EQ(p.scene.ui.findText(text) != nullptr, c.phone && std::string(c.phone) == text) << text;
        }
        {
            Tablet t;
            t.fill(1, false);
            pf::NotificationCenter::defaultCenter().post(
                pf::Notification{.name = c.notification, .sender = nullptr, .object = user, .userInfo = pf::Value()});
            t.scene.advance(0.6);
            auto toast = c.tablet ? t.scene.ui.findText(c.tablet) : nullptr;
            if (c.tablet) {
                ASSERT_NE(toast, nullptr);
                // Centred in the side panel.
                EXPECT_TRUE(isInside(toast.get(), t.panel->infoBottomView().get()));
            } else {
                EXPECT_EQ(t.scene.ui.findTextContaining("新浪微博"), nullptr);
            }
        }
        const bool stores = std::string(c.notification) == QBSinaWeiboManager::kUserNameSuccessNotification;
        if (stores) {
            Phone p;
            p.open(1, false);
            pf::NotificationCenter::defaultCenter().post(
                pf::Notification{.name = c.notification, .sender = nullptr, .object = user, .userInfo = pf::Value()});
            EXPECT_EQ(WDUserManager::userWeiboName(), "梅派票友");
        }
    }
}

TEST(VotePanel, SidePanelAtTheRightEdgeOpensWithTheHeaderLoadingAndLogsBothPagesAtEachFill) {
    Tablet t;
    t.server.hold("/votepage/index");
    auto p = t.panel;
    const pf::Rect panel = p->infoBottomView()->frame();
    EXPECT_EQ(panel.maxX(), 1024);
    EXPECT_EQ(panel.y(), 0);
    EXPECT_EQ(p->myWebView()->delegate().lock().get(), static_cast<pf::WebViewDelegate*>(p.get()));
    auto scroll = p->myWebView()->scrollView();
    EXPECT_EQ(scroll->contentInset().top, 65);
    EXPECT_EQ(scroll->contentOffset().y, -65);
    EXPECT_EQ(p->headerView()->state(), NIVRefreshTableHeaderView::kLoading);
    logIn("s9");
    t.fill(12, false);
    EXPECT_EQ(pf::Analytics::shared().pageLog(), (std::vector<std::string>{"begin lumo_ipad_hudong_vote_detail_in",
                                                                           "end lumo_ipad_hudong_vote_detail_out"}));
    ASSERT_TRUE(t.server.waitForRequests(1));
    EXPECT_EQ(t.server.lastRequest().target, "/votepage/index?voteid=12&userid=s9");
    t.server.release("/votepage/index");
    ASSERT_TRUE(t.loaded());
    EXPECT_EQ(p->headerView()->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(p->myWebView()->pageText(), "投票进行中");
}

TEST(VotePanel, ClosingByTheButtonOrATouchLeftOfThePanelBlanksForgetsAndFades) {
    enum class How { Button, TouchLeft };
    for (const How how : {How::Button, How::TouchLeft}) {
        Tablet t;
        t.fill(4, true);
        ASSERT_TRUE(t.loaded());
        auto p = t.panel;
        p->setVoteImage(pf::Image::fromData(pngBytes(10, 10)));
        if (how == How::Button) {
            ASSERT_TRUE(t.scene.ui.tap(p->closeButton()));
        } else {
            // A touch ending on the panel itself leaves it open.
            t.scene.ui.tapAt({p->infoBottomView()->frame().x() + 30, 400});
            EXPECT_EQ(p->view()->alpha(), 1);
            EXPECT_NE(p->voteImage(), nullptr);
            t.scene.ui.tapAt({100, 400});
        }
        EXPECT_EQ(p->voteImage(), nullptr);
        EXPECT_EQ(p->myWebView()->request().url, "about:blank");
        EXPECT_EQ(p->view()->alpha(), 0);
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*p->view()), 0.2);
        EXPECT_EQ(p->view()->superview(), t.scene.screen().get()); // stays, transparent
    }
}

TEST(VotePanel, ThumbnailIsTheVoteImageElseTheBundlePictureWhichIsNotKept) {
    Tablet t;
    pf::WeChatClient::shared().setAppInstalled(true);
    t.fill(2, false);
    t.share(3);
    EXPECT_EQ(t.panel->voteImage(), nullptr);
    t.panel->setVoteImage(pf::Image::fromData(pngBytes(40, 10)));
    t.share(2);
    const auto& pages = pf::WeChatClient::shared().sentPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].scene, pf::WeChatScene::Timeline);
    const pf::Size bundle = pf::Image::named("app_lumo.png")->size();
    EXPECT_NEAR(pages[0].page.thumbnail->size().width / pages[0].page.thumbnail->size().height,
                bundle.width / bundle.height, 0.05);
    EXPECT_NEAR(pages[1].page.thumbnail->size().width / pages[1].page.thumbnail->size().height, 4, 0.05);
    EXPECT_EQ(pages[1].page.url, QBVoteViewController::shareAddress(2, false));
}

} // namespace vote_page_test
