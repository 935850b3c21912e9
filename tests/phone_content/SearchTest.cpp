#include "content/phone/QBHeadline4iPhoneCell.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "content/phone/QBSearchViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace search_test {

// `count` results from id `first` on, each of category `category`.
std::string results(int first, int count, int category) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"contentsid", first + i},
                        {"contentstitle", "结果" + std::to_string(first + i)},
                        {"categoryid", category},
                        {"categoryname", "类" + std::to_string(category)},
                        {"contentsdate", "1797242400000"}});
    }
    return nlohmann::json{{"result", "1000"}, {"method", "searchcontentsbykeyword"}, {"list", list}}.dump();
}

struct ServerFirst {
    tk::FakeServer server;
};

struct SearchScene : ServerFirst, tk::TestScene {
    SearchScene() : tk::TestScene({.serverHost = server.host()}) {
        server.route("/mivost/api", "searchcontentsbykeyword", [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = m_replies.find(r.queryValue("categoryid") + ":" + r.queryValue("pageno"));
            return found != m_replies.end() ? found->second : tk::Reply::jsonText(results(0, 0, 0));
        });
        search->setCategorysArray({{"0", "全部"}, {"1", "新闻"}, {"2", "视频"}, {"3", "专栏"}, {"7", "其他"}});
        nav = XXNavigationController::create(search);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    ~SearchScene() { server.stop(); }

    // The reply to "categoryid:pageno".
    void set(const std::string& key, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[key] = std::move(reply);
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return search->runningRequestCount() == 0; }));
        advance(0.001);
    }
    void submit(const std::string& keyword) {
        ASSERT_TRUE(ui.typeInto(*search->searchContentInputTextField(), keyword));
        ASSERT_TRUE(ui.pressReturn());
        settle();
    }
    void tapTab(int index) {
        search->singleButtonViewDidClickAtIndex(index, "");
        settle();
    }
    void dragToBottom() {
        auto& list = *search->searchResultTableView();
        const double bottom = list.contentSize().height - list.frame().height();
        ui.drag(list, {0, bottom > 0 ? bottom : 0});
    }
    std::vector<tk::RecordedRequest> searches() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.queryValue("method") == "searchcontentsbykeyword") out.push_back(r);
        return out;
    }
    std::string lastAsked() const {
        auto all = searches();
        if (all.empty()) return "";
        return all.back().queryValue("categoryid") + ":" + all.back().queryValue("pageno");
    }
    size_t rows() const {
        return static_cast<size_t>(search->searchResultTableView()->numberOfRowsInSection(0));
    }

    std::shared_ptr<QBSearchViewController> search = QBSearchViewController::initWithNibName("QBSearchViewController");
    std::shared_ptr<XXNavigationController> nav;

private:
    std::mutex m_mutex;
    std::map<std::string, tk::Reply> m_replies;
};

TEST(PhoneSearch, EachTabSearchesItsCategoryAndBuildsRowsByKind) {
    struct Case {
        int tab;
        const char* id;
        int category; // of the reply's entries
        const char* label;
    };
    const std::vector<Case> cases{{0, "0", 1, "新闻"}, {1, "1", 1, "新闻"}, {2, "2", 2, "视频"},
                                  {3, "3", 3, "专栏"}, {4, "7", 7, "类7"}};
    for (const auto& c : cases) {
        SearchScene s;
        s.set(std::string(c.id) + ":1", tk::Reply::jsonText(results(10, 2, c.category)));
        s.search->singleButtonViewDidClickAtIndex(c.tab, ""); // no keyword yet: only switches
        EXPECT_TRUE(s.searches().empty());
        s.submit("京剧");
        EXPECT_EQ(s.lastAsked(), std::string(c.id) + ":1");
        ASSERT_EQ(s.rows(), 2u) << c.id;
        EXPECT_FALSE(s.search->searchResultTableView()->isHidden());
        auto cell = std::dynamic_pointer_cast<QBHeadline4iPhoneCell>(
            s.search->searchResultTableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->itemCateLabel()->text(), c.label) << c.id;
        EXPECT_EQ(cell->itemTitleLabel()->text(), "结果11");
        EXPECT_EQ(cell->frontButton()->tag(), 11);
        EXPECT_TRUE(cell->itemIsNewIcon()->isHidden());
    }
}

TEST(PhoneSearch, TabSwitchAfterASearchSearchesThereAndAfterClearingOnlySwitches) {
    SearchScene s;
    s.set("0:1", tk::Reply::jsonText(results(1, 3, 1)));
    s.set("2:1", tk::Reply::jsonText(results(40, 1, 2)));
    s.submit("梅");
    s.tapTab(2);
    EXPECT_EQ(s.lastAsked(), "2:1");
    EXPECT_EQ(s.rows(), 1u);
    ASSERT_TRUE(s.ui.typeInto(*s.search->searchContentInputTextField(), ""));
    ASSERT_TRUE(s.ui.deleteBackward(1));
    EXPECT_FALSE(s.search->hasContent());
    EXPECT_FALSE(s.search->placeholderTextField()->isHidden());
    const size_t asked = s.searches().size();
    s.tapTab(0);
    EXPECT_EQ(s.searches().size(), asked);
    EXPECT_EQ(s.rows(), 3u); // the tab's earlier results
}

TEST(PhoneSearch, PagingAsksOnePageAtATimeAndAFailedPageIsAskedAgain) {
    SearchScene s;
    s.set("0:1", tk::Reply::jsonText(results(1, 10, 1)));
    s.set("0:2", tk::Reply::close());
    s.submit("戏");
    ASSERT_EQ(s.rows(), 10u);
    s.dragToBottom();
    s.settle();
    EXPECT_EQ(s.lastAsked(), "0:2");
    EXPECT_EQ(s.search->tabState("0")->page, 1);
    EXPECT_FALSE(s.search->isLoading());
    EXPECT_TRUE(s.ui.findText(QBSearchViewController::kNetworkErrorText));
    EXPECT_TRUE(s.search->requestFailedView()->isHidden()); // results are kept
    EXPECT_EQ(s.rows(), 10u);

    s.set("0:2", tk::Reply::jsonText(results(11, 10, 1)));
    s.server.hold("/mivost/api");
    s.dragToBottom();
    s.dragToBottom(); // while page 2 runs: nothing more
    s.server.release("/mivost/api");
    s.settle();
    EXPECT_EQ(s.searches().size(), 3u);
    EXPECT_EQ(s.lastAsked(), "0:2");
    EXPECT_EQ(s.rows(), 20u);
    s.dragToBottom();
    s.settle();
    EXPECT_EQ(s.lastAsked(), "0:3");
    EXPECT_EQ(s.rows(), 20u);
    EXPECT_TRUE(s.ui.findText(QBSearchViewController::kNoMoreText));
    EXPECT_EQ(s.search->tabState("0")->page, 3);
}

TEST(PhoneSearch, EmptyAndFailedFirstPages) {
    SearchScene s;
    s.submit("无");
    EXPECT_TRUE(s.ui.findText(QBSearchViewController::kNothingFoundText));
    EXPECT_TRUE(s.search->searchResultTableView()->isHidden());

    s.set("0:1", tk::Reply::close());
    s.submit("断");
    EXPECT_FALSE(s.search->requestFailedView()->isHidden());
    EXPECT_TRUE(s.search->searchResultTableView()->isHidden());
    s.set("0:1", tk::Reply::jsonText(results(1, 2, 1)));
    s.search->requestFailedView()->refreshButtonBlock()();
    s.settle();
    EXPECT_TRUE(s.search->requestFailedView()->isHidden());
    EXPECT_FALSE(s.search->searchResultTableView()->isHidden());
    EXPECT_EQ(s.rows(), 2u);

    s.set("0:1", tk::Reply::jsonText(R"({"result":"1002"})"));
    s.submit("错");
    EXPECT_TRUE(s.ui.findText(QBSearchViewController::kServerErrorText));
    EXPECT_EQ(s.rows(), 2u);
}

TEST(PhoneSearch, TheKeywordReachesTheServerAsTyped) {
    for (const std::string keyword : {"A&B=1", "#梅兰芳+", "", "京剧 名段"}) {
        SearchScene s;
        s.submit(keyword);
        auto all = s.searches();
        ASSERT_EQ(all.size(), 1u) << keyword;
        EXPECT_EQ(all[0].queryValue("contentstitle"), keyword);
        EXPECT_EQ(all[0].query.size(), 5u) << keyword;
        EXPECT_EQ(all[0].queryValue("categoryid"), "0");
        EXPECT_EQ(all[0].queryValue("pagesize"), "10");
    }
}

TEST(PhoneSearch, ARowOpensItsResult) {
    SearchScene s;
    s.set("0:1", tk::Reply::jsonText(results(21, 3, 1)));
    s.submit("戏");
    auto cell = std::dynamic_pointer_cast<QBHeadline4iPhoneCell>(
        s.search->searchResultTableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(s.ui.tap(cell->frontButton()));
    s.advance(1);
    auto detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), 23);
}

TEST(PhoneSearch, RequestsStillRunningWhenTheScreenGoesAreCancelled) {
    SearchScene s;
    s.server.hold("/mivost/api");
    ASSERT_TRUE(s.ui.typeInto(*s.search->searchContentInputTextField(), "戏"));
    ASSERT_TRUE(s.ui.pressReturn());
    ASSERT_EQ(s.search->runningRequestCount(), 1u);
    std::weak_ptr<QBSearchViewController> gone = s.search;
    s.window->setRootViewController(nullptr);
    s.nav.reset();
    s.search.reset();
    EXPECT_TRUE(gone.expired());
    s.server.release("/mivost/api");
    s.advance(1); // a reply arriving now reaches no one
}

} // namespace search_test
