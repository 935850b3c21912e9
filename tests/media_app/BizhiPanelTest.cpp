/*
 * Drives a tablet wallpaper detail panel against a fake server and checks what it shows, requests,
 * stores and logs. Each test builds a `Tablet`, which owns a fake server, a tablet-sized scene and
 * the panel placed in that scene. A test routes or holds the server's picture path, calls `fill`
 * to hand the panel an entry and a preview, then advances the scene clock and waits for
 * `myRequest` to clear. The state checked afterwards is the image view, the loading indicator, the
 * reload button, the file at `downloadPath`, the analytics page log and the microblog manager.
 */
#include "media/QBIPadBizhiDetailViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "media/QBBiZhiDetailViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemDialog.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"
#include "widgets/CustomAlertView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace bizhi_panel_test {

using picture_viewer_test::pngBytes;

// Every entry's picture URL points at this path on the fake server, with the guid as the
// `fileName` query value, so one route serves every guid.
constexpr const char* kPath = "/get.mvc/getTheImage";

// Matches a whole log line exactly; a line that only contains the text does not count.
bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `server` must stay declared before `scene`: members are initialized in declaration order, and
// the scene's initializer reads `server.host()`.
struct Tablet {
    Tablet() : scene{{.tablet = true, .serverHost = server.host()}} {
        panel = QBIPadBizhiDetailViewController::initWithNibName("QBIPadBizhiDetailViewController");
        scene.root()->addChildViewController(panel);
        scene.screen()->addSubview(panel->view());
    }
    // A "paperlist" entry whose picture is served at kPath?fileName=<guid>.
    pf::Value entry(const std::string& guid) const {
        // The guid is spliced unescaped into the JSON text, so a guid containing a quote would
        // break parsing. The width 1080.9 shows up as 1080 in the expected download path.
        const std::string url = server.url(std::string(kPath) + "?fileName=" + guid);
        return *pf::parseJSON(R"({"papername":"霸王别姬","attachment":{"attachmentguid":")" + guid +
                              R"(","attachmentwidth":1080.9,"attachmentimgurl":")" + url + R"("}})");
    }
    // The info and the preview are set before `reloadData`, which starts the request. `reloadData`
    // reads the file first when one exists for the same guid.
    void fill(const std::string& guid = "g7") {
        panel->setInfoDictionary(entry(guid));
        panel->setPreviewImage(preview);
        panel->reloadData();
    }
    void settle() {
        // Waits until the panel has dropped its request, after any outcome: success, rejected
        // body, dropped connection or timeout.
        EXPECT_TRUE(scene.runUntil([&] { return panel->myRequest() == nullptr; }));
    }
    void share(int index) {
        // A one-second long press on the picture raises the share sheet. `at` throws if the sheet
        // has fewer buttons than `index + 1`.
        ASSERT_TRUE(scene.ui.longPress(*panel->showImageView(), 1.0));
        auto sheet = scene.ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(scene.ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        scene.advance(0.5);
    }

    tk::FakeServer server;
    tk::TestScene scene;
    pf::ImagePtr preview = pf::Image::fromData(pngBytes(20, 40));
    std::shared_ptr<QBIPadBizhiDetailViewController> panel;
};

TEST(BizhiPanel, FillLogsBothPagesShowsThePreviewAndAsksWithItsHeaders) {
    Tablet t;
    // A reply that never comes keeps the panel in its loading state, so that state can be checked.
    t.server.route(kPath, tk::Reply::hang());
    t.fill();
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_ipad_hudong_wallpaper_detail_in",
                                        "end lumo_ipad_hudong_wallpaper_detail_out"}));
    auto p = t.panel;
    EXPECT_EQ(p->showImageView()->image(), t.preview);
    EXPECT_EQ(p->indicatorView()->alpha(), 1);
    EXPECT_TRUE(p->resetRequestButton()->isHidden());
    EXPECT_EQ(p->scroll()->frame(), pf::Rect(0, 0, 1024, 768));
    EXPECT_EQ(p->scroll()->maximumZoomScale(), 3.0);
    // The button is centred across the 1024-point width, (1024 − 160) / 2 = 432, and its top sits
    // 100 points above the 768-point bottom edge.
    EXPECT_EQ(p->resetRequestButton()->frame(), pf::Rect(432, 668, 160, 50));
    EXPECT_EQ(p->resetRequestButton()->titleColor(pf::ControlState::Normal), pf::Color::whiteColor());
    EXPECT_EQ(p->downloadPath(), QBBiZhiDetailViewController::downloadPathFor("g7", 1080));
    ASSERT_NE(p->myRequest(), nullptr);
    EXPECT_EQ(p->myRequest()->timeOutSeconds(), 30);
    ASSERT_TRUE(t.server.waitForRequests(1));
    const auto sent = t.server.lastRequest();
    EXPECT_EQ(sent.target, std::string(kPath) + "?fileName=g7");
    EXPECT_EQ(sent.header("referer"), "http://" + t.server.host());
    EXPECT_EQ(sent.header("Accept-Encoding"), "gzip, deflate");

    // Together with the 1.5 seconds below, the clock passes the 30-second timeout only at 30.5
    // seconds. The reload button appears after the timeout, as it does after any failed download.
    t.scene.advance(29);
    EXPECT_NE(p->myRequest(), nullptr); // still waiting: the panel allows 30 seconds
    t.scene.advance(1.5);
    t.settle();
    EXPECT_FALSE(p->resetRequestButton()->isHidden());
}

TEST(BizhiPanel, OnlyAPictureIsShownAndKeptAnythingElseOffersReload) {
    struct Case {
        const char* name;
        tk::Reply reply;
        bool shown;
        const char* log;
    };
    // 499 bytes are rejected and 500 accepted, so a body needs at least 500 bytes. The 600-byte
    // HTML body gets the same "too small" line even though it is longer, so that check turns away
    // a body that is not a picture, not only a short one. Padding after the PNG's end does not
    // change what it decodes to.
    const Case cases[] = {
        {"499 bytes", tk::Reply::bytes(pngBytes(12, 12, 499), "image/png"), false, "data size = 499 too small"},
        {"500-byte picture", tk::Reply::bytes(pngBytes(12, 12, 500), "image/png"), true, nullptr},
        {"600 bytes of html", tk::Reply::text(std::string(600, 'x'), 200, "text/html"), false,
         "data size = 600 too small"},
        {"dropped", tk::Reply::close(), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tablet t;
        t.server.route(kPath, c.reply);
        t.fill();
        t.settle();
        auto p = t.panel;
        EXPECT_EQ(p->indicatorView()->alpha(), 0);
        // The reload button stays hidden exactly when the picture arrived. The image view swaps
        // the preview for the download only in that case, and a file is written only then.
        EXPECT_EQ(p->resetRequestButton()->isHidden(), c.shown);
        EXPECT_EQ(p->showImageView()->image() != t.preview, c.shown);
        EXPECT_EQ(pf::Files::exists(p->downloadPath()), c.shown);
        if (c.log) {
            EXPECT_TRUE(logged(c.log));
        }
        // After any failure, tapping the reload text sends a fresh request. The new 12-pixel-wide
        // reply then fills the image view.
        if (!c.shown) {
            t.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 700), "image/png"));
            ASSERT_TRUE(t.scene.ui.tapText("重新加载"));
            t.settle();
            ASSERT_NE(p->showImageView()->image(), nullptr);
            EXPECT_EQ(p->showImageView()->image()->pixelWidth(), 12);
        }
    }
}

TEST(BizhiPanel, TheSameWallpaperTwiceIsReadFromItsFile) {
    Tablet t;
    t.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 700), "image/png"));
    t.fill();
    t.settle();
    // The server would now send a 30-pixel picture, but a second fill with the same guid reads the
    // stored file. The request count stays at 1, and the 12-pixel, 700-byte picture is what gets
    // shown.
    t.server.route(kPath, tk::Reply::bytes(pngBytes(30, 30, 700), "image/png"));
    t.fill();
    t.scene.advance(1);
    EXPECT_EQ(t.server.requestCount(), 1u);
    EXPECT_EQ(t.panel->showImageView()->image()->pixelWidth(), 12);
    EXPECT_EQ(t.panel->imageData().size(), 700u);
}

TEST(BizhiPanel, ATapFadesThePanelOutThenResetsIt) {
    Tablet t;
    t.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 700), "image/png"));
    t.fill();
    t.settle();
    auto p = t.panel;
    p->scroll()->setZoomScale(2.0);
    ASSERT_TRUE(t.scene.ui.tap(*p->scroll()));
    // The fade lasts 0.5 s, so by 0.6 s the reset has run: zoom back to 1, image and data cleared.
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.5);
    t.scene.advance(0.6);
    EXPECT_EQ(p->view()->alpha(), 0);
    EXPECT_EQ(p->scroll()->zoomScale(), 1.0);
    EXPECT_EQ(p->showImageView()->image(), nullptr);
    EXPECT_TRUE(p->imageData().empty());
    // The panel is only faded out, not removed; it stays in the view tree for the next fill.
    EXPECT_NE(p->view()->superview(), nullptr);
}

TEST(BizhiPanel, AFillWhileFadingOutKeepsTheNewWallpaper) {
    Tablet t;
    t.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 700), "image/png"));
    t.server.hold(kPath);
    t.fill("a");
    ASSERT_TRUE(t.server.waitForRequests(1));
    ASSERT_TRUE(t.scene.ui.tap(*t.panel->scroll()));
    t.scene.advance(0.2);
    // This fill lands 0.2 s into the fade, and the clock then passes the fade's end at 0.5 s. The
    // reset at the end of the fade must not clear the new preview or cancel the request for "b".
    t.fill("b");
    t.scene.advance(0.4);
    EXPECT_EQ(t.panel->showImageView()->image(), t.preview);
    ASSERT_NE(t.panel->myRequest(), nullptr);
    t.server.release(kPath);
    t.settle();
    EXPECT_TRUE(pf::Files::exists(QBBiZhiDetailViewController::downloadPathFor("b", 1080)));
}

TEST(BizhiPanel, ClosingDuringADownloadCancelsItAndWritesNothing) {
    Tablet t;
    t.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 700), "image/png"));
    t.server.hold(kPath);
    t.fill();
    ASSERT_TRUE(t.server.waitForRequests(1));
    ASSERT_TRUE(t.scene.ui.tap(*t.panel->scroll()));
    t.scene.advance(0.6);
    // Closing cancels the request, so the reply released afterwards is neither stored nor shown.
    EXPECT_EQ(t.panel->myRequest(), nullptr);
    t.server.release(kPath);
    t.scene.advance(1);
    EXPECT_FALSE(pf::Files::exists(t.panel->downloadPath()));
    EXPECT_EQ(t.panel->showImageView()->image(), nullptr);

    // Nothing was cached for this guid, so refilling it sends a second request instead of reading
    // a file.
    t.fill();
    EXPECT_TRUE(t.panel->imageData().empty());
    ASSERT_TRUE(t.server.waitForRequests(2));
}

TEST(BizhiPanel, AFillDuringADownloadCancelsIt) {
    Tablet t;
    // Guid "a" gets an 11-pixel-wide picture and any other guid a 13-pixel-wide one, so the final
    // width tells which reply was kept.
    t.server.route(kPath, [](const tk::RecordedRequest& r) {
        return tk::Reply::bytes(pngBytes(r.queryValue("fileName") == "a" ? 11 : 13, 12, 700), "image/png");
    });
    t.server.hold(kPath);
    t.fill("a");
    ASSERT_TRUE(t.server.waitForRequests(1));
    t.server.release(kPath);
    // Filling "b" while the released reply for "a" may still be in flight cancels "a". Only "b" is
    // shown and stored.
    t.fill("b");
    t.settle();
    t.scene.advance(1);
    EXPECT_EQ(t.panel->showImageView()->image()->pixelWidth(), 13);
    EXPECT_FALSE(pf::Files::exists(QBBiZhiDetailViewController::downloadPathFor("a", 1080)));
    EXPECT_TRUE(pf::Files::exists(QBBiZhiDetailViewController::downloadPathFor("b", 1080)));
}

TEST(BizhiPanel, MicroblogNotificationsToastInThePanel) {
    struct Case {
        const char* name;
        const char* toast;
    };
    // Each notification name is paired with the toast text it must raise. The posted object
    // carries both `name` and `screen_name`.
    const Case cases[] = {
        {QBSinaWeiboManager::kLoginFailedNotification, "新浪微博绑定失败:)"},
        {QBSinaWeiboManager::kUserNameFailedNotification, "新浪微博绑定失败:)"},
        {QBSinaWeiboManager::kUserNameSuccessNotification, "新浪微博绑定成功:("},
        {QBSinaWeiboManager::kShareFailedNotification, "分享失败:)"},
        {QBSinaWeiboManager::kShareSuccessNotification, "分享成功:("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tablet t;
        pf::Notification n;
        n.name = c.name;
        n.object = *pf::parseJSON(R"({"name":"票友","screen_name":"other"})");
        pf::NotificationCenter::defaultCenter().post(n);
        auto toast = t.scene.ui.find<CustomAlertView>();
        ASSERT_NE(toast, nullptr);
        EXPECT_NE(t.scene.ui.findText(c.toast), nullptr);
        EXPECT_EQ(toast->superview(), t.panel->view().get());
        // The toast spans the panel's width and sits vertically centred: (768 − 60) / 2 = 354.
        EXPECT_EQ(toast->frame(), pf::Rect(0, 354, 1024, 60));
        // Only the user-name success notification stores a microblog name, and it stores the
        // object's `name` field, not `screen_name`.
        const bool stored = std::string(c.name) == QBSinaWeiboManager::kUserNameSuccessNotification;
        EXPECT_EQ(WDUserManager::userWeiboName(), stored ? std::optional<std::string>("票友") : std::nullopt);
    }
}

TEST(BizhiPanel, DialogsAreSystemAlerts) {
    Tablet t;
    t.server.route(kPath, tk::Reply::hang());
    t.fill();
    // Share button 3 raises exactly one system dialog, whose message is found in the UI dump. Its
    // button is pressed so that the next share starts with no dialog open.
    t.share(3);
    auto dialogs = t.scene.ui.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(t.scene.ui.dump().find("您需要安装微信客户端才能分享"), std::string::npos);
    ASSERT_TRUE(t.scene.ui.tapDialogButton("确定"));
    t.scene.advance(0.5);

    // Share button 5 raises a two-button dialog. Pressing the first button leaves the Weibo client
    // logging in.
    t.share(5);
    dialogs = t.scene.ui.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->buttonTitles(), (std::vector<std::string>{"马上绑定", "暂不绑定"}));
    ASSERT_TRUE(t.scene.ui.tapDialogButton("马上绑定"));
    t.scene.advance(0.5);
    EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->isLoggingIn());
}

TEST(BizhiPanel, AppearingMakesItTheMicroblogDelegateAndLogsItsPage) {
    Tablet t;
    // One full appear and disappear cycle makes the panel the manager's delegate. It also logs a
    // begin/end page pair whose names differ from the ones `fill` logs.
    t.panel->beginAppearanceTransition(true, false);
    t.panel->endAppearanceTransition();
    t.panel->beginAppearanceTransition(false, false);
    t.panel->endAppearanceTransition();
    EXPECT_EQ(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock(),
              std::static_pointer_cast<QBSinaWeiboManagerDelegate>(t.panel));
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_ipad_wallpaper_in", "end lumo_ipad_wallpaper_out"}));
}

} // namespace bizhi_panel_test
