// The topic detail's requests as the server receives them, and the phone topic page against
// a loopback server: replying, paging, the header, the rows, the reply bar and its lifecycle.
#include "content/phone/RepostCommentCell.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBLunTanDetailRequests.h"
#include "forum/QBLunTanDetailViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace topic_detail_test {

// Builds requests with QBLunTanDetailRequests directly and checks the method, target and body the
// FakeServer records for each path; then drives the topic page through Scene, which pairs a
// FakeServer with a TestScene. Scene answers comment pages from `total` and replies with
// `replyResult`. Both are guarded by `mutex`, because the route handlers read them while a test
// writes them. A test calls open() before touching `detail`, and settle() after each page request.
// It uses hold/release on a route to look at the page while a request is still in flight.
constexpr const char* kPage = "/mivost/forumcomment";
constexpr const char* kReply = "/mivost/insertforumcomment";

// Stores sid "7" and pkey "k+1" as the local user. The "+" lets the request tests check that pkey
// arrives percent-encoded as k%2B1, and sid 7 is the user that commentPage marks as the author of
// every third comment.
void signIn() {
    pf::Value record = pf::Value::object();
    record["sid"] = "7";
    record["pkey"] = "k+1";
    WDUserManager::setLocalUserInfo(record);
}

// `rows` comments whose ids start at `first`; every third is the signed-in user's.
pf::Value commentPage(int first, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["commentlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value c = pf::Value::object();
        const int id = first + i;
        c["commentid"] = std::to_string(id);
        // An id divisible by 3 gets the signed-in sid, so ids 3, 6 and 9 are the user's own
        // comments and ids 1, 2, 4 and 5 belong to user 17.
        c["userid"] = id % 3 == 0 ? "7" : "17";
        c["username"] = "user " + std::to_string(id);
        c["remark"] = "comment " + std::to_string(id);
        c["isusername"] = "";
        c["datetime"] = "1400000000000";
        r["commentlist"].push_back(c);
    }
    return r;
}

// Listed as the first base of Scene, so its members, the server among them, are built before
// TestScene's constructor reads server.host(); bases are initialized in declaration order.
struct ServerFirst {
    std::mutex mutex;
    int total = 20;             // comments the topic has, served 20 a page
    // Result string the reply route sends back; ReplyOutcomes sets it to each case's code before
    // sending.
    std::string replyResult = "1000";
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // The TestScene is pointed at this scene's own server host, so every request the page makes is
    // recorded here. signIn is skipped only when a test builds a logged-out scene.
    explicit Scene(bool loggedIn = true) : tk::TestScene({.serverHost = server.host()}) {
        if (loggedIn) signIn();
        server.route(kPage, [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            // Page n starts after (n-1)*20 comments. With total 45, page 3 gives first = 40 and
            // min(20, 5) = 5 rows, ids 41 to 45; page 4 would give max(0, -15) = 0 rows, an empty
            // list.
            const int page = std::stoi(r.queryValue("pageno"));
            const int first = (page - 1) * 20;
            return tk::Reply::json(commentPage(first + 1, std::max(0, std::min(20, total - first))));
        });
        server.route(kReply, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            // Reads replyResult under the lock, since the test thread may have just changed it.
            return tk::Reply::jsonText(R"({"result":")" + replyResult + R"("})");
        });
        server.route("/mivost/LookMyTopic", tk::Reply::jsonText(R"({"result":1000})"));
    }
    // Each call builds a new root and navigation controller with the bar hidden, sets the topic
    // and fabiaotType on a new detail controller before pushing it without animation, and returns
    // only after the first page has finished loading.
    void open(pf::Value topic = defaultTopic(), int fabiaotType = 0) {
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
        detail->setInfoDictionary(std::move(topic));
        detail->setFabiaotType(fabiaotType);
        nav->pushViewController(detail, false);
        settle();
    }
    // Author 17 is not the signed-in user 7, and commentcount "20" is the count the header shows
    // in these tests.
    static pf::Value defaultTopic() {
        return nlohmann::json::parse(R"({"topicid":"31","userid":"17","username":"author","topictitle":"title",
            "topiccontent":"body","praisecount":"4","commentcount":"20","ispraise":"0","datetime":"1400000000000"})");
    }
    // runUntil fails the test if loading never ends; because this is ASSERT inside a void helper,
    // it returns only from settle and the caller goes on. The clock is then advanced a little
    // further.
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !detail->isPageLoading(); }));
        advance(0.001);
    }
    // Keeps every recorded request for the path, in the order the server got them.
    std::vector<tk::RecordedRequest> asked(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // After setting the text, calls textViewDidChange as an edit would, so the controller's
    // reactions to the text, such as the prompt and the send title colour, run.
    void type(const std::string& text) {
        detail->commetTextView()->setText(text);
        detail->textViewDidChange(*detail->commetTextView());
    }
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBLunTanDetailViewController> detail;
};

// The four built requests are kept in `keep` so they stay alive until sent; praise, lookMyTopic
// and reread send on their own. Seven requests in all are awaited.
TEST(TopicDetailRequests, EachRequestAsTheServerReceivesIt) {
    tk::FakeServer server;
    tk::TestScene s{{.serverHost = server.host()}};
    signIn();
    const pf::Value topic = nlohmann::json::parse(R"({"topicid":"31","userid":"17","unreadtopiccommentcount":"2"})");
    std::vector<std::shared_ptr<pf::HttpRequest>> keep{
        QBLunTanDetailRequests::pageRequest(31, 2, 20),
        QBLunTanDetailRequests::replyRequest(31, 4021, 17, "hi"),
        QBLunTanDetailRequests::reportRequest("营销诈骗", 4021),
        QBLunTanDetailRequests::deleteRequest(4021),
    };
    for (const auto& r : keep) r->startAsynchronous();
    QBLunTanDetailRequests::praise(topic, nullptr, nullptr);
    QBLunTanDetailRequests::lookMyTopic(topic);
    QBLunTanDetailRequests::reread(23, nullptr);
    ASSERT_TRUE(server.waitForRequests(7));
    // Page, reply and report carry tags 0, 1 and 2, while the delete request is tagged with its
    // comment id, 4021.
    EXPECT_EQ(keep[0]->tag(), 0);
    EXPECT_EQ(keep[1]->tag(), 1);
    EXPECT_EQ(keep[2]->tag(), 2);
    EXPECT_EQ(keep[3]->tag(), 4021);
    struct Case {
        std::string path, method, target, body;
    };
    // The report reason is sent as percent-encoded UTF-8, and the "+" in pkey always arrives as
    // %2B. Reply and page data travel in the query, while delete, praise and LookMyTopic put
    // theirs in a form body.
    const std::vector<Case> cases{
        {"/mivost/forumcomment", "GET",
         "/mivost/forumcomment?method=forumcomment&pagesize=20&pageno=2&topicid=31&currentuserid=7&versiontype=2", ""},
        {"/mivost/insertforumcomment", "POST",
         "/mivost/insertforumcomment?method=insertforumcomment&topicid=31&iscommentid=4021&issid=17&sid=7&remark=hi&pkey=k%2B1",
         ""},
        {"/mivost/api", "GET",
         "/mivost/api?method=insertcommentreport&sid=7&reporttype=%E8%90%A5%E9%94%80%E8%AF%88%E9%AA%97&commentid=4021"
         "&typeid=2&pkey=k%2B1",
         ""},
        {"/mivost/UpdateForumComment", "POST", "/mivost/UpdateForumComment",
         "method=UpdateForumComment&sid=7&pkey=k%2B1&commentid=4021"},
        {"/mivost/TopicPraised", "POST", "/mivost/TopicPraised",
         "praiseuserid=7&bepraiseuserid=17&pkey=k%2B1&topicid=31"},
        {"/mivost/LookMyTopic", "POST", "/mivost/LookMyTopic", "loginuserid=7&pkey=k%2B1&topicid=31"},
        {"/mivost/topic", "GET", "/mivost/topic?method=topic&pagesize=10&pageno=3&sid=7&type=0&versiontype=2", ""},
    };
    // Every recorded request on a path is compared, so a repeated request with a different form
    // would also fail; `found` catches a path that never arrived.
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& r : server.requests()) {
            if (r.path != c.path) continue;
            found = true;
            EXPECT_EQ(r.method, c.method) << c.path;
            EXPECT_EQ(r.target, c.target) << c.path;
            EXPECT_EQ(r.body, c.body) << c.path;
        }
        EXPECT_TRUE(found) << c.path;
    }
    // The share link is built on the scene's server host.
    EXPECT_EQ(QBLunTanDetailRequests::shareURL(31), "http://" + server.host() + "/ForumtopicShares/ForumtopicShare?topicid=31");
    // These agree with reread(23) above, which asked for pageno=3 with pagesize 10: comment 23
    // falls on page 3 at position 3, and 0 maps to page 1, position 0.
    EXPECT_EQ(QBLunTanDetailRequests::rereadPage(0), 1);
    EXPECT_EQ(QBLunTanDetailRequests::rereadPosition(0), 0);
    EXPECT_EQ(QBLunTanDetailRequests::rereadPosition(23), 3);
}

// No signIn here: the page request sends currentuserid "0", and the report drops sid and pkey but
// keeps typeid 2.
TEST(TopicDetailRequests, LoggedOutPageAndReportCarryNoUser) {
    tk::FakeServer server;
    tk::TestScene s{{.serverHost = server.host()}};
    auto page = QBLunTanDetailRequests::pageRequest(31, 1, 20);
    auto report = QBLunTanDetailRequests::reportRequest("其他理由", 9);
    page->startAsynchronous();
    report->startAsynchronous();
    ASSERT_TRUE(server.waitForRequests(2));
    for (const auto& r : server.requests()) {
        if (r.path == kPage) {
            EXPECT_EQ(r.queryValue("currentuserid"), "0");
        }
        if (r.path != "/mivost/api") continue;
        EXPECT_FALSE(r.hasQuery("sid"));
        EXPECT_FALSE(r.hasQuery("pkey"));
        EXPECT_EQ(r.queryValue("typeid"), "2");
    }
}

TEST(TopicDetailRequests, ReplyTextArrivesAsTyped) {
    tk::FakeServer server;
    tk::TestScene s{{.serverHost = server.host()}};
    signIn();
    struct Case {
        std::string typed, raw, decoded;
    };
    const std::vector<Case> cases{{"好", "%5Cu597d", "\\u597d"}, {"a&b=c+d#e", "a%26b%3Dc%2Bd%23e", "a&b=c+d#e"}};
    std::vector<std::shared_ptr<pf::HttpRequest>> keep;
    for (const auto& c : cases) {
        keep.push_back(QBLunTanDetailRequests::replyRequest(31, 0, 0, c.typed));
        keep.back()->startAsynchronous();
        // The count is cumulative, one more request per case, so back() is the request just sent.
        ASSERT_TRUE(server.waitForRequests(keep.size()));
        const auto r = server.requests().back();
        EXPECT_EQ(r.queryValue("remark"), c.decoded) << c.typed;
        // Also checks where remark sits: directly before pkey in the target.
        EXPECT_NE(r.target.find("&remark=" + c.raw + "&pkey="), std::string::npos) << r.target;
        EXPECT_EQ(r.queryValue("pkey"), "k+1");
    }
}

TEST(TopicDetail, ReplyOutcomes) {
    struct Case {
        std::string result;
        std::string toast;
        bool kept;
    };
    // Only 1000 clears the text; 1011 has its own toast, and any other code or a closed connection
    // shows the failure toast and keeps the text and the chosen comment.
    const std::vector<Case> cases{{"1000", "评论成功:)", false},
                                  {"1011", "评论频率过于频繁", true},
                                  {"1010", "评论失败:(", true},
                                  {"2000", "评论失败:(", true},
                                  {"", "评论失败:(", true}};
    for (const auto& c : cases) {
        Scene s;
        s.open();
        // Row 1 is comment 2 by user 17, which is why the reply below carries iscommentid 2 and
        // issid 17.
        s.detail->cellArray()[1]->commentButtonClick();
        // The send trims the surrounding spaces and newlines, leaving "好戏".
        s.type("  \n 好戏 \n");
        // Holding the reply keeps it pending, so the loading view and the "sending" text can be
        // checked before the answer arrives.
        s.server.hold(kReply);
        // An empty result stands for the connection being closed instead of any reply.
        if (c.result.empty()) {
            s.server.route(kReply, tk::Reply::close());
        } else {
            s.replyResult = c.result;
        }
        s.detail->sendComment();
        EXPECT_EQ(s.detail->commetTextView()->text(), "好戏");
        EXPECT_FALSE(s.detail->loadingView()->isHidden());
        EXPECT_TRUE(s.ui.findText("发送中..."));
        // Two requests: the first comment page and the reply.
        ASSERT_TRUE(s.server.waitForRequests(2));
        const auto sent = s.asked(kReply).at(0);
        EXPECT_EQ(sent.queryValue("iscommentid"), "2");
        EXPECT_EQ(sent.queryValue("issid"), "17");
        s.server.release(kReply);
        ASSERT_TRUE(s.runUntil([&] { return s.detail->loadingView()->isHidden(); })) << c.result;
        s.advance(0.1);
        EXPECT_TRUE(s.ui.findText(c.toast)) << c.result;
        EXPECT_EQ(s.detail->commetTextView()->text(), c.kept ? "好戏" : "") << c.result;
        EXPECT_EQ(s.detail->isCommentClick(), c.kept) << c.result;
    }
}

// Text made only of whitespace is cleared and answered with a prompt; no request is made and no
// loading view is shown.
TEST(TopicDetail, BlankReplySendsNothing) {
    Scene s;
    s.open();
    s.type(" \n\n  ");
    s.detail->sendComment();
    s.advance(0.1);
    EXPECT_TRUE(s.ui.findText("请输入要评论的内容"));
    EXPECT_EQ(s.detail->commetTextView()->text(), "");
    EXPECT_TRUE(s.asked(kReply).empty());
    EXPECT_TRUE(s.detail->loadingView()->isHidden());
}

TEST(TopicDetail, ReplyToTheTopicAndReturnSends) {
    Scene s;
    s.open();
    s.type("hello");
    // A newline typed at the end sends the reply and returns false, so the newline is not
    // inserted. With no comment chosen, iscommentid and issid are both 0.
    EXPECT_FALSE(s.detail->textViewShouldChangeTextInRange(*s.detail->commetTextView(), {5, 0}, "\n"));
    ASSERT_TRUE(s.server.waitForRequests(2));
    const auto sent = s.asked(kReply).at(0);
    EXPECT_EQ(sent.queryValue("iscommentid"), "0");
    EXPECT_EQ(sent.queryValue("issid"), "0");
    // Any other text returns true and is inserted.
    EXPECT_TRUE(s.detail->textViewShouldChangeTextInRange(*s.detail->commetTextView(), {5, 0}, "x"));
}

TEST(TopicDetail, RereadAfterReply) {
    struct Case {
        int total;
        std::vector<std::string> pages; // asked after the reply
        size_t keptBefore;
    };
    // With total 45, the partial page 3 is dropped, leaving 40 rows, and page 3 is asked again.
    // With 40, all 40 stay and page 3 is asked. With 12, all 12 stay and page 1 is asked.
    const std::vector<Case> cases{{45, {"3"}, 40}, {40, {"3"}, 40}, {12, {"1"}, 12}};
    for (const auto& c : cases) {
        Scene s;
        s.total = c.total;
        s.open();
        // Loads pages until every comment is listed, e.g. pages 1, 2 and 3 for 45 comments.
        while (s.detail->dataArray().size() < static_cast<size_t>(c.total)) {
            s.detail->requestCommentList();
            s.settle();
        }
        const size_t before = s.server.requests().size();
        // Holding page requests freezes the list in its trimmed state while the reload is pending.
        s.server.hold(kPage);
        s.type("more");
        s.detail->sendComment();
        ASSERT_TRUE(s.runUntil([&] { return s.detail->isPageLoading(); }));
        EXPECT_EQ(s.detail->dataArray().size(), c.keptBefore) << c.total;
        // Two more requests: the reply and one page request.
        ASSERT_TRUE(s.server.waitForRequests(before + 2));
        std::vector<std::string> pages;
        for (size_t i = before; i < s.server.requests().size(); ++i)
            if (s.server.requests()[i].path == kPage) pages.push_back(s.server.requests()[i].queryValue("pageno"));
        EXPECT_EQ(pages, c.pages) << c.total;
        s.server.release(kPage);
        s.settle();
        EXPECT_EQ(s.detail->dataArray().size(), static_cast<size_t>(c.total)) << c.total;
        // The header still reads 20 comments in every case, whatever `total` is.
        EXPECT_TRUE(s.ui.findText("20评论"));
    }
}

TEST(TopicDetail, PagesAppendOneAtATime) {
    Scene s;
    s.total = 45;
    s.open();
    // After the first page loads, page() already names the next page to ask for.
    EXPECT_EQ(s.detail->page(), 2);
    s.server.hold(kPage);
    auto& table = *s.detail->table();
    // Dragging 30 points past the bottom starts loading the next page. The second drag comes while
    // that load is held, and it must not start another one.
    ASSERT_TRUE(s.ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30}));
    ASSERT_TRUE(s.runUntil([&] { return s.detail->isPageLoading(); }));
    ASSERT_TRUE(s.ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30}));
    ASSERT_TRUE(s.server.waitForRequests(2));
    s.advance(0.5);
    // Only the first page and one next page were asked, even after waiting half a second.
    EXPECT_EQ(s.asked(kPage).size(), 2u);
    s.server.release(kPage);
    s.settle();
    EXPECT_EQ(s.detail->dataArray().size(), 40u);
    EXPECT_EQ(s.detail->page(), 3);
}

TEST(TopicDetail, EmptyOrFailedPagesKeepTheList) {
    // An empty list, a non-1000 result and a closed connection are each tried as the answer to a
    // pull refresh.
    const std::vector<tk::Reply> replies{tk::Reply::jsonText(R"({"result":"1000","commentlist":[]})"),
                                         tk::Reply::jsonText(R"({"result":"1006"})"), tk::Reply::close()};
    for (const auto& reply : replies) {
        Scene s;
        s.open();
        s.server.route(kPage, reply);
        s.detail->nivRefreshTableDidTriggerRefresh(0);
        EXPECT_TRUE(s.detail->isLoading());
        s.settle();
        EXPECT_FALSE(s.detail->isLoading());
        // The 20 rows loaded at open stay, and page() goes back to 1 after the refresh.
        EXPECT_EQ(s.detail->dataArray().size(), 20u);
        EXPECT_EQ(s.detail->page(), 1);
    }
}

TEST(TopicDetail, HeaderByOwnership) {
    struct Case {
        int fabiaotType;
        std::string praise;
        std::string caption;
        std::string likePicture;
    };
    // fabiaotType 1 shows the edit caption and no like button. fabiaotType 0 shows the
    // private-chat caption and a like button whose picture and tag follow ispraise.
    const std::vector<Case> cases{{1, "1", "编辑", ""}, {0, "1", "私聊", "post_like_1"}, {0, "0", "私聊", "post_like_0"}};
    for (const auto& c : cases) {
        Scene s;
        pf::Value topic = Scene::defaultTopic();
        topic["ispraise"] = c.praise;
        // With praisecount removed, the like count shows as 0.
        topic.erase("praisecount");
        s.open(topic, c.fabiaotType);
        EXPECT_TRUE(s.ui.findText(c.caption));
        EXPECT_TRUE(s.ui.findText("0喜欢"));
        EXPECT_EQ(s.detail->likeButton() != nullptr, !c.likePicture.empty());
        if (!c.likePicture.empty()) {
            EXPECT_EQ(s.detail->likeImageView()->image()->name(), c.likePicture);
            EXPECT_EQ(s.detail->likeButton()->tag(), c.praise == "1" ? 1 : 0);
        }
    }
}

TEST(TopicDetail, RowsEscapeMarkupAndOnlyOwnCanBeDeleted) {
    Scene s;
    // Set before open, so the first page has just these two rows: one by the user (userid 7) and
    // one by user 17.
    s.server.route(kPage, tk::Reply::jsonText(R"({"result":"1000","commentlist":[
        {"commentid":"5","userid":"7","username":"me","remark":"<a href='x'>link</a>","isusername":"<b>bob</b>","datetime":"0"},
        {"commentid":"6","userid":"17","username":"other","remark":"\\u597d<img src='y'>","isusername":"","datetime":"0"}]})"));
    s.open();
    ASSERT_EQ(s.detail->cellArray().size(), 2u);
    const auto& own = s.detail->cellArray()[0];
    const auto& other = s.detail->cellArray()[1];
    // Markup is shown as plain text, not rendered. A nonempty isusername puts 回复 and that name
    // before the remark.
    EXPECT_EQ(own->infoLabel()->plainText(), "回复<b>bob</b> <a href='x'>link</a>");
    EXPECT_EQ(other->infoLabel()->plainText(), "好<img src='y'>");
    // Only the signed-in user's own row has an enabled delete button.
    EXPECT_TRUE(own->deleteCommentButton()->isEnabled());
    EXPECT_FALSE(other->deleteCommentButton()->isEnabled());
    EXPECT_TRUE(own->lineView() != nullptr);
    EXPECT_TRUE(other->lineView() == nullptr);
}

TEST(TopicDetail, PictureScaledToTheAllowedWidthAndFadedIn) {
    // Images of 1200x600, 400x200 and 200x100 pixels are made at scale 1.
    for (const double pixels : {1200.0, 400.0, 200.0}) {
        Scene s;
        const auto png = pf::Image::blank({pixels, pixels / 2}, 1, "topic picture")->pngData();
        ASSERT_TRUE(png);
        s.server.route("/pic", tk::Reply::bytes(*png, "image/png"));
        pf::Value topic = Scene::defaultTopic();
        // A different guid for each size.
        topic["uploadimgguid"] = "g" + std::to_string(static_cast<int>(pixels));
        topic["uploadimgurl"] = "http://" + s.server.host() + "/pic?id=1";
        s.open(topic);
        ASSERT_TRUE(s.runUntil([&] { return s.detail->dataImageView() != nullptr; }));
        EXPECT_EQ(s.detail->dataImageShowWidth(), 290);
        const pf::Size size = s.detail->dataImage()->size();
        const pf::Rect shown = s.detail->dataImageView()->frame();
        // The width is capped at 290 and the height keeps the ratio: 1200x600 shows at 290x145,
        // and 200x100 stays 200x100.
        const double width = std::min(size.width, 290.0);
        EXPECT_DOUBLE_EQ(shown.width(), width) << pixels;
        EXPECT_DOUBLE_EQ(shown.height(), size.height * width / size.width) << pixels;
        EXPECT_EQ(shown.x(), 15);
        EXPECT_DOUBLE_EQ(s.ui.lastAnimationDuration(*s.detail->dataImageView()), 0.5);
    }
}

TEST(TopicDetail, PictureForAnOldRecordIsIgnored) {
    Scene s;
    const auto png = pf::Image::blank({200, 100}, 1, "old picture")->pngData();
    ASSERT_TRUE(png);
    s.server.route("/pic", tk::Reply::bytes(*png, "image/png"));
    // The picture is held until the topic has been replaced, so the download finishes for a record
    // that is no longer shown.
    s.server.hold("/pic");
    pf::Value topic = Scene::defaultTopic();
    topic["uploadimgguid"] = "old";
    topic["uploadimgurl"] = "http://" + s.server.host() + "/pic?id=1";
    s.open(topic);
    topic["uploadimgguid"] = "new";
    s.detail->setInfoDictionary(topic);
    s.server.release("/pic");
    // Waits until the loader itself has the image; the page must still show no picture for the new
    // guid.
    ASSERT_TRUE(s.runUntil([&] { return s.detail->pictureLoader()->imageView()->image() != nullptr; }));
    s.advance(0.1);
    EXPECT_EQ(s.detail->dataImage(), nullptr);
    EXPECT_EQ(s.detail->dataImageView(), nullptr);
}

// When logged out, a tap on the input gives no keyboard and shows the login prompt instead.
TEST(TopicDetail, LoggedOutPromptAndNoKeyboard) {
    Scene s(false);
    s.open();
    s.ui.tap(s.detail->commetTextView());
    s.advance(0.5);
    EXPECT_FALSE(s.detail->commetTextView()->isFirstResponder());
    EXPECT_TRUE(s.ui.findText("您需要登录才能评论"));
    EXPECT_TRUE(s.ui.findText("马上登录"));
}

TEST(TopicDetail, CenterAnalyticsAndLookingAtOwnTopic) {
    struct Case {
        std::string author, unread;
        size_t looks;
    };
    // Only the author's own topic with unread comments sends LookMyTopic; a topic with 0 unread,
    // or by someone else, does not.
    for (const Case& c : std::vector<Case>{{"7", "3", 1}, {"7", "0", 0}, {"17", "3", 0}}) {
        Scene s;
        std::vector<std::string> said;
        // The shared token identifies this observer to the notification center.
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [&](const pf::Notification& n) {
            said.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
        pf::Value topic = Scene::defaultTopic();
        topic["userid"] = c.author;
        topic["unreadtopiccommentcount"] = c.unread;
        s.open(topic);
        s.detail->viewWillAppear(false);
        s.advance(0.5);
        s.detail->backButtonClick();
        s.advance(1);
        // The first iscenter notification says YES on showing, and the last says NO after going
        // back.
        EXPECT_EQ(said.back(), "NO");
        EXPECT_EQ(said.front(), "YES");
        // backButtonClick pops the detail, leaving the root on top.
        EXPECT_EQ(s.nav->topViewController(), s.root);
        EXPECT_EQ(s.asked("/mivost/LookMyTopic").size(), c.looks) << c.author << c.unread;
        const auto log = pf::Analytics::shared().pageLog();
        EXPECT_EQ(log.front(), "begin lumo_iphone_luntan_detail_in");
        EXPECT_EQ(log.back(), "end lumo_iphone_luntan_detail_out");
    }
}

TEST(TopicDetail, KeyboardMovesTheBarAndShowsThePreviewForAChosenComment) {
    Scene s;
    s.open();
    const auto& table = *s.detail->table();
    const auto& bar = *s.detail->bottomView();
    // On a 568-point screen the table is 568 minus 60 minus 44 tall and the 44-point bar sits at
    // the bottom.
    EXPECT_EQ(table.frame().height(), 568 - 60 - 44);
    EXPECT_EQ(bar.frame().y(), 568 - 44);
    // Row 3 is comment 4, so the preview reads "comment 4" and commentNumber is the row index 3.
    s.detail->cellArray()[3]->commentButtonClick();
    s.advance(0.5);
    ASSERT_TRUE(s.detail->commetTextView()->isFirstResponder());
    // The keyboard height is taken from how far the bar rose; the table shrinks by that same
    // amount.
    const double keyboard = 568 - 44 - bar.frame().y();
    EXPECT_GT(keyboard, 0);
    EXPECT_EQ(table.frame().height(), 568 - 60 - 44 - keyboard);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(bar), 0.3);
    const auto& preview = *s.detail->commentView();
    EXPECT_FALSE(preview.isHidden());
    // The preview's bottom edge meets the bar's top edge.
    EXPECT_EQ(preview.frame().y() + preview.frame().height(), bar.frame().y());
    EXPECT_EQ(s.detail->commentLabel()->text(), "comment 4");
    EXPECT_FALSE(s.detail->occlusionView()->isHidden());
    EXPECT_EQ(s.detail->commentNumber(), 3);

    // A tap on the grey cover ends editing.
    EXPECT_EQ(s.ui.tapAt({160, 100}), s.detail->occlusionView().get());
    s.advance(0.5);
    EXPECT_FALSE(s.detail->commetTextView()->isFirstResponder());
    // Ending editing restores both frames, moves the preview below the screen, and resets
    // commentNumber to -1 and isCommentClick to false.
    EXPECT_EQ(table.frame().height(), 568 - 60 - 44);
    EXPECT_EQ(bar.frame().y(), 568 - 44);
    EXPECT_TRUE(preview.isHidden());
    EXPECT_GE(preview.frame().y(), 568);
    EXPECT_TRUE(s.detail->occlusionView()->isHidden());
    EXPECT_EQ(s.detail->commentNumber(), -1);
    EXPECT_FALSE(s.detail->isCommentClick());

    // A reply to the topic: no preview.
    ASSERT_TRUE(s.ui.tap(s.detail->commetTextView()));
    s.advance(0.5);
    EXPECT_TRUE(preview.isHidden());
    EXPECT_FALSE(s.detail->occlusionView()->isHidden());
}

TEST(TopicDetail, SendTitleColourAndEmojiSwitch) {
    Scene s;
    s.open();
    const auto grey = pf::Color::rgb(163, 163, 163);
    // The send title is grey while the text is empty and turns red once there is text, when the
    // placeholder is also hidden.
    EXPECT_EQ(s.detail->sendBtn()->titleColor(pf::ControlState::Normal), grey);
    s.type("好");
    EXPECT_TRUE(s.detail->promptTextView()->isHidden());
    EXPECT_EQ(s.detail->sendBtn()->titleColor(pf::ControlState::Normal), pf::Color::rgb(207, 47, 32));
    s.type("");
    EXPECT_EQ(s.detail->sendBtn()->titleColor(pf::ControlState::Normal), grey);
    // Each tap switches the face button picture between a and b, and the input stays first
    // responder throughout.
    for (const char* picture : {"btn_publish_face_a", "btn_publish_face_b", "btn_publish_face_a"}) {
        ASSERT_TRUE(s.ui.tap(s.detail->biaoqingBtn()));
        s.advance(0.5);
        EXPECT_EQ(s.detail->biaoqingBtn()->image(pf::ControlState::Normal)->name(), picture);
        EXPECT_TRUE(s.detail->commetTextView()->isFirstResponder());
    }
}

TEST(TopicDetail, HeaderDateAndRule) {
    struct Case {
        double scale, height, daysAgo;
        std::string pattern;
        double rule;
    };
    // The same day shows HH:mm and earlier days show MM-dd. The rule is 1.5 points high only at
    // scale 1 with a 480 screen; the other cases give 1.
    const std::vector<Case> cases{{2, 568, 0, "HH:mm", 1}, {1, 480, 1, "MM-dd", 1.5}, {2, 480, 3, "MM-dd", 1}};
    for (const auto& c : cases) {
        Scene s;
        s.env().device().scale = c.scale;
        s.env().device().screenHeight = c.height;
        s.window->setFrame({0, 0, 320, c.height});
        // Set a further 60 seconds back from whole days. The topic stores it in milliseconds.
        const double when = pf::Environment::current().now() - 86400 * c.daysAgo - 60;
        pf::Value topic = Scene::defaultTopic();
        topic["datetime"] = std::to_string(static_cast<int64_t>(when * 1000));
        s.open(topic);
        EXPECT_EQ(s.detail->dateTimeLabel()->text(), pf::DateFormatter(c.pattern).format(when)) << c.pattern;
        EXPECT_EQ(s.detail->lineView()->frame().height(), c.rule) << c.scale << " " << c.height;
    }
}

} // namespace topic_detail_test
