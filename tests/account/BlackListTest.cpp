// The black list: what it asks for, the rows it shows from each reply, and lifting a block
// after the confirmation.
#include "account/BlackListTableViewCell.h"
#include "account/QBBlackListViewController.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/ReplyParseQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "platform/foundation/SourceDirectory.h"

namespace black_list_test {

// The list and unblock paths; tests route replies on them and compare the recorded paths.
constexpr const char* kListPath = "/mivost/GetMyBackList";
constexpr const char* kUnblockPath = "/mivost/updateBlackUserStatus";
// Three rows: beuserid as a number, as a string, and a row whose empty picture URL should fall
// back to the default header image.
constexpr const char* kThree = R"({"result":1000,"blacklist":[
    {"beuserid":31,"blackname":"程派","blackimgurl":"http://img.example/31.png"},
    {"beuserid":"32","blackname":"荀派","blackimgurl":"http://img.example/32.png"},
    {"beuserid":33,"blackname":"尚派","blackimgurl":""}]})";

// A picture counts as the placeholder when its name contains user_header_default.
bool isPlaceholder(const pf::Image& image) { return image.name().find("user_header_default") != std::string::npos; }

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // Every scene logs in as user 7 with a key holding "&", so requests show whether the key is
    // encoded.
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "key&7";
        WDUserManager::setLocalUserInfo(record);
    }
    // Pushed with the list reply given, the reply shown.
    std::shared_ptr<QBBlackListViewController> open(const std::string& list) {
        // Routed before the push so the page's first list request gets this reply.
        server.route(kListPath, tk::Reply::jsonText(list));
        page = QBBlackListViewController::create();
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        // Waits for rows or one of the two toasts; an empty or refused reply shows no rows, so the
        // toasts are what end the wait there.
        EXPECT_TRUE(shows([&] { return !page->dataArray().empty() || shown("没有数据") || shown("网络连接失败"); }));
        return page;
    }
    bool shown(const char* text) const { return ui.findText(text) != nullptr; }
    // Runs until cond holds; a short wait when nothing is expected to show.
    bool shows(const std::function<bool()>& cond, double realTimeout = 5.0) {
        // The result is kept, then a short advance lets work queued by the last turn run before
        // the caller inspects the screen.
        const bool held = runUntil(cond, realTimeout);
        advance(0.01);
        return held;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : page->dataArray()) out.push_back(pf::textAt(entry, "blackname"));
        return out;
    }
    // The cell at the given row of section 0, cast to the list's cell type.
    BlackListTableViewCell& row(int index) {
        auto cell = std::dynamic_pointer_cast<BlackListTableViewCell>(
            page->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(index, 0)));
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // Taps the unblock button of a row and answers the confirmation.
    void unblock(int index, const char* answer) {
        // A gtest ASSERT in this void helper ends only the helper; the calling test carries on.
        ASSERT_TRUE(ui.tap(*row(index).blackBtn()));
        ASSERT_EQ(ui.dialogs().size(), 1u);
        EXPECT_EQ(ui.dialogs()[0]->title(), "提示");
        // answer is the dialog button title, "YES" or "NO".
        ASSERT_TRUE(ui.tapDialogButton(answer));
        // Gives the unblock post, if any, time to go out.
        advance(0.1);
    }
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBBlackListViewController> page;
};

// A list too long to parse on the main thread.
std::string largeList(int rows) {
    // Row i has id 1000+i and name suffix i, so row 1 is id 1001; 3000 rows exceed the size at
    // which the queue parses aside, which the first test asserts.
    std::string text = R"({"result":1000,"blacklist":[)";
    for (int i = 0; i < rows; ++i) {
        if (i) text += ',';
        text += R"({"beuserid":)" + std::to_string(1000 + i) + R"(,"blackname":"票友)" + std::to_string(i) +
                R"(","blackimgurl":"http://img.example/get.mvc/getTheImage?fileName=u)" + std::to_string(i) +
                R"(.jpg&appid=1217"})";
    }
    return text + "]}";
}

// Looks at the parse queue at the end of each turn, before the queue delivers what the turn
// handed it: registered first, it settles first.
struct BeforeDelivery final : pf::RunLoopSource {
    // Added on construction and removed in the destructor, so it watches only within the test's
    // scope.
    explicit BeforeDelivery(Scene& scene) : loop(scene.env().runLoop()) { loop.addSource(this); }
    ~BeforeDelivery() override { loop.removeSource(this); }
    void poll(double) override {}
    bool busy() const override { return false; }
    bool settle() override {
        // inFlight counts parses under way; the highest count seen is kept so a test can check
        // exactly one parse ran.
        const size_t parsing = pf::Environment::current().service<pf::ReplyParseQueue>()->inFlight();
        mostParsing = std::max(mostParsing, parsing);
        // exchange empties then before calling it, so it runs once even if later turns still see a
        // parse.
        if (parsing > 0 && then) std::exchange(then, nullptr)();
        return false;
    }
    pf::RunLoop& loop;
    size_t mostParsing = 0;
    std::function<void()> then; // once, the first time a parse is under way
};

// The 3000-row reply must be parsed aside, at most one at a time, and every row shown in reply
// order; button tags carry the user id, so row 1 has 1001.
TEST(BlackList, ALargeListIsParsedAsideAndShowsAllItsRows) {
    Scene s;
    BeforeDelivery watch(s);
    const std::string list = largeList(3000);
    ASSERT_GE(list.size(), pf::ReplyParseQueue::kParsedAside);
    auto page = s.open(list);
    EXPECT_EQ(watch.mostParsing, 1u);
    ASSERT_EQ(page->dataArray().size(), 3000u);
    EXPECT_EQ(s.names().front(), "票友0");
    EXPECT_EQ(s.names().back(), "票友2999");
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), 3000);
    EXPECT_EQ(s.row(1).nameLabel()->text(), "票友1");
    EXPECT_EQ(s.row(1).blackBtn()->tag(), 1001);
    EXPECT_EQ(s.ui.findText("没有数据"), nullptr);
}

// The page is popped at the first turn a parse is under way; weak being expired then shows nothing
// else held it, and once the reply is logged nothing from it shows: no row, no toast.
TEST(BlackList, APageClosedWhileItsLargeListIsParsedTakesNothingFromIt) {
    Scene s;
    BeforeDelivery watch(s);
    s.server.route(kListPath, tk::Reply::jsonText(largeList(3000)));
    auto root = pf::ViewController::create();
    s.nav = pf::NavigationController::create(root);
    s.nav->setNavigationBarHidden(true);
    s.window->setRootViewController(s.nav);
    std::weak_ptr<QBBlackListViewController> weak;
    {
        auto page = QBBlackListViewController::create();
        weak = page;
        s.nav->pushViewController(page, false);
    }
    bool goneWhileParsing = false;
    watch.then = [&] {
        s.nav->popViewControllerAnimated(false);
        goneWhileParsing = weak.expired();
    };
    // Cleared so answered() matches only the log line written for this reply.
    pf::Log::shared().clear();
    const auto answered = [] {
        const auto& lines = pf::Log::shared().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.rfind("GetMyBackList: ", 0) == 0; });
    };
    ASSERT_TRUE(s.shows(answered));
    EXPECT_TRUE(goneWhileParsing);
    EXPECT_EQ(watch.mostParsing, 1u);
    EXPECT_EQ(s.nav->topViewController(), root);
    EXPECT_EQ(s.ui.findText("票友0"), nullptr);
    EXPECT_EQ(s.ui.findText("没有数据"), nullptr);
    EXPECT_EQ(s.ui.findText("网络连接失败"), nullptr);
}

// After a successful unblock the list is fetched again, and the 2500-row reply replaces the first
// one: count, last name and first row all come from it.
TEST(BlackList, ALargeListAfterALargeListShowsOnlyTheNewRows) {
    Scene s;
    s.server.route(kUnblockPath, tk::Reply::jsonText(R"({"result":1000})"));
    auto page = s.open(largeList(3000));
    ASSERT_EQ(page->dataArray().size(), 3000u);
    s.server.route(kListPath, tk::Reply::jsonText(largeList(2500)));
    s.unblock(0, "YES");
    ASSERT_TRUE(s.shows([&] { return page->dataArray().size() == 2500u; }));
    EXPECT_EQ(s.names().back(), "票友2499");
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), 2500);
    EXPECT_EQ(s.row(0).nameLabel()->text(), "票友0");
}

// Checks query order and values (user 7, page size 10000, page 1, the key), rows in reply order,
// and a table starting 60 below the top of a 320 by 568 screen.
TEST(BlackList, AsksForPageOneOfTenThousandAndShowsTheRowsInReplyOrder) {
    Scene s;
    auto page = s.open(kThree);
    const tk::RecordedRequest sent = s.server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, kListPath);
    const tk::Pairs expected{{"currentuserid", "7"}, {"pagesize", "10000"}, {"pageno", "1"}, {"pkey", "key&7"}};
    EXPECT_EQ(sent.query, expected);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"程派", "荀派", "尚派"}));
    EXPECT_EQ(page->bar()->titleLabel()->text(), "黑名单");
    EXPECT_EQ(page->table()->frame(), pf::Rect(0, 60, 320, 568 - 60));
    const int tags[] = {31, 32, 33};
    for (int i = 0; i < 3; ++i) {
        BlackListTableViewCell& cell = s.row(i);
        EXPECT_EQ(cell.frame().height(), 60);
        EXPECT_EQ(cell.nameLabel()->text(), s.names()[static_cast<size_t>(i)]);
        EXPECT_EQ(cell.blackBtn()->tag(), tags[i]);
        // Head images are round: the corner radius is half the height.
        EXPECT_EQ(cell.headImageView()->layer().cornerRadius(), cell.headImageView()->frame().height() / 2);
    }
    EXPECT_EQ(s.row(0).headImageView()->imageURL(), "http://img.example/31.png");
    // The row with an empty picture URL shows the default header image.
    EXPECT_NE(s.ui.within(s.row(2)).findImage("user_header_default.png"), nullptr);
}

// Each case opens with three rows, then feeds a reply straight to listReply: success with an
// empty, missing or non-array list shows the no-data toast and empties the table; a result other
// than 1000, or a non-object reply, shows the network toast and keeps the three rows.
TEST(BlackList, EmptyOrRefusedRepliesSayWhyAndOnlyTheEmptyOneClearsTheList) {
    struct Case {
        const char* reply;
        std::optional<std::string> toast;
        size_t rows;
    };
    const std::vector<Case> cases{
        {R"({"result":1000,"blacklist":[]})", "没有数据", 0},
        {R"({"result":1000})", "没有数据", 0},
        {R"({"result":1010,"blacklist":[{"blackname":"x"}]})", "网络连接失败", 3},
        {R"("1000")", "网络连接失败", 3},
        {R"({"result":1000,"blacklist":{"blackname":"x"}})", "没有数据", 0},
    };
    for (const Case& c : cases) {
        // A fresh scene per case, so an earlier case's toast cannot satisfy findText.
        Scene s;
        auto page = s.open(kThree);
        auto parsed = pf::parseJSON(c.reply);
        ASSERT_TRUE(parsed.has_value());
        page->listReply(*parsed);
        EXPECT_NE(s.ui.findText(*c.toast), nullptr) << c.reply;
        EXPECT_EQ(page->dataArray().size(), c.rows) << c.reply;
        EXPECT_EQ(page->table()->numberOfRowsInSection(0), static_cast<int>(c.rows)) << c.reply;
    }
}

// A closed connection shows neither toast; the half-second wait gives either one a chance to
// appear first.
TEST(BlackList, AFailedListRequestShowsNothing) {
    Scene s;
    s.server.route(kListPath, tk::Reply::close());
    auto page = QBBlackListViewController::create();
    s.window->setRootViewController(page);
    ASSERT_TRUE(s.shows([&] { return s.server.requestCount() == 1; }));
    s.shows([&] { return s.shown("网络连接失败") || s.shown("没有数据"); }, 0.5);
    EXPECT_EQ(s.ui.findText("网络连接失败"), nullptr);
    EXPECT_EQ(s.ui.findText("没有数据"), nullptr);
}

// The reply must reach the log, shown by the blacklist key, but no line may contain the pkey value
// it carried.
TEST(BlackList, TheReplyReachesTheLogWithoutTheLoginKey) {
    Scene s;
    pf::Log::shared().clear();
    s.open(R"({"result":1000,"pkey":"s3cr3t-key","blacklist":[]})");
    bool logged = false;
    for (const auto& line : pf::Log::shared().lines()) {
        EXPECT_EQ(line.find("s3cr3t-key"), std::string::npos) << line;
        logged = logged || line.find("blacklist") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// NO sends nothing, so the count stays at the one list fetch; YES posts the row's user, 32 for row
// 1, and then fetches the list again, three requests in all.
TEST(BlackList, NoSendsNothingAndYesPostsTheBlockedUser) {
    Scene s;
    s.server.route(kUnblockPath, tk::Reply::jsonText(R"({"result":1000})"));
    auto page = s.open(kThree);
    s.unblock(1, "NO");
    EXPECT_EQ(s.server.requestCount(), 1u);
    s.unblock(1, "YES");
    ASSERT_TRUE(s.shows([&] { return s.shown("解除成功") && s.server.requestCount() == 3; }))
        << "the post, then the list again";
    const auto requests = s.server.requests();
    const tk::RecordedRequest& post = requests[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, kUnblockPath);
    const tk::Pairs expected{{"loginuserid", "7"}, {"otheruserid", "32"}, {"pkey", "key&7"}};
    EXPECT_EQ(post.form, expected);
    EXPECT_EQ(page->blackuserid(), 32);
    EXPECT_NE(s.ui.findText("解除成功"), nullptr);
    EXPECT_EQ(requests[2].path, kListPath);
}

// Failed unblocks: result 1010 and "1006" show their toasts, the others show none; in every case
// there is no success toast, no new fetch, and the rows stay.
TEST(BlackList, UnblockRepliesOtherThanSuccessKeepTheList) {
    struct Case {
        const char* reply;
        std::optional<std::string> toast;
    };
    const std::vector<Case> cases{
        {R"({"result":1010})", "登陆过期，请重新登陆！"},
        {R"({"result":"1006"})", "用户不存在，请检查操作！"},
        {R"({"result":1012})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) {
        Scene s;
        s.server.route(kUnblockPath, tk::Reply::jsonText(c.reply));
        auto page = s.open(kThree);
        s.unblock(0, "YES");
        ASSERT_TRUE(s.shows([&] { return s.server.requestCount() == 2; }));
        // The wait is long only when a toast is expected; otherwise half a second checks that
        // nothing shows.
        s.shows([&] { return (c.toast && s.shown(c.toast->c_str())) || s.shown("解除成功"); }, c.toast ? 5.0 : 0.5);
        if (c.toast) {
            EXPECT_NE(s.ui.findText(*c.toast), nullptr) << c.reply;
        }
        EXPECT_EQ(s.ui.findText("解除成功"), nullptr);
        EXPECT_EQ(s.server.requestCount(), 2u) << "no new fetch";
        EXPECT_EQ(page->dataArray().size(), 3u);
    }
}

// On the tablet the bar's own title label is hidden and a separate label at x 100, 300 wide, shows
// the title; table and view are 500 wide.
TEST(BlackList, TabletHasItsOwnTitleLabelAndAFiveHundredWideTable) {
    Scene s(true);
    auto page = s.open(kThree);
    EXPECT_TRUE(page->bar()->titleLabel()->isHidden());
    auto label = s.ui.within(*page->bar()).findText("黑名单");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->frame().x(), 100);
    EXPECT_EQ(label->frame().width(), 300);
    EXPECT_EQ(page->table()->frame().width(), 500);
    EXPECT_EQ(page->table()->frame().height(), 708);
    EXPECT_EQ(page->viewWidth(), 500);
}

// Tapping the bar's leftButton pops the page; one second lets the pop finish.
TEST(BlackList, TheLeftBarButtonPops) {
    Scene s;
    auto page = s.open(kThree);
    ASSERT_TRUE(s.ui.tap(s.ui.within(*page->bar()).findName("leftButton")));
    s.advance(1);
    EXPECT_NE(s.nav->topViewController(), page);
}

// The first user's picture loads; then a reply with another user, whose picture route hangs, is
// applied, and the reused row must show the placeholder instead of the first picture while it
// waits.
TEST(BlackList, AReusedRowNeverShowsTheEarlierUsersPicture) {
    Scene s;
    // The picture file is read relative to the source directory.
    const auto bytes = pf::Files::readFile(pf::sourceDirectory() + "/sample/data/pictures/opera_red.png");
    ASSERT_TRUE(bytes.has_value());
    s.server.route("/a.png", tk::Reply::bytes(*bytes, "image/png"));
    s.server.route("/b.png", tk::Reply::hang());
    const std::string host = "http://" + s.server.host();
    auto page = s.open(R"({"result":1000,"blacklist":[{"beuserid":1,"blackname":"甲","blackimgurl":")" + host +
                       R"(/a.png"}]})");
    const auto& head = s.row(0).headImageView();
    ASSERT_TRUE(s.runUntil([&] { return head->image() && !isPlaceholder(*head->image()); }));
    auto parsed = pf::parseJSON(R"({"result":1000,"blacklist":[{"beuserid":2,"blackname":"乙","blackimgurl":")" + host +
                                R"(/b.png"}]})");
    ASSERT_TRUE(parsed.has_value());
    page->listReply(*parsed);
    s.advance(0.1);
    EXPECT_EQ(s.row(0).nameLabel()->text(), "乙");
    ASSERT_NE(s.row(0).headImageView()->image(), nullptr);
    EXPECT_TRUE(isPlaceholder(*s.row(0).headImageView()->image()));
}

} // namespace black_list_test
