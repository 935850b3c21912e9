// The tablet microblog page: its first request and layout, the cards, the outer area and
// the grid scrolling together, one list request at a time, the panels it hosts, and the
// manager's results it re-posts.
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/QBWeiboCell.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboiPadFriendListViewController.h"
#include "microblog/QBWeiboiPadMainViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/QBiPadRepostViewController.h"
#include "microblog/WeiboListPaging.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/services/WeiboClient.h"
#include "platform/services/WeiboRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/microblog/StatusCardShapes.h"
#include "widgets/BookShopController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tablet_weibo_page_test {

// Path suffix of the microblog list endpoint; holds, routes and `listRequests` all key on it.
constexpr const char* kList = "/weibo/mivost/api";

// First base so `server` exists before `tk::TestScene` reads its host in `Stage`'s initializer.
struct ServerFirst {
    tk::FakeServer server;
};

struct Stage : ServerFirst, tk::TestScene {
    // Tablet scene aimed at the fake server, with an empty-object fallback reply; signs in unless
    // `login` is false.
    explicit Stage(bool login = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        if (login) logIn();
    }
    // Static so it can store credentials apart from `Stage` construction. It sets a user id, a
    // token, an expiry an hour past the scene's clock, and the account name.
    static void logIn() {
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    // The page presented over the root, its first request answered by `pages`.
    std::shared_ptr<QBWeiboiPadMainViewController> open() {
        // The page is presented without animation and given 0.1 s to load. Its first list request
        // leaves only 0.5 s after the view loads, so callers who need that reply advance the clock
        // further.
        page = QBWeiboiPadMainViewController::initWithNibName();
        root()->presentViewController(page, false);
        advance(0.1);
        return page;
    }
    // Advances 50 ms so just-started requests are logged, then keeps only list calls with
    // `method=getweiboinfo`, in log order.
    std::vector<tk::RecordedRequest> listRequests() {
        advance(0.05);
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.ends_with(kList) && r.queryValue("method") == "getweiboinfo") out.push_back(r);
        return out;
    }
    bool alertSays(const std::string& text) const {
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text)
                return true;
        return false;
    }
    std::shared_ptr<QBWeiboiPadMainViewController> page;
};

pf::Value statuses(int from, int count) {
    pf::Value out = pf::Value::array();
    for (int i = from; i < from + count; ++i)
        out.push_back({{"id", 7000 + i},
                       {"idstr", std::to_string(7000 + i)},
                       {"text", "第" + std::to_string(i) + "条 http://t.cn/a"},
                       {"created_at", "Mon Dec 14 12:05:00 +0800 2026"},
                       {"weibocontentid", 0},
                       {"user", {{"id", 9}, {"screen_name", "京剧频道"}}}});
    return out;
}

// Depth-first search: each child is tested before its own subviews, then the next sibling. It
// returns the first view with that name, or null.
std::shared_ptr<pf::View> named(const pf::View& in, const std::string& name) {
    for (const auto& sub : in.subviews()) {
        if (sub->name() == name) return sub;
        if (auto hit = named(*sub, name)) return hit;
    }
    return nullptr;
}

std::string replyOf(const pf::Value& list) { return nlohmann::json{{"result", "1000"}, {"statuses", list}}.dump(); }

// False when the manager's weak delegate is gone; otherwise compares it with `who` after a cast to
// `T`.
template <class T>
bool isManagerDelegate(const std::shared_ptr<T>& who) {
    const auto current = QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock();
    return current && std::dynamic_pointer_cast<T>(current) == who;
}

TEST(TabletWeiboPage, AsksPageOneOfFiftyHalfASecondAfterLoadingWithTheWaitingBox) {
    Stage stage;
    stage.server.hold(kList);
    auto page = QBWeiboiPadMainViewController::initWithNibName();
    // The page is already the manager's delegate before its view is loaded.
    EXPECT_TRUE(isManagerDelegate(page));
    page->view();
    // At 0.4 s after loading, no list request has left and the waiting box is still hidden.
    stage.advance(0.4);
    EXPECT_TRUE(isManagerDelegate(page)) << "building the detail panel leaves the delegate with the page";
    EXPECT_TRUE(stage.listRequests().empty());
    EXPECT_TRUE(page->loadingView()->isHidden());
    // The last 0.1 s crosses the half-second mark, so the first request goes out with 50 per page
    // and page 1, and the waiting box shows.
    stage.advance(0.1);
    ASSERT_TRUE(stage.runUntil([&] { return !stage.listRequests().empty(); }, 2.0));
    const auto sent = stage.listRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("pagesize"), "50");
    EXPECT_EQ(sent[0].queryValue("pageno"), "1");
    EXPECT_FALSE(page->loadingView()->isHidden());
    // Lets the held request finish so it is not left out when the test ends.
    stage.server.release(kList);
}

TEST(TabletWeiboPage, LayoutPutsTheGridBesideTheAccountsPanelInTwoHalves) {
    Stage stage;
    auto page = stage.open();
    const pf::Rect scroll = page->myScrollView()->frame();
    // The outer scroll area fills the 768-point height below its top: 97.5 + 670.5 = 768.
    EXPECT_DOUBLE_EQ(scroll.y(), 97.5);
    EXPECT_DOUBLE_EQ(scroll.height(), 670.5);
    EXPECT_EQ(page->myScrollView()->tag(), QBWeiboiPadMainViewController::kScrollTag);
    // The content is one point taller than the 670.5-point frame, so the outer area can scroll by
    // at most one point.
    EXPECT_DOUBLE_EQ(page->myScrollView()->contentSize().height, 671.5);
    const pf::Rect panel = page->friendListViewControlelr()->view()->frame();
    // Accounts panel at x 20, with the grid right after it, both 2 points from the top.
    EXPECT_DOUBLE_EQ(panel.x(), 20);
    EXPECT_DOUBLE_EQ(panel.y(), 2);
    const pf::Rect grid = page->waterflowView()->frame();
    EXPECT_DOUBLE_EQ(grid.x(), 20 + panel.width());
    EXPECT_DOUBLE_EQ(grid.y(), 2);
    EXPECT_DOUBLE_EQ(grid.height(), panel.height());
    // The grid ends 20 points short of the 1024-point screen edge, mirroring the panel's left
    // margin.
    EXPECT_DOUBLE_EQ(grid.x() + grid.width(), 1024 - 20);
    page->requestDidFinished(nlohmann::json::parse(replyOf(statuses(0, 2))));
    ASSERT_EQ(page->cellsArray().size(), 2u);
    // Two columns, each card half the grid's width.
    EXPECT_DOUBLE_EQ(page->cellsArray()[0]->frame().width(), grid.width() / 2);
    EXPECT_EQ(page->waterflowView()->numberOfColumms(), 2);
    // The panels it hosts wait invisible on the page, the accounts panel with the page as host.
    EXPECT_EQ(page->friendListViewControlelr()->hudong(), page);
    EXPECT_EQ(page->weiboInfoiPadViewController()->view()->alpha(), 0);
    EXPECT_EQ(page->commentViewController()->view()->alpha(), 0);
    EXPECT_EQ(page->repostViewController()->view()->alpha(), 0);
}

TEST(TabletWeiboPage, ACardsTextsDateAndRepostEndInsideItsColumn) {
    Stage stage;
    auto page = stage.open();
    pf::Value list = statuses(0, 1);
    // Sixty Latin letters then Chinese text give a line long enough to reach the column's right
    // edge.
    list[0]["text"] = std::string(60, 'x') + "长长的微博正文一直写到这一栏的右边";
    // A non-zero content id makes the card draw the retweet and its box.
    list[0]["weibocontentid"] = 1;
    list[0]["retweeted_status"] = {{"id", 8001}, {"text", "转发的原文也写到这一栏的右边为止不能被切掉"}};
    page->requestDidFinished(nlohmann::json::parse(replyOf(list)));
    ASSERT_EQ(page->cellsArray().size(), 1u);
    auto card = page->cellsArray()[0]->viewWithTag(QBWeiboiPadMainViewController::kCardTag);
    ASSERT_TRUE(card);
    const double w = card->frame().width();
    size_t checked = 0;
    for (const auto& sub : card->subviews()) {
        const bool text =
            std::dynamic_pointer_cast<pf::Label>(sub) || std::dynamic_pointer_cast<pf::RichTextLabel>(sub);
        // Only text views and the repost box are measured; other subviews such as pictures are
        // skipped.
        if (!text && sub->name() != "weiboPadRepostBox") continue;
        SCOPED_TRACE(sub->displayText());
        // Each one's right edge must lie within the card.
        EXPECT_LE(sub->frame().x() + sub->frame().width(), w);
        ++checked;
    }
    EXPECT_EQ(checked, 5u); // name, date, text, reposted text, its box
}

TEST(TabletWeiboPage, RepliesReplaceOnPageOneAppendLaterAndLeaveTheListOtherwise) {
    struct Case {
        // `held` is how many statuses remain after the page-2 reply, and `nextPage` is the page
        // the next load would ask for.
        const char* reply;
        size_t held; // statuses held after the reply, starting from two of page 1
        int nextPage;
    };
    // Failure code 1010, an empty array, no `statuses`, and a bare JSON array all leave page 1's
    // two statuses and page 2 next. Only a real reply of three appends, giving 5 statuses and page
    // 3.
    const Case cases[] = {
        {R"({"result":"1010","statuses":[{"id":1}]})", 2, 2},
        {R"({"result":"1000","statuses":[]})", 2, 2},
        {R"({"result":"1000"})", 2, 2},
        {R"([1,2])", 2, 2},
        {nullptr, 5, 3}, // three more on page 2
    };
    for (const auto& c : cases) {
        Stage stage;
        // Page 2's three statuses start at 10 (ids 7010 to 7012), so they cannot collide with page
        // 1's ids.
        const pf::Value more = statuses(10, 3);
        stage.server.route(kList, "getweiboinfo", [&](const tk::RecordedRequest& r) {
            if (r.queryValue("pageno") == "1") return tk::Reply::jsonText(replyOf(statuses(0, 2)));
            return tk::Reply::jsonText(c.reply ? std::string(c.reply) : replyOf(more));
        });
        auto page = stage.open();
        // Crosses the half-second delay so page 1 is asked for.
        stage.advance(0.5);
        ASSERT_TRUE(stage.runUntil([&] { return page->cellsArray().size() == 2 && !page->paging().isRequesting(); }));
        // Asks for the next page, which is page 2 once page 1 has been answered.
        page->getWeiboLists();
        ASSERT_TRUE(stage.runUntil([&] { return !page->paging().isRequesting(); }));
        EXPECT_EQ(page->statusesArray().size(), c.held) << (c.reply ? c.reply : "page 2");
        EXPECT_EQ(page->cellsArray().size(), c.held);
        EXPECT_EQ(page->currentPage(), c.nextPage);
        // The waiting box is hidden again whether the reply was used or ignored.
        EXPECT_TRUE(page->loadingView()->isHidden());
    }
}

using status_card_shapes::CardCase;

// Direct children that are picture views wider than 100 points; the width test leaves out narrower
// picture views in the card.
std::vector<std::shared_ptr<QBWebViewWithImage>> picturesOf(const pf::View& card) {
    std::vector<std::shared_ptr<QBWebViewWithImage>> out;
    for (const auto& sub : card.subviews())
        if (auto p = std::dynamic_pointer_cast<QBWebViewWithImage>(sub); p && sub->frame().width() > 100)
            out.push_back(p);
    return out;
}

TEST(TabletWeiboPage, CardsDrawTheRepostOnlyForANonZeroContentId) {
    // Each shared card shape gives whether a repost box is drawn and which picture is shown.
    for (const CardCase& c : status_card_shapes::kCardCases) {
        Stage stage;
        auto page = stage.open();
        pf::Value list = statuses(0, 1);
        list[0] = status_card_shapes::shaped(list[0], c, stage.server.host());
        page->requestDidFinished(nlohmann::json::parse(replyOf(list)));
        ASSERT_EQ(page->cellsArray().size(), 1u) << c.name;
        const auto& cell = page->cellsArray()[0];
        auto card = cell->viewWithTag(QBWeiboiPadMainViewController::kCardTag);
        ASSERT_TRUE(card) << c.name;
        std::vector<std::shared_ptr<pf::RichTextLabel>> labels;
        for (const auto& sub : card->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::RichTextLabel>(sub)) labels.push_back(l);
        // One rich label for the status text, plus one for the reposted text when there is a box.
        ASSERT_EQ(labels.size(), c.box ? 2u : 1u) << c.name;
        EXPECT_DOUBLE_EQ(labels[0]->font().size, 18) << c.name;
        auto box = named(*card, "weiboPadRepostBox");
        EXPECT_EQ(box != nullptr, c.box) << c.name;
        const auto pictures = picturesOf(*card);
        // A card shows at most one picture: its own or the reposted one.
        EXPECT_EQ(pictures.size(), (c.ownShown || c.repostShown) ? 1u : 0u) << c.name;
        // `b` follows the bottom of the content block by block. For example, text ending at 60 and
        // a 120-point own picture give a picture at y 70 and `b` = 190; then the button sits at
        // 200 and the cell is 235 tall.
        double b = labels[0]->frame().y() + labels[0]->frame().height();
        if (c.ownShown) {
            // Own picture at x 35, 10 points below the status text.
            EXPECT_DOUBLE_EQ(pictures[0]->frame().x(), 35) << c.name;
            EXPECT_DOUBLE_EQ(pictures[0]->frame().y(), b + 10) << c.name;
            b = pictures[0]->frame().y() + pictures[0]->frame().height();
        }
        if (c.box) {
            const pf::Rect r = labels[1]->frame();
            // The box starts 8 points above the reposted text.
            EXPECT_DOUBLE_EQ(box->frame().y(), r.y() - 8) << c.name;
            double inner = r.y() + r.height();
            if (c.repostShown) {
                // A reposted picture is 6 points right of the reposted text's left edge and 10
                // below it.
                EXPECT_DOUBLE_EQ(pictures[0]->frame().x(), r.x() + 6) << c.name;
                EXPECT_DOUBLE_EQ(pictures[0]->frame().y(), inner + 10) << c.name;
                inner = pictures[0]->frame().y() + pictures[0]->frame().height();
            }
            // The box ends 12 points below its last inner block, and that bottom becomes `b`.
            EXPECT_DOUBLE_EQ(box->frame().y() + box->frame().height(), inner + 12) << c.name;
            b = inner + 12;
            // The box lies behind the reposted text, the marker on top of the box.
            const auto& subs = card->subviews();
            const auto at = [&](const pf::View* v) {
                for (size_t i = 0; i < subs.size(); ++i)
                    if (subs[i].get() == v) return static_cast<int>(i);
                return -1;
            };
            // In subview order, the box comes two places before the reposted text, and the view
            // between them sits 8 points above the box.
            EXPECT_EQ(at(box.get()) + 2, at(labels[1].get())) << c.name;
            EXPECT_DOUBLE_EQ(subs[static_cast<size_t>(at(box.get()) + 1)]->frame().y(), box->frame().y() - 8) << c.name;
        }
        auto button = std::dynamic_pointer_cast<pf::Button>(named(*card, "weiboPadCommentButton"));
        ASSERT_TRUE(button) << c.name;
        // The comment button is 78 points from the card's right edge and 10 below the content.
        EXPECT_DOUBLE_EQ(button->frame().x(), card->frame().width() - 78) << c.name;
        EXPECT_DOUBLE_EQ(button->frame().y(), b + 10) << c.name;
        // The card's cell is 45 points taller than the content bottom.
        EXPECT_DOUBLE_EQ(cell->frame().height(), b + 45) << c.name;
        // The grid's height for the card, measured before the card was built, is the card's own.
        EXPECT_DOUBLE_EQ(page->flowViewHeightForCellAtIndexPath(*page->waterflowView(), {0, 0}), b + 45) << c.name;
        auto shadow = named(*cell, "weiboPadCardShadow");
        ASSERT_TRUE(shadow) << c.name;
        // The shadow sits 14.5 points above the cell's bottom and is its topmost subview.
        EXPECT_DOUBLE_EQ(shadow->frame().y(), cell->frame().height() - 14.5) << c.name;
        EXPECT_EQ(cell->subviews().back(), shadow) << c.name;
    }
}

TEST(TabletWeiboPage, PicturesOfTheFirstSixCardsStartWhenBuilt) {
    Stage stage;
    auto page = stage.open();
    pf::Value list = statuses(0, 8);
    // Every card has a picture, so the check below is decided only by position.
    for (auto& s : list) s["thumbnail_pic"] = "http://" + stage.server.host() + "/p.png";
    // A zero-size grid shows no card, so any picture that starts loading must have been started
    // when the card was built.
    page->waterflowView()->setFrame({0, 0, 0, 0}); // nothing visible: only the build starts pictures
    page->requestDidFinished(nlohmann::json::parse(replyOf(list)));
    for (size_t i = 0; i < 8; ++i) {
        auto pictures = picturesOf(*page->cellsArray()[i]->viewWithTag(QBWeiboiPadMainViewController::kCardTag));
        ASSERT_EQ(pictures.size(), 1u);
        // Only indexes 0 to 5 may be loading.
        EXPECT_EQ(pictures[0]->isRequesting(), i < 6) << i;
    }
}

// Every card the grid shows after a reply loads its avatar and picture, not only the first
// six that start when built.
TEST(TabletWeiboPage, EveryCardInViewAfterAReplyLoadsItsAvatarAndPicture) {
    Stage stage;
    auto page = stage.open();
    pf::Value list = statuses(0, 12);
    // Short cards first, so that cards past the sixth are in view; those carry pictures.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]["user"]["profile_image_url"] = "http://" + stage.server.host() + "/a.png";
        if (i >= 6) list[i]["thumbnail_pic"] = "http://" + stage.server.host() + "/p.png";
    }
    page->requestDidFinished(nlohmann::json::parse(replyOf(list)));
    const pf::Rect grid = page->waterflowView()->bounds();
    int inView = 0;
    for (size_t i = 0; i < 12; ++i) {
        const auto& cell = page->cellsArray()[i];
        // Skips cards not placed in the grid or lying outside its visible bounds.
        if (!cell->superview() || !cell->frame().intersects(grid)) continue;
        SCOPED_TRACE(i);
        ++inView;
        ASSERT_TRUE(cell->headerImageView());
        EXPECT_TRUE(cell->headerImageView()->isRequesting());
        int pictures = 0;
        for (const auto& sub : cell->viewWithTag(QBWeiboiPadMainViewController::kCardTag)->subviews()) {
            auto picture = std::dynamic_pointer_cast<QBWebViewWithImage>(sub);
            if (!picture || picture == cell->headerImageView()) continue;
            ++pictures;
            EXPECT_TRUE(picture->isRequesting());
        }
        EXPECT_EQ(pictures, i >= 6 ? 1 : 0);
    }
    // More than six cards in view proves that loading reaches past the six started at build time.
    EXPECT_GT(inView, 6);
}

TEST(TabletWeiboPage, TheOuterAreaIsLockedWhileTheGridIsInsideItsRange) {
    Stage stage;
    auto page = stage.open();
    // Thirty statuses make the grid taller than its frame by more than 10 points.
    page->requestDidFinished(nlohmann::json::parse(replyOf(statuses(0, 30))));
    auto& grid = *page->waterflowView();
    // `end` is the grid's largest offset.
    const double end = grid.contentSize().height - grid.frame().height();
    ASSERT_GT(end, 10);
    for (const auto& [y, locked] :
         std::vector<std::pair<double, bool>>{{0, false}, {1, true}, {end - 1, true}, {end, false}}) {
        grid.setContentOffset({0, y});
        EXPECT_EQ(page->myScrollView()->isScrollEnabled(), !locked) << y;
    }
}

TEST(TabletWeiboPage, AnOuterDragOfMoreThanOnePointLoadsTheNextPage) {
    // The outer area can move at most one point. Offsets 1 and 0.5 must not load; 1.5 is past one
    // point and must.
    for (const auto& [y, loads] : std::vector<std::pair<double, bool>>{{1, false}, {0.5, false}, {1.5, true}}) {
        Stage stage;
        stage.server.route(kList, "getweiboinfo",
                           [&](const tk::RecordedRequest&) { return tk::Reply::jsonText(replyOf(statuses(0, 2))); });
        auto page = stage.open();
        stage.advance(0.5);
        // After page 1's reply the next page is 2, so a triggered load asks `pageno=2`.
        ASSERT_TRUE(stage.runUntil([&] { return page->currentPage() == 2 && !page->paging().isRequesting(); }));
        auto& outer = *page->myScrollView();
        outer.setContentOffset({0, y});
        // Ending the drag is what triggers the load.
        page->scrollViewDidEndDragging(outer, false);
        stage.runUntil([&] { return !page->paging().isRequesting(); });
        const auto sent = stage.listRequests();
        ASSERT_EQ(sent.size(), loads ? 2u : 1u) << y;
        if (loads) {
            EXPECT_EQ(sent[1].queryValue("pageno"), "2");
        }
    }
}

TEST(TabletWeiboPage, APullWithDirectionZeroAsksPageOneTheAccountsAndTheUserInfo) {
    for (const int direction : {0, 1}) {
        Stage stage;
        auto page = stage.open();
        stage.advance(0.5);
        // Settled means no list request out, no HTTP request running, and no microblog client
        // request running.
        const auto settled = [&] {
            return !page->paging().isRequesting() && pf::HttpEngine::current()->runningCount() == 0 &&
                   QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests().empty();
        };
        // The opening's own requests all in first, so none of them counts as the pull's.
        ASSERT_TRUE(stage.runUntil(settled));
        // Requests logged before the pull are not counted.
        const size_t before = stage.server.requests().size();
        page->nivRefreshTableDidTriggerRefresh(direction);
        size_t lists = 0, accounts = 0, users = 0;
        const auto count = [&] {
            lists = accounts = users = 0;
            const auto all = stage.server.requests();
            for (size_t i = before; i < all.size(); ++i) {
                // The pull's list request (page 1), the accounts call (`getfollowfriends`) and the
                // user record call (`users/show.json`) are each counted once.
                if (all[i].queryValue("method") == "getweiboinfo" && all[i].queryValue("pageno") == "1") ++lists;
                if (all[i].queryValue("method") == "getfollowfriends") ++accounts;
                if (all[i].path.ends_with("users/show.json")) ++users;
            }
            return lists > 0 && accounts > 0 && users > 0;
        };
        // Counted once every request of the pull is answered: one the server has logged may
        // still be running in the client, so counting both would see it twice.
        if (direction == 0) {
            // Only direction 0 is expected to send anything, so only it waits for all three to
            // appear.
            ASSERT_TRUE(stage.runUntil([&] { return count() && settled(); }));
        }
        stage.advance(0.05);
        ASSERT_TRUE(stage.runUntil(settled));
        count();
        // Direction 1 must send none of the three.
        EXPECT_EQ(lists, direction == 0 ? 1u : 0u) << direction;
        EXPECT_EQ(accounts, direction == 0 ? 1u : 0u) << direction;
        EXPECT_EQ(users, direction == 0 ? 1u : 0u) << direction;
    }
}

// Mended: a pull while page 2 is out waits for it, the page-2 reply is appended as page 2,
// and page 1 then replaces the list.
TEST(TabletWeiboPage, APullDuringALoadIsSentAfterThatReplyWhichKeepsItsPage) {
    Stage stage;
    int asked = 0;
    // Ids come from the page number and the arrival count. Page 1 first gives 110, page 2 second
    // gives 220, and the held pull, page 1 third, gives 130, i.e. 7130.
    stage.server.route(kList, "getweiboinfo", [&](const tk::RecordedRequest& r) {
        ++asked;
        const int pageNo = std::stoi(r.queryValue("pageno"));
        return tk::Reply::jsonText(replyOf(statuses(pageNo * 100 + asked * 10, 2)));
    });
    auto page = stage.open();
    stage.advance(0.5);
    // Page 1 has been answered, so the next load is page 2.
    ASSERT_TRUE(stage.runUntil([&] { return page->currentPage() == 2 && !page->paging().isRequesting(); }));
    stage.server.hold(kList);
    page->getWeiboLists();
    ASSERT_TRUE(stage.runUntil([&] { return stage.listRequests().size() == 2; }, 2.0));
    // While page 2 is out, both the pull and a further load are stopped; the pull is kept for
    // later.
    page->nivRefreshTableDidTriggerRefresh(0);
    page->getWeiboLists();
    EXPECT_EQ(stage.listRequests().size(), 2u) << "nothing more leaves while page 2 is out";
    EXPECT_TRUE(page->paging().refreshHeld());
    stage.server.release(kList);
    // The held pull leaves as the third request once page 2's reply is in.
    ASSERT_TRUE(stage.runUntil([&] { return stage.listRequests().size() == 3 && !page->paging().isRequesting(); }));
    const auto sent = stage.listRequests();
    EXPECT_EQ(sent[1].queryValue("pageno"), "2");
    EXPECT_EQ(sent[2].queryValue("pageno"), "1");
    // Page 1's reply replaces all four statuses with its two.
    ASSERT_EQ(page->statusesArray().size(), 2u);
    EXPECT_EQ(pf::integerAt(page->statusesArray()[0], "id"), 7000 + 100 + 30);
    // Page 1's reply sets the next page back to 2.
    EXPECT_EQ(page->currentPage(), 2);
}

TEST(TabletWeiboPage, ACardOrItsTextOpensTheDetailOnThePage) {
    Stage stage;
    auto page = stage.open();
    page->requestDidFinished(nlohmann::json::parse(replyOf(statuses(0, 3))));
    auto detail = page->weiboInfoiPadViewController();
    for (const int index : {1, 2}) {
        // Hidden again each round, so the alpha checks reflect this round's opening.
        detail->view()->setAlpha(0);
        // Index 1 opens through the grid's selection; index 2 through a text label tapped outside
        // its links, whose tag carries the card index.
        if (index == 1) page->flowViewDidSelectCellAtIndexPath(*page->waterflowView(), {0, index});
        else {
            auto text = page->parseText("正文", {0, 0, 100, 100});
            text->setTag(index);
            page->richTextLabelDidTapOutsideLinks(*text);
        }
        EXPECT_TRUE(isManagerDelegate(detail));
        EXPECT_EQ(pf::integerAt(detail->dataDictionary(), "id"), 7000 + index);
        EXPECT_EQ(detail->hudong(), page);
        EXPECT_EQ(page->view()->subviews().back(), detail->view());
        // The detail fades in over 0.2 s; 0.3 s lets it finish.
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*detail->view()), 0.2);
        stage.advance(0.3);
        EXPECT_EQ(detail->view()->alpha(), 1);
        // The opened detail is right-aligned on the 1024-point screen.
        EXPECT_DOUBLE_EQ(detail->view()->frame().x() + detail->view()->frame().width(), 1024);
        // Closing returns the manager's delegate to the page.
        pf::NotificationCenter::defaultCenter().post(QBWeiboiPadMainViewController::kCloseNotification);
        EXPECT_TRUE(isManagerDelegate(page));
    }
}

TEST(TabletWeiboPage, OnlyPlainWebLinksOpenTheBrowserAndPicturesOpenTheViewerOnThePage) {
    for (const auto& [url, opens] : std::vector<std::pair<std::string, bool>>{
             {"http://t.cn/a", true}, {"https://t.cn/a", false}, {"#京剧#", false}}) {
        Stage stage;
        auto page = stage.open();
        auto label = page->parseText("x", {0, 0, 10, 10});
        page->richTextLabelDidSelectLinkWithURL(*label, url);
        auto browser = std::dynamic_pointer_cast<BookShopController>(page->presentedViewController());
        EXPECT_EQ(browser != nullptr, opens) << url;
        if (browser) {
            EXPECT_EQ(browser->baseUrl(), url);
        }
    }
    for (const auto& [own, reposted, large] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"http://o/big", "http://r/big", "http://o/big"}, {"", "http://r/big", "http://r/big"}, {"", "", ""}}) {
        Stage stage;
        auto page = stage.open();
        pf::Value list = statuses(0, 1);
        list[0]["thumbnail_pic"] = "http://" + stage.server.host() + "/p.png";
        list[0]["original_pic"] = own;
        list[0]["retweeted_status"] = {{"original_pic", reposted}};
        page->requestDidFinished(nlohmann::json::parse(replyOf(list)));
        auto picture = picturesOf(*page->cellsArray()[0]->viewWithTag(QBWeiboiPadMainViewController::kCardTag));
        ASSERT_EQ(picture.size(), 1u);
        page->qbWebViewWithImageClicked(*picture[0]);
        auto viewer = std::dynamic_pointer_cast<QBAlertImageView>(page->view()->subviews().back());
        ASSERT_TRUE(viewer) << large;
        EXPECT_EQ(viewer->largeUrl(), large);
    }
}

TEST(TabletWeiboPage, CommentAndRepostAreGatedByTheBindingDialog) {
    // The three ways to start writing: the comment button for row 1, a comment notification, and a
    // repost notification.
    enum Act { Button, CommentNote, RepostNote };
    for (const Act act : {Button, CommentNote, RepostNote}) {
        for (const bool login : {false, true}) {
            Stage stage(login);
            auto page = stage.open();
            page->requestDidFinished(nlohmann::json::parse(replyOf(statuses(0, 2))));
            pf::Notification note;
            // Row 1 is status 7001, the id the composer must get.
            if (act == Button) page->comment(1);
            if (act == CommentNote) {
                note.name = QBWeiboiPadMainViewController::kCommentNotification;
                note.object = 7001;
                pf::NotificationCenter::defaultCenter().post(note);
            }
            if (act == RepostNote) {
                note.name = QBWeiboiPadMainViewController::kRepostNotification;
                note.object = {{"weiboid", 7001}, {"nickname", "京剧频道"}};
                pf::NotificationCenter::defaultCenter().post(note);
            }
            stage.advance(0.3);
            // Signed out, each act shows the login prompt and keeps its composer at alpha 0.
            EXPECT_EQ(stage.alertSays(QBWeiboiPadMainViewController::kLoginPrompt), !login) << act;
            std::shared_ptr<WeiboComposer> composer = page->commentViewController();
            if (act == RepostNote) composer = page->repostViewController();
            EXPECT_EQ(composer->view()->alpha(), login ? 1 : 0) << act;
            if (!login) {
                // Tapping the bind button must start the client's login.
                ASSERT_TRUE(stage.ui.tapDialogButton("马上绑定"));
                EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->isLoggingIn());
                continue;
            }
            EXPECT_EQ(composer->weiboID(), 7001) << act;
            // Signed in, the composer opens on the page for 7001 with its text view focused; a
            // repost also carries the nickname.
            EXPECT_TRUE(composer->myTextView()->isFirstResponder()) << act;
            EXPECT_EQ(composer->view()->superview(), page->view().get());
            if (act == RepostNote) {
                EXPECT_EQ(composer->nickName(), "京剧频道");
            }
        }
    }
}

TEST(TabletWeiboPage, TheManagersResultsAreRepostedUnderTheirNames) {
    Stage stage;
    auto page = stage.open();
    struct Case {
        // Each delegate method of the page is paired with the one notification it must post.
        void (QBWeiboiPadMainViewController::*act)();
        const char* name;
    };
    using P = QBWeiboiPadMainViewController;
    // Login cancel and logout both post the login-failed notification.
    const Case cases[] = {
        {&P::sinaweiboLoginSuccess, QBSinaWeiboManager::kLoginSuccessNotification},
        {&P::sinaweiboLoginFailed, QBSinaWeiboManager::kLoginFailedNotification},
        {&P::sinaweiboLoginCancel, QBSinaWeiboManager::kLoginFailedNotification},
        {&P::sinaweiboLogOutSuccess, QBSinaWeiboManager::kLoginFailedNotification},
        {&P::sinaweiboCreatFriendFailed, QBSinaWeiboManager::kCreatFriendFailedNotification},
        {&P::sinaweiboCreatFriendSuccess, QBSinaWeiboManager::kCreatFriendSuccessNotification},
        {&P::sinaweiboDeleteFriendFailed, QBSinaWeiboManager::kDeleteFriendFailedNotification},
        {&P::sinaweiboDeleteFriendSuccess, QBSinaWeiboManager::kDeleteFriendSuccessNotification},
        {&P::sinaweiboGetFriendListFailed, QBSinaWeiboManager::kFriendListFailedNotification},
    };
    std::vector<std::string> heard;
    pf::Value lastObject;
    // Owned token that registers the observers, removed by its pointer at the end so the lambdas
    // stop being called.
    auto token = std::make_shared<int>(0);
    for (const char* name :
         {QBSinaWeiboManager::kLoginSuccessNotification, QBSinaWeiboManager::kLoginFailedNotification,
          QBSinaWeiboManager::kCreatFriendFailedNotification, QBSinaWeiboManager::kCreatFriendSuccessNotification,
          QBSinaWeiboManager::kDeleteFriendFailedNotification, QBSinaWeiboManager::kDeleteFriendSuccessNotification,
          QBSinaWeiboManager::kFriendListFailedNotification, QBSinaWeiboManager::kFriendListSuccessNotification,
          QBSinaWeiboManager::kUserNameSuccessNotification})
        pf::NotificationCenter::defaultCenter().addObserver(token, name, [&](const pf::Notification& n) {
            heard.push_back(n.name);
            lastObject = n.object;
        });
    for (const auto& c : cases) {
        heard.clear();
        ((*page).*c.act)();
        // Exactly one notification per call, with the expected name.
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0], c.name);
    }
    // A login's success asks for the user's record.
    bool userInfoAsked = false;
    // The login success's user-record request may still be running in the client or may already be
    // in the server log, so both are searched.
    for (const auto& r : QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests())
        userInfoAsked = userInfoAsked || r->url().ends_with("users/show.json");
    for (const auto& r : stage.server.requests()) userInfoAsked = userInfoAsked || r.path.ends_with("users/show.json");
    EXPECT_TRUE(userInfoAsked);
    heard.clear();
    // The friend list is passed on as the notification's object.
    page->sinaweiboGetFriendListSuccessed(pf::Value::array({1, 2}));
    ASSERT_EQ(heard, std::vector<std::string>{QBSinaWeiboManager::kFriendListSuccessNotification});
    EXPECT_EQ(lastObject, pf::Value::array({1, 2}));
    heard.clear();
    // The user-name result is passed on the same way, keeping its `name`.
    page->sinaweiboReceivedUserNameSuccess({{"name", "票友"}});
    ASSERT_EQ(heard, std::vector<std::string>{QBSinaWeiboManager::kUserNameSuccessNotification});
    EXPECT_EQ(pf::textAt(lastObject, "name"), "票友");
    pf::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST(TabletWeiboPage, TheBackButtonLeavesTheWayThePageCame) {
    {
        Stage stage;
        auto page = stage.open();
        // Presented over the root, the back button dismisses the page.
        page->bar()->leftButtonBlock()();
        stage.advance(1);
        EXPECT_FALSE(stage.root()->presentedViewController());
    }
    {
        Stage stage;
        auto nav = pf::NavigationController::create(pf::ViewController::create());
        stage.window->setRootViewController(nav);
        auto page = QBWeiboiPadMainViewController::initWithNibName();
        // Pushed onto a navigation stack, the same button pops it, leaving only the first
        // controller.
        nav->pushViewController(page, false);
        stage.advance(0.1);
        page->bar()->leftButtonBlock()();
        stage.advance(1);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
}

TEST(TabletWeiboPage, HeaderTabItemsSelectTabsOfTheTabBarController) {
    Stage stage;
    auto tabs = pf::TabBarController::create();
    auto page = QBWeiboiPadMainViewController::initWithNibName();
    tabs->setViewControllers({page, pf::ViewController::create(), pf::ViewController::create()});
    stage.window->setRootViewController(tabs);
    stage.advance(0.1);
    // A header item selects the tab at the same index in the tab bar controller holding the page.
    page->navgationbarSelectedAtIndex(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST(TabletWeiboPage, WhenGoneItIsNoLongerTheManagersDelegateNorAnObserver) {
    Stage stage;
    std::weak_ptr<QBWeiboiPadMainViewController> weak;
    {
        auto page = QBWeiboiPadMainViewController::initWithNibName();
        weak = page;
        // Loading the view sets up the page's observers; only this scope holds the page.
        page->view();
    }
    stage.advance(1);
    EXPECT_TRUE(weak.expired());
    // Once the page is gone, the manager's delegate is empty.
    EXPECT_FALSE(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock());
    // The close notification must not bring a delegate back, since no page is left to answer it.
    pf::NotificationCenter::defaultCenter().post(QBWeiboiPadMainViewController::kCloseNotification);
    EXPECT_FALSE(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock());
}

TEST(WeiboListPaging, OneRequestAtATimeAndAHeldPullAfterTheReply) {
    // 20 per page; `beginLoad` returns the page to send, or 0 while a request is out.
    WeiboListPaging p(20);
    EXPECT_EQ(p.beginLoad(), 1);
    EXPECT_EQ(p.beginLoad(), 0);
    // `replyArrived(true)` returns the page that was answered and moves the next page on, here
    // from 1 to 2.
    EXPECT_EQ(p.replyArrived(true), 1);
    EXPECT_EQ(p.currentPage(), 2);
    EXPECT_EQ(p.beginLoad(), 2);
    // A pull while busy returns 0 and is held instead.
    EXPECT_EQ(p.beginRefresh(), 0);
    EXPECT_TRUE(p.refreshHeld());
    EXPECT_EQ(p.takeHeldRefresh(), 0) << "not while page 2 is out";
    // A reply without statuses still ends the request but leaves the next page at 2.
    EXPECT_EQ(p.replyArrived(false), 2);
    EXPECT_EQ(p.currentPage(), 2) << "a reply without statuses keeps the page";
    // Once nothing is out, the held pull is handed back as page 1, and only once.
    EXPECT_EQ(p.takeHeldRefresh(), 1);
    EXPECT_FALSE(p.refreshHeld());
    // A failure puts the next page back to 1, and no pull is left held.
    p.requestFailed();
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(p.takeHeldRefresh(), 0);
}

} // namespace tablet_weibo_page_test
