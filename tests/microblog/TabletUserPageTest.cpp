// The tablet microblog user page and the recommended-accounts list that opens it.
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboiPadFriendListViewController.h"
#include "microblog/QBWeiboiPadUserViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/services/WeiboRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tablet_user_page_test {

// ServerFirst comes before TestScene among Stage's bases, so its server is built first and
// server.host() is usable when the TestScene constructor receives it.
struct ServerFirst {
    tk::FakeServer server;
};

// Stage is a tablet scene wired to the fake server. By default it also logs the shared weibo
// client in, so the pages under test will send their friendship requests.
struct Stage : ServerFirst, tk::TestScene {
    explicit Stage(bool login = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        // Any path without its own route is answered with an empty JSON object, so no request is
        // left without a reply unless a test holds or hangs it.
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        // host is the scene's root view controller. Every page in these tests is opened into its
        // view.
        host = root();
        // With login false, no user id, token, expiry or name is set here. The logged-out tests
        // depend on that.
        if (!login) return;
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        // The expiry is now plus 3600 seconds, so the session stays valid however far a test
        // advances the clock.
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    // recorded holds only the requests the server has answered, kept in the server's order. It
    // matches on the end of the path, so the host part plays no role.
    std::vector<tk::RecordedRequest> recorded(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.ends_with(path)) out.push_back(r);
        return out;
    }
    // Neither running nor answered: a request once made is one or the other.
    bool nothingSent(const std::string& path) const {
        // It returns false at the first running request whose URL ends with the path. Only after
        // checking every running request does it look at the answered ones.
        for (const auto& r : QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests())
            if (r->url().ends_with(path)) return false;
        return recorded(path).empty();
    }
    // The requests to the path once at least `atLeast` of them have come.
    std::vector<tk::RecordedRequest> requestsTo(const std::string& path, size_t atLeast = 0) {
        // This waits up to 2 seconds of scene time. It does not fail on timeout, so callers assert
        // the count themselves. The extra 0.05 s lets replies to the counted requests be delivered
        // before the list is read.
        runUntil([&] { return recorded(path).size() >= atLeast; }, 2.0);
        advance(0.05);
        return recorded(path);
    }
    bool alertSays(const std::string& text) const {
        // Each on-screen dialog is tried as an AlertView. Other dialog kinds fail the cast and are
        // skipped, and the message must match exactly.
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text) return true;
        return false;
    }
    std::shared_ptr<QBSinaWeiboManagerDelegate> managerDelegate() const {
        // The manager keeps its delegate weakly. lock yields null once the delegate is gone, so
        // the comparisons below fail instead of touching a dead object.
        return QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock();
    }
    std::shared_ptr<pf::ViewController> host;
};

// user builds the smallest user dictionary the page reads. The avatar URL points at port 1 on the
// loopback host, so loading it never reaches an outside network.
pf::Value user(int64_t id, const std::string& name = "京剧频道") {
    return {{"id", id}, {"screen_name", name}, {"avatar_large", "http://127.0.0.1:1/a.png"}, {"statuses_count", 3}};
}

// Status ids are owner*100+i, so user 7's statuses are 700, 701 and so on. Each has 4 reposts and
// a source link whose anchor text the cells are expected to show.
pf::Value statuses(int64_t owner, int count) {
    pf::Value out = pf::Value::array();
    for (int i = 0; i < count; ++i)
        out.push_back({{"id", owner * 100 + i},
                       {"text", "正文"},
                       {"created_at", "Mon Dec 14 12:05:00 +0000 2026"},
                       {"source", R"(<a href="http://app" rel="nofollow">戏曲客户端</a>)"},
                       {"reposts_count", 4},
                       {"comments_count", 6},
                       {"user", {{"id", owner}, {"screen_name", "京剧频道"}}}});
    return out;
}

// MARK: User page

TEST(TabletUserPage, OpensOnceIntoTheHostAndAsksTheListBeforeTheFollowState) {
    Stage stage;
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    // open takes the page pointer by reference. It fills the pointer on the first call, and later
    // calls reuse the same object.
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    ASSERT_TRUE(page);
    // Read at once: both are still running, in the order they were sent.
    std::vector<std::string> order;
    // The running requests are read before any advance, so both are still in flight in the order
    // the page sent them: timeline first, follow state second.
    for (const auto& r : QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests())
        order.push_back(r->url());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_TRUE(order[0].ends_with("/statuses/timeline_batch.json"));
    EXPECT_TRUE(order[1].ends_with("/friendships/show.json"));
    const auto first = page;
    EXPECT_EQ(page->view()->superview(), stage.host->view().get());
    // The fade-in finishes within 0.25 s of scene time. The other tests wait the same amount after
    // opening or closing.
    stage.advance(0.25);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1.0);
    // The info panel is placed flush against the right edge of the 1024-point screen.
    EXPECT_EQ(page->weiboInfoView()->frame().x(), 1024 - page->weiboInfoView()->frame().width());
    // The open page becomes the manager's delegate, which is how friendship results reach it.
    EXPECT_EQ(stage.managerDelegate(), std::static_pointer_cast<QBSinaWeiboManagerDelegate>(page));
    // A second open with the page already set keeps the same instance and only swaps its user
    // dictionary.
    QBWeiboiPadUserViewController::open(page, stage.host, user(8));
    EXPECT_EQ(page, first);
    EXPECT_EQ(page->userDictionary()["id"], 8);
}

TEST(TabletUserPage, ASecondUserClearsTheFirstAtOnceAndLateRepliesForTheFirstAreDropped) {
    Stage stage;
    // The timeline route reads the uids query as the owner, so each user's statuses carry that
    // user's ids. Each reply holds two statuses.
    stage.server.route("/statuses/timeline_batch.json", [](const tk::RecordedRequest& r) {
        return tk::Reply::jsonText(nlohmann::json{{"statuses", statuses(std::stoll(r.queryValue("uids")), 2)}}.dump());
    });
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    // The test waits for both the list and the follow state of user 7 before holding the routes.
    stage.runUntil([&] { return page->dataArray().size() == 2 && !page->friendButton()->isHidden(); });
    ASSERT_EQ(page->dataArray().size(), 2u);
    // Held routes keep later requests unanswered, so user 8's and user 9's replies can be handed
    // to the page directly.
    stage.server.hold("/friendships/show.json");
    stage.server.hold("/statuses/timeline_batch.json");
    QBWeiboiPadUserViewController::open(page, stage.host, user(8));
    EXPECT_TRUE(page->dataArray().empty());
    EXPECT_TRUE(page->friendButton()->isHidden());
    // Exactly one avatar web view means user 8's avatar replaced user 7's instead of being stacked
    // on it.
    int avatars = 0;
    for (const auto& sub : page->headerImageBgView()->subviews())
        avatars += std::dynamic_pointer_cast<QBWebViewWithImage>(sub) ? 1 : 0;
    EXPECT_EQ(avatars, 1);
    // The third user is opened while the second one's replies are still due: when they come
    // they drive nothing.
    QBWeiboiPadUserViewController::open(page, stage.host, user(9));
    // The first follow-state and list results after the third open are ignored: the button stays
    // hidden and currentPage stays 1. The next pair is applied: the button shows, isFriend is
    // false, two rows, and currentPage becomes 2.
    page->sinaweiboIsFriend(true);
    EXPECT_TRUE(page->friendButton()->isHidden());
    page->sinaweiboGetWeiboListSuccess(statuses(8, 3));
    EXPECT_EQ(page->currentPage(), 1);
    page->sinaweiboIsFriend(false);
    EXPECT_FALSE(page->friendButton()->isHidden());
    EXPECT_FALSE(page->isFriend());
    page->sinaweiboGetWeiboListSuccess(statuses(9, 2));
    EXPECT_EQ(page->dataArray().size(), 2u);
    EXPECT_EQ(page->currentPage(), 2);
    // Releasing the held routes lets the real requests finish before the stage is torn down.
    stage.server.release("/friendships/show.json");
    stage.server.release("/statuses/timeline_batch.json");
}

TEST(TabletUserPage, AStatusOpensTheDetailAtTheRightEdgeWithTheDelegateUntilItCloses) {
    Stage stage;
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    // The list is fed directly rather than through the server, so it exists at once.
    page->sinaweiboGetWeiboListSuccess(statuses(7, 2));
    // Row 1 selects status 701, that is 7*100+1.
    page->enterWeiboMainViewWithDictionary(1);
    auto detail = page->weiboInfoiPadViewController();
    // While the detail is open it is the manager's delegate. Once it closes and 0.25 s pass, the
    // delegate is the page again.
    EXPECT_EQ(stage.managerDelegate(), std::static_pointer_cast<QBSinaWeiboManagerDelegate>(detail));
    EXPECT_EQ(detail->view()->frame().x(), 1024 - detail->view()->frame().width());
    EXPECT_EQ(detail->dataDictionary()["id"], 701);
    // The detail receives the same host through hudong. Its view is the host view's last subview,
    // so it draws above the page.
    EXPECT_EQ(detail->hudong(), stage.host);
    EXPECT_EQ(stage.host->view()->subviews().back(), detail->view());
    stage.advance(0.25);
    EXPECT_DOUBLE_EQ(detail->view()->alpha(), 1.0);
    detail->closeButtonClick();
    stage.advance(0.25);
    EXPECT_EQ(stage.managerDelegate(), std::static_pointer_cast<QBSinaWeiboManagerDelegate>(page));
}

TEST(TabletUserPage, ATouchBesideThePanelClosesBothTheCloseButtonOnlyThePage) {
    Stage stage;
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    page->sinaweiboGetWeiboListSuccess(statuses(7, 1));
    page->enterWeiboMainViewWithDictionary(0);
    stage.advance(0.25);
    auto detail = page->weiboInfoiPadViewController()->view();
    // closeButtonClikc fades only the page. The detail opened before it stays at alpha 1.
    page->closeButtonClikc();
    stage.advance(0.25);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(detail->alpha(), 1.0);

    // Reopening the same user brings the page back for the touch checks.
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    stage.advance(0.25);
    stage.ui.tapAt({700, 400}); // on the panel
    stage.advance(0.25);
    // A touch inside the panel leaves the page shown.
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1.0);
    // The detail was brought in front; put the page above it to reach its left part.
    stage.host->view()->bringSubviewToFront(page->view().get());
    // A touch at x 100, left of the panel, fades both the page and the detail, and leaves the
    // loading view hidden.
    stage.ui.tapAt({100, 400});
    stage.advance(0.25);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(detail->alpha(), 0.0);
    EXPECT_TRUE(page->loadingView()->isHidden());
}

TEST(TabletUserPage, CellsCarryTheClientAndOwnCountsAndFollowFailuresToastInThePanel) {
    Stage stage;
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    page->sinaweiboGetWeiboListSuccess(statuses(7, 1));
    stage.advance(0.1);
    // The cell is requested straight from the page's table data source for row 0 of section 0.
    auto cell = std::dynamic_pointer_cast<WeiboCell>(
        page->tableViewCellForRowAtIndexPath(*page->table(), pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->comefromLabel());
    // The source label shows the anchor text taken from the status's source HTML.
    EXPECT_NE(cell->comefromLabel()->text().find("戏曲客户端"), std::string::npos);
    ASSERT_TRUE(cell->myRepostCommentLabel());
    // The repost label carries the status's own reposts_count of 4.
    EXPECT_EQ(cell->myRepostCommentLabel()->text(), "转发（4）");

    // A follow failure puts a CustomAlertView inside weiboInfoView rather than on the host.
    page->sinaweiboCreatFriendFailed();
    bool toastInPanel = false;
    for (const auto& sub : page->weiboInfoView()->subviews())
        toastInPanel = toastInPanel || std::dynamic_pointer_cast<CustomAlertView>(sub) != nullptr;
    EXPECT_TRUE(toastInPanel);
}

TEST(TabletUserPage, TheCommentButtonIsGatedThenOpensTheComposerOnTheHost) {
    // The stage starts logged out, so the first comment tap must show the bind prompt.
    Stage stage(false);
    std::shared_ptr<QBWeiboiPadUserViewController> page;
    QBWeiboiPadUserViewController::open(page, stage.host, user(7));
    page->sinaweiboGetWeiboListSuccess(statuses(7, 1));
    stage.advance(0.1);
    auto cell = std::dynamic_pointer_cast<WeiboCell>(page->table()->visibleCells().front());
    ASSERT_TRUE(cell);
    // The cell's identifier is what tells the page which status's comment button was tapped.
    page->weiboCellCommentButtonDidClickWithReuseIdentifier(cell->cellIdentifier());
    EXPECT_TRUE(stage.alertSays(QBWeiboUserViewController::kBindPrompt));
    // These are the same login steps Stage performs, done here by hand so the second tap opens the
    // composer.
    auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
    client.setUserID("1001");
    client.setAccessToken("tok");
    client.setExpirationDate(pf::Environment::current().now() + 3600);
    WDUserManager::setUserSinaWeiboName("票友");
    page->weiboCellCommentButtonDidClickWithReuseIdentifier(cell->cellIdentifier());
    stage.advance(0.25);
    auto composer = page->commentViewController();
    EXPECT_EQ(composer->view()->superview(), stage.host->view().get());
    // 700 is the only status in the list (7*100+0).
    EXPECT_EQ(composer->weiboID(), 700);
    EXPECT_DOUBLE_EQ(composer->view()->alpha(), 1.0);
    // Links open on the host too, and only plain web links.
    page->weiboCellRClabelDidSelectLinkWithURL("@票友");
    // An @ mention presents nothing on the host. A plain http link presents a controller within
    // 0.5 s.
    EXPECT_FALSE(stage.host->presentedViewController());
    page->weiboCellRClabelDidSelectLinkWithURL("http://t.cn/x");
    stage.advance(0.5);
    EXPECT_TRUE(stage.host->presentedViewController());
}

// MARK: Recommended accounts

struct ListStage : Stage {
    // Accounts get ids 900+i, and only the first is verified. With the default of 3, rows 0, 1 and
    // 2 hold 900, 901 and 902.
    explicit ListStage(bool login = true, int accounts = 3) : Stage(login) {
        pf::Value users = pf::Value::array();
        for (int i = 0; i < accounts; ++i)
            users.push_back({{"id", 900 + i}, {"screen_name", "账号"}, {"description", "简介"}, {"verified", i == 0}});
        // The reply is kept in a member, and the route reads it at request time, so a test can
        // change it before asking again.
        accountsReply = nlohmann::json{{"result", "1000"}, {"users", users}}.dump();
        // Only the test speaks for the manager's friendship results.
        for (const char* path : {"/friendships/friends/ids.json", "/friendships/create.json", "/friendships/destroy.json"})
            server.route(path, tk::Reply::hang());
        server.route("/weibo/mivost/api", "getfollowfriends",
                     [this](const tk::RecordedRequest&) { return tk::Reply::jsonText(accountsReply); });
        // The host is set before the view is added. The stage then waits for the first account
        // load to end, plus 0.1 s.
        list = QBWeiboiPadFriendListViewController::initWithNibName();
        list->setHudong(host);
        host->view()->addSubview(list->view());
        runUntil([&] { return !list->isLoading(); });
        advance(0.1);
    }
    // ids plays the manager's friend-id reply: it posts the success notification with the given
    // array as its object.
    void ids(const pf::Value& ids) {
        pf::Notification n;
        n.name = QBSinaWeiboManager::kFriendListSuccessNotification;
        n.object = ids;
        pf::NotificationCenter::defaultCenter().post(n);
    }
    static void post(const char* name) { pf::NotificationCenter::defaultCenter().post(name); }
    // It builds the row view and returns the image name of the first button two levels down, or an
    // empty string when there is none.
    std::string followPicture(int row) {
        auto view = list->creatViewAtIndex(row);
        for (const auto& holder : view->subviews())
            for (const auto& sub : holder->subviews())
                if (auto b = std::dynamic_pointer_cast<pf::Button>(sub)) return b->currentImage()->name();
        return {};
    }
    std::string accountsReply;
    std::shared_ptr<QBWeiboiPadFriendListViewController> list;
};

TEST(RecommendedAccounts, OneRequestForEveryAccountThenTheIdsMarkRowsComparedAsText) {
    ListStage stage;
    // There is exactly one account request. pagesize 50000 on page 1 asks for all accounts at
    // once.
    const auto sent = stage.requestsTo("/weibo/mivost/api");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("method"), "getfollowfriends");
    EXPECT_EQ(sent[0].queryValue("pagesize"), "50000");
    EXPECT_EQ(sent[0].queryValue("pageno"), "1");
    EXPECT_EQ(stage.list->friendInfoArray().size(), 3u);
    // Rows are 74 points tall.
    EXPECT_EQ(stage.list->tableViewHeightForRowAtIndexPath(*stage.list->table(), pf::IndexPath::forRow(0, 0)), 74);
    // After the accounts load, the list asks for the ids once and reports isRequesting until they
    // arrive.
    EXPECT_EQ(stage.requestsTo("/friendships/friends/ids.json", 1).size(), 1u);
    EXPECT_TRUE(stage.list->isRequesting());
    // Ids are compared as text: "901" and 902 mark rows 1 and 2 as followed, "abc" matches no row,
    // and row 0 (900) keeps the follow picture.
    stage.ids(pf::Value::array({"901", 902, "abc"}));
    EXPECT_FALSE(stage.list->isRequesting());
    EXPECT_EQ(stage.followPicture(0), QBWeiboiPadFriendListViewController::kFollowPicture);
    EXPECT_EQ(stage.followPicture(1), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    EXPECT_EQ(stage.followPicture(2), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    // A reply with no ids keeps the marks; an empty account list keeps the rows.
    stage.ids(pf::Value::array());
    EXPECT_EQ(stage.followPicture(1), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    // An empty users list after requestFriendsList keeps the 3 rows. The reload still asks for the
    // ids a second time.
    stage.accountsReply = R"({"result":"1000","users":[]})";
    stage.list->requestFriendsList();
    stage.requestsTo("/friendships/friends/ids.json", 2);
    EXPECT_EQ(stage.list->friendInfoArray().size(), 3u);
    // A login asks for the ids again.
    ListStage::post(QBSinaWeiboManager::kLoginSuccessNotification);
    EXPECT_EQ(stage.requestsTo("/friendships/friends/ids.json", 3).size(), 3u);
}

TEST(RecommendedAccounts, WithoutLoginEveryRowOffersToFollowAndTapsPrompt) {
    ListStage stage(false);
    // When logged out, the ids request is neither running nor answered.
    EXPECT_TRUE(stage.nothingSent("/friendships/friends/ids.json"));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(stage.followPicture(row), QBWeiboiPadFriendListViewController::kFollowPicture);
    // Both taps only raise prompts, and no user page is created.
    stage.list->friendButtonClick(0);
    EXPECT_TRUE(stage.alertSays(QBWeiboiPadFriendListViewController::kLoginPrompt));
    stage.list->headerImageViewTap(0);
    EXPECT_TRUE(stage.alertSays(QBWeiboiPadFriendListViewController::kUserPagePrompt));
    EXPECT_FALSE(stage.list->weiboiPadUserViewController());
}

TEST(RecommendedAccounts, TheFollowButtonWaitsForTheIdsAndOneChangeAtATime) {
    ListStage stage;
    stage.ids(pf::Value::array()); // the answer to the first request, with no ids

    // The list with ids known follows and unfollows, one change at a time.
    stage.list->friendButtonClick(1);
    EXPECT_EQ(stage.list->latestSelected(), 1);
    stage.list->friendButtonClick(2); // a change is pending
    stage.list->friendButtonClick(1);
    EXPECT_EQ(stage.requestsTo("/friendships/create.json", 1).size(), 1u);
    const auto create = stage.recorded("/friendships/create.json")[0];
    // The uid may travel in the form body or the query. Joining both, with one of them empty,
    // gives 901.
    EXPECT_EQ(create.formValue("uid") + create.queryValue("uid"), "901");
    // The result reaches the list twice: applied once, the second copy asks for the ids.
    const size_t idsAsked = stage.requestsTo("/friendships/friends/ids.json", 1).size();
    // The first success applies row 1's change, resets latestSelected to -1 and clears
    // isRequesting.
    ListStage::post(QBSinaWeiboManager::kCreatFriendSuccessNotification);
    EXPECT_EQ(stage.followPicture(1), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    EXPECT_EQ(stage.list->latestSelected(), -1);
    EXPECT_FALSE(stage.list->isRequesting());
    ListStage::post(QBSinaWeiboManager::kCreatFriendSuccessNotification);
    EXPECT_EQ(stage.followPicture(1), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    EXPECT_EQ(stage.requestsTo("/friendships/friends/ids.json", idsAsked + 1).size(), idsAsked + 1);
    // Answering with 901 marks row 1 as followed again before the unfollow check.
    stage.ids(pf::Value::array({901}));

    // Unfollowing fails: the notice, the mark kept.
    stage.list->friendButtonClick(1);
    // A tap on a followed row sends a destroy instead of a create.
    EXPECT_EQ(stage.requestsTo("/friendships/destroy.json", 1).size(), 1u);
    ListStage::post(QBSinaWeiboManager::kDeleteFriendFailedNotification);
    EXPECT_TRUE(stage.alertSays(QBWeiboiPadFriendListViewController::kUnfollowFailed));
    EXPECT_EQ(stage.followPicture(1), QBWeiboiPadFriendListViewController::kUnfollowPicture);
    EXPECT_EQ(stage.list->latestSelected(), -1);
}

TEST(RecommendedAccounts, AFollowTapBeforeAnyIdsFollowsNobody) {
    ListStage stage;
    // A failed ids reply leaves isGetFriendLists false.
    ListStage::post(QBSinaWeiboManager::kFriendListFailedNotification);
    EXPECT_FALSE(stage.list->isGetFriendLists());
    const size_t asked = stage.requestsTo("/friendships/friends/ids.json", 1).size();
    // A tap before any ids shows kNotReady, sends one new ids request and follows nobody.
    stage.list->friendButtonClick(0);
    EXPECT_TRUE(stage.alertSays(QBWeiboiPadFriendListViewController::kNotReady));
    EXPECT_EQ(stage.requestsTo("/friendships/friends/ids.json", asked + 1).size(), asked + 1);
    EXPECT_TRUE(stage.nothingSent("/friendships/create.json"));
    stage.list->friendButtonClick(0); // the ids request is pending
    // While that ids request is pending, a second tap sends no further one, so the count stays at
    // asked+1.
    EXPECT_EQ(stage.nothingSent("/friendships/friends/ids.json") ? 0 : stage.recorded("/friendships/friends/ids.json").size(), asked + 1);
}

TEST(RecommendedAccounts, AnAvatarOpensTheUserPageOnTheHost) {
    ListStage stage;
    // Row 2's avatar opens the user page for 902 on the list's host.
    stage.list->headerImageViewTap(2);
    auto page = stage.list->weiboiPadUserViewController();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->view()->superview(), stage.host->view().get());
    EXPECT_EQ(page->userDictionary()["id"], 902);
    EXPECT_EQ(page->hudong(), stage.host);
    stage.advance(0.25);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1.0);
    // A tap on another avatar reuses the page already open.
    stage.list->headerImageViewTap(0);
    EXPECT_EQ(stage.list->weiboiPadUserViewController(), page);
}

} // namespace tablet_user_page_test
