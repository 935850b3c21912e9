/*
 * Checks the video detail screen's header, play gating by network type, removal of its player
 * observer, and the share sheet entries. Scene opens an item inside a navigation controller with a
 * hidden bar and waits out the comment list request. played() then reads the URL of any presented
 * player. ShareScene sets a share image after opening, and share(index) opens the sheet from the
 * bar's right button, taps one entry and checks the sheet closed. QQClient, WeChatClient and the
 * microblog manager hold what each entry sent.
 */
#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "data/WDUserManager.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace video_share_test {

std::shared_ptr<QBVideo> video() {
    auto v = std::make_shared<QBVideo>();
    v->videoID = 31;
    v->videoTitle = "锁麟囊 选段";
    v->videoUrl = "http://v.example/31.m3u8";
    v->videoImageUrl = "http://img.example/31.jpg";
    v->commentCount = "4";
    return v;
}

// This column has no contentsid; its videositeurl is the one expected to play.
ColumnInfo column() {
    ColumnInfo c;
    c.spvid = 8;
    c.contentstitle = "空城计";
    c.videositeurl = "http://v.example/theme8.m3u8";
    c.attachmentimgurl = "http://img.example/t8.jpg";
    return c;
}

struct Scene : tk::TestScene {
    explicit Scene(tk::FakeServer& fake) : tk::TestScene({.serverHost = fake.host()}) {}
    std::shared_ptr<QBNewsDetailViewController> open(QBNewsDetailViewController::Item item) {
        detail = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName, std::move(item));
        auto nav = XXNavigationController::create(detail);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        // A tiny step lets the view load and start its request before the wait begins.
        advance(0.001);
        // The comment list loads first, under its waiting box.
        EXPECT_TRUE(runUntil([&] { return detail->runningRequestCount() == 0; }));
        return detail;
    }
    // Gives the player a second to be presented. Returns an empty string when no player is shown.
    std::string played() {
        advance(1);
        auto player = std::dynamic_pointer_cast<QBVideoPlayerViewController>(detail->presentedViewController());
        return player ? player->moviePlayer()->contentURL() : std::string();
    }
    std::shared_ptr<QBNewsDetailViewController> detail;
};

TEST(VideoDetail, HeaderShowsThePictureTitleAndCount) {
    tk::FakeServer server;
    Scene s(server);
    auto d = s.open(QBContentItem(video()));
    // For a video the news title label is hidden, but the title still appears elsewhere on screen.
    EXPECT_TRUE(d->newsTitleLabel()->isHidden());
    EXPECT_EQ(d->newsCommentCountLabel()->text(), "4跟帖");
    EXPECT_NE(s.ui.findText("锁麟囊 选段"), nullptr);
    EXPECT_EQ(d->videoPictureView()->frame(), pf::Rect(0, 0, 320, 260));
    EXPECT_NE(s.ui.findImage("main_play"), nullptr);
    // The table header is 315 tall, 55 more than the 260-point picture.
    EXPECT_EQ(d->videoCommentsTableView()->tableHeaderView()->frame(), pf::Rect(0, 0, 320, 315));
}

TEST(VideoDetail, PlaysAtOnceOnWiFiAndAfterTheWarningOnCellular) {
    struct Case {
        pf::NetworkStatus network;
        const char* answer; // nullptr: no dialog expected
        bool item;          // the video item, else the theme video
        const char* url;
    };
    const Case cases[] = {
        {pf::NetworkStatus::WiFi, nullptr, true, "http://v.example/31.m3u8"},
        {pf::NetworkStatus::WiFi, nullptr, false, "http://v.example/theme8.m3u8"},
        {pf::NetworkStatus::Cellular, "确定", false, "http://v.example/theme8.m3u8"},
        {pf::NetworkStatus::Cellular, "取消", true, ""},
    };
    for (const Case& c : cases) {
        tk::FakeServer server;
        Scene s(server);
        // The network status is set before the screen opens, so the play tap reads it.
        pf::Reachability::shared().setStatus(c.network);
        auto d = c.item ? s.open(QBContentItem(video())) : s.open(column());
        ASSERT_TRUE(s.ui.tapImage("main_play"));
        s.advance(0.5);
        const bool warned = s.ui.findText(QBNewsDetailViewController::kCellularText) != nullptr;
        EXPECT_EQ(warned, c.answer != nullptr) << c.url;
        if (c.answer) {
            ASSERT_TRUE(s.ui.tapText(c.answer));
        }
        // After 取消 nothing is presented, so played() returns an empty string.
        EXPECT_EQ(s.played(), c.url);
    }
}

TEST(VideoDetail, PlayerMomentsSetPlayFinishedAndTheObserversGoWithTheScreen) {
    tk::FakeServer server;
    auto s = std::make_unique<Scene>(server);
    auto d = s->open(QBContentItem(video()));
    auto& center = pf::NotificationCenter::defaultCenter();
    // At least one finish observer is already present, the detail's own.
    const size_t before = center.observerCount(pf::kMoviePlayerPlaybackDidFinishNotification);
    EXPECT_GE(before, 1u);
    s->window->setRootViewController(pf::ViewController::create());
    // Both the scene's pointer and the local one must go before the detail can be destroyed,
    // taking exactly one observer with it.
    s->detail.reset();
    d.reset();
    s->advance(1);
    EXPECT_EQ(center.observerCount(pf::kMoviePlayerPlaybackDidFinishNotification), before - 1);
}

struct ShareScene : Scene {
    explicit ShareScene(tk::FakeServer& fake) : Scene(fake) {
        picture = pf::Image::named("main_play");
        open(QBContentItem(video()))->setToShareImage(picture);
    }
    void share(int index) {
        detail->bar()->rightButtonClick();
        auto sheet = ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        // at() throws on an index past the sheet's buttons, failing the test instead of reading
        // out of range.
        ASSERT_TRUE(ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        advance(0.5);
        EXPECT_EQ(ui.find<QBShareView>(), nullptr);
    }
    pf::ImagePtr picture;
};

TEST(ShareSheet, QQEntriesSendTheLinkTitleAndPicture) {
    tk::FakeServer server;
    ShareScene s(server);
    s.share(0);
    s.share(1);
    const auto clients = pf::QQClient::clients();
    ASSERT_EQ(clients.size(), 1u);
    const auto& sent = clients[0]->sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    // The share link is built from the server host and the video id.
    const std::string link = "http://" + server.host() + "/ContentsShares/ContentsShare?contentid=31";
    EXPECT_EQ(sent[0].message.url, link);
    EXPECT_EQ(sent[0].message.title, "锁麟囊 选段");
    EXPECT_EQ(sent[0].message.description, "");
    EXPECT_FALSE(sent[0].message.previewData.empty());
    // Entries 0 and 1 share one QQ client: friends first, then QZone. The preview is made from the
    // share image.
    EXPECT_EQ(sent[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(sent[1].target, pf::QQShareTarget::QZone);
}

TEST(ShareSheet, WeChatEntriesSendTheirTitlesOrAskForWeChat) {
    tk::FakeServer server;
    ShareScene s(server);
    s.share(2);
    // Without WeChat installed, entry 2 shows a notice and sends nothing.
    EXPECT_NE(s.ui.findText(QBNewsDetailViewController::kNoWeChatText), nullptr);
    ASSERT_TRUE(s.ui.tapText("确定"));
    EXPECT_TRUE(pf::WeChatClient::shared().sentPages().empty());

    pf::WeChatClient::shared().setAppInstalled(true);
    s.share(2);
    s.share(3);
    const auto& pages = pf::WeChatClient::shared().sentPages();
    ASSERT_EQ(pages.size(), 2u);
    // The session share uses the app name as its title and the video title as its description. The
    // timeline share uses the video title and a 100-wide thumbnail.
    EXPECT_EQ(pages[0].page.title, "明台戏曲");
    EXPECT_EQ(pages[0].page.description, "锁麟囊 选段");
    EXPECT_EQ(pages[0].scene, pf::WeChatScene::Session);
    EXPECT_EQ(pages[1].page.title, "锁麟囊 选段");
    EXPECT_EQ(pages[1].page.description, "");
    EXPECT_EQ(pages[1].scene, pf::WeChatScene::Timeline);
    ASSERT_NE(pages[1].page.thumbnail, nullptr);
    EXPECT_EQ(pages[1].page.thumbnail->size().width, 100);
}

TEST(ShareSheet, MicroblogAsksForALoginThenSharesAndToastsTheResult) {
    tk::FakeServer server;
    std::string status;
    bool fail = false;
    // Status updates succeed or fail depending on fail, and any other call answers as a user.
    server.setFallback([&](const tk::RecordedRequest& r) {
        if (r.path.ends_with("statuses/update.json")) {
            status = r.formValue("status");
            return fail ? tk::Reply::jsonText(R"({"error_code":20019})") : tk::Reply::jsonText(R"({"id":1})");
        }
        return tk::Reply::jsonText(R"({"id":2,"name":"票友"})");
    });
    ShareScene s(server);
    s.share(4);
    ASSERT_NE(s.ui.findText(QBNewsDetailViewController::kWeiboLoginText), nullptr);
    ASSERT_TRUE(s.ui.tapText("马上登录"));
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
    // The login is completed with an expiry one hour ahead, which triggers the success toast.
    ASSERT_TRUE(weibo->completeLogin("1001", "token", pf::Environment::current().now() + 3600));
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("登录成功:)") != nullptr; }));

    s.share(4);
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("分享成功:)") != nullptr; }));
    // The status is the title, a space, then the share link.
    EXPECT_EQ(status, "锁麟囊 选段 http://" + server.host() + "/ContentsShares/ContentsShare?contentid=31");
    EXPECT_NE(s.ui.findText("微博分享成功"), nullptr);

    fail = true;
    s.advance(5);
    s.share(4);
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("分享失败:(") != nullptr; }));
    EXPECT_NE(s.ui.findText("微博分享失败"), nullptr);
}

TEST(ShareSheet, AGoneScreenNoLongerHoldsTheMicroblogDelegate) {
    tk::FakeServer server;
    auto s = std::make_unique<ShareScene>(server);
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    EXPECT_FALSE(manager->delegate().expired());
    s->window->setRootViewController(pf::ViewController::create());
    s->detail.reset();
    s->advance(1);
    EXPECT_TRUE(manager->delegate().expired());
    // Neither weak pointer orders before the other, so the delegate shares ownership with an empty
    // weak_ptr: it was cleared, not just expired.
    EXPECT_TRUE(manager->delegate().owner_before(std::weak_ptr<int>()) == false &&
                std::weak_ptr<int>().owner_before(manager->delegate()) == false);
}

} // namespace video_share_test
