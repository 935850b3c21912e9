/*
 * Checks how the tablet news frame fills its category lists from contents replies through
 * PadNewsScene: set gives the reply for a "c<category>:<page>" key, open loads the first pages,
 * showPage and dragToBottom move and scroll, and settle waits out the requests. The tests cover
 * first pages and the item they open, further pages by outcome, the retry placeholder, refresh,
 * when a drag loads more, a refresh racing a load-more, unusual category IDs, and row pictures,
 * geometry, taps and reuse. Helpers turn lists into ID vectors and pick a category's list by ID.
 */
#include "tests/tablet_content/PadNewsTestSupport.h"

#include "content/phone/ContentItemFields.h"
#include "content/tablet/IPadNewsCell.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pad_news_list_test {

using namespace pad_news_test;

// Item IDs in list order.
std::vector<int> ids(const QBContentList& list) {
    std::vector<int> out;
    for (const auto& item : list) out.push_back(ContentItemFields::itemID(item));
    return out;
}

// Consecutive IDs: range(70, 3) is {70, 71, 72}.
std::vector<int> range(int from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(from + i);
    return out;
}

// Categories "1" and "3" have their own arrays, and any other ID goes through otherList; an
// unknown ID gets a static empty list, so the returned reference stays valid.
const QBContentList& listOf(const RecordingNews& news, const std::string& id) {
    static const QBContentList none;
    if (id == "1") return news.newsListArray();
    if (id == "3") return news.poemListArray();
    const auto* other = news.otherList(id);
    return other ? *other : none;
}

TEST(PadNewsList, FirstPagesReplaceCarouselFirstAndOpenTheFirstItem) {
    PadNewsScene s;
    // Category 1 with two carousel items, 2 with one, 3 with one list entry and one carousel
    // entry, and 7 empty.
    s.set("c1:1", tk::Reply::jsonText(contents("1", 1, 10, 2)));
    s.set("c2:1", tk::Reply::jsonText(contents("2", 100, 10, 1)));
    s.set(
        "c3:1",
        tk::Reply::jsonText(
            R"({"result":"1000","method":"poems","list":[{"contentsid":300,"categoryid":3}],"lunbolist":[{"contentsid":301,"categoryid":3}]})"));
    s.set("c7:1", tk::Reply::jsonText(contents("7", 700, 0))); // an empty first page opens nothing
    s.open();
    // The news list puts carousel items 501 and 502 ahead of rows 1 to 10, 12 in all, while the
    // poem list reads list entry 300 and then carousel entry 301.
    std::vector<int> news{501, 502};
    for (int id : range(1, 10)) news.push_back(id);
    EXPECT_EQ(ids(s.news->newsListArray()), news);
    EXPECT_EQ(ids(s.news->videoListArray()).front(), 600);
    EXPECT_EQ(ids(s.news->poemListArray()), (std::vector<int>{300, 301}));
    EXPECT_TRUE(s.news->otherList("7") && s.news->otherList("7")->empty());
    std::vector<std::string> opened = s.news->opened;
    // Sorted because the first pages can land in any order.
    std::sort(opened.begin(), opened.end());
    // Only news and poem open their first item; the video page opens nothing either.
    EXPECT_EQ(opened, (std::vector<std::string>{"news 501", "poem 300"}));
    EXPECT_EQ(s.table("1")->numberOfRowsInSection(0), 12);
}

TEST(PadNewsList, FurtherPagesByOutcome) {
    struct Case {
        const char* id;
        tk::Reply reply;
        int rowsAfter;
        int pageAfter;
        const char* toast;
    };
    // A full page appends and moves the page to 2; an empty page adds nothing but still moves the
    // page and toasts no-more; a server error or a closed connection keeps the rows and page 1,
    // each with its own toast.
    const Case cases[] = {
        {"1", tk::Reply::jsonText(contents("1", 11, 10)), 20, 2, nullptr},
        {"3", tk::Reply::jsonText(contents("3", 11, 0)), 10, 2, QBNewsIPadViewController::kNoMoreText},
        {"7", tk::Reply::jsonText(R"({"result":"1002","method":"contents"})"), 10, 1,
         QBNewsIPadViewController::kServerErrorText},
        {"1", tk::Reply::close(), 10, 1, QBNewsIPadViewController::kNetworkErrorText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.toast ? c.toast : ""));
        PadNewsScene s;
        for (const char* id : {"1", "3", "7"})
            s.set("c" + std::string(id) + ":1", tk::Reply::jsonText(contents(id, 1, 10)));
        s.set("c" + std::string(c.id) + ":2", c.reply);
        s.open();
        // Page indices of categories 1, 3 and 7 on the default strip.
        const int index = std::string(c.id) == "1" ? 0 : std::string(c.id) == "3" ? 2 : 3;
        s.showPage(index);
        s.news->opened.clear();
        s.server.hold("/mivost/api");
        // Held, so isLoading can be seen true before the reply.
        s.dragToBottom(*s.table(c.id));
        EXPECT_TRUE(s.news->isLoading());
        s.server.release("/mivost/api");
        s.settle();
        EXPECT_FALSE(s.news->isLoading());
        EXPECT_EQ(static_cast<int>(listOf(*s.news, c.id).size()), c.rowsAfter);
        EXPECT_EQ(s.news->pageFor(c.id)->page, c.pageAfter);
        // The list already has rows, so in none of these cases does the retry placeholder show.
        EXPECT_TRUE(s.news->requestFailedView()->isHidden());
        EXPECT_TRUE(s.news->opened.empty()); // a further page never opens an article
        if (c.toast) {
            EXPECT_TRUE(s.ui.findText(c.toast));
        } else {
            EXPECT_FALSE(s.ui.find<CustomAlertView>());
        }
    }
}

TEST(PadNewsList, FailedFirstPageOfAnEmptyListOffersARetry) {
    PadNewsScene s;
    s.open(); // every list empty
    // Alone in flight: any other reply arriving later would hide the placeholder again.
    s.set("c7:1", tk::Reply::close());
    // Category 7 is page 3; its pull refresh fails with the list still empty, so the placeholder
    // shows and the pull ends.
    s.showPage(3);
    s.news->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_FALSE(s.news->requestFailedView()->isHidden());
    EXPECT_FALSE(s.news->isRefreshing());
    EXPECT_TRUE(s.ui.findText(QBNewsIPadViewController::kNetworkErrorText));
    s.set("c7:1", tk::Reply::jsonText(contents("7", 70, 3)));
    // The placeholder's click asks page 1 again, and rows 70 to 72 replace it.
    s.news->requestFailedView()->click();
    s.settle();
    EXPECT_TRUE(s.news->requestFailedView()->isHidden());
    EXPECT_EQ(ids(*s.news->otherList("7")), range(70, 3));
}

TEST(PadNewsList, RefreshAsksPageOneAgainAndAFailedRefreshOnlyClosesTheHeader) {
    PadNewsScene s;
    s.set("c7:1", tk::Reply::jsonText(contents("7", 1, 10)));
    s.set("c7:2", tk::Reply::jsonText(contents("7", 11, 10)));
    s.open();
    s.showPage(3);
    // After one load-more, category 7 is on page 2 with 20 rows.
    s.dragToBottom(*s.table("7"));
    s.settle();
    ASSERT_EQ(s.news->pageFor("7")->page, 2);
    s.server.clearRequests();
    s.set("c7:1", tk::Reply::close());
    // Refresh resets the page to 1 at once, before any reply, and asks for page 1 alone.
    s.news->nivRefreshTableDidTriggerRefresh(0);
    EXPECT_TRUE(s.news->isRefreshing());
    EXPECT_EQ(s.news->pageFor("7")->page, 1);
    s.settle();
    EXPECT_EQ(s.asked(), (std::vector<std::string>{"7:1"}));
    EXPECT_FALSE(s.news->isRefreshing());
    EXPECT_TRUE(s.news->requestFailedView()->isHidden()); // the rows stay
    // The failed refresh leaves all 20 rows from both pages.
    EXPECT_EQ(s.news->otherList("7")->size(), 20u);

    // On the video page with a theme chosen the theme is refreshed.
    s.showPage(1);
    // With a theme chosen on the video page, refresh reopens that theme instead.
    s.news->setThemeIndex(1);
    s.news->opened.clear();
    s.news->nivRefreshTableDidTriggerRefresh(0);
    EXPECT_EQ(s.news->opened, (std::vector<std::string>{"theme 1"}));
    EXPECT_FALSE(s.news->isMore());
}

TEST(PadNewsList, OnlyADragEndingAtTheBottomOfALongListLoadsMore) {
    PadNewsScene s;
    s.set("c1:1", tk::Reply::jsonText(contents("1", 1, 10)));
    // The poem list's two rows do not fill its frame.
    s.set("c3:1", tk::Reply::jsonText(contents("3", 1, 2))); // shorter than the list's frame
    s.open();
    s.server.clearRequests();
    auto& news = *s.table("1");
    const double bottom = news.contentSize().height - news.frame().height();
    // One point short of the bottom does not load.
    s.ui.drag(news, {0, bottom - 1});
    EXPECT_FALSE(s.news->isLoading());
    s.server.hold("/mivost/api");
    s.ui.drag(news, {0, bottom});
    EXPECT_TRUE(s.news->isLoading());
    // A second drag while the first is held adds no request.
    s.ui.drag(news, {0, bottom}); // one further page at a time
    s.server.release("/mivost/api");
    s.settle();
    s.showPage(2);
    s.dragToBottom(*s.table("3"));
    s.settle();
    // Only news page 2 was asked, once; the short poem list asked for nothing.
    EXPECT_EQ(s.asked(), (std::vector<std::string>{"1:2"}));
}

TEST(PadNewsList, AFirstPageArrivingDuringALoadMoreIsNotAppended) {
    PadNewsScene s;
    s.set("c7:1", tk::Reply::jsonText(contents("7", 1, 10)));
    s.set("c7:2", tk::Reply::jsonText(contents("7", 11, 10)));
    s.open();
    s.showPage(3);
    s.news->opened.clear();
    const size_t before = s.server.requestCount();
    s.server.hold("/mivost/api");
    // Refresh and load-more both go out while replies are held.
    s.news->nivRefreshTableDidTriggerRefresh(0);
    s.dragToBottom(*s.table("7"));
    // Both requests must reach the server before release, so their replies race.
    ASSERT_TRUE(s.server.waitForRequests(before + 2));
    s.server.release("/mivost/api");
    s.settle();
    // Whatever the order of arrival, page 1 shows once and page 2 after it when it came last.
    const std::vector<int> shown = ids(*s.news->otherList("7"));
    ASSERT_TRUE(shown.size() == 10u || shown.size() == 20u) << shown.size();
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 10), range(1, 10));
    if (shown.size() == 20u) {
        EXPECT_EQ(std::vector<int>(shown.begin() + 10, shown.end()), range(11, 10));
    }
    // The first item is opened exactly once.
    EXPECT_EQ(s.news->opened, (std::vector<std::string>{"item 7 1"}));
    EXPECT_FALSE(s.news->isLoading());
    EXPECT_FALSE(s.news->isRefreshing());
}

TEST(PadNewsList, ServerCategoryIdsThatEqualOtherTagsKeepTheirOwnReplies) {
    // The IDs include "100", "997" and one carrying "&pageno=9"; each must get the reply set under
    // its own key.
    PadNewsScene s(Categories{
        {"1", "新闻"}, {"2", "视频"}, {"3", "诗词"}, {"100", "剧目"}, {"997", "名段"}, {"8&pageno=9", "坏"}});
    s.set("c100:1", tk::Reply::jsonText(contents("100", 10, 3)));
    s.set("c8&pageno=9:1", tk::Reply::jsonText(contents("8", 30, 1))); // the id travels escaped
    s.set("c997:1", tk::Reply::jsonText(contents("997", 20, 2)));
    s.open();
    // Six server categories plus the two local pages.
    EXPECT_EQ(s.news->categorysArray().size(), 8u);
    EXPECT_EQ(ids(*s.news->otherList("8&pageno=9")), range(30, 1));
    EXPECT_EQ(ids(*s.news->otherList("100")), range(10, 3));
    EXPECT_EQ(ids(*s.news->otherList("997")), range(20, 2));
    // None of these replies landed in the video list.
    EXPECT_TRUE(s.news->videoListArray().empty());
    // Page 3 is category "100".
    s.showPage(3);
    EXPECT_EQ(s.table("100")->numberOfRowsInSection(0), 3);
}

// A page's row pictures are asked for when the page first comes into sight, not before.
TEST(PadNewsRows, RowPicturesAreAskedForWhenTheirPageComesIntoSight) {
    PadNewsScene s;
    auto page = [&](const std::string& category, int id) {
        return R"({"result":"1000","method":"contents","list":[{"contentsid":)" + std::to_string(id) +
               R"(,"contentstitle":"条目","categoryid":)" + category + R"(,"attachment":{"attachmentimgurl":")" +
               s.server.url("/pic/" + std::to_string(id) + "?a=1") + R"("}}]})";
    };
    s.set("c1:1", tk::Reply::jsonText(page("1", 10)));
    s.set("c3:1", tk::Reply::jsonText(page("3", 30)));
    s.set("c7:1", tk::Reply::jsonText(page("7", 70)));
    s.open();
    // Waits until no HTTP request is running, then lists the /pic/ paths asked so far, sorted; the
    // path leaves out the ?a=1 query.
    auto asked = [&] {
        EXPECT_TRUE(s.runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
        std::vector<std::string> out;
        for (const auto& r : s.server.requests())
            if (r.path.rfind("/pic/", 0) == 0) out.push_back(r.path);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Only the shown news page has asked for its picture.
    EXPECT_EQ(asked(), (std::vector<std::string>{"/pic/10"}));
    s.showPage(2);
    EXPECT_EQ(asked(), (std::vector<std::string>{"/pic/10", "/pic/30"}));
    EXPECT_EQ(s.table("3")->numberOfRowsInSection(0), 1);
    // Category 7 has never been shown, so its table has no rows yet.
    EXPECT_EQ(s.table("7")->numberOfRowsInSection(0), 0);
}

TEST(PadNewsRows, GeometryCountsAndTaps) {
    PadNewsScene s;
    s.set("c1:1", tk::Reply::jsonText(contents("1", 128, 3)));
    s.set("c3:1", tk::Reply::jsonText(contents("3", 200, 1)));
    s.set("c7:1", tk::Reply::jsonText(contents("7", 400, 1)));
    s.open();
    // A page's rows come with its first sight; the poem and item pages are seen, then left.
    EXPECT_EQ(s.table("3")->numberOfRowsInSection(0), 0);
    s.showPage(2);
    s.showPage(3);
    s.showPage(0);
    s.news->opened.clear();
    auto& table = *s.table("1");
    // The second news row is 256 high.
    EXPECT_EQ(table.rectForRowAtIndexPath(pf::IndexPath::forRow(1, 0)).height(), 256);
    auto wide = std::dynamic_pointer_cast<IPadNewsCell>(table.cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(wide);
    const pf::Rect picture = wide->newsImageView()->frame();
    const pf::Rect count = wide->countLabel()->frame();
    // The count label reads 128 followed by the suffix.
    EXPECT_EQ(wide->countLabel()->text(), "128评论");
    EXPECT_EQ(wide->newsCommentLabel()->text(), "128评论"); // news rows show it twice
    // Its right edge lines up with the picture's, even while the picture is hidden.
    EXPECT_EQ(count.x() + count.width(), picture.x() + picture.width());
    EXPECT_EQ(count.y(), 233);
    // The icon sits 18 left of the count, at the same height.
    EXPECT_EQ(wide->countIcon()->frame(), pf::Rect(count.x() - 18, 233, 14, 15));
    EXPECT_EQ(wide->separatorLine()->frame().height(), 0.5);
    EXPECT_TRUE(wide->newsImageView()->isHidden());

    auto poem =
        std::dynamic_pointer_cast<IPadNewsCell>(s.table("3")->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(poem);
    EXPECT_EQ(poem->countLabel()->text(), "0评论");
    // A shorter count gives a narrower label; poem rows leave the second comment label empty.
    EXPECT_LT(poem->countLabel()->frame().width(), count.width());
    EXPECT_EQ(poem->newsCommentLabel()->text(), "");

    // The news row's button, the poem handler with its page not shown, and the item handler each
    // open their own item, the category 7 item with -1.
    s.ui.tap(wide->frontButton());
    s.news->cellPoemButtonClick(*poem->frontButton()); // its page is not shown
    auto item =
        std::dynamic_pointer_cast<IPadNewsCell>(s.table("7")->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(item);
    s.news->cellItemButtonClick(*item->frontButton());
    EXPECT_EQ(s.news->opened, (std::vector<std::string>{"news 128", "poem 200", "item -1 400"}));
}

TEST(PadNewsRows, ReusedRowsShowTheirOwnItemEvenWithSharedOrEmptyGuids) {
    PadNewsScene s;
    // Rows in pairs share a guid; the last ones have none.
    s.set("c1:1", tk::Reply::jsonText(contents("1", 1, 12, 0, [](int id) {
              return id > 8 ? std::string() : "g" + std::to_string((id + 1) / 2);
          })));
    s.open();
    auto& table = *s.table("1");
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        // Scrolling each row to the top makes the table reuse cells from rows above.
        table.scrollToRowAtIndexPath(pf::IndexPath::forRow(row, 0), pf::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<IPadNewsCell>(table.cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->newsTitleLabel()->text(), "条目" + std::to_string(row + 1));
        EXPECT_EQ(cell->frontButton()->tag(), row + 1);
        // Row r shows item r+1, whose guid is g((r+2)/2): row 2 shows item 3 with g2, and rows 8
        // to 11 have none.
        EXPECT_EQ(cell->webImageView()->guid(), row + 1 > 8 ? std::string() : "g" + std::to_string((row + 2) / 2));
    }
}

} // namespace pad_news_list_test
