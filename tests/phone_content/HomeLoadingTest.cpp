/*
 * Checks how the home screen loads its lists through the scene's fake server. It covers startup
 * requests, which replies fill a list, failure toasts and the failure view, loading more at the
 * bottom, refresh, and requests that overlap. As the expected requests show, s.set keys such as
 * "c1:2" or "paper:2" stage the reply for one list and page. hold/release/delay control when
 * replies arrive, runningRequestTags lists the requests in flight, and asked() records each
 * request as path, method and parameters.
 */
#include "HomeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace home_loading_test {

using home_test::contents;
using home_test::HomeScene;
using home_test::papers;

// Counts section 0, and treats a missing table as empty so a list that was never built reads as 0
// rows.
size_t rows(const std::shared_ptr<pf::TableView>& table) {
    return table ? static_cast<size_t>(table->numberOfRowsInSection(0)) : 0u;
}

TEST(PhoneHomeLoading, StartUpAsksEveryListInOrderWithItsTag) {
    HomeScene s;
    // The server lists categories 4, 1, 9, 2 and 3, in that order.
    s.server.route("/mivost/api", "category", tk::Reply::jsonText(home_test::categories({"4", "1", "9", "2", "3"})));
    s.show();
    // All first pages go out at once when the category list arrives.
    ASSERT_TRUE(s.runUntil([&] { return !s.home->categorysArray().empty(); }));
    // The tags are the category ids, plus 5 and 6. Id 9, third in the reply, is expected last.
    EXPECT_EQ(s.home->runningRequestTags(), (std::vector<int64_t>{4, 1, 2, 3, 5, 6, 9}));
    s.settle();
    auto asked = s.asked();
    // The category request always comes first. The page requests may arrive in any order, so only
    // they are sorted.
    std::sort(asked.begin() + 1, asked.end()); // the server logs them as they come
    // Each list asks for page 1 with a page size of 10. Votes use the "vote" method and wallpapers
    // use the /mivost/paper path.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "/mivost/api category",
                         "/mivost/api contents pagesize=10 pageno=1 categoryid=1",
                         "/mivost/api contents pagesize=10 pageno=1 categoryid=2",
                         "/mivost/api contents pagesize=10 pageno=1 categoryid=3",
                         "/mivost/api contents pagesize=10 pageno=1 categoryid=4",
                         "/mivost/api contents pagesize=10 pageno=1 categoryid=9",
                         "/mivost/api vote pagesize=10 pageno=1",
                         "/mivost/paper paper pagesize=10 pageno=1",
                     }));
}

TEST(PhoneHomeLoading, OnlyTextResultThousandFillsTheList) {
    struct Case {
        std::string body;
        bool filled;
    };
    // Only the first case, a list whose result is "1000", fills the table with its 3 rows. A
    // different result, a missing result, HTML and a bare JSON array all leave it empty.
    const std::vector<Case> cases{
        {contents("news", "1", 1, 3), true},
        {R"({"result":"1001","method":"news","list":[{"contentsid":1}]})", false},
        {R"({"method":"news","list":[{"contentsid":1}]})", false},
        {"<html>busy</html>", false},
        {R"([1,2])", false},
    };
    for (const auto& c : cases) {
        HomeScene s;
        s.set("c1:1", tk::Reply::jsonText(c.body));
        s.open();
        EXPECT_EQ(rows(s.table("1")), c.filled ? 3u : 0u) << c.body;
        // Every reply that fills nothing shows the server-error toast.
        EXPECT_EQ(s.showsText(QBNewsViewController::kServerErrorText), !c.filled) << c.body;
    }
}

TEST(PhoneHomeLoading, CategoryFailureShowsTheFailureViewWhoseRetryAsksAgain) {
    struct Case {
        tk::Reply reply;
        const char* toast;
    };
    // A server error reply and a closed connection give different toasts, and both show the
    // failure view.
    for (const Case& c : {Case{tk::Reply::jsonText(R"({"result":"1005"})"), QBNewsViewController::kServerErrorText},
                          Case{tk::Reply::close(), QBNewsViewController::kNetworkErrorText}}) {
        HomeScene s;
        s.server.route("/mivost/api", "category", c.reply);
        s.open();
        // No pager is built while there is no category list.
        EXPECT_FALSE(s.home->backgroundScrollView());
        EXPECT_FALSE(s.home->requestFailedView()->isHidden());
        EXPECT_TRUE(s.showsText(c.toast));
        s.server.route("/mivost/api", "category", tk::Reply::jsonText(home_test::categories({"4"})));
        ASSERT_TRUE(s.ui.tap(*s.home->requestFailedView()->refreshButton()));
        s.settle();
        EXPECT_TRUE(s.home->requestFailedView()->isHidden());
        ASSERT_TRUE(s.home->backgroundScrollView());
        // The single category "4", plus vote and wallpaper, makes 3 entries.
        EXPECT_EQ(s.home->categorysArray().size(), 3u);
    }
}

TEST(PhoneHomeLoading, LoadMoreOnlyAtTheBottomOfALongListOneAtATime) {
    HomeScene s;
    // Page 1 holds a full page of 10, so reaching the bottom may ask for page 2. Page 2 adds 4
    // rows, for 14 in total.
    s.set("c1:1", tk::Reply::jsonText(contents("news", "1", 1, 10, 3)));
    s.set("c1:2", tk::Reply::jsonText(contents("news", "1", 11, 4)));
    s.set("c3:1", tk::Reply::jsonText(contents("poems", "3", 1, 2)));
    s.open();
    EXPECT_EQ(s.home->newsCarouselArray().size(), 5u);
    ASSERT_TRUE(s.home->newsCarouselScrollView());
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 1));
    auto news = s.table("1");
    EXPECT_EQ(news->tableHeaderView(), s.home->newsCarouselScrollView());

    // Not at the bottom: nothing.
    const size_t before = s.server.requestCount();
    // A small drag away from the bottom sends nothing.
    s.ui.drag(*news, {0, 10});
    EXPECT_EQ(s.server.requestCount(), before);

    // Holding the reply keeps the request in flight, so the waiting view and loading flag can be
    // seen.
    s.server.hold("/mivost/api");
    s.dragToBottom(*news);
    EXPECT_FALSE(s.home->waitingView()->isHidden());
    EXPECT_TRUE(s.home->isLoading());
    ASSERT_TRUE(s.server.waitForRequests(before + 1));
    // A load-more runs under tag 1002 rather than the category id that first pages use.
    EXPECT_EQ(s.home->runningRequestTags(), (std::vector<int64_t>{1002}));
    EXPECT_EQ(s.asked().back(), "/mivost/api contents pagesize=10 pageno=2 categoryid=1");
    // A second bottom drag while loading is ignored, so the count stays at before + 1.
    s.dragToBottom(*news); // one at a time
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_EQ(s.server.requestCount(), before + 1);
    EXPECT_EQ(rows(news), 14u);
    EXPECT_TRUE(s.home->waitingView()->isHidden());

    // Page 3 is empty: the toast, the rows stay, and the next drag asks for page 4.
    s.dragToBottom(*news);
    s.settle();
    EXPECT_TRUE(s.showsText(QBNewsViewController::kNoMoreText));
    EXPECT_EQ(rows(news), 14u);
    s.advance(3);
    s.dragToBottom(*news);
    s.settle();
    EXPECT_EQ(s.asked().back(), "/mivost/api contents pagesize=10 pageno=4 categoryid=1");

    // A list shorter than its page never loads more.
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 3));
    const size_t now = s.server.requestCount();
    s.dragToBottom(*s.table("3"));
    s.advance(1);
    EXPECT_EQ(s.server.requestCount(), now);
    EXPECT_FALSE(s.home->isLoading());
}

TEST(PhoneHomeLoading, FurtherPageFailuresStepThePageBackWithAToastOnly) {
    struct Case {
        int page;
        tk::Reply reply;
        const char* toast;
    };
    // The page field is also the pager index. Case 6 is the wallpaper list failing by a closed
    // connection. Case 0 is the headline list (id "4") getting result "1002".
    const std::vector<Case> cases{
        {6, tk::Reply::close(), QBNewsViewController::kNetworkErrorText},
        {0, tk::Reply::jsonText(R"({"result":"1002","method":"contents"})"), QBNewsViewController::kServerErrorText},
    };
    for (const auto& c : cases) {
        HomeScene s;
        const std::string id = c.page == 6 ? "6" : "4";
        const std::string first = c.page == 6 ? "paper:1" : "c4:1";
        const std::string second = c.page == 6 ? "paper:2" : "c4:2";
        // Twelve rows, more than the page size, so a drag to the bottom asks for page 2.
        s.set(first, tk::Reply::jsonText(c.page == 6 ? papers(1, 12) : contents("contents", "1", 1, 12)));
        s.set(second, c.reply);
        s.open();
        ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), c.page));
        const std::string path = c.page == 6 ? "/mivost/paper" : "/mivost/api";
        s.server.hold(path); // the drag's turn of the loop could see a quick reply
        s.dragToBottom(*s.table(id));
        // The page number moves to 2 as the request goes out. A failure steps it back to 1, so the
        // next drag asks for page 2 again.
        EXPECT_EQ(s.home->pageFor(id)->page, 2) << id;
        s.server.release(path);
        s.settle();
        EXPECT_EQ(s.home->pageFor(id)->page, 1) << id;
        EXPECT_FALSE(s.home->isLoading());
        EXPECT_TRUE(s.showsText(c.toast)) << id;
        // The list already has rows, so a failure shows only a toast, not the failure view.
        EXPECT_TRUE(s.home->requestFailedView()->isHidden()) << id;
        EXPECT_EQ(rows(s.table(id)), 12u);
        s.advance(3);
        s.dragToBottom(*s.table(id)); // allowed again, for page 2
        EXPECT_EQ(s.asked().back().find("pageno=2") != std::string::npos, true) << id;
        s.settle();
    }
}

TEST(PhoneHomeLoading, FailedLoadOfAnEmptyPageOffersARetryAFailedRefreshOnlyClosesTheHeader) {
    HomeScene s;
    // The grid's first page fails while news gets 4 rows, so the grid stays empty.
    s.set("c2:1", tk::Reply::close());
    s.set("c1:1", tk::Reply::jsonText(contents("news", "1", 1, 4)));
    s.open();
    // The grid is still empty: its next failed load (any later reply hides the view again)
    // shows the failure view, whose retry asks for the first page.
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 2));
    s.pullToRefresh(*s.home->pageFor("2")->flowView);
    s.settle();
    EXPECT_FALSE(s.home->requestFailedView()->isHidden());
    EXPECT_TRUE(s.showsText(QBNewsViewController::kNetworkErrorText));
    s.set("c2:1", tk::Reply::jsonText(contents("vidios", "2", 1, 3, 1)));
    s.advance(3);
    s.server.hold("/mivost/api");
    ASSERT_TRUE(s.ui.tap(*s.home->requestFailedView()->refreshButton()));
    // The retry asks for the first page again under the first-page tag 2.
    EXPECT_EQ(s.home->runningRequestTags(), (std::vector<int64_t>{2}));
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_EQ(s.asked().back(), "/mivost/api contents pagesize=10 pageno=1 categoryid=2");
    EXPECT_EQ(s.home->videosArray().size(), 4u);
    EXPECT_TRUE(s.home->requestFailedView()->isHidden());

    // A refresh of the filled news page that fails: the header closes, a toast, no failure view.
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 1));
    s.advance(3);
    s.set("c1:1", tk::Reply::close());
    auto news = s.table("1");
    s.server.hold("/mivost/api");
    s.pullToRefresh(*news);
    // While the reply is held, the refresh flag is set and the header shows its loading state.
    EXPECT_TRUE(s.home->isRefreshing());
    EXPECT_EQ(s.home->pageFor("1")->headerView->state(), NIVRefreshTableHeaderView::kLoading);
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_FALSE(s.home->isRefreshing());
    EXPECT_EQ(s.home->pageFor("1")->headerView->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_TRUE(s.showsText(QBNewsViewController::kNetworkErrorText));
    EXPECT_TRUE(s.home->requestFailedView()->isHidden());
    // The failed refresh keeps the 4 rows it had.
    EXPECT_EQ(rows(news), 4u);
}

// Another category's refresh reply comes while the news page loads more: it replaces that
// category's list and closes its header, and the news page's own reply is still appended.
TEST(PhoneHomeLoading, OtherCategoryRefreshDuringAnotherPagesLoadMoreKeepsBothApart) {
    HomeScene s;
    s.set("c7:1", tk::Reply::jsonText(contents("others", "7", 100, 3, 2)));
    s.set("c1:1", tk::Reply::jsonText(contents("news", "1", 1, 10, 1)));
    s.set("c1:2", tk::Reply::jsonText(contents("news", "1", 11, 5)));
    s.open();
    auto other = s.table("7");
    EXPECT_EQ(rows(other), 3u);
    ASSERT_TRUE(s.home->pageFor("7")->carouselView);
    // Category 7's carousel sits at the top of its table, 320×217.
    EXPECT_EQ(s.home->pageFor("7")->carouselView->frame(), pf::Rect(0, 0, 320, 217));

    // Refresh category 7, its reply delayed.
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 4));
    s.set("c7:1", tk::Reply::jsonText(contents("others", "7", 200, 2, 3)));
    // The refresh reply for 7 is delayed 1 s. The news load-more below is delayed 5 s, so the
    // replies arrive in that order.
    s.server.delay("/mivost/api", 1);
    const size_t before = s.server.requestCount();
    s.pullToRefresh(*other);
    ASSERT_TRUE(s.server.waitForRequests(before + 1));
    // Meanwhile the news page loads more, its reply later still.
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 1));
    s.server.delay("/mivost/api", 5);
    s.dragToBottom(*s.table("1"));
    ASSERT_TRUE(s.server.waitForRequests(before + 2));
    // Both run at once: 7 for the refresh and 1002 for the news load-more.
    EXPECT_EQ(s.home->runningRequestTags(), (std::vector<int64_t>{7, 1002}));

    // After 1.1 s only the refresh reply has arrived.
    s.advance(1.1);
    s.settle(1);
    // The refresh reply replaces 7's rows and carousel and closes its header. It neither ends the
    // news load-more nor raises its no-more toast.
    EXPECT_EQ(rows(other), 2u);
    EXPECT_EQ(s.home->otherListMaps().at("id:7").carousellist.size(), 5u);
    EXPECT_FALSE(s.home->isRefreshing());
    EXPECT_EQ(s.home->pageFor("7")->headerView->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_TRUE(s.home->isLoading());
    EXPECT_FALSE(s.showsText(QBNewsViewController::kNoMoreText));

    s.advance(5);
    s.settle();
    EXPECT_FALSE(s.home->isLoading());
    // The load-more reply appends 5 rows to the 10 (10 + 5 = 15), leaves category 7 at 2 rows, and
    // keeps the news page at 2.
    EXPECT_EQ(rows(s.table("1")), 15u);
    EXPECT_EQ(rows(other), 2u);
    EXPECT_EQ(s.home->pageFor("1")->page, 2);
}

} // namespace home_loading_test
