/*
 * Tests the tablet news screen's search: the bar opening and closing, the query sent for a keyword
 * in the shown category, the outcome of first and later result pages, the restart at page one, and
 * what a tapped result opens. SearchScene builds on PadNewsScene: it sets the network status to
 * WiFi, routes the search method to replies derived from category and page, and opens the screen
 * while it is constructed. Each search helper waits until a new search request has been recorded
 * and the screen has stopped loading. Tests then swap the search route to script the reply each
 * case needs.
 */
#include "tests/tablet_content/PadNewsTestSupport.h"

#include "content/phone/ContentItemFields.h"
#include "content/tablet/QBSearchView.h"
#include "content/tablet/QBVideoIPadCell.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/SingleButtonsView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pad_search_test {

using namespace pad_news_test;

// A search reply of `count` results from id `first` on, all of category `category`.
std::string results(const std::string& category, int first, int count, const char* result = "\"1000\"") {
    // Each result carries its id, a title, the given category, a video address on v.example ending
    // in the id and ".m3u8", and the picture guid "s" followed by the id. For example,
    // results("1", 50, 10) gives ids 50 to 59.
    std::string out;
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        if (!out.empty()) out += ",";
        out += R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"结果)" + std::to_string(id) +
               R"(","categoryid":)" + category + R"(,"videositeurl":"http://v.example/)" + std::to_string(id) +
               R"(.m3u8","attachment":{"attachmentguid":"s)" + std::to_string(id) + R"("}})";
    }
    // The result code is pasted in as raw JSON, so callers pass it with its quotes. "\"1002\""
    // makes a reply whose code is not "1000".
    return std::string(R"({"result":)") + result + R"(,"method":"searchcontentsbykeyword","list":[)" + out + "]}";
}

// Returns the item ids in list order, so tests can compare whole pages or read the first id.
std::vector<int> ids(const QBContentList& list) {
    std::vector<int> out;
    for (const auto& item : list) out.push_back(ContentItemFields::itemID(item));
    return out;
}

struct SearchScene : PadNewsScene {
    SearchScene() {
        // The status is set before open() runs, so the screen starts with WiFi reachability.
        pf::Reachability::shared().setStatus(pf::NetworkStatus::WiFi);
        // Category c, page p: 10 results from 100 × c + 10 × (p - 1) on.
        route([](const std::string& c, int p) {
            return tk::Reply::jsonText(results(c, 100 * std::stoi(c) + 10 * (p - 1), 10));
        });
        open();
    }
    // Replaces the search handler for every later request. std::stoi throws if pageno is not
    // numeric.
    void route(std::function<tk::Reply(const std::string&, int)> reply) {
        server.route("/mivost/api", "searchcontentsbykeyword", [reply](const tk::RecordedRequest& r) {
            return reply(r.queryValue("categoryid"), std::stoi(r.queryValue("pageno")));
        });
    }
    // Keeps every recorded request whose method is the search method, whatever its path.
    std::vector<tk::RecordedRequest> searches() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.queryValue("method") == "searchcontentsbykeyword") out.push_back(r);
        return out;
    }
    // "categoryid:pageno:keyword" of every search so far.
    std::vector<std::string> asked() const {
        // Unlike PadNewsScene::asked, nothing is sorted here. Entries stay in the order the server
        // recorded them, so back() is the latest search and whole sequences can be compared.
        std::vector<std::string> out;
        for (const auto& r : searches())
            out.push_back(r.queryValue("categoryid") + ":" + r.queryValue("pageno") + ":" +
                          r.queryValue("contentstitle"));
        return out;
    }
    void openBar() {
        // After half a second the bar has reached its shown position; the bar test checks y 70 at
        // that point.
        ASSERT_TRUE(ui.tap(news->searchButton()));
        advance(0.5);
    }
    // Waits for the searches sent so far to be answered.
    void answered(size_t total) {
        ASSERT_TRUE(server.waitForRequests(total));
        ASSERT_TRUE(runUntil([&] { return news->searchingView()->isHidden() && !news->isLoading(); }));
        advance(0.001);
    }
    // Records the search count before typing, so it can wait for exactly the new request the
    // return key sends.
    void search(const std::string& keyword) {
        const size_t before = searches().size();
        openBar();
        ASSERT_TRUE(ui.typeInto(*news->searchView()->textField(), keyword));
        ASSERT_TRUE(ui.pressReturn());
        answeredAfter(before);
    }
    // Waits first for a new search to be recorded, then for the searching view to hide and loading
    // to end. Waiting only for the screen could pass before the request had even left.
    void answeredAfter(size_t before) {
        ASSERT_TRUE(runUntil([&] { return searches().size() > before; }));
        ASSERT_TRUE(runUntil([&] { return news->searchingView()->isHidden() && !news->isLoading(); }));
        advance(0.001);
    }
    // Dragging the results list to its bottom asks for the next page.
    void dragResults() {
        const size_t before = searches().size();
        dragToBottom(*news->searchResultsView());
        answeredAfter(before);
    }
};

// The bar starts hidden at y 20 and shows at y 70 over a dark cover. Closing it through the cancel
// button or the cover clears the typed text, fades the cover to 0 and moves the bar back to y 20.
// No search is sent either way.
TEST(PadSearchBar, OpensClosesAndReopensEmpty) {
    SearchScene s;
    const auto& bar = s.news->searchView();
    EXPECT_EQ(bar->frame(), pf::Rect(108, 20, 916, 76));
    EXPECT_EQ(bar->shownY(), 70);
    EXPECT_TRUE(bar->isHidden());
    for (bool byCover : {false, true}) {
        SCOPED_TRACE(byCover);
        s.openBar();
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->frame().y(), 70);
        EXPECT_EQ(s.news->blackTranslucenceView()->alpha(), 1);
        EXPECT_EQ(bar->textField()->text(), "");
        EXPECT_EQ(bar->textField()->placeholder(), QBNewsIPadViewController::kSearchPlaceholder);
        ASSERT_TRUE(s.ui.typeInto(*bar->textField(), "锁麟囊"));
        if (byCover) {
            s.news->tapInBlackView();
        } else {
            ASSERT_TRUE(s.ui.tap(bar->cancelButton()));
        }
        s.advance(0.5);
        EXPECT_TRUE(bar->isHidden());
        EXPECT_EQ(bar->frame().y(), 20);
        EXPECT_EQ(bar->textField()->text(), "");
        EXPECT_EQ(s.news->blackTranslucenceView()->alpha(), 0);
        EXPECT_FALSE(s.news->isShowingSearchView());
    }
    EXPECT_TRUE(s.searches().empty());
}

// Page 2 of the strip is category "3", so every search asks for category 3, page 1, size 10.
// Keywords with &, =, #, + or no text at all must come back unchanged from the query.
TEST(PadSearch, KeywordsTravelEscapedInTheShownCategory) {
    for (const std::string keyword : {"锁麟囊", "a&b=c", "x#y+z", ""}) {
        SCOPED_TRACE(keyword);
        SearchScene s;
        s.showPage(2); // 诗词, id 3
        s.search(keyword);
        const auto r = s.searches().back();
        EXPECT_EQ(r.queryValue("contentstitle"), keyword);
        EXPECT_EQ(r.queryValue("categoryid"), "3");
        EXPECT_EQ(r.queryValue("pageno"), "1");
        EXPECT_EQ(r.queryValue("pagesize"), "10");
        // Method, contentstitle, categoryid, pageno and pagesize make five; any extra or dropped
        // parameter changes the count.
        EXPECT_EQ(r.query.size(), 5u); // nothing added or cut
        EXPECT_TRUE(s.news->isShowingSearchView());
        EXPECT_EQ(s.news->searchResultsView()->frame(), pf::Rect(108, 146, 916, 622));
        // Category 3, page 1 starts at id 100 × 3 = 300.
        EXPECT_EQ(ids(s.news->searchListArray()).front(), 300);
        EXPECT_EQ(s.news->keyWord(), keyword);
    }
}

TEST(PadSearch, FirstPageOutcomes) {
    struct Case {
        const char* name;
        tk::Reply reply;
        bool hadResults;
        size_t resultsAfter;
        const char* toast; // nullptr: none
        bool placeholder;
    };
    const Case cases[] = {
        {"none found", tk::Reply::jsonText(results("1", 1, 0)), true, 0, QBNewsIPadViewController::kNoResultText,
         false},
        {"server code", tk::Reply::jsonText(results("1", 1, 3, "\"1002\"")), true, 10,
         QBNewsIPadViewController::kServerErrorText, false},
        {"not JSON", tk::Reply::text("<html>"), true, 10, QBNewsIPadViewController::kServerErrorText, false},
        {"failure, results shown", tk::Reply::close(), true, 10, nullptr, false},
        {"failure, none shown", tk::Reply::close(), false, 0, QBNewsIPadViewController::kNetworkErrorText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchScene s;
        // A first search for "旧" shows ten results, ids 100 to 109, before the scripted reply
        // arrives.
        if (c.hadResults) {
            s.search("旧");
            s.advance(3);
        }
        const size_t before = s.searches().size();
        // The route is swapped only after the first search, so only the "新" search gets the case's
        // reply.
        s.route([&](const std::string&, int) { return c.reply; });
        s.news->searchViewDidFinishEditingWithKeyWord("新");
        s.answeredAfter(before);
        EXPECT_EQ(s.news->searchListArray().size(), c.resultsAfter);
        // With no toast expected, it looks for "-", which no reply shows, so the check passes only
        // when that text is absent.
        EXPECT_EQ(s.ui.findText(c.toast ? c.toast : "-") != nullptr, c.toast != nullptr);
        if (!c.toast) {
            EXPECT_FALSE(s.ui.findText(QBNewsIPadViewController::kNetworkErrorText));
        }
        // Only a failure with no results on screen shows the retry placeholder. A failure with
        // results keeps the ten earlier ones and shows no toast.
        EXPECT_EQ(!s.news->requestFailedView()->isHidden(), c.placeholder);
        if (!c.placeholder) continue;
        s.route([](const std::string& cat, int) { return tk::Reply::jsonText(results(cat, 7, 2)); });
        // The retry repeats the kept keyword in category 1, page 1. It counts as the second search
        // since before, because the failed one was already recorded.
        s.news->requestFailedView()->refreshButtonBlock()();
        EXPECT_FALSE(s.news->searchingView()->isHidden());
        s.answeredAfter(before + 1);
        EXPECT_EQ(s.asked().back(), "1:1:新");
        EXPECT_EQ(ids(s.news->searchListArray()), (std::vector<int>{7, 8}));
        EXPECT_TRUE(s.news->requestFailedView()->isHidden());
    }
}

// After a first page of ten results for "戏", a drag asks for page 2. Ten more results give 20 on
// page 2. An empty reply or a server code leaves 10 results but still counts page 2. A failure
// leaves page 1 and shows its toast.
TEST(PadSearch, FurtherPagesByOutcome) {
    struct Case {
        const char* name;
        tk::Reply reply;
        size_t resultsAfter;
        int pageAfter;
        const char* toast;
    };
    const Case cases[] = {
        {"more", tk::Reply::jsonText(results("1", 50, 10)), 20, 2, nullptr},
        {"no more", tk::Reply::jsonText(results("1", 50, 0)), 10, 2, QBNewsIPadViewController::kNoMoreResultText},
        {"server code", tk::Reply::jsonText(results("1", 50, 0, "\"1002\"")), 10, 2,
         QBNewsIPadViewController::kServerErrorText},
        {"failure", tk::Reply::close(), 10, 1, QBNewsIPadViewController::kMoreResultFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchScene s;
        s.search("戏");
        s.advance(3);
        s.route([&](const std::string&, int) { return c.reply; });
        s.dragResults();
        EXPECT_EQ(s.asked().back(), "1:2:戏");
        EXPECT_EQ(s.news->searchListArray().size(), c.resultsAfter);
        EXPECT_EQ(s.news->searchPage(), c.pageAfter);
        EXPECT_FALSE(s.news->isLoading());
        if (c.toast) {
            EXPECT_TRUE(s.ui.findText(c.toast));
        }
    }
}

// Two drags bring "甲" to page 3 with 30 results. A new keyword restarts at page 1. A strip tap at
// index 2 while the overlay is open searches "乙" in category 3, page 1, and scrolls the content to
// 2 × 916.
TEST(PadSearch, ANewKeywordOrCategoryStartsAtPageOne) {
    SearchScene s;
    s.search("甲");
    s.dragResults();
    s.dragResults();
    EXPECT_EQ(s.news->searchPage(), 3);
    EXPECT_EQ(s.news->searchListArray().size(), 30u);
    const size_t before = s.searches().size();
    s.news->searchViewDidFinishEditingWithKeyWord("乙");
    s.answeredAfter(before);
    s.dragResults();
    // While the overlay is open a strip tap runs the kept keyword in that category.
    const size_t now = s.searches().size();
    s.news->categoryButtonDidClickAtIndex(2, "诗词");
    s.answeredAfter(now);
    EXPECT_EQ(s.asked(), (std::vector<std::string>{"1:1:甲", "1:2:甲", "1:3:甲", "1:1:乙", "1:2:乙", "3:1:乙"}));
    EXPECT_EQ(ids(s.news->searchListArray()).front(), 300);
    EXPECT_EQ(s.news->contentScrollView()->contentOffset().x, 2 * 916.0);
}

// Which opener a tapped result triggers follows the shown page. Pages 0, 2 and 3 ask the screen
// for a news, poem or other item. Page 1 plays the video and leaves the search bar open. After any
// tap the results overlay is closed, and the strip's selection equals the page.
TEST(PadSearch, ResultTapsByKind) {
    struct Case {
        int page;
        const char* opened; // what the screen was asked to open; "" when a video played
        bool overlayOpen;
        int stripIndex;
    };
    const Case cases[] = {
        {0, "news model", false, 0},
        {2, "poem model", false, 2},
        {1, "", true, 1},
        {3, "item model", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SearchScene s;
        s.showPage(c.page);
        s.search("结果");
        auto cards = s.ui.within(*s.news->searchResultsView()).findAll([](const pf::View& v) {
            return dynamic_cast<const QBVideoIPadCell*>(&v) != nullptr;
        });
        ASSERT_FALSE(cards.empty());
        auto card = std::static_pointer_cast<QBVideoIPadCell>(cards.front());
        // Each card's play button covers the card from its origin, 292 × 265. The card sits at x
        // 10 and has no comment count label.
        EXPECT_EQ(card->playButton()->frame(), pf::Rect(0, 0, 292, 265));
        EXPECT_EQ(card->frame().x(), 10);
        EXPECT_EQ(card->commentCountLabel(), nullptr);
        ASSERT_TRUE(s.ui.tap(card->playButton()));
        s.advance(1);
        EXPECT_FALSE(s.news->isShowingSearchView());
        EXPECT_EQ(s.news->topBar()->buttonsView()->selectedIndex(), c.stripIndex);
        EXPECT_EQ(s.news->searchView()->isHidden(), !c.overlayOpen);
        // An empty opened text marks the video case.
        if (*c.opened) {
            EXPECT_EQ(s.news->opened.back(), c.opened);
        } else {
            auto player = std::dynamic_pointer_cast<QBVideoPlayerViewController>(s.news->presentedViewController());
            ASSERT_TRUE(player);
            // The expected address is rebuilt from the first result's id in the same form
            // results() writes it.
            EXPECT_EQ(player->moviePlayer()->contentURL(),
                      "http://v.example/" +
                          std::to_string(ContentItemFields::itemID(s.news->searchListArray().front())) + ".m3u8");
        }
    }
}

} // namespace pad_search_test
