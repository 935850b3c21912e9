/*
 * Drives the phone article detail screen in a test scene against a fake server. Opening a text
 * item asks the API for its description, and the escaped HTML in the reply becomes the web view's
 * page. Two injected scripts then apply the font size stored under "fontsize". The font buttons
 * change that size in steps of 5, store it and re-inject the CSS rule, but only once the page has
 * loaded. Other tests cover link routing, failure and retry, a refused reply, per-kind keys and
 * ids, layout under the bar, and video kinds, which never ask for a description. Two helpers read
 * the drawn screen to check that a font change really shows.
 */
#include "content/phone/QBNewsDetailViewController.h"
#include "data/QBNews.h"
#include "data/QBPoem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/UrlRequest.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/BookShopController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace article_detail_test {

// Only the id varies between calls; title, author, date and comment count are fixed so tests can
// look them up.
std::shared_ptr<QBNews> news(int id) {
    auto n = std::make_shared<QBNews>();
    n->newsID = id;
    n->newsTitle = "梅派艺术讲座";
    n->newsAuthor = "本台记者";
    n->newsDate = "2015/03/02";
    n->commentCount = "7";
    return n;
}

// "<p>唱腔</p><a href=...>" escaped as the server sends it.
constexpr const char* kDescription =
    R"({"result":"1000","method":"description","description":"%3Cp%3E%E5%94%B1%E8%85%94+%3C%2Fp%3E%3Ca%20href%3D%22https%3A%2F%2Fa.cn%2Fx%22%3Eok%3C%2Fa%3E"})";

struct Scene : tk::TestScene {
    // The server is held by reference, so each test declares the fake before its Scene to keep it
    // alive longer.
    explicit Scene(tk::FakeServer& fake) : tk::TestScene({.serverHost = fake.host()}), server(fake) {}
    std::shared_ptr<QBNewsDetailViewController> open(QBNewsDetailViewController::Item item) {
        // Builds the controller, puts it in a navigation controller with the bar hidden and makes
        // that the window's root, then advances briefly so a first turn runs before the test
        // looks.
        detail = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName, std::move(item));
        auto nav = XXNavigationController::create(detail);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0.001);
        return detail;
    }
    // Until the description reply has been handled and the page has loaded.
    void loaded() {
        // Requires open to have set detail first.
        ASSERT_TRUE(runUntil([&] { return detail->webViewIsLoadFinish(); }));
    }
    tk::FakeServer& server;
    std::shared_ptr<QBNewsDetailViewController> detail;
};

TEST(ArticleDetail, NewsAsksForItsDescriptionAndShowsThePageAtTheStoredFont) {
    tk::FakeServer server;
    server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
    Scene s(server);
    pf::UserDefaults::standard().setObject("fontsize", 25);
    auto d = s.open(QBContentItem(news(42)));
    s.loaded();

    const auto req = server.lastRequest();
    EXPECT_EQ(req.queryValue("method"), "description");
    EXPECT_EQ(req.queryValue("contentsid"), "42");
    EXPECT_EQ(req.queryValue("width"), "540");
    // A '+' from the server stays a literal '+' here, and an empty style element is put in front
    // of the description.
    EXPECT_EQ(d->newsHTMLString(), R"(<style type="text/css"></style><p>唱腔+</p><a href="https://a.cn/x">ok</a>)");
    EXPECT_EQ(d->webView()->html(), d->newsHTMLString());
    EXPECT_EQ(d->newsTitleLabel()->text(), "梅派艺术讲座");
    EXPECT_NE(s.ui.findText("本台记者"), nullptr);
    EXPECT_EQ(d->newsCommentCountLabel()->text(), "7 跟帖");
    const auto& scripts = d->webView()->evaluatedScripts();
    // Exactly two scripts: first the one defining the CSS helper, which ends with
    // setImageSize(300), then the rule carrying the stored size 25.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_NE(scripts[0].find("function addCSSRule"), std::string::npos);
    EXPECT_TRUE(scripts[0].ends_with("setImageSize(300);"));
    EXPECT_EQ(scripts[1], "addCSSRule('*', 'color:#333333; font-size:25px;');");
    EXPECT_EQ(d->fontSize(), 25);
}

TEST(ArticleDetail, FontStepsAreBoundedAndKept) {
    struct Case {
        int stored;
        bool larger;
        int after;
    };
    // The bound is checked before stepping, not after: 28 grows to 33 and 11 shrinks to 6, while
    // 30 and 10 stay where they are.
    const Case cases[] = {{15, true, 20},  {30, true, 30}, {12, true, 17}, {28, true, 33},
                          {10, false, 10}, {11, false, 6}, {15, false, 10}};
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
        Scene s(server);
        pf::UserDefaults::standard().setObject("fontsize", c.stored);
        auto d = s.open(QBContentItem(news(1)));
        s.loaded();
        // The left button enlarges and the right one shrinks, as the cases show.
        if (c.larger) d->bar()->leftFontButtonClick();
        else d->bar()->rightFontButtonClick();
        EXPECT_EQ(d->fontSize(), c.after) << c.stored;
        EXPECT_EQ(pf::UserDefaults::standard().integerForKey("fontsize"), c.after) << c.stored;
        EXPECT_EQ(d->webView()->evaluatedScripts().back(),
                  "addCSSRule('*', 'color:#333333; font-size:" + std::to_string(c.after) + "px;');");
    }
}

// The rows of the drawn article (screen points at scale 1) that hold ink of the page's text.
std::vector<int> inkRows(const pf::WebView& web) {
    // Each row of the web view's box in window points is scanned up to the first pixel whose first
    // three channel bytes are all below 128. The scan stops at the shot's edge, and the pixel
    // stride is 4 bytes.
    const auto shot = pf::ScreenRenderer::drawScreen(1);
    const pf::Rect box = web.convertRect(web.bounds(), nullptr);
    const auto& px = shot->pixels();
    std::vector<int> rows;
    for (int y = static_cast<int>(box.y()); y < static_cast<int>(box.maxY()) && y < shot->pixelHeight(); ++y) {
        for (int x = static_cast<int>(box.x()); x < static_cast<int>(box.maxX()) && x < shot->pixelWidth(); ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot->pixelWidth()) + static_cast<size_t>(x)) * 4;
            if (px[i] < 128 && px[i + 1] < 128 && px[i + 2] < 128) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

// Pixels of the control's square that stand out of the white bar.
int visiblePixels(const pf::View& control) {
    // A pixel counts as shown when any of its first three channel bytes is below 180, that is,
    // when it is not near white.
    const auto shot = pf::ScreenRenderer::drawScreen(1);
    const pf::Rect box = control.convertRect(control.bounds(), nullptr);
    const auto& px = shot->pixels();
    int shown = 0;
    for (int y = static_cast<int>(box.y()); y < static_cast<int>(box.maxY()); ++y)
        for (int x = static_cast<int>(box.x()); x < static_cast<int>(box.maxX()); ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot->pixelWidth()) + static_cast<size_t>(x)) * 4;
            if (px[i] < 180 || px[i + 1] < 180 || px[i + 2] < 180) ++shown;
        }
    return shown;
}

TEST(ArticleDetail, AFingerOnTheFontControlRedrawsTheArticleInTheNewSize) {
    tk::FakeServer server;
    server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
    Scene s(server);
    auto d = s.open(QBContentItem(news(3)));
    s.loaded();
    s.advance(0.5);
    auto larger = s.ui.findName("leftFontButton");
    auto smaller = s.ui.findName("rightFontButton");
    ASSERT_TRUE(larger && smaller);
    EXPECT_GT(visiblePixels(*larger), 40) << "the control shows on the white bar";
    EXPECT_GT(visiblePixels(*smaller), 40);
    const auto before = inkRows(*d->webView());
    ASSERT_FALSE(before.empty());
    s.ui.tapAt(s.ui.centerInWindow(*larger));
    s.advance(0.5);
    // With no stored size the page starts at 15, so one larger step gives 20.
    EXPECT_EQ(d->fontSize(), 20);
    const auto after = inkRows(*d->webView());
    ASSERT_FALSE(after.empty());
    // The first line's ink is taller and the lines lie further apart.
    auto firstLine = [](const std::vector<int>& rows) {
        // Counts the consecutive rows from the first ink row; rows {40,41,42,50} give 3.
        int n = 1;
        while (static_cast<size_t>(n) < rows.size() && rows[static_cast<size_t>(n)] == rows[0] + n) ++n;
        return n;
    };
    EXPECT_GT(firstLine(after), firstLine(before));
    // The span from the first to the last ink row grows, so the lines lie further apart.
    EXPECT_GT(after.back() - after.front(), before.back() - before.front());
    s.ui.tapAt(s.ui.centerInWindow(*smaller));
    // Two smaller steps from 20 go through 15 to 10.
    s.ui.tapAt(s.ui.centerInWindow(*smaller));
    s.advance(0.5);
    EXPECT_EQ(d->fontSize(), 10);
    EXPECT_LT(firstLine(inkRows(*d->webView())), firstLine(before));
}

TEST(ArticleDetail, FontButtonsDoNothingBeforeThePageHasLoaded) {
    tk::FakeServer server;
    // The held request stays unanswered until release, so the page never finishes loading during
    // the checks.
    server.hold("/mivost/api");
    Scene s(server);
    auto d = s.open(QBContentItem(news(1)));
    ASSERT_TRUE(server.waitForRequests(1));
    d->bar()->leftFontButtonClick();
    // The click had no effect: the size is still 15, nothing was stored and the loading view is
    // still showing.
    EXPECT_EQ(d->fontSize(), 15);
    EXPECT_FALSE(pf::UserDefaults::standard().hasKey("fontsize"));
    EXPECT_FALSE(d->loadingView()->isHidden());
    // Released before the scene and server go, so the held request does not outlive the test.
    server.release("/mivost/api");
}

TEST(ArticleDetail, LinkTapsOpenTheBrowserLoadInPlaceOrAreRefused) {
    struct Case {
        const char* href;
        bool loads;
        bool browser;
    };
    const Case cases[] = {
        {"http://a.cn/x", false, true},
        {"https://a.cn/?u=http://b.cn", false, true},
        {"https://a.cn/x", true, false},
        {"about:blank", true, false},
        {"javascript:alert('http://a.cn')", false, false},
        {"file:///etc/passwd", false, false},
        {"opera://play", false, false},
    };
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
        Scene s(server);
        auto d = s.open(QBContentItem(news(1)));
        s.loaded();
        pf::UrlRequest request;
        request.url = c.href;
        // Asks the delegate method directly with a link-click navigation rather than tapping a
        // drawn link.
        const bool loads =
            d->webViewShouldStartLoadWithRequest(*d->webView(), request, pf::WebViewNavigationType::LinkClicked);
        EXPECT_EQ(loads, c.loads) << c.href;
        s.advance(1);
        // The browser is checked after a second has passed, and it must hold the exact href as its
        // base URL.
        auto browser = std::dynamic_pointer_cast<BookShopController>(d->presentedViewController());
        EXPECT_EQ(browser != nullptr, c.browser) << c.href;
        if (browser) {
            EXPECT_EQ(browser->baseUrl(), c.href);
        }
    }
}

TEST(ArticleDetail, FailedRequestShowsRetryAndRetryShowsThePage) {
    tk::FakeServer server;
    server.route("/mivost/api", "description", tk::Reply::close());
    Scene s(server);
    auto d = s.open(QBContentItem(news(3)));
    // Closing the connection makes the request fail; the retry view shows and the loading view is
    // hidden.
    ASSERT_TRUE(s.runUntil([&] { return !d->requestFailedView()->isHidden(); }));
    EXPECT_NE(s.ui.findText("网络连接失败"), nullptr);
    EXPECT_TRUE(d->loadingView()->isHidden());

    // The route is swapped before the retry is clicked, so the second request succeeds and makes
    // two in all.
    server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
    d->requestFailedView()->click();
    s.loaded();
    EXPECT_TRUE(d->requestFailedView()->isHidden());
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(ArticleDetail, RefusedReplyShowsTheServerErrorAndAnEmptyPage) {
    tk::FakeServer server;
    // A result other than "1000" shows the server error text and leaves the page empty, without
    // the retry view.
    server.route("/mivost/api", "description", tk::Reply::jsonText(R"({"result":"1011","method":"description"})"));
    Scene s(server);
    auto d = s.open(QBContentItem(news(3)));
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("服务器错误，请稍后重试") != nullptr; }));
    EXPECT_TRUE(d->webView()->html().empty());
    EXPECT_TRUE(d->requestFailedView()->isHidden());
}

TEST(ArticleDetail, KindsChooseTheirPageKeysAndEscapeTheirIds) {
    tk::FakeServer server;
    Scene s(server);
    auto poem = std::make_shared<QBPoem>();
    poem->poemID = 9;
    auto item = std::make_shared<QBItem>();
    item->itemID = 11;
    auto video = std::make_shared<QBVideo>();
    video->videoID = 5;
    ColumnInfo column;
    column.spvid = 77;
    column.contentstitle = "名家名段";
    struct Case {
        QBNewsDetailViewController::Item item;
        const char* word;
        bool hasVideo;
        int id;
    };
    // News, video and poem use their own word and id. Both QBItem and a column map to "other", and
    // a column counts as video, with spvid as its id.
    const Case cases[] = {{QBContentItem(news(1)), "news", false, 1},
                          {QBContentItem(video), "video", true, 5},
                          {QBContentItem(poem), "poem", false, 9},
                          {QBContentItem(item), "other", false, 11},
                          {column, "other", true, 77}};
    for (const Case& c : cases) {
        auto d = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName, c.item);
        EXPECT_EQ(d->pageKeyWord(), c.word);
        EXPECT_EQ(d->hasVideo(), c.hasVideo);
        EXPECT_EQ(d->itemID(), c.id);
    }
    // A theme video has no count: the title is not taken for one.
    auto d = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName, column);
    EXPECT_EQ(d->commentCount(), "0");
}

TEST(ArticleDetail, TheTitleOfEveryArticleKindStartsBelowTheBar) {
    tk::FakeServer server;
    server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
    auto poem = std::make_shared<QBPoem>();
    poem->poemID = 9;
    poem->poemTitle = "《牡丹亭》游园惊梦一折的唱词与身段，细细读来";
    auto item = std::make_shared<QBItem>();
    item->itemID = 11;
    item->itemTitle = "梅兰芳";
    // One server is reused across three fresh scenes, one per kind.
    for (const QBContentItem& kind : {QBContentItem(news(1)), QBContentItem(poem), QBContentItem(item)}) {
        Scene s(server);
        auto d = s.open(kind);
        s.loaded();
        const pf::Rect bar = d->bar()->frame();
        const pf::Rect title = d->newsTitleLabel()->frame();
        SCOPED_TRACE(d->newsTitleLabel()->text());
        // The title must start at or below the bar's bottom, the source label below the title, and
        // the web view below the source.
        EXPECT_FALSE(title.intersects(bar)) << pf::describe(title) << " under " << pf::describe(bar);
        EXPECT_GE(title.y(), bar.maxY());
        // What follows the title follows it down.
        auto source = s.ui.findName("newsSourceLabel");
        ASSERT_TRUE(source);
        EXPECT_GT(source->frame().y(), title.maxY());
        EXPECT_GE(d->webView()->frame().y(), source->frame().maxY());
    }
}

TEST(ArticleDetail, VideoKindsNeverAskForADescriptionAndHaveNoFontControl) {
    tk::FakeServer server;
    Scene s(server);
    auto video = std::make_shared<QBVideo>();
    video->videoID = 5;
    auto d = s.open(QBContentItem(video));
    s.advance(1);
    // The inline comment list may ask for its first page; nothing asks for a description.
    for (const auto& r : server.requests()) EXPECT_NE(r.queryValue("method"), "description") << r.path;
    // Video kinds build no web view and no font control image.
    EXPECT_EQ(d->webView(), nullptr);
    EXPECT_EQ(s.ui.findImage("nav_font"), nullptr);
}

} // namespace article_detail_test
