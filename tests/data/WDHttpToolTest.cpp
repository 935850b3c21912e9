/*
 * Checks the HTTP helper's GET and POST calls against a fake server. It covers how parameters land
 * in the query or the form body, which block each kind of reply reaches, and how a missing network
 * and ten seconds of silence fail. Each call gets a success block and a failure block, and both
 * write into one shared Outcome. Tests run the environment's loop until that Outcome is done. The
 * fixture builds server before env, since env is configured from the server's host.
 */
#include "data/WDHttpTool.h"

#include "platform/foundation/Reachability.h"
#include "platform/ui/Image.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace wd_http_tool_test {

// What the two blocks of one request were told.
struct Outcome {
    int successes = 0;
    int failures = 0;
    pf::Value reply;
    // Done after the first call to either block, so only the counts reveal a second call.
    bool done() const { return successes + failures > 0; }
};

class WDHttpToolTest : public ::testing::Test {
protected:
    WDHttpTool::SuccessBlock success() {
        // Each block holds its own copy of the shared_ptr, so a reply arriving after the wait
        // still writes into a live Outcome.
        return [o = outcome](const pf::Value& reply) {
            ++o->successes;
            o->reply = reply;
        };
    }
    WDHttpTool::FailedBlock failure() {
        return [o = outcome](const pf::HttpError&) { ++o->failures; };
    }
    bool waitForOutcome() {
        return env.runUntil([&] { return outcome->done(); });
    }
    std::string url(const std::string& path) { return "http://" + server.host() + path; }

    tk::FakeServer server;
    tk::TestEnvironment env{tk::serving(server.host())};
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

TEST_F(WDHttpToolTest, GetAppendsTheDictionaryAsItStands) {
    server.route("/mivost/GetSpecialThemeVideoList", tk::Reply::jsonText(R"({"result":"1000"})"));
    struct Case {
        pf::Value parama;
        std::string target;
    };
    // A dictionary is appended as key=value pairs joined by &. Empty or null parameters give no
    // query at all, and text values are not escaped again.
    const Case cases[] = {
        {pf::Value{{"pagesize", 10}}, "/mivost/GetSpecialThemeVideoList?pagesize=10"},
        {pf::Value{{"pageno", 1}, {"pagesize", 10}}, "/mivost/GetSpecialThemeVideoList?pageno=1&pagesize=10"},
        {pf::Value::object(), "/mivost/GetSpecialThemeVideoList"},
        {nullptr, "/mivost/GetSpecialThemeVideoList"},
        // The caller escapes text values itself; they go in unchanged.
        {pf::Value{{"key", "%E5%A5%BD"}}, "/mivost/GetSpecialThemeVideoList?key=%E5%A5%BD"},
    };
    for (const Case& c : cases) {
        *outcome = {};
        WDHttpTool::GetWithUrlString(url("/mivost/GetSpecialThemeVideoList"), c.parama, success(), failure());
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(server.lastRequest().method, "GET");
        EXPECT_EQ(server.lastRequest().target, c.target);
        EXPECT_EQ(outcome->reply, pf::Value({{"result", "1000"}}));
    }
}

TEST_F(WDHttpToolTest, GetInTheSafeFormEscapesEachValueInOrder) {
    server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    // The pair-list form keeps the given order and percent-encodes each value as UTF-8. Space
    // becomes %20, & becomes %26, = becomes %3D and # becomes %23, and the server decodes the
    // value back to the original text.
    WDHttpTool::GetWithUrlString(
        url("/mivost/api"), {{"method", "searchcontentsbykeyword"}, {"contentstitle", "霸王 & pkey=1#"}, {"pageno", 1}},
        success(), failure());
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(
        server.lastRequest().target,
        "/mivost/api?method=searchcontentsbykeyword&contentstitle=%E9%9C%B8%E7%8E%8B%20%26%20pkey%3D1%23&pageno=1");
    EXPECT_EQ(server.lastRequest().queryValue("contentstitle"), "霸王 & pkey=1#");
}

TEST_F(WDHttpToolTest, PostSendsTheFieldsInTheBodyNeverInTheURL) {
    server.route("/mivost/PraiseTopic", tk::Reply::jsonText(R"({"result":"1000"})"));
    WDHttpTool::PostWithUrlString(url("/mivost/PraiseTopic"),
                                  pf::Value{{"praiseuserid", 7}, {"pkey", "k&1"}, {"topicid", 99}}, success(),
                                  failure());
    ASSERT_TRUE(waitForOutcome());
    const tk::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/mivost/PraiseTopic");
    // The body lists every field as text, with the number 7 sent as 7, and the URL carries no
    // query.
    EXPECT_EQ(request.form, (tk::Pairs{{"pkey", "k&1"}, {"praiseuserid", "7"}, {"topicid", "99"}}));
    EXPECT_EQ(outcome->successes, 1);
}

TEST_F(WDHttpToolTest, PostInOrderWithCommunityTextAndAPictureAsJPEG) {
    server.route("/mivost/EditTopic", tk::Reply::jsonText(R"({"result":"1000"})"));
    auto picture = std::make_shared<pf::Image>(2, 2, 1, std::vector<uint8_t>(16, 200), "", "");
    WDHttpTool::PostWithUrlString(
        url("/mivost/EditTopic"),
        {{"sid", 7}, QBParam::community("topictitle", "好戏 & more"), QBParam::picture("uploadimg", picture)},
        success(), failure());
    ASSERT_TRUE(waitForOutcome());
    const tk::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.target, "/mivost/EditTopic");
    EXPECT_EQ(request.formValue("sid"), "7");
    EXPECT_EQ(request.formValue("topictitle"), "%5Cu597d%5Cu620f%20%26%20more");
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].key, "uploadimg");
    // The picture goes as a file part that starts with the JPEG start marker and decodes back into
    // an image.
    EXPECT_EQ(request.files[0].content.substr(0, 2), "\xff\xd8");
    EXPECT_TRUE(pf::Image::fromData(request.files[0].content));
}

TEST_F(WDHttpToolTest, RepliesReachTheSuccessBlockWhateverTheStatus) {
    struct Case {
        tk::Reply reply;
        pf::Value expected;
    };
    // A 500 status still reaches the success block with its parsed body. Text that is not JSON, or
    // nests too deep, arrives as null.
    const Case cases[] = {
        {tk::Reply::jsonText(R"({"result":"1010"})", 500), pf::Value{{"result", "1010"}}},
        {tk::Reply::text("not json"), nullptr},
        {tk::Reply::jsonText("[1]"), pf::Value::array({1})},
        // Nesting deep enough to overflow the stack when copied is no JSON.
        {tk::Reply::jsonText(std::string(100000, '[') + std::string(100000, ']')), nullptr},
    };
    for (const Case& c : cases) {
        server.route("/mivost/x", c.reply);
        *outcome = {};
        WDHttpTool::GetWithUrlString(url("/mivost/x"), pf::Value(), success(), failure());
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(outcome->successes, 1);
        EXPECT_EQ(outcome->failures, 0);
        EXPECT_EQ(outcome->reply, c.expected);
    }
}

TEST_F(WDHttpToolTest, FailureBlockOnceWithTheNetworkOff) {
    server.route("/mivost/GetAllUnreadedInfoCount", tk::Reply::jsonText(R"({"result":"1000"})"));
    server.route("/mivost/EditTopic", tk::Reply::jsonText(R"({"result":"1000"})"));
    // With reachability at None, both calls fail at once and no request reaches the server.
    pf::Reachability::shared().setStatus(pf::NetworkStatus::None);
    EXPECT_FALSE(WDHttpTool::isConnectionAvailable());
    WDHttpTool::GetWithUrlString(QBServer::contentURL("GetAllUnreadedInfoCount"), pf::Value{{"currentuserid", 1}},
                                 success(), failure());
    WDHttpTool::PostWithUrlString(QBServer::contentURL("EditTopic"), QBParams{{"sid", 1}}, success(), failure());
    ASSERT_TRUE(env.runUntil([&] { return outcome->failures == 2; }));
    // Advancing past the ten-second timeout shows that no second failure follows.
    env.advance(11);
    EXPECT_EQ(outcome->failures, 2);
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(server.requestCount(), 0u);
    // Setting Cellular makes the shared reachability state available again.
    pf::Reachability::shared().setStatus(pf::NetworkStatus::Cellular);
    EXPECT_TRUE(WDHttpTool::isConnectionAvailable());
}

TEST_F(WDHttpToolTest, NoReplyInTenSecondsFails) {
    server.route("/mivost/x", tk::Reply::hang());
    WDHttpTool::GetWithUrlString(url("/mivost/x"), pf::Value(), success(), failure());
    ASSERT_TRUE(server.waitForRequests(1));
    // At 9.9 s nothing has fired. 0.2 s more passes ten seconds, and the failure block runs once.
    env.advance(9.9);
    EXPECT_FALSE(outcome->done());
    env.advance(0.2);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->successes, 0);
}

} // namespace wd_http_tool_test
