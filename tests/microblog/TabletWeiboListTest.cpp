// The tablet microblog list: pages of twenty one at a time, rows through the tablet builder,
// the failed-load placeholder, the row callbacks on the host and the sign-in toasts.
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/QBIPadWeiboListViewController.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboiPadUserViewController.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/BookShopController.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tablet_weibo_list_test {

constexpr const char* kList = "/weibo/mivost/api";

// Listed as the first base so that `server` is built before `tk::TestScene`, whose constructor in
// `Stage` already reads `server.host()`; bases are built in the order they are declared, whatever
// the initializer list says.
struct ServerFirst {
    tk::FakeServer server;
};

struct Stage : ServerFirst, tk::TestScene {
    // Builds a tablet scene whose requests go to the fake server. With `login` false it returns
    // before any credentials or account name are stored, so the row tests see the signed-out path.
    explicit Stage(bool login = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        // Any request without its own route is answered with an empty JSON object, so extra calls
        // made while the list opens still get a reply.
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        if (!login) return;
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        // The expiry is set one hour past the scene's clock, so it lies well beyond anything a
        // single test advances.
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    // The list inside the host, as the interaction tab holds it.
    std::shared_ptr<QBIPadWeiboListViewController> open() {
        // The scene root plays the host: the list gets it through `setHudong`, and the detail and
        // user panels are expected to appear on its view.
        host = root();
        list = QBIPadWeiboListViewController::initWithNibName();
        list->setHudong(host);
        host->view()->addSubview(list->view());
        return list;
    }
    // The clock moves 50 ms first, so a request the list has just started reaches the server log
    // before it is read. Only `getweiboinfo` calls on the list path are kept, in log order, so
    // index 1 is always the second list request.
    std::vector<tk::RecordedRequest> listRequests() {
        advance(0.05);
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.ends_with(kList) && r.queryValue("method") == "getweiboinfo") out.push_back(r);
        return out;
    }
    // Looks at every dialog the scene shows and matches only alert views whose message is exactly
    // `text`.
    bool alertSays(const std::string& text) const {
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text)
                return true;
        return false;
    }
    std::shared_ptr<pf::ViewController> host;
    std::shared_ptr<QBIPadWeiboListViewController> list;
};

// Builds `count` statuses whose ids run from 8000 + `from`; for example `statuses(120, 2)` gives
// ids 8120 and 8121. `weibocontentid` 0 means no reposted text is drawn unless a case changes it.
pf::Value statuses(int from, int count) {
    pf::Value out = pf::Value::array();
    for (int i = from; i < from + count; ++i)
        out.push_back({{"id", 8000 + i},
                       {"text", "第" + std::to_string(i) + "条"},
                       {"created_at", "Mon Dec 14 12:05:00 +0800 2026"},
                       {"weibocontentid", 0},
                       {"user", {{"id", 9}, {"screen_name", "京剧频道"}}}});
    return out;
}

// Wraps statuses in the success envelope; the tests treat result "1000" as a good reply.
std::string replyOf(const pf::Value& list) { return nlohmann::json{{"result", "1000"}, {"statuses", list}}.dump(); }

// Returns null when the table gives no cell at that row or the cell is not a `WeiboCell`.
std::shared_ptr<WeiboCell> rowAt(QBIPadWeiboListViewController& list, int row) {
    return std::dynamic_pointer_cast<WeiboCell>(list.table()->cellForRowAtIndexPath({0, row}));
}

TEST(TabletWeiboList, AsksTwentyAtATimeAndHoldsAPullUntilTheReply) {
    Stage stage;
    int asked = 0;
    // List requests stay unanswered until `release`, so the test can look at the list while its
    // first load is still out.
    stage.server.hold(kList);
    stage.server.route(kList, "getweiboinfo", [&](const tk::RecordedRequest& r) {
        ++asked;
        return tk::Reply::jsonText(replyOf(statuses(std::stoi(r.queryValue("pageno")) * 100 + asked * 10, 2)));
    });
    auto list = stage.open();
    ASSERT_TRUE(stage.runUntil([&] { return !stage.listRequests().empty(); }, 2.0));
    auto sent = stage.listRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("pagesize"), "20");
    EXPECT_EQ(sent[0].queryValue("pageno"), "1");
    EXPECT_FALSE(list->loadingView()->isHidden());
    EXPECT_TRUE(list->isLoading());
    // While the first load is out, the table is scrolled up by the header inset, which keeps the
    // pull header showing.
    EXPECT_DOUBLE_EQ(list->table()->contentOffset().y, -QBIPadWeiboListViewController::kHeaderInset);
    // A load-more while one is out sends nothing; a pull is sent once the reply is in.
    list->requestData();
    list->nivRefreshTableDidTriggerRefresh(0);
    EXPECT_EQ(stage.listRequests().size(), 1u);
    // Once the first reply is in, the held pull goes out as a second page-1 request.
    stage.server.release(kList);
    ASSERT_TRUE(stage.runUntil([&] { return stage.listRequests().size() == 2 && !list->isRequesting(); }));
    EXPECT_EQ(stage.listRequests()[1].queryValue("pageno"), "1");
    // Two statuses, not four: the pull's page-1 reply replaces the list instead of adding to it.
    ASSERT_EQ(list->dataArray().size(), 2u);
    EXPECT_EQ(pf::integerAt(list->dataArray()[0], "id"), 8000 + 100 + 20);
    EXPECT_EQ(list->weiboCellHeightArray().size(), 2u);
    EXPECT_TRUE(list->loadingView()->isHidden());
    EXPECT_FALSE(list->isLoading());
}

TEST(TabletWeiboList, RowsAreFilledFromTheArgumentTable) {
    // Each case sets a status's repost id, repost text, pictures and source. It then gives what
    // the row must show: reposted text, which middle picture is passed, and the client name taken
    // from the source.
    struct Case {
        const char* name;
        int64_t weibocontentid;
        const char* repostText;
        bool ownPicture;
        bool repostPicture;
        const char* source;
        bool repost;        // reposted text drawn
        bool ownShown;      // own middle picture passed
        bool repostShown;   // reposted middle picture passed
        const char* client; // shown client name
    };
    // "plain" has a repost in the data but content id 0, so only its own picture shows. "repost
    // without text" keeps the own picture and has no client, because its source has no anchor.
    // "repost without picture" draws the repost with no picture at all.
    const Case cases[] = {
        {"plain", 0, "原文", true, true, "<a href=\"x\" rel=\"nofollow\">戏曲客户端</a>", false, true, false,
         "戏曲客户端"},
        {"repost", 3, "原文", true, true, "", true, false, true, ""},
        {"repost without text", 3, "", true, true, "no anchor", false, true, false, ""},
        {"repost without picture", 3, "原文", false, false, "<a>半个", true, false, false, ""},
    };
    for (const auto& c : cases) {
        Stage stage;
        auto list = stage.open();
        pf::Value s = statuses(0, 1);
        // `weibocontentid` decides whether the retweet is drawn; `retweeted_status` is present in
        // every case.
        s[0]["weibocontentid"] = c.weibocontentid;
        s[0]["source"] = c.source;
        s[0]["reposts_count"] = 4;
        s[0]["comments_count"] = 5;
        if (c.ownPicture) s[0]["bmiddle_pic"] = "http://" + stage.server.host() + "/own.png";
        s[0]["retweeted_status"] = {{"id", 9}, {"text", c.repostText}, {"reposts_count", 6}, {"comments_count", 7}};
        if (c.repostPicture) s[0]["retweeted_status"]["bmiddle_pic"] = "http://" + stage.server.host() + "/re.png";
        // The reply is fed straight into the list's finish handler, with no network, so the row is
        // built at once.
        list->requestDidFinished(nlohmann::json::parse(replyOf(s)));
        auto row = rowAt(*list, 0);
        ASSERT_TRUE(row) << c.name;
        // A row's identifier is its status id as text, which is how the callbacks later find the
        // row.
        EXPECT_EQ(row->cellIdentifier(), "8000") << c.name;
        EXPECT_EQ(row->rePostInfoLabel() != nullptr, c.repost) << c.name;
        EXPECT_EQ(row->infoImageView() != nullptr, c.ownShown) << c.name;
        EXPECT_EQ(row->rePostInfoImageView() != nullptr, c.repostShown) << c.name;
        const std::string client = row->comefromLabel() ? row->comefromLabel()->text() : "";
        // `find("")` returns 0, so an empty expected client always passes here; the next check
        // then asserts that no "来自" prefix was drawn.
        EXPECT_NE(client.find(c.client), std::string::npos) << c.name;
        if (!*c.client && row->comefromLabel()) {
            EXPECT_EQ(row->comefromLabel()->text().find("来自"), std::string::npos);
        }
        // The comment button is either absent or hidden in these rows.
        EXPECT_FALSE(row->commentButton() && !row->commentButton()->isHidden()) << c.name;
        // The height cached for row 0 must equal the height of the row that was built.
        EXPECT_DOUBLE_EQ(list->weiboCellHeightArray()[0], row->height()) << c.name;
        if (c.repost) {
            EXPECT_EQ(row->rePostCommentLabel()->text(), "转发（6）| 评论（7）") << c.name;
        }
        ASSERT_TRUE(row->myRepostCommentLabel()) << c.name;
        // The own counts, 4 reposts and 5 comments, must both appear in the row's count label.
        EXPECT_NE(row->myRepostCommentLabel()->text().find("4"), std::string::npos) << c.name;
        EXPECT_NE(row->myRepostCommentLabel()->text().find("5"), std::string::npos) << c.name;
        // Pictures of a filled row start at once.
        if (c.ownShown) {
            EXPECT_TRUE(row->infoImageView()->isRequesting()) << c.name;
        }
        if (c.repostShown) {
            EXPECT_TRUE(row->rePostInfoImageView()->isRequesting()) << c.name;
        }
    }
}

TEST(TabletWeiboList, ThePlaceholderShowsOnlyWhileTheListIsEmpty) {
    struct Case {
        const char* reply; // null: no connection
    };
    // Each failure kind is tried twice: once as the first load, which must show the placeholder,
    // and once after a good load of two rows, which must leave the rows and hide the placeholder.
    for (const bool withRows : {false, true}) {
        // Result 1001, a success with no statuses, and a closed connection (`nullptr`) are the
        // three failures.
        for (const Case c : {Case{R"({"result":"1001"})"}, Case{R"({"result":"1000","statuses":[]})"}, Case{nullptr}}) {
            Stage stage;
            // `fail` is captured by reference, so the route's answer can be switched between
            // requests without changing the route.
            bool fail = !withRows;
            stage.server.route(kList, "getweiboinfo", [&](const tk::RecordedRequest&) {
                if (!fail) return tk::Reply::jsonText(replyOf(statuses(0, 2)));
                return c.reply ? tk::Reply::jsonText(c.reply) : tk::Reply::close();
            });
            auto list = stage.open();
            ASSERT_TRUE(stage.runUntil([&] { return !list->isRequesting() && stage.listRequests().size() == 1; }));
            if (withRows) {
                // The second load, a load-more, now fails; the two rows from the first load must
                // stay.
                fail = true;
                list->requestData();
                ASSERT_TRUE(stage.runUntil([&] { return !list->isRequesting() && stage.listRequests().size() == 2; }));
            }
            const auto placeholder = list->failedView();
            // Counted as shown only while the placeholder sits directly in the list's own view.
            const bool shown = placeholder && placeholder->superview() == list->view().get();
            EXPECT_EQ(shown, !withRows) << (c.reply ? c.reply : "no connection");
            EXPECT_EQ(list->dataArray().size(), withRows ? 2u : 0u);
            if (!shown) continue;
            fail = false;
            // The refresh block must take the placeholder down at once and send a new request,
            // which now succeeds with two rows.
            placeholder->refreshButtonBlock()();
            EXPECT_FALSE(placeholder->superview());
            ASSERT_TRUE(stage.runUntil([&] { return list->dataArray().size() == 2; }));
            EXPECT_EQ(stage.listRequests().size(), 2u);
        }
    }
}

TEST(TabletWeiboList, RowCallbacksActOnVisibleRowsOnlyAndOpenOnTheHost) {
    Stage stage;
    auto list = stage.open();
    pf::Value s = statuses(0, 2);
    s[0]["bmiddle_pic"] = "http://" + stage.server.host() + "/own.png";
    s[0]["original_pic"] = "http://big/own.png";
    list->requestDidFinished(nlohmann::json::parse(replyOf(s)));
    ASSERT_TRUE(rowAt(*list, 0));
    // `getIndex` maps an identifier to its row, here 8001 to row 1, and gives -1 for an id not in
    // the list.
    EXPECT_EQ(list->getIndex("8001"), 1);
    EXPECT_EQ(list->getIndex("9999"), -1);
    auto detail = list->weiboInfoiPadViewController();
    // An identifier with no row must open nothing, so the detail keeps alpha 0.
    list->weiboCellRClabelDidSelectWithReuseIdentifier("9999");
    EXPECT_EQ(detail->view()->alpha(), 0) << "a row that is not visible opens nothing";
    list->weiboCellRClabelDidSelectWithReuseIdentifier("8001");
    // Moving the clock 0.3 s lets the fade-in finish before alpha is checked.
    stage.advance(0.3);
    EXPECT_EQ(detail->view()->alpha(), 1);
    EXPECT_EQ(detail->view()->superview(), stage.host->view().get());
    // The detail is right-aligned on the 1024-point-wide screen.
    EXPECT_DOUBLE_EQ(detail->view()->frame().x(), 1024 - detail->view()->frame().width());
    EXPECT_EQ(pf::integerAt(detail->dataDictionary(), "id"), 8001);
    EXPECT_EQ(detail->hudong(), stage.host);
    // Opening the detail also makes it the account manager's delegate.
    auto current = QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock();
    EXPECT_EQ(std::dynamic_pointer_cast<QBWeiboInfoiPadViewController>(current), detail);

    list->weiboCellInfoImageViewDidClickWithReuseIdentifier("8000");
    auto viewer = std::dynamic_pointer_cast<QBAlertImageView>(stage.host->view()->subviews().back());
    ASSERT_TRUE(viewer);
    // The viewer gets the status's `original_pic`, and a guid made of "small" and the row id.
    EXPECT_EQ(viewer->largeUrl(), "http://big/own.png");
    EXPECT_EQ(viewer->largeGuid(), "small8000");

    list->weiboCellRClabelDidSelectLinkWithURL("https://t.cn/a");
    EXPECT_FALSE(stage.host->presentedViewController());
    list->weiboCellRClabelDidSelectLinkWithURL("http://t.cn/a");
    auto browser = std::dynamic_pointer_cast<BookShopController>(stage.host->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->baseUrl(), "http://t.cn/a");
}

TEST(TabletWeiboList, TheAvatarIsGatedByTheBindingThenOpensTheUserPageOnTheHost) {
    // The same avatar tap is tried signed out and signed in.
    for (const bool login : {false, true}) {
        Stage stage(login);
        auto list = stage.open();
        list->requestDidFinished(nlohmann::json::parse(replyOf(statuses(0, 1))));
        ASSERT_TRUE(rowAt(*list, 0));
        list->weiboCellHeaderImageViewDidClickWithReuseIdentifier("8000");
        stage.advance(0.3);
        // Signed out, the tap shows the user-page prompt and the user panel stays at alpha 0.
        EXPECT_EQ(stage.alertSays(QBIPadWeiboListViewController::kUserPagePrompt), !login);
        auto user = list->weiboiPadUserViewController();
        EXPECT_EQ(user->view()->alpha(), login ? 1 : 0);
        if (login) {
            EXPECT_EQ(user->hudong(), stage.host);
            // The user panel gets the status's `user` record, and its view ends up topmost on the
            // host.
            EXPECT_EQ(pf::textAt(user->userDictionary(), "screen_name"), "京剧频道");
            EXPECT_EQ(stage.host->view()->subviews().back(), user->view());
        }
    }
}

TEST(TabletWeiboList, SignInResultsShowToastsAndStoreTheName) {
    Stage stage;
    auto list = stage.open();
    auto& center = pf::NotificationCenter::defaultCenter();
    // Both the login-failed and the user-name-failed notifications show the same bind-failed
    // toast.
    for (const char* name :
         {QBSinaWeiboManager::kLoginFailedNotification, QBSinaWeiboManager::kUserNameFailedNotification}) {
        center.post(name);
        EXPECT_TRUE(stage.ui.findText(QBIPadWeiboListViewController::kBindFailed)) << name;
        // The clock moves three seconds before the next notification is posted.
        stage.advance(3);
    }
    pf::Notification note;
    note.name = QBSinaWeiboManager::kUserNameSuccessNotification;
    // The object carries both names; the stored account name must come from `name`, not
    // `screen_name`.
    note.object = {{"name", "新票友"}, {"screen_name", "别名"}};
    center.post(note);
    EXPECT_EQ(WDUserManager::userWeiboName(), "新票友");
    EXPECT_TRUE(stage.ui.findText(QBIPadWeiboListViewController::kBound));
}

TEST(TabletWeiboList, WhenGoneNoNotificationReachesIt) {
    Stage stage;
    std::weak_ptr<QBIPadWeiboListViewController> weak;
    {
        // The list is built and its view loaded, but it is never put into a host. Only this scope
        // holds it, so it is released at the closing brace.
        auto list = QBIPadWeiboListViewController::initWithNibName();
        weak = list;
        list->view();
    }
    stage.advance(1);
    // One second on, nothing may still hold the list.
    EXPECT_TRUE(weak.expired());
    pf::NotificationCenter::defaultCenter().post(QBSinaWeiboManager::kLoginFailedNotification);
    // No toast must appear from a list that is gone.
    EXPECT_FALSE(stage.ui.findText(QBIPadWeiboListViewController::kBindFailed));
}

} // namespace tablet_weibo_list_test
