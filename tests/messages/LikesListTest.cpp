// The list of likes received against a loopback server: its request and pages, one request
// at a time, toasts and the empty banner, the cards' texts and the avatar that opens the
// liker's page, on both devices.
#include "account/QBOtherPersonalCenterViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/ZanInfo.h"
#include "messages/ZanListViewController.h"
#include "messages/ZanTableViewCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace likes_list_test {

// The one path the list asks, with the page number in the query.
constexpr const char* kPath = "/mivost/GetUnReadBePraiseTopic";

// Liker ids are 300 + 100 × page + row, so row 9 of page 1 is 409. Names read p<page>u<row>, so
// the first card of page 2 is "p2u0".
std::string page(int pageNo, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["unreadlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value l = pf::Value::object();
        l["praiseuserid"] = std::to_string(300 + pageNo * 100 + i);
        l["praiseusername"] = "p" + std::to_string(pageNo) + "u" + std::to_string(i);
        l["praisedate"] = "0";
        l["topic_title"] = "t" + std::to_string(i);
        l["topic_content"] = "c";
        r["unreadlist"].push_back(l);
    }
    return pf::toJSON(r);
}

// Listed first so the FakeServer exists before tk::TestScene reads its host.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // Pages 1 and 2 start with ten cards each. The route looks up the pageno query in the map, and
    // any page not in the map gets result 1000 with an empty list.
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        setPage("1", tk::Reply::jsonText(page(1, 10)));
        setPage("2", tk::Reply::jsonText(page(2, 10)));
        server.route(kPath, [this](const tk::RecordedRequest& r) {
            // setPage and the route both take this lock, so a test can change a reply while the
            // server reads the map.
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pages.find(r.queryValue("pageno"));
            return it != pages.end() ? it->second : tk::Reply::jsonText(R"({"result":1000,"unreadlist":[]})");
        });
    }
    // The routes read members of this scene: the server stops before they go.
    ~Scene() { server.stop(); }
    void setPage(const std::string& no, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        pages.insert_or_assign(no, std::move(reply));
    }
    // Built from its nib name and pushed without animation. Passing false leaves the first request
    // in flight.
    void open(bool wait = true) {
        list = ZanListViewController::initWithNibName("ZanListViewController");
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(list, false);
        advance(0.001);
        if (wait) settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !list->isRequesting(); }));
        advance(0.001);
    }
    // The pageno of each list request, in the order the server received them.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> asked;
        for (const auto& r : server.requests()) {
            if (r.path == kPath) asked.push_back(r.queryValue("pageno"));
        }
        return asked;
    }
    bool dragToEnd() {
        auto& table = *list->table();
        // Thirty points past the largest offset (content height minus visible height), the drag
        // that asks for the next page.
        return ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30});
    }
    // The alert around the first label with this text, or null when there is none.
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    std::shared_ptr<ZanListViewController> list;
    std::shared_ptr<pf::NavigationController> nav;
    std::map<std::string, tk::Reply> pages;
    std::mutex mutex;
};

TEST(LikesList, AsksPageByPageAndShowsOneSectionPerCard) {
    Scene s;
    s.open();
    // The first request carries the own id 7, pkey k, a page size of 10 and page 1.
    EXPECT_EQ(s.server.requests().front().target,
              "/mivost/GetUnReadBePraiseTopic?currentuserid=7&pkey=k&pagesize=10&pageno=1");
    ASSERT_EQ(s.list->dataList().size(), 10u);
    ASSERT_EQ(s.list->dataArray().size(), 10u);
    auto& table = *s.list->table();
    // Each card gets its own section of one row, 160 high, headed by a 2-point grey strip across
    // the full width.
    EXPECT_EQ(table.numberOfSections(), 10);
    EXPECT_EQ(table.numberOfRowsInSection(3), 1);
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({2, 0}).height(), 160);
    auto strip = s.list->tableViewViewForHeaderInSection(table, 0);
    ASSERT_NE(strip, nullptr);
    EXPECT_DOUBLE_EQ(strip->frame().height(), 2);
    EXPECT_DOUBLE_EQ(strip->frame().width(), s.list->view()->frame().width());
    EXPECT_EQ(strip->backgroundColor(), pf::Color::rgb(194, 194, 194));

    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    EXPECT_EQ(s.list->dataList().size(), 20u);
    // Page 2 is appended after page 1, so index 10 holds page 2's first card.
    EXPECT_EQ(s.list->dataList()[10].praiseusername, "p2u0");
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
}

TEST(LikesList, ADragPastTheEndDuringALoadSendsNothing) {
    Scene s;
    s.open();
    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    s.advance(0.001);
    ASSERT_TRUE(s.list->isRequesting());
    // While page 2 is held, neither another drag nor a direct call sends a request: only pages 1
    // and 2 are ever asked.
    ASSERT_TRUE(s.dragToEnd());
    s.list->requestZanData();
    s.server.release(kPath);
    s.settle();
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s.list->dataList().size(), 20u);
}

TEST(LikesList, AFailedOrRefusedReplyShowsTheNetworkToastAndKeepsTheCards) {
    // Result 1001, HTTP 500, a body that is not JSON and a closed connection all show the same
    // toast, 46 high at y 55. The ten cards stay and pageno() reads 2.
    for (tk::Reply reply : {tk::Reply::jsonText(R"({"result":1001,"unreadlist":[]})"), tk::Reply::empty(500),
                            tk::Reply::jsonText("not json"), tk::Reply::close()}) {
        Scene s;
        s.open();
        s.setPage("2", reply);
        ASSERT_TRUE(s.dragToEnd());
        s.settle();
        auto toast = s.toast("网络无法连接!");
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->frame(), pf::Rect(0, 55, s.list->viewWidth(), 46));
        EXPECT_EQ(s.list->dataList().size(), 10u);
        EXPECT_EQ(s.list->pageno(), 2);
    }
}

TEST(LikesList, AnEmptyFurtherPageOnlyToastsAndTheNextDragAsksThePageAfter) {
    Scene s;
    s.open();
    s.setPage("2", tk::Reply::jsonText(R"({"result":1000,"unreadlist":[]})"));
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    auto toast = s.toast("没有更多数据了");
    ASSERT_NE(toast, nullptr);
    const double h = pf::Environment::current().device().screenHeight;
    // The "no more" toast is 40 high and ends 3 points above the screen's bottom. The empty banner
    // stays hidden.
    EXPECT_EQ(toast->frame(), pf::Rect(0, h - 43, s.list->viewWidth(), 40));
    EXPECT_TRUE(s.list->unlikeView()->isHidden());
    EXPECT_EQ(s.list->dataList().size(), 10u);
    s.advance(5);
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    // After an empty page 2 the next drag asks page 3, not page 2 again.
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LikesList, AnEmptyFirstPageShowsTheBannerOverWhateverCardsThereWere) {
    Scene s;
    s.open();
    s.setPage("1", tk::Reply::jsonText(R"({"result":1000,"unreadlist":[]})"));
    s.server.hold(kPath);
    // A pull to refresh asks page 1 again; with it held, the banner is hidden before any reply.
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.advance(0.001);
    // The pull hides the banner before its reply.
    EXPECT_TRUE(s.list->unlikeView()->isHidden());
    s.server.release(kPath);
    s.settle();
    EXPECT_FALSE(s.list->unlikeView()->isHidden());
    EXPECT_NE(s.ui.findText("您还未受到任何喜欢"), nullptr);
    EXPECT_NE(s.toast("没有更多数据了"), nullptr);
    // An empty first page shows the banner and the "no more" toast, yet the ten earlier cards
    // remain in the data.
    EXPECT_EQ(s.list->dataList().size(), 10u);

    s.advance(5);
    s.server.hold(kPath);
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.advance(0.001);
    EXPECT_TRUE(s.list->unlikeView()->isHidden());
    s.server.release(kPath);
    s.settle();
}

TEST(LikesList, CardsShowTheTimeAndTheDecodedTexts) {
    Scene s;
    const double today = pf::Environment::current().now();
    const auto ms = [](double t) { return std::to_string(static_cast<long long>(t * 1000)); };
    struct Case {
        std::string praisedate;
        std::string title;
        std::string content;
        std::string time;
        std::string shownTitle;
        std::string shownContent;
    };
    // praisedate is read as plain milliseconds or as "/Date(ms)/", giving HH:mm for today and
    // MM-dd for older days. Titles and contents in the non-lossy ASCII escape are decoded, and a
    // malformed escape empties the text.
    const std::vector<Case> cases{
        {"/Date(" + ms(today) + ")/", pf::nonLossyASCIIEncode("锁麟囊"), "plain", pf::DateFormatter("HH:mm").format(today),
         "锁麟囊", "plain"},
        {ms(today - 3 * 86400), "t", pf::nonLossyASCIIEncode("唱腔🎭"), pf::DateFormatter("MM-dd").format(today - 3 * 86400),
         "t", "唱腔🎭"},
        {ms(today), "t", "\\uZZZZ broken", pf::DateFormatter("HH:mm").format(today), "t", ""},
    };
    pf::Value r = pf::Value::object();
    // The result is given as a string here and still counts as success. The unknown key on each
    // card is ignored.
    r["result"] = "1000";
    r["unreadlist"] = pf::Value::array();
    for (const Case& c : cases) {
        pf::Value l = pf::Value::object();
        l["praiseuserid"] = "41";
        l["praiseusername"] = "梅";
        l["praisedate"] = c.praisedate;
        l["topic_title"] = c.title;
        l["topic_content"] = c.content;
        l["unknown"] = "x";
        r["unreadlist"].push_back(l);
    }
    s.setPage("1", tk::Reply::json(r));
    s.open();
    ASSERT_EQ(s.list->dataList().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        auto cell = std::dynamic_pointer_cast<ZanTableViewCell>(
            s.list->table()->cellForRowAtIndexPath({static_cast<int>(i), 0}));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->time_1()->text(), cases[i].time) << i;
        EXPECT_EQ(cell->titleLabel()->text(), cases[i].shownTitle) << i;
        EXPECT_EQ(cell->contentLabel()->text(), cases[i].shownContent) << i;
        EXPECT_EQ(cell->userName()->text(), "梅");
    }
}

TEST(LikesList, TheAvatarOfAReusedCardOpensThePageOfTheLikerShown) {
    Scene s;
    s.open();
    auto& table = *s.list->table();
    // Scrolling to the last card makes the table hand out a reused cell for row 9, which is the
    // case the avatar check needs.
    table.scrollToRowAtIndexPath({9, 0}, pf::TableViewScrollPosition::Bottom, false);
    s.advance(0.001);
    auto cell = std::dynamic_pointer_cast<ZanTableViewCell>(table.cellForRowAtIndexPath({9, 0}));
    ASSERT_NE(cell, nullptr);
    std::shared_ptr<pf::Button> avatar;
    for (const auto& v : cell->contentView()->subviews()) {
        if (v->name() == "headImageButton") avatar = std::dynamic_pointer_cast<pf::Button>(v);
    }
    ASSERT_NE(avatar, nullptr);
    // headImageButton lies exactly over the face image, so a tap on the picture reaches it.
    EXPECT_EQ(avatar->frame(), cell->faceImageView()->frame());
    ASSERT_TRUE(s.ui.tap(avatar));
    s.advance(1);
    auto page = std::dynamic_pointer_cast<QBOtherPersonalCenterViewController>(s.nav->topViewController());
    ASSERT_NE(page, nullptr);
    // 409 is page 1, row 9 (300 + 100 + 9): the liker on that card, given as a number.
    EXPECT_EQ(page->dic(), (nlohmann::json{{"userid", 409}, {"currentuserid", "0"}, {"pkey", ""}}));
}

TEST(LikesList, TheTabletListIsFiveHundredPointsWideWithItsOwnTitle) {
    Scene s(true);
    s.open();
    EXPECT_DOUBLE_EQ(s.list->viewWidth(), 500);
    EXPECT_DOUBLE_EQ(s.list->table()->frame().width(), 500);
    // The table fills the 768-high screen below the 60-point top (768 - 60 = 708).
    EXPECT_DOUBLE_EQ(s.list->table()->frame().height(), 708);
    EXPECT_DOUBLE_EQ(s.list->bar()->frame().width(), 500);
    EXPECT_DOUBLE_EQ(s.list->unlikeView()->frame().width(), 500);
    EXPECT_TRUE(s.list->bar()->titleLabel()->isHidden());
    auto title = s.ui.findText("所有喜欢");
    ASSERT_NE(title, nullptr);
    // The bar's own title is hidden, and "所有喜欢" takes its place, centred in the 500-point width
    // (100 + 300 + 100).
    EXPECT_DOUBLE_EQ(title->frame().x(), 100);
    EXPECT_DOUBLE_EQ(title->frame().width(), 300);
    s.setPage("2", tk::Reply::jsonText(R"({"result":1000,"unreadlist":[]})"));
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    auto toast = s.toast("没有更多数据了");
    ASSERT_NE(toast, nullptr);
    // The toast ends 3 points above the tablet screen's bottom: 768 - 43 = 725.
    EXPECT_EQ(toast->frame(), pf::Rect(0, 725, 500, 40));
}

TEST(LikesList, ARecordTakesOnlyTheKeysNamingItsFields) {
    pf::Value e = pf::Value::object();
    e["bepraiseuserid"] = 7;
    e["tpid"] = "5";
    e["topicid"] = 12;
    e["other"] = "x";
    // Only keys that name ZanInfo fields are copied, and numbers become their decimal strings.
    // Fields without a key stay empty, and a value that is not a dictionary gives a default
    // ZanInfo.
    const ZanInfo info = ZanInfo::infoWithDict(e);
    EXPECT_EQ(info.bepraiseuserid, "7");
    EXPECT_EQ(info.tpid, "5");
    EXPECT_EQ(info.topicid, "12");
    EXPECT_EQ(info.praiseusername, "");
    EXPECT_EQ(ZanInfo::infoWithDict(pf::Value("not a dictionary")), ZanInfo{});
}

} // namespace likes_list_test
