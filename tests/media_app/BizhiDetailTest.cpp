#include "media/QBBiZhiDetailViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Analytics.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImageSlot.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"
#include "widgets/CustomAlertView.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace bizhi_detail_test {

using picture_viewer_test::pngBytes;

constexpr const char* kPath = "/get.mvc/getTheImage";
constexpr const char* kQuery = "?fileName=w1.jpg&appid=1217";

bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string html(size_t length) {
    std::string body = "<html><body>404 Not Found</body></html>";
    body.append(length - body.size(), ' ');
    return body;
}

struct Phone {
    Phone() : scene{{.serverHost = server.host()}} {}

    QBBiZhi bizhi(const std::string& guid = "w1", float width = 1080.9f) const {
        QBBiZhi b;
        b.bizhiID = 3;
        b.bizhiTitle = "贵妃醉酒";
        b.bizhiImageGuid = guid;
        b.bizhiImageWidth = width;
        b.bizhiImageUrl = server.url(std::string(kPath) + kQuery);
        return b;
    }
    // Pushed over a plain page; the request is not due yet.
    std::shared_ptr<QBBiZhiDetailViewController> open(const QBBiZhi& b, pf::ImagePtr previewPicture) {
        detail = QBBiZhiDetailViewController::initWithNibName("QBBiZhiDetailViewController");
        detail->setPreviewImage(std::move(previewPicture));
        detail->setBizhi(b);
        nav = XXNavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        scene.window->setRootViewController(nav);
        nav->pushViewController(detail, false);
        scene.advance(0);
        return detail;
    }
    std::shared_ptr<QBBiZhiDetailViewController> open() { return open(bizhi(), preview); }
    // Opened, the picture asked for and its reply handled.
    std::shared_ptr<QBBiZhiDetailViewController> openWith(tk::Reply reply) {
        server.route(kPath, std::move(reply));
        open();
        scene.advance(0.5);
        settle();
        return detail;
    }
    void settle() {
        EXPECT_TRUE(scene.runUntil([&] { return !detail->serviceManager()->appListFeedConnection(); }));
    }
    void share(int index) {
        ASSERT_TRUE(scene.ui.tap(detail->moreButton()));
        auto sheet = scene.ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(scene.ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        scene.advance(0.5);
    }
    std::shared_ptr<CustomAlertView> toast() const { return scene.ui.find<CustomAlertView>(); }
    bool toasted(const std::string& text) {
        return scene.runUntil([&] { return scene.ui.findText(text) != nullptr; }, 2.0);
    }

    tk::FakeServer server;
    tk::TestScene scene;
    pf::ImagePtr preview = pf::Image::fromData(pngBytes(20, 40));
    std::shared_ptr<XXNavigationController> nav;
    std::shared_ptr<QBBiZhiDetailViewController> detail;
};

TEST(BizhiDetail, PictureFileIsTheGuidAndTruncatedWidthInsideTheTemporaryDirectory) {
    tk::TestEnvironment env;
    struct Case {
        std::string guid;
        double width;
        std::string name; // empty: a digest of the guid
    };
    const Case cases[] = {
        {"5b1f0c9e2a7d", 1080.9, "5b1f0c9e2a7d1080"},
        {"5b1f0c9e2a7d", 0, "5b1f0c9e2a7d0"},
        {"../x", 640, ""},
        {"", 640, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        const std::string path = QBBiZhiDetailViewController::downloadPathFor(c.guid, c.width);
        const std::string dir = pf::Paths::tmp();
        ASSERT_EQ(path.substr(0, dir.size() + 1), dir + "/");
        const std::string name = path.substr(dir.size() + 1);
        if (!c.name.empty()) {
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_EQ(name.size(), 32u + 3u);
            EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_TRUE(name.ends_with("640"));
        }
    }
}

TEST(BizhiDetail, LaysOutTheZoomingPictureTheBarAndAHiddenRedReloadButton) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    auto d = p.open();
    EXPECT_EQ(d->scroll()->frame(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(d->scroll()->minimumZoomScale(), 1.0);
    EXPECT_EQ(d->scroll()->maximumZoomScale(), 3.0);
    EXPECT_EQ(d->viewForZoomingInScrollView(*d->scroll()), d->showImageView());
    EXPECT_EQ(d->showImageView()->image(), p.preview);
    EXPECT_EQ(d->bottomView()->frame(), pf::Rect(0, 568 - 49, 320, 49));
    EXPECT_EQ(d->bottomView()->superview(), d->view().get());
    EXPECT_EQ(d->nameLabel()->text(), "贵妃醉酒");
    EXPECT_EQ(d->resetRequestButton()->frame(), pf::Rect(90, 568 - 49 - 50, 160, 50));
    EXPECT_EQ(d->resetRequestButton()->titleColor(pf::ControlState::Normal), pf::Color::red255());
    EXPECT_TRUE(d->resetRequestButton()->isHidden());
    EXPECT_TRUE(d->indicatorView()->isAnimating());
    EXPECT_EQ(d->indicatorView()->alpha(), 1);
}

TEST(BizhiDetail, AsksHalfASecondAfterLoadingForTheAddressAsGiven) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    p.open();
    p.scene.advance(0.4);
    EXPECT_EQ(p.server.requestCount(), 0u);
    p.scene.advance(0.1);
    ASSERT_TRUE(p.server.waitForRequests(1));
    const auto sent = p.server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, std::string(kPath) + kQuery);
}

TEST(BizhiDetail, AKeptPictureFileIsShownWithoutAsking) {
    Phone p;
    p.server.route(kPath, tk::Reply::bytes(pngBytes(30, 30, 800), "image/png"));
    const std::string kept = pngBytes(9, 16, 700);
    ASSERT_TRUE(pf::Files::writeAtomic(QBBiZhiDetailViewController::downloadPathFor("w1", 1080), kept));
    auto d = p.open();
    p.scene.advance(1);
    EXPECT_EQ(p.server.requestCount(), 0u);
    ASSERT_NE(d->showImageView()->image(), nullptr);
    EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 9);
    EXPECT_EQ(d->indicatorView()->alpha(), 0);
}

TEST(BizhiDetail, AKeptFileThatIsNoPictureIsFetchedAgainAndReplaced) {
    const std::string fetched = pngBytes(30, 30, 800);
    const std::string kept[] = {html(800), pngBytes(9, 16, 400), ""};
    for (const std::string& bytes : kept) {
        SCOPED_TRACE(bytes.size());
        Phone p;
        p.server.route(kPath, tk::Reply::bytes(fetched, "image/png"));
        const std::string path = QBBiZhiDetailViewController::downloadPathFor("w1", 1080);
        ASSERT_TRUE(pf::Files::writeAtomic(path, bytes));
        auto d = p.open();
        p.scene.advance(0.5);
        p.settle();
        EXPECT_EQ(p.server.requestCount(), 1u);
        ASSERT_NE(d->showImageView()->image(), nullptr);
        EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 30);
        EXPECT_EQ(pf::Files::readFile(path), fetched);
    }
}

TEST(BizhiDetail, OnlyAPictureLongerThan499BytesIsShownAndKept) {
    struct Case {
        const char* name;
        tk::Reply reply;
        bool shown;
        bool reload;
        const char* log;
    };
    const Case cases[] = {
        {"499 bytes", tk::Reply::bytes(pngBytes(12, 12, 499), "image/png"), false, false, "data size = 499 too small"},
        {"500-byte picture", tk::Reply::bytes(pngBytes(12, 12, 500), "image/png"), true, false, nullptr},
        {"600 bytes of html", tk::Reply::text(html(600), 200, "text/html"), false, false, "data size = 600 too small"},
        {"dropped", tk::Reply::close(), false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phone p;
        auto d = p.openWith(c.reply);
        EXPECT_EQ(d->indicatorView()->alpha(), 0);
        EXPECT_EQ(d->resetRequestButton()->isHidden(), !c.reload);
        EXPECT_EQ(d->showImageView()->image() != p.preview, c.shown);
        EXPECT_EQ(pf::Files::exists(d->downloadPath()), c.shown);
        if (c.shown) {
            EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 12);
        }
        if (c.log) {
            EXPECT_TRUE(logged(c.log));
        }
    }
}

// The body is decoded on the picture worker: the spinner and the preview stay till it is in;
// a page gone meanwhile takes nothing, the picture being kept for the next time all the same.
TEST(BizhiDetail, TheFetchedPictureIsDecodedOnTheWorkerTheSpinnerStayingTillItIsIn) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "page gone meanwhile" : "page stays");
        Phone p;
        p.server.route(kPath, tk::Reply::hang());
        auto d = p.open();
        p.scene.advance(0.5);
        ASSERT_TRUE(p.server.waitForRequests(1));
        const uint64_t decodedHere = pf::Image::decodeCountOnThisThread();
        const std::string body = pngBytes(30, 30, 800);
        d->forImageData(body);
        EXPECT_EQ(pf::RemotePictures::current().decodesInFlight(), 1u);
        EXPECT_EQ(d->indicatorView()->alpha(), 1);
        EXPECT_EQ(d->showImageView()->image(), p.preview);
        EXPECT_FALSE(pf::Files::exists(d->downloadPath()));
        std::weak_ptr<pf::ImageView> shown = d->showImageView();
        if (leaves) {
            p.nav->popViewControllerAnimated(false);
            p.detail.reset();
            d.reset();
        }
        p.scene.advance(0);
        EXPECT_EQ(pf::RemotePictures::current().decodesInFlight(), 0u);
        EXPECT_EQ(pf::Image::decodeCountOnThisThread(), decodedHere);
        EXPECT_EQ(pf::Files::readFile(QBBiZhiDetailViewController::downloadPathFor("w1", 1080)), body);
        if (leaves) {
            EXPECT_TRUE(shown.expired());
            continue;
        }
        EXPECT_EQ(d->indicatorView()->alpha(), 0);
        ASSERT_NE(d->showImageView()->image(), nullptr);
        EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 30);
    }
}

TEST(BizhiDetail, AKeptFileIsReadAndDecodedOnTheWorker) {
    Phone p;
    ASSERT_TRUE(pf::Files::writeAtomic(QBBiZhiDetailViewController::downloadPathFor("w1", 1080), pngBytes(9, 16, 700)));
    auto d = p.open();
    const uint64_t decodedHere = pf::Image::decodeCountOnThisThread();
    const uint64_t decoded = pf::Image::decodeCount();
    p.scene.advance(0.5);
    ASSERT_NE(d->showImageView()->image(), nullptr);
    EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 9);
    EXPECT_EQ(d->indicatorView()->alpha(), 0);
    EXPECT_EQ(pf::Image::decodeCount() - decoded, 1u);
    EXPECT_EQ(pf::Image::decodeCountOnThisThread(), decodedHere);
}

TEST(BizhiDetail, ATimeOutOffersReloadWhichAsksAgain) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    auto d = p.open();
    p.scene.advance(0.5);
    ASSERT_TRUE(p.server.waitForRequests(1));
    p.scene.advance(10.5);
    p.settle();
    EXPECT_FALSE(d->resetRequestButton()->isHidden());
    EXPECT_EQ(d->indicatorView()->alpha(), 0);

    p.server.route(kPath, tk::Reply::bytes(pngBytes(12, 12, 600), "image/png"));
    // Held, so the indicator is seen before a fast reply can hide it again.
    p.server.hold(kPath);
    ASSERT_TRUE(p.scene.ui.tapText("重新加载"));
    EXPECT_TRUE(d->resetRequestButton()->isHidden());
    EXPECT_EQ(d->indicatorView()->alpha(), 1);
    ASSERT_TRUE(p.server.waitForRequests(2));
    p.server.release(kPath);
    p.settle();
    EXPECT_EQ(d->showImageView()->image()->pixelWidth(), 12);
}

TEST(BizhiDetail, BackPostsNotCentredAndPops) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    auto d = p.open();
    pf::Value info;
    auto observer = std::make_shared<int>();
    pf::NotificationCenter::defaultCenter().addObserver(observer, "iscenter",
                                                        [&](const pf::Notification& n) { info = n.userInfo; });
    ASSERT_TRUE(p.scene.ui.tap(d->backButton()));
    p.scene.advance(1);
    EXPECT_EQ(info, pf::parseJSON(R"({"iscenter":"NO"})"));
    EXPECT_NE(p.nav->topViewController(), d);
}

TEST(BizhiDetail, LongPressOpensTheSevenEntrySheetOnce) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    auto d = p.open();
    ASSERT_TRUE(p.scene.ui.longPress(*d->scroll(), 2.0));
    p.scene.advance(0.5);
    auto sheets = p.scene.ui.findAll([](const pf::View& v) { return dynamic_cast<const QBShareView*>(&v) != nullptr; });
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<std::string> titles;
    for (const auto& label : std::static_pointer_cast<QBShareView>(sheets[0])->shareLabels())
        titles.push_back(label->text());
    EXPECT_EQ(titles, (std::vector<std::string>{"保存到相册", "QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博",
                                                "用邮件发送"}));
}

TEST(BizhiDetail, AlbumSavesTheShownPictureAndToastsTheOutcome) {
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        Phone p;
        auto d = p.openWith(tk::Reply::bytes(pngBytes(12, 12, 600), "image/png"));
        pf::PhotoAlbum::shared().setAccessGranted(granted);
        p.share(0);
        const char* text = granted ? "保存图片成功" : "保存图片失败";
        ASSERT_TRUE(p.toasted(text));
        EXPECT_EQ(p.toast()->frame(), pf::Rect(0, (568 - 60) / 2, 320, 60));
        EXPECT_EQ(pf::PhotoAlbum::shared().savedFiles().size(), granted ? 1u : 0u);
    }
}

TEST(BizhiDetail, QQAndWeChatShareTheAddressWithTheirTitlesAndAThumbnailOfThePreview) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    p.open();
    const std::string link = p.bizhi().bizhiImageUrl;
    p.share(1);
    p.share(2);
    const auto clients = pf::QQClient::clients();
    ASSERT_EQ(clients.size(), 1u);
    const auto& qq = clients[0]->sentMessages();
    ASSERT_EQ(qq.size(), 2u);
    for (const auto& sent : qq) {
        EXPECT_EQ(sent.message.url, link);
        EXPECT_EQ(sent.message.title, "明台戏曲");
        EXPECT_EQ(sent.message.description, "明台戏曲官方壁纸下载链接");
    }
    EXPECT_EQ(qq[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(qq[1].target, pf::QQShareTarget::QZone);

    p.share(3);
    EXPECT_NE(p.scene.ui.findText("您需要安装微信客户端才能分享"), nullptr);
    ASSERT_TRUE(p.scene.ui.tapText("确定"));
    p.scene.advance(0.5);
    EXPECT_TRUE(pf::WeChatClient::shared().sentPages().empty());

    pf::WeChatClient::shared().setAppInstalled(true);
    p.share(3);
    p.share(4);
    const auto& pages = pf::WeChatClient::shared().sentPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page.title, "明台戏曲");
    EXPECT_EQ(pages[0].scene, pf::WeChatScene::Session);
    EXPECT_EQ(pages[1].page.title, "明台戏曲官方壁纸下载链接");
    EXPECT_EQ(pages[1].scene, pf::WeChatScene::Timeline);
    for (const auto& sent : pages) {
        EXPECT_EQ(sent.page.url, link);
        EXPECT_EQ(sent.page.description, "明台戏曲官方壁纸下载链接");
        ASSERT_NE(sent.page.thumbnail, nullptr);
        EXPECT_EQ(sent.page.thumbnail->size(), pf::Size(100, 200)); // the 20 x 40 preview
    }
}

TEST(BizhiDetail, ThumbnailFallsBackToTheAppPictureWithoutAnyPicture) {
    tk::TestEnvironment env;
    const auto fallback = QBBiZhiDetailViewController::thumbImage(nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->size(), pf::Image::named("app_lumo.png")->size());
}

TEST(BizhiDetail, MicroblogSharesTheTextAndAddressOrAsksToBind) {
    std::string status;
    Phone p;
    p.server.setFallback([&](const tk::RecordedRequest& r) {
        if (r.path.ends_with("statuses/update.json")) status = r.formValue("status");
        return tk::Reply::jsonText(R"({"id":1})");
    });
    p.server.route(kPath, tk::Reply::hang());
    p.open();
    p.share(5);
    ASSERT_NE(p.scene.ui.findText("您需要绑定新浪微博\n才能分享此壁纸"), nullptr);
    ASSERT_TRUE(p.scene.ui.tapText("马上绑定"));
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
    EXPECT_TRUE(weibo->isLoggingIn());
    ASSERT_TRUE(weibo->completeLogin("1001", "token", pf::Environment::current().now() + 3600));
    p.scene.advance(1);

    p.share(5);
    ASSERT_TRUE(p.scene.runUntil([&] { return !status.empty(); }));
    EXPECT_NE(status.find("明台戏曲官方壁纸下载链接"), std::string::npos);
    EXPECT_NE(status.find(p.bizhi().bizhiImageUrl), std::string::npos);
}

TEST(BizhiDetail, MailAttachesOneJpegToastsTheResultAndAlwaysCloses) {
    struct Case {
        pf::MailComposeResult result;
        const char* toast; // nullptr: none
    };
    const Case cases[] = {
        {pf::MailComposeResult::Sent, "邮件已发送"},
        {pf::MailComposeResult::Failed, "邮件发送失败"},
        {pf::MailComposeResult::Cancelled, nullptr},
        {pf::MailComposeResult::Saved, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        Phone p;
        p.server.route(kPath, tk::Reply::hang());
        p.open();
        p.share(6);
        p.scene.advance(1);
        const auto composers = pf::MailComposeViewController::showingComposers();
        ASSERT_EQ(composers.size(), 1u);
        const auto& attachments = composers[0]->attachments();
        ASSERT_EQ(attachments.size(), 1u);
        EXPECT_EQ(attachments[0].mimeType, "jpg");
        EXPECT_EQ(attachments[0].fileName, "image.jpg");
        EXPECT_EQ(attachments[0].data.substr(0, 2), "\xFF\xD8");
        ASSERT_TRUE(p.scene.ui.finishMail(c.result));
        p.scene.advance(1);
        EXPECT_TRUE(pf::MailComposeViewController::showingComposers().empty());
        if (c.toast) EXPECT_NE(p.scene.ui.findText(c.toast), nullptr);
        else EXPECT_EQ(p.toast(), nullptr);
    }
}

TEST(BizhiDetail, WithoutAnyPictureOrComposerSavingAndMailingDoNothing) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    p.open(p.bizhi(), nullptr);
    p.share(0);
    p.share(6);
    p.scene.advance(1);
    EXPECT_TRUE(pf::PhotoAlbum::shared().savedFiles().empty());
    EXPECT_TRUE(pf::MailComposeViewController::showingComposers().empty());
    EXPECT_EQ(p.toast(), nullptr);

    pf::MailComposeViewController::setCanSendMail(false);
    p.detail->setPreviewImage(nullptr);
    p.detail->showImageView()->setImage(p.preview);
    p.share(6);
    p.scene.advance(1);
    EXPECT_TRUE(pf::MailComposeViewController::showingComposers().empty());
}

TEST(BizhiDetail, MicroblogResultsToastAndTheNameIsStored) {
    struct Case {
        const char* name;
        void (*call)(QBSinaWeiboManagerDelegate&);
        const char* toast;
    };
    const Case cases[] = {
        {"login failed", [](QBSinaWeiboManagerDelegate& d) { d.sinaweiboLoginFailed(); }, "绑定失败:("},
        {"name failed", [](QBSinaWeiboManagerDelegate& d) { d.sinaweiboReceivedUserNameFailed(); }, "绑定失败:("},
        {"name",
         [](QBSinaWeiboManagerDelegate& d) {
             d.sinaweiboReceivedUserNameSuccess(*pf::parseJSON(R"({"screen_name":"票友","name":"other"})"));
         },
         "绑定成功:)"},
        {"shared", [](QBSinaWeiboManagerDelegate& d) { d.sinaweiboShareSuccess(); }, "分享成功:)"},
        {"share failed", [](QBSinaWeiboManagerDelegate& d) { d.sinaweiboShareFailed(); }, "分享失败:("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phone p;
        p.server.route(kPath, tk::Reply::hang());
        p.open();
        auto delegate = QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock();
        ASSERT_EQ(delegate, std::static_pointer_cast<QBSinaWeiboManagerDelegate>(p.detail));
        c.call(*delegate);
        EXPECT_NE(p.scene.ui.findText(c.toast), nullptr);
    }
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    p.open();
    p.detail->sinaweiboReceivedUserNameSuccess(*pf::parseJSON(R"({"screen_name":"票友"})"));
    EXPECT_EQ(WDUserManager::userWeiboName(), std::optional<std::string>("票友"));
}

TEST(BizhiDetail, LogsItsPageAndIsTheMicroblogDelegateOnEveryAppearanceTillReleased) {
    Phone p;
    p.server.route(kPath, tk::Reply::hang());
    auto d = p.open();
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    auto other = std::make_shared<QBSinaWeiboManagerDelegate>();
    manager->setDelegate(other);
    auto cover = pf::ViewController::create();
    p.nav->pushViewController(cover, false);
    p.nav->popViewControllerAnimated(false);
    p.scene.advance(0);
    EXPECT_EQ(manager->delegate().lock(), std::static_pointer_cast<QBSinaWeiboManagerDelegate>(d));
    const auto pages = pf::Analytics::shared().pageLog();
    EXPECT_EQ(pages, (std::vector<std::string>{"begin lumo_iphone_wallpaper_in", "end lumo_iphone_wallpaper_out",
                                               "begin lumo_iphone_wallpaper_in"}));

    p.nav->popViewControllerAnimated(false);
    p.scene.advance(0);
    d.reset();
    p.detail.reset();
    p.scene.advance(1);
    EXPECT_TRUE(manager->delegate().expired());
}

} // namespace bizhi_detail_test
