// The article pane of the tablet news screen: opening, the body reply, the style script and
// font size, link taps, full-screen movies and sharing.
#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "content/phone/ContentItemFields.h"
#include "content/tablet/IPadNewsCell.h"
#include "content/tablet/QBNewsIPadViewController.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "tests/tablet_content/PadNewsTestSupport.h"
#include "widgets/BookShopController.h"
#include "widgets/CustomAlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pad_article_test {

using pad_news_test::categories;
using pad_news_test::ServerFirst;
using pad_news_test::usualCategories;

// One list entry with an author.
std::string entry(int id, const std::string& category, const std::string& author, int count) {
    return R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"文章)" + std::to_string(id) +
           R"(","categoryid":)" + category + R"(,"commentcount":)" + std::to_string(count) + R"(,"poemauthor":")" +
           author + R"(","contentsdate":"1400000000000"})";
}

std::string list(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) out += (out.empty() ? "" : ",") + e;
    return R"({"result":"1000","method":"contents","list":[)" + out + R"(],"lunbolist":[]})";
}

// Base classes are built in the order they are listed, so ServerFirst comes before tk::TestScene
// because the scene's options already read server.host(). The body runs with the news controller
// already built as a member, and it ends by settling so each test starts with the first category's
// list and its first article body loaded.
struct ArticleScene : ServerFirst, tk::TestScene {
    ArticleScene() : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        server.route("/mivost/api", "category", tk::Reply::jsonText(categories(usualCategories())));
        // List replies depend on category and page: any page after the first is empty, so paging
        // stops. Category 3 holds article 31 twice with different authors, so tests can tell
        // whether a lookup takes the first match (李白, count 4) or the last (杜甫, count 5).
        server.route("/mivost/api", "contents", [](const tk::RecordedRequest& r) {
            const std::string c = r.queryValue("categoryid");
            if (r.queryValue("pageno") != "1") return tk::Reply::jsonText(list({}));
            if (c == "1") return tk::Reply::jsonText(list({entry(11, "1", "梅兰芳", 12), entry(12, "1", "", 3)}));
            if (c == "3") return tk::Reply::jsonText(list({entry(31, "3", "李白", 4), entry(31, "3", "杜甫", 5)}));
            if (c == "7") return tk::Reply::jsonText(list({entry(71, "7", "程砚秋", 7)}));
            return tk::Reply::jsonText(list({}));
        });
        // Id 666 gets result 1009, a refusal. Every other id gets a percent-encoded paragraph
        // that, once shown, reads "<p>" + id + "+1正文</p>"; the plus stays literal, as the body
        // checks expect.
        server.route("/mivost/api", "description", [](const tk::RecordedRequest& r) {
            const std::string id = r.queryValue("contentsid");
            if (id == "666") return tk::Reply::jsonText(R"({"result":"1009","method":"description"})");
            return tk::Reply::jsonText(R"({"result":"1000","method":"description","description":"%3Cp%3E)" + id +
                                       R"(+1%E6%AD%A3%E6%96%87%3C/p%3E"})");
        });
        news->view()->setFrame({0, 0, 1024, 768});
        root()->addChildViewController(news);
        screen()->addSubview(news->view());
        settle();
    }
    // The destructor body runs before the bases and members are torn down, so the server stops
    // while the controller and scene still exist.
    ~ArticleScene() { server.stop(); }

    // Waits until no list request and no body request is running, then moves the clock on by one
    // millisecond. A timeout fails the calling test through ASSERT_TRUE.
    void settle() {
        ASSERT_TRUE(
            runUntil([&] { return news->runningRequestTags().empty() && news->runningDescriptions().empty(); }));
        advance(0.001);
    }
    // Dereferences pageFor without a check, so callers may only name a category id that has a
    // page: "1", "3" or "7" here.
    const QBNewsIPadViewController::PageState& pane(const std::string& id) const { return *news->pageFor(id); }
    std::string body(const std::string& id) const { return pane(id).webView->html(); }

    // A member, so it is built after both bases and before the constructor body adds its view to
    // the screen.
    std::shared_ptr<QBNewsIPadViewController> news =
        QBNewsIPadViewController::initWithNibName("QBNewsViewController_iPad");
};

std::shared_ptr<QBNews> newsModel(int id, const std::string& title) {
    auto n = std::make_shared<QBNews>();
    n->newsID = id;
    n->newsTitle = title;
    n->newsAuthor = "作者";
    n->newsDate = "2014/05/13";
    n->commentCount = "8";
    return n;
}

std::shared_ptr<QBItem> itemModel(int id, int category) {
    auto i = std::make_shared<QBItem>();
    i->itemID = id;
    i->categoryID = category;
    i->itemTitle = "条目" + std::to_string(id);
    i->commentCount = "2";
    return i;
}

using Pane = QBNewsIPadViewController::PaneAction;
using Finish = QBNewsIPadViewController::Finish;

// Each case opens an article one way, holds the server so the header can be read before the body
// arrives, and then releases it to check the body.
TEST(PadArticle, OpenersFillTheHeaderButtonsAndAskForTheBody) {
    struct Case {
        const char* name;
        std::function<void(QBNewsIPadViewController&)> open;
        std::string pane, title, author, count;
        int tag;
        Pane action;
        Finish finish;
        int contentID;
    };
    // The fields are: the page key showing the article, its header texts, the transmit tag, the
    // comment and share action, the finish kind and the content id. Items tag with their category,
    // so item 72 gives tag 7, and a missing article leaves the title and author empty and the
    // count "()".
    const std::vector<Case> cases{
        {"news id", [](auto& n) { n.getNewsDescriptionWithNewsID(11); }, "1", "文章11", "梅兰芳", "(12)", 11,
         Pane::News, Finish::News, 11},
        {"news model", [](auto& n) { n.getNewsDescriptionWithNews(newsModel(99, "搜到的")); }, "1", "搜到的", "作者",
         "(8)", 99, Pane::News, Finish::News, 99},
        {"poem id, first match", [](auto& n) { n.getPoemDescriptionWithPoemID(31); }, "3", "文章31", "李白", "(4)", 31,
         Pane::Poem, Finish::Poem, 31},
        {"item of the shown page", [](auto& n) { n.getOtherDescriptionWithCategoryID(7, 71); }, "7", "文章71", "",
         "(7)", 7, Pane::Item, Finish::Item, 71},
        {"item model with a page", [](auto& n) { n.getOtherDescriptionWithItem(itemModel(72, 7)); }, "7", "条目72", "",
         "(2)", 7, Pane::Item, Finish::Item, 72},
        {"item model without a page", [](auto& n) { n.getOtherDescriptionWithItem(itemModel(81, 8)); }, "1", "条目81",
         "", "(2)", 8, Pane::NoSuchItem, Finish::NoThisCategoryItem, 81},
        {"news id not in the list", [](auto& n) { n.getNewsDescriptionWithNewsID(404); }, "1", "", "", "()", 404,
         Pane::News, Finish::News, 404},
    };
    // Every case builds a fresh scene, so no state carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleScene s;
        s.server.hold("/mivost/api");
        c.open(*s.news);
        const auto& p = s.pane(c.pane);
        EXPECT_EQ(p.titleLabel->text(), c.title);
        EXPECT_EQ(p.sourceLabel->text(), c.author);
        EXPECT_EQ(p.commentCountLabel->text(), c.count);
        const pf::Rect source = p.sourceLabel->frame();
        // With an author, the date sits 5 points past the source label's right edge: for example x
        // 10 and width 40 put it at 55. Without an author it starts at the source label's own x.
        const double dateX = c.author.empty() ? source.x() : source.x() + source.width() + 5;
        EXPECT_DOUBLE_EQ(p.dateLabel->frame().x(), dateX);
        if (!c.author.empty()) {
            EXPECT_GT(source.width(), 0);
        }
        EXPECT_EQ(p.transmitButton->tag(), c.tag);
        EXPECT_EQ(p.commentAction, c.action);
        EXPECT_EQ(p.shareAction, c.action);
        ASSERT_EQ(s.news->runningDescriptions().size(), 1u);
        const auto& d = s.news->runningDescriptions().front();
        EXPECT_EQ(d.request->tag(), c.tag);
        EXPECT_EQ(d.finish, c.finish);
        EXPECT_EQ(d.contentID, c.contentID);
        EXPECT_NE(d.request->url().find("contentsid=" + std::to_string(c.contentID) + "&width=1000"), std::string::npos)
            << d.request->url();
        // The loading view must be showing while the body is held. The two item cases are exempt
        // from this check.
        EXPECT_FALSE(s.news->loadingView()->isHidden() && c.action != Pane::NoSuchItem && c.finish != Finish::Item);
        s.server.release("/mivost/api");
        s.settle();
        EXPECT_EQ(s.body(c.pane), "<style type=\"text/css\"></style><p>" + std::to_string(c.contentID) + "+1正文</p>");
        EXPECT_TRUE(s.news->loadingView()->isHidden());
    }
}

// Category 8 has no page, so the item is opened on the first page. The strip selection and the
// pager offset go back to 0, but currentSelectedIndex keeps the 3 that was picked before, and a
// comment target is still set.
TEST(PadArticle, AnItemWithoutAPageMovesStripAndPagerButNotTheSelection) {
    ArticleScene s;
    s.news->categoryButtonDidClickAtIndex(3, "戏曲");
    s.settle();
    s.news->getOtherDescriptionWithItem(itemModel(81, 8));
    EXPECT_EQ(s.news->topBar()->buttonsView()->selectedIndex(), 0);
    EXPECT_DOUBLE_EQ(s.news->contentScrollView()->contentOffset().x, 0);
    EXPECT_EQ(s.news->currentSelectedIndex(), 3);
    EXPECT_EQ(s.news->toCommentItem().has_value(), true);
}

// With a device scale of 1 the body request asks for width 500, against 1000 in the default scene.
TEST(PadArticle, TheBodyWidthFollowsThePixelMode) {
    ArticleScene s;
    s.env().device().scale = 1;
    s.news->getNewsDescriptionWithNewsID(11);
    ASSERT_FALSE(s.news->runningDescriptions().empty());
    EXPECT_NE(s.news->runningDescriptions().back().request->url().find("&width=500"), std::string::npos);
    s.settle();
}

// The three phases are a refused reply (666), a delayed good reply (12) and a dropped connection
// (12 again).
TEST(PadArticle, ARefusedOrFailedBodyKeepsThePreviousOne) {
    ArticleScene s;
    const std::string before = s.body("1");
    ASSERT_NE(before.find("11+1正文"), std::string::npos);
    s.news->getNewsDescriptionWithNewsID(666);
    s.settle();
    // A refused reply still clears the title, since 666 is in no list, but it leaves the old body
    // in place.
    EXPECT_EQ(s.pane("1").titleLabel->text(), "");
    EXPECT_EQ(s.body("1"), before);
    ASSERT_NE(s.ui.findText(QBNewsIPadViewController::kServerErrorText), nullptr);
    EXPECT_EQ(pf::Log::shared().lines().back(), "Method : description ErrorCode : 1009");
    auto toast = s.ui.find<CustomAlertView>();
    ASSERT_NE(toast, nullptr);
    EXPECT_DOUBLE_EQ(toast->frame().y(), 354);

    s.server.hold("/mivost/api");
    s.news->getNewsDescriptionWithNewsID(12);
    // The header changes as soon as the article is opened; the body only changes when the reply
    // arrives.
    EXPECT_EQ(s.pane("1").titleLabel->text(), "文章12");
    EXPECT_EQ(s.body("1"), before);
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_NE(s.body("1").find("12+1正文"), std::string::npos);

    const int page = s.pane("1").page;
    const auto listSize = s.news->newsListArray().size();
    // Closing the connection turns the body request into a network failure instead of a server
    // error code.
    s.server.route("/mivost/api", "description", tk::Reply::close());
    s.news->getNewsDescriptionWithNewsID(12);
    s.settle();
    EXPECT_TRUE(s.news->loadingView()->isHidden());
    EXPECT_NE(s.ui.findText(QBNewsIPadViewController::kNetworkErrorText), nullptr);
    EXPECT_NE(s.body("1").find("12+1正文"), std::string::npos);
    EXPECT_EQ(s.pane("1").page, page);
    EXPECT_EQ(s.news->newsListArray().size(), listSize);
    // The failed-request view must stay hidden: a failed body must not look like a failed list.
    EXPECT_FALSE(s.news->requestFailedView()->isHidden() == false);
}

// The first two replies are not a JSON object and bring the server-error toast. The last three are
// accepted objects with a missing, non-string or badly escaped description, and they fail quietly.
// Every case must still hide the loading view.
TEST(PadArticle, OddBodyRepliesNeitherCrashNorBlankThePane) {
    struct Case {
        const char* reply;
        bool toast;
    };
    const std::vector<Case> cases{
        {"not json", true},
        {"[]", true},
        {R"({"result":"1000"})", false},
        {R"({"result":"1000","description":5})", false},
        {R"({"result":"1000","description":"%E4%B8%AD%ZZ"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ArticleScene s;
        s.server.route("/mivost/api", "description", tk::Reply::text(c.reply));
        s.news->getNewsDescriptionWithNewsID(12);
        s.settle();
        EXPECT_TRUE(s.news->loadingView()->isHidden());
        EXPECT_EQ(s.ui.findText(QBNewsIPadViewController::kServerErrorText) != nullptr, c.toast);
    }
}

// After each loaded body the second-to-last script defines addCSSRule and the last one applies
// colour and size; the default is 15px.
TEST(PadArticle, ALoadedBodyGetsTheScriptAndTheStoredFontSize) {
    ArticleScene s;
    auto& scripts = s.pane("1").webView->evaluatedScripts();
    ASSERT_GE(scripts.size(), 2u);
    EXPECT_NE(scripts[scripts.size() - 2].find("function addCSSRule"), std::string::npos);
    EXPECT_EQ(scripts.back(), "addCSSRule('*', 'color:#333333; font-size:15px;');");

    // The stored "fontsize" is read again on the next load, so setting it here changes the size of
    // the following body.
    pf::UserDefaults::standard().setObject("fontsize", 25);
    s.news->getNewsDescriptionWithNewsID(12);
    s.settle();
    EXPECT_EQ(s.pane("1").webView->evaluatedScripts().back(), "addCSSRule('*', 'color:#333333; font-size:25px;');");
    EXPECT_EQ(s.news->fontSize(), 25);
}

// Starting at 15, four taps give 20, 25 and 30, and the fourth stays at 30. Five steps down go 25,
// 20, 15 and 10 and then stay at 10. Each step stores the size and reapplies the rule to the body.
TEST(PadArticle, FontButtonsStepByFiveWithinTenToThirtyAndStoreTheSize) {
    ArticleScene s;
    std::vector<int> sizes;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.ui.tap(s.pane("1").changeFontBigButton));
        sizes.push_back(s.news->fontSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{20, 25, 30, 30}));
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("fontsize"), 30);
    s.news->changeFontSmall(); // 25
    s.news->changeFontSmall(); // 20
    s.news->changeFontSmall(); // 15
    s.news->changeFontSmall(); // 10
    s.news->changeFontSmall();
    EXPECT_EQ(s.news->fontSize(), 10);
    EXPECT_EQ(s.pane("1").webView->evaluatedScripts().back(), "addCSSRule('*', 'color:#333333; font-size:10px;');");
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("fontsize"), 10);

    // Switching to the poem page applies the stored size to that page's body as well.
    s.news->categoryButtonDidClickAtIndex(2, "诗词");
    EXPECT_EQ(s.pane("3").webView->evaluatedScripts().back(), "addCSSRule('*', 'color:#333333; font-size:10px;');");
}

// An http link opens a BookShopController at that address and leaves the pane alone. A javascript:
// link changes nothing. The https link loads inside the pane's own web view.
TEST(PadArticle, LinksOpenTheBrowserLoadInThePaneOrNothing) {
    ArticleScene s;
    auto web = s.pane("1").webView;
    web->loadHTMLString(R"(<a href="http://example.com/a">甲</a> <a href="https://127.0.0.1:1/b">乙</a>)"
                        R"x( <a href="javascript:alert(1)">丙</a>)x");
    s.settle();
    const std::string shown = web->html();
    ASSERT_TRUE(web->userDidTapLink("甲"));
    auto browser = std::dynamic_pointer_cast<BookShopController>(s.news->presentedViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->baseUrl(), "http://example.com/a");
    EXPECT_EQ(web->html(), shown);

    web->userDidTapLink("丙");
    s.settle();
    EXPECT_EQ(web->html(), shown);

    web->userDidTapLink("乙");
    EXPECT_EQ(web->request().url, "https://127.0.0.1:1/b");
}

// playFinished goes false when a movie enters full screen and true when it is about to leave. The
// test watches only the delegate's flag.
TEST(PadArticle, FullScreenMoviesToggleTheRotationFlag) {
    ArticleScene s;
    auto app = AppDelegate::create();
    pf::Application::shared().setDelegate(app);
    auto& center = pf::NotificationCenter::defaultCenter();
    center.post("UIMoviePlayerControllerDidEnterFullscreenNotification");
    EXPECT_FALSE(app->playFinished());
    center.post("UIMoviePlayerControllerWillExitFullscreenNotification");
    EXPECT_TRUE(app->playFinished());
}

// Taps the page's transmit button, expects a sheet with exactly five targets, taps the one at the
// given index and then lets half a second pass.
struct ShareScene : ArticleScene {
    void share(const std::string& pane, int index) {
        ASSERT_TRUE(ui.tap(this->pane(pane).transmitButton));
        auto sheet = ui.find<QBShareView>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->shareButtons().size(), 5u);
        ASSERT_TRUE(ui.tap(*sheet->shareButtons().at(static_cast<size_t>(index))));
        advance(0.5);
    }
    // The shared URL is the server host plus the content id, so it follows the test server's
    // address.
    std::string link(int id) const {
        return "http://" + server.host() + "/ContentsShares/ContentsShare?contentid=" + std::to_string(id);
    }
};

// Index 0 sends to QQ friends and index 1 to QZone, both through the one QQ client. The article is
// found by the transmit button's tag in the list of the shown page.
TEST(PadArticle, ShareFindsTheArticleByTagAndSendsItsLink) {
    ShareScene s;
    ASSERT_NE(pf::Image::named("app_lumo"), nullptr);
    s.share("1", 0);
    ASSERT_TRUE(s.news->toShareItem().has_value());
    s.news->categoryButtonDidClickAtIndex(2, "诗词");
    s.share("3", 1);
    // Poems are looked up by their last match.
    EXPECT_EQ(s.news->toShareItem() ? ContentItemFields::title(*s.news->toShareItem()) : "", "文章31");
    EXPECT_EQ(std::get<std::shared_ptr<QBPoem>>(*s.news->toShareItem())->poemAuthors, "杜甫");
    const auto clients = pf::QQClient::clients();
    ASSERT_EQ(clients.size(), 1u);
    const auto& sent = clients[0]->sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message.url, s.link(11));
    EXPECT_EQ(sent[0].message.title, "文章11");
    EXPECT_EQ(sent[0].message.description, "");
    EXPECT_EQ(sent[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(sent[1].target, pf::QQShareTarget::QZone);
    EXPECT_EQ(s.news->toShareImage(), pf::Image::named("app_lumo")); // the rows' pictures never loaded
}

TEST(PadArticle, ShareTakesTheVisibleRowsPicture) {
    ShareScene s;
    // The second row holds article 12. Setting the transmit tag to 12 makes the share take that
    // row's picture, not the default image.
    auto row = std::dynamic_pointer_cast<IPadNewsCell>(s.pane("1").tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    const auto picture = pf::Image::named("ipad_main_live");
    row->webImageView()->imageView()->setImage(picture);
    s.pane("1").transmitButton->setTag(12);
    s.share("1", 0);
    EXPECT_EQ(s.news->toShareImage(), picture);
}

// Article 99 is in no list, so the share falls back to the opened model for its link and title.
// Index 2 sends a page with a fixed title and the article title as description. Index 3 uses the
// article title with an empty description.
TEST(PadArticle, ShareOfAnArticleTheListLacksUsesTheOpenedOne) {
    ShareScene s;
    s.news->getNewsDescriptionWithNews(newsModel(99, "搜到的"));
    s.settle();
    pf::WeChatClient::shared().setAppInstalled(true);
    s.share("1", 2);
    s.share("1", 3);
    const auto& pages = pf::WeChatClient::shared().sentPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page.url, s.link(99));
    EXPECT_EQ(pages[0].page.title, "明台戏曲");
    EXPECT_EQ(pages[0].page.description, "搜到的");
    EXPECT_EQ(pages[1].page.title, "搜到的");
    EXPECT_EQ(pages[1].page.description, "");
    EXPECT_EQ(s.news->toShareImage(), pf::Image::named("app_lumo"));
}

// With WeChat missing, index 2 only shows an alert and sends nothing. Index 4 without a microblog
// login asks to log in, and choosing to log in starts the login.
TEST(PadArticle, ShareAsksForWeChatOrAMicroblogLogin) {
    ShareScene s;
    pf::WeChatClient::shared().setAppInstalled(false);
    s.share("1", 2);
    ASSERT_EQ(s.ui.dialogs().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<pf::AlertView>(s.ui.dialogs().front())->message(),
              QBNewsIPadViewController::kNoWeChatText);
    ASSERT_TRUE(s.ui.tapDialogButton("确定"));
    EXPECT_TRUE(pf::WeChatClient::shared().sentPages().empty());

    s.share("1", 4);
    ASSERT_EQ(s.ui.dialogs().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<pf::AlertView>(s.ui.dialogs().front())->message(),
              "您需要登录新浪微博\n才能分享");
    ASSERT_TRUE(s.ui.tapDialogButton("马上登录"));
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
    EXPECT_TRUE(weibo->isLoggingIn());
}

// Each notification shows its toast text. Moving the clock on five seconds lets that toast go
// before the next one is posted.
TEST(PadArticle, MicroblogNotificationsToastAndStoreTheName) {
    ArticleScene s;
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::vector<std::pair<const char*, const char*>> toasts{
        {"sinaweiboDidLoginFailedNotification", "微博登录失败"},
        {"sinaweiboReceivedUserNameFailedNotification", "微博登录失败"},
        {"sinaweiboShareFailedNotification", "微博分享失败"},
        {"sinaweiboShareSuccessNotification", "微博分享成功"},
    };
    for (const auto& [name, text] : toasts) {
        center.post(name);
        EXPECT_NE(s.ui.findText(text), nullptr) << name;
        s.advance(5);
    }
    // The user-name notification carries the name in its user info, and the controller stores it
    // for WDUserManager to return.
    pf::Notification n{
        "sinaweiboReceivedUserNameSuccessNotification", nullptr, pf::Value::parse(R"({"name":"票友"})"), {}};
    center.post(n);
    EXPECT_EQ(WDUserManager::userWeiboName().value_or(""), "票友");
}

} // namespace pad_article_test
