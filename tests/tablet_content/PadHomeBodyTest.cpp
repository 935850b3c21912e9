// The tablet home body: its tiles, the headline list with its carousel and pages, the rows
// and every way a tap leaves for another tab.
#include "content/phone/CarouselScrollView.h"
#include "content/phone/ContentItemFields.h"
#include "content/tablet/IPadMainTableViewCell.h"
#include "content/tablet/QBIPadMainSubViewController.h"
#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextMetric.h"
#include "tests/tablet_content/PadNewsTestSupport.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pad_home_body_test {

using pad_news_test::contents;
using pad_news_test::ServerFirst;

// Records where a tap leaves for instead of leaving.
class RecordingBody : public QBIPadMainSubViewController {
public:
    using QBIPadMainSubViewController::QBIPadMainSubViewController;
    // Records a tab switch as "tab N" in left instead of switching, so a case can compare the
    // whole sequence a tap produces.
    void selectTab(int index) override { left.push_back("tab " + std::to_string(index)); }
    // Records a forward as "forward <id>", adding " item" when an item comes along and " picture"
    // when the image is non-null; the image itself is kept so the last test can tell which picture
    // went along.
    void forwardToNews(int categoryID, const std::optional<QBContentItem>& item, const pf::ImagePtr& image) override {
        left.push_back("forward " + std::to_string(categoryID) + (item ? " item" : "") + (image ? " picture" : ""));
        forwardedImage = image;
    }
    // Departures in the order they happened; each tap case clears it first.
    std::vector<std::string> left;
    pf::ImagePtr forwardedImage;
};

// Builds a firstpageimg reply from (fid, url) pairs, joining one object per pair with commas: {{2,
// "u"}} gives
// {"result":"1000","firstpageimglist":[{"fid":2,"attachment":{"attachmentimgurl":"u"}}]}, and no
// pairs give an empty list.
std::string tiles(const std::vector<std::pair<int, std::string>>& entries) {
    std::string out;
    for (const auto& [fid, url] : entries) {
        out += (out.empty() ? "" : ",") + std::string(R"({"fid":)") + std::to_string(fid) +
               R"(,"attachment":{"attachmentimgurl":")" + url + "\"}}";
    }
    return R"({"result":"1000","firstpageimglist":[)" + out + "]}";
}

// Bases are constructed in the order listed, so ServerFirst is in place before the TestScene
// initializer below reads server.host(); headlines maps a requested page number to the contents
// reply.
struct BodyScene : ServerFirst, tk::TestScene {
    explicit BodyScene(std::function<tk::Reply(const std::string& page)> headlines = {})
        : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        // Without a callback, page 1 and every later page get different lists, so a test can tell
        // which page's rows a list holds.
        if (!headlines)
            headlines = [](const std::string& page) {
                return tk::Reply::jsonText(page == "1" ? contents("4", 1, 10, 2) : contents("4", 100, 10));
            };
        // An empty but successful tile reply for tests that do not look at tiles; a test replaces
        // it by routing again.
        server.route("/mivost/api", "firstpageimg", tk::Reply::jsonText(tiles({})));
        // The callback is copied into the route and chosen by the request's pageno query, so one
        // callback serves every page.
        server.route("/mivost/api", "contents",
                     [headlines](const tk::RecordedRequest& r) { return headlines(r.queryValue("pageno")); });
    }
    // The destructor body runs before members and bases are destroyed, so the server stops while
    // the body it answers is still alive.
    ~BodyScene() { server.stop(); }
    // Puts the body's view at a fixed frame on the screen, then waits out the headline request
    // that loading the view started.
    void open() {
        body->view()->setFrame({108, 70, 916, 698});
        screen()->addSubview(body->view());
        settle();
    }
    void settle() {
        // ASSERT_TRUE in a helper only leaves settle itself; the calling test goes on with the
        // failure recorded. The millisecond advance then lets work scheduled by the reply run.
        ASSERT_TRUE(runUntil([&] { return !body->headlineRunning(); }));
        advance(0.001);
    }
    // Lists the pageno of each recorded request whose method query matches, in the server's order;
    // tests of firstpageimg only count the entries.
    std::vector<std::string> asked(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (r.queryValue("method") == method) out.push_back(r.queryValue("pageno"));
        }
        return out;
    }
    // Built from the controller's layout but as RecordingBody, so taps land in the overrides
    // above; a default member initializer runs after both bases.
    std::shared_ptr<RecordingBody> body = pf::ViewController::fromLayout<RecordingBody>("QBIPadMainSubViewController");
};

TEST(PadHomeBody, TilesReadAtMostFiveEntriesWithKnownFids) {
    BodyScene s;
    // Only five entries are read, so the sixth (fid 1) leaves tiles()[0] blank; both fid 2 entries
    // land on tiles()[1] and the later one wins; none of fids 0, 4 (empty URL) or 5 puts a URL in
    // tiles 0 to 3.
    s.server.route("/mivost/api", "firstpageimg",
                   tk::Reply::jsonText(tiles({{2, "http://p/two?x=1"},
                                              {0, "http://p/zero?x=1"},
                                              {4, ""},
                                              {5, "http://p/five?x=1"},
                                              {2, "http://p/two-again?x=1"},
                                              {1, "http://p/sixth?x=1"}})));
    // Loading the view before open builds the tiles, so tile 0's placeholder can be taken before
    // any reply.
    s.body->view();
    const pf::ImagePtr first = s.body->tiles().at(0)->image();
    s.open();
    // The tile reply arrives asynchronously; wait until tile 1 has its URL before checking the
    // rest.
    ASSERT_TRUE(s.runUntil([&] { return !s.body->tiles()[1]->imageURL().empty(); }));
    EXPECT_EQ(s.asked("firstpageimg").size(), 1u);
    EXPECT_EQ(s.body->tiles()[0]->imageURL(), "");
    // The width is appended with & because the served URL already has a query.
    EXPECT_EQ(s.body->tiles()[1]->imageURL(), "http://p/two-again?x=1&width=436");
    EXPECT_EQ(s.body->tiles()[2]->imageURL(), "");
    EXPECT_EQ(s.body->tiles()[3]->imageURL(), "");
    EXPECT_EQ(s.body->tiles()[1]->image(), first); // the placeholder until the picture is in
}

TEST(PadHomeBody, TileFailuresOnlyLog) {
    BodyScene s;
    // With result 1002 the body shows no failure text and asks no second time, even after 0.1
    // seconds more.
    s.server.route("/mivost/api", "firstpageimg", tk::Reply::jsonText(R"({"result":"1002"})"));
    s.open();
    s.advance(0.1);
    EXPECT_EQ(s.ui.findText(QBIPadMainSubViewController::kFailedText), nullptr);
    EXPECT_EQ(s.asked("firstpageimg").size(), 1u);
}

// Each case serves a number of carousel items, then checks headerLineArray's length, whether a
// CarouselScrollView becomes the table header, and its item count.
TEST(PadHomeBody, TheCarouselWrapsTwoOrMoreItems) {
    struct Case {
        int carousel;
        size_t entries;
        int count;
        bool header;
    };
    // From two items on, headerLineArray holds two more than were served: with 501 and 502, entry
    // 0 is 502 and entries 1 and 3 are 501, a copy of the last in front and of the first at the
    // end, so 2 gives 4 and 5 gives 7; one item is not wrapped and none leaves no header.
    for (const Case& c : {Case{0, 0, 0, false}, Case{1, 1, 1, true}, Case{2, 4, 2, true}, Case{5, 7, 5, true}}) {
        SCOPED_TRACE(c.carousel);
        // c is captured by reference; the scene, and with it the route, ends within the same
        // iteration.
        BodyScene s([&](const std::string&) { return tk::Reply::jsonText(contents("4", 1, 3, c.carousel)); });
        s.open();
        EXPECT_EQ(s.body->headerLineArray().size(), c.entries);
        auto carousel = std::dynamic_pointer_cast<CarouselScrollView>(s.body->table()->tableHeaderView());
        ASSERT_EQ(carousel != nullptr, c.header);
        if (!carousel) continue;
        EXPECT_EQ(carousel->itemsNumber(), c.count);
        // The header height is the same for one item as for five.
        EXPECT_DOUBLE_EQ(carousel->frame().height(), 356);
        if (c.carousel == 2) {
            const auto& e = s.body->headerLineArray();
            EXPECT_EQ(ContentItemFields::itemID(e[0]), 502);
            EXPECT_EQ(ContentItemFields::itemID(e[1]), 501);
            EXPECT_EQ(ContentItemFields::itemID(e[3]), 501);
        }
    }
}

TEST(PadHomeBody, PagesAppendAndMoreLoadsOnlyOnceAtATime) {
    BodyScene s;
    // Asking for the view alone builds it and starts page 1: the body is loading and the pull
    // header is in its loading state before open.
    EXPECT_FALSE(s.body->view()->subviews().empty());
    EXPECT_TRUE(s.body->isLoading());
    EXPECT_EQ(s.body->refreshView()->state(), NIVRefreshTableHeaderView::kLoading);
    s.open();
    EXPECT_EQ(s.asked("contents"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(s.body->listDataArray().size(), 10u);
    // currentPage names the next page to ask for: 2 after page 1, 3 after page 2.
    EXPECT_EQ(s.body->currentPage(), 2);
    EXPECT_FALSE(s.body->isLoading());
    EXPECT_TRUE(s.body->loadingView()->isHidden());

    auto& table = *s.body->table();
    // Held replies keep the request running, so the checks below see the load-more in flight.
    s.server.hold("/mivost/api");
    // end is the largest resting offset; a drag 70 past it does not load more, 90 past it does.
    const double end = table.contentSize().height - table.frame().height();
    s.ui.drag(table, {0, end + 70}); // not far enough
    EXPECT_FALSE(s.body->headlineRunning());
    s.ui.drag(table, {0, end + 90});
    EXPECT_TRUE(s.body->headlineRunning());
    EXPECT_FALSE(s.body->loadingView()->isHidden());
    // A second drag while page 2 is out adds no request: only "1" and "2" are asked below.
    s.ui.drag(table, {0, end + 90});
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_EQ(s.asked("contents"), (std::vector<std::string>{"1", "2"}));
    // Page 2 is appended: 10 + 10 rows.
    EXPECT_EQ(s.body->listDataArray().size(), 20u);
    EXPECT_EQ(s.body->currentPage(), 3);

    // A pull while a further page is out asks for page 1 and keeps only it.
    s.server.hold("/mivost/api");
    s.ui.drag(table, {0, table.contentSize().height - table.frame().height() + 90});
    ASSERT_TRUE(s.body->headlineRunning());
    // The refresh is fired directly while the held request for page 3 is still out, so both
    // replies arrive after it.
    s.body->nivRefreshTableDidTriggerRefresh(0);
    s.server.release("/mivost/api");
    s.settle();
    // An extra second lets any late reply land before the checks.
    s.advance(1);
    const auto asked = s.asked("contents");
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "1"), 2);
    EXPECT_EQ(s.body->listDataArray().size(), 10u);
    EXPECT_EQ(ContentItemFields::itemID(s.body->listDataArray().front()), 1);
    // The page count restarts at 2, as after the first page.
    EXPECT_EQ(s.body->currentPage(), 2);
}

TEST(PadHomeBody, EmptyPagesSayNoMoreAndFailuresKeepTheRows) {
    // Atomic because the server's reply callback and the test body both touch it.
    std::atomic<int> failures = 0;
    BodyScene s([&](const std::string& page) {
        // Page 1 holds no items, so the no-more text shows at once, and currentPage still moves to
        // 2.
        if (page == "1") return tk::Reply::jsonText(contents("4", 1, 0));
        if (failures > 0) return tk::Reply::jsonText(R"({"result":"1002","method":"contents"})");
        return tk::Reply::jsonText(contents("4", 1, 2));
    });
    s.open();
    EXPECT_NE(s.ui.findText(QBIPadMainSubViewController::kNoMoreText), nullptr);
    EXPECT_EQ(s.body->currentPage(), 2);
    s.advance(5);

    failures = 1;
    // Asks for page 2; the failure shows the failure text and the failed view, and currentPage
    // stays 2 so a retry asks the same page.
    s.body->requestHeaderLineData();
    s.settle();
    EXPECT_NE(s.ui.findText(QBIPadMainSubViewController::kFailedText), nullptr);
    ASSERT_NE(s.body->requestFailedView(), nullptr);
    EXPECT_EQ(s.body->currentPage(), 2);

    failures = 0;
    s.server.clearRequests();
    // The failed view's button retries page 2 alone, and its two rows fill the empty list.
    ASSERT_TRUE(s.ui.tap(s.body->requestFailedView()->refreshButton()));
    s.settle();
    EXPECT_EQ(s.asked("contents"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(s.body->listDataArray().size(), 2u);

    failures = 1;
    // With rows on hand a failure keeps them and brings no failed view, unlike the empty list
    // above.
    s.body->requestHeaderLineData();
    s.settle();
    EXPECT_EQ(s.body->listDataArray().size(), 2u);
    EXPECT_EQ(s.body->requestFailedView(), nullptr);
}

TEST(PadHomeBody, RowsShowCategoryTagsAndKeepTheCountsRightEdge) {
    BodyScene s([](const std::string&) {
        // Categories 1, 2 and 3 carry no categoryname, 17 does; the comment counts differ in
        // digits, so the count label's width changes from row to row.
        return tk::Reply::jsonText(R"({"result":"1000","method":"contents","lunbolist":[],"list":[
            {"contentsid":1,"contentstitle":"新闻一","categoryid":1,"commentcount":5,"attachment":{"attachmentguid":"a"}},
            {"contentsid":2,"contentstitle":"视频一","categoryid":2,"commentcount":12,"attachment":{"attachmentguid":"b"}},
            {"contentsid":3,"contentstitle":"诗词一","categoryid":3,"commentcount":0,"attachment":{"attachmentguid":"c"}},
            {"contentsid":4,"contentstitle":"戏曲一","categoryid":17,"categoryname":"戏曲","commentcount":123,
             "attachment":{"attachmentguid":"d"}}]})");
    });
    s.open();
    struct Row {
        const char* category;
        pf::Color colour;
    };
    // Expected tag text and colour per row; no field of the reply carries category 3's tag text,
    // while category 17's comes from its categoryname.
    const std::vector<Row> rows{{"新闻", QBUtil::colorWithRed(244, 80, 73)},
                                {"视频", QBUtil::colorWithRed(25, 194, 168)},
                                {"专栏", QBUtil::colorWithRed(236, 140, 0)},
                                {"戏曲", QBUtil::colorWithRed(238, 170, 80)}};
    auto& table = *s.body->table();
    // A fresh cell gives the layout's comment label frame, whose right edge every row must keep
    // whatever its count.
    auto fresh = IPadMainTableViewCell::create();
    const pf::Rect count = fresh->commentLabel()->frame();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Every row here is 142 high.
        EXPECT_DOUBLE_EQ(s.body->tableViewHeightForRowAtIndexPath(table, {0, static_cast<int>(i)}), 142);
        auto cell = std::dynamic_pointer_cast<IPadMainTableViewCell>(
            s.body->tableViewCellForRowAtIndexPath(table, {0, static_cast<int>(i)}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->cateLabel()->text(), rows[i].category);
        EXPECT_EQ(cell->cateLabel()->backgroundColor(), rows[i].colour);
        // The tag is sized to its text plus 10.
        EXPECT_DOUBLE_EQ(cell->cateLabel()->frame().width(),
                         pf::TextMetric::width(rows[i].category, cell->cateLabel()->font()) + 10);
        const pf::Rect label = cell->commentLabel()->frame();
        EXPECT_DOUBLE_EQ(label.x() + label.width(), count.x() + count.width());
        const pf::Rect icon = cell->commentImageView()->frame();
        // The comment icon sits 5 left of the label, so it moves with the count's width.
        EXPECT_DOUBLE_EQ(icon.x() + icon.width(), label.x() - 5);
        // The row picture is asked for with a width query appended.
        EXPECT_NE(cell->logoImageView()->imageURL().find("&width=380"), std::string::npos);
    }
}

TEST(PadHomeBody, TapsLeaveForTheirTabs) {
    BodyScene s([](const std::string&) {
        return tk::Reply::jsonText(R"({"result":"1000","method":"contents","lunbolist":[],"list":[
            {"contentsid":1,"contentstitle":"新闻一","categoryid":1,"commentcount":5},
            {"contentsid":2,"contentstitle":"视频一","categoryid":2,"commentcount":12},
            {"contentsid":4,"contentstitle":"戏曲一","categoryid":17,"commentcount":1}]})");
    });
    s.open();
    struct Case {
        std::function<void(RecordingBody&)> tap;
        std::vector<std::string> at_once, later;
    };
    // row(i) gives a tap that selects row i through the table delegate method.
    auto row = [&s](int i) {
        return [&s, i](RecordingBody& b) { b.tableViewDidSelectRowAtIndexPath(*b.table(), {0, i}); };
    };
    // Each case holds what left shows right after the tap and after the clock passes half a
    // second: rows switch to tab 2 at once and forward only later, the video row with -1 and no
    // item; the buttons do both at once; hudong only goes to tab 3.
    const std::vector<Case> cases{
        {row(0), {"tab 2"}, {"tab 2", "forward 1 item picture"}},
        {row(1), {"tab 2"}, {"tab 2", "forward -1 picture"}},
        {row(2), {"tab 2"}, {"tab 2", "forward 17 item picture"}},
        {[](RecordingBody& b) { b.liveButtonClick(); }, {"tab 2", "forward 5"}, {"tab 2", "forward 5"}},
        {[](RecordingBody& b) { b.theaterButtonClick(); }, {"tab 2", "forward 6"}, {"tab 2", "forward 6"}},
        {[](RecordingBody& b) { b.videoButtonClick(); }, {"tab 2", "forward -1"}, {"tab 2", "forward -1"}},
        {[](RecordingBody& b) { b.hudongButtonClick(); }, {"tab 3"}, {"tab 3"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        s.body->left.clear();
        cases[i].tap(*s.body);
        EXPECT_EQ(s.body->left, cases[i].at_once);
        // 0.49 and then 0.02 more bracket the delay: nothing new at 0.49, the forward by 0.51.
        s.advance(0.49);
        EXPECT_EQ(s.body->left, cases[i].at_once);
        s.advance(0.02);
        EXPECT_EQ(s.body->left, cases[i].later);
    }
    // No row picture has loaded: the bundle picture goes along.
    s.body->left.clear();
    row(0)(*s.body);
    s.advance(0.6);
    EXPECT_EQ(s.body->forwardedImage, pf::Image::named("app_lumo.png"));
    // Tile 3 leads to tab 3, as the hudong button does.
    ASSERT_TRUE(s.ui.tap(s.body->tiles()[3]));
    EXPECT_EQ(s.body->left.back(), "tab 3");
}

} // namespace pad_home_body_test
