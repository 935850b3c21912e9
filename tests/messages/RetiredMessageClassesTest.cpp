// The older reader of received-item lists: its request for each type, the records and error
// it answers for each reply shape, and a log line without the login key.
#include "data/NSDateTime.h"
#include "data/WDUserManager.h"
#include "messages/QBSiXinTableViewController.h"
#include "messages/WDMessageInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace retired_message_classes_test {

// Path that the older reader requests for every type it accepts.
constexpr const char* kPath = "/mivost/GetUnReadLetterList";

struct ServerFirst {
    tk::FakeServer server;
};

// Logs in with the number 7 as sid and "secretkey" as pkey. The request target and the log check
// below both look for these values.
struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "secretkey";
        WDUserManager::setLocalUserInfo(record);
    }
    // Fetches and waits for the block.
    void fetch(int type, int page) {
        done = false;
        WDMessageInfo::messageWithBlock(
            [this](const std::optional<std::vector<WDMessageInfo>>& data, const std::string& e) {
                dataSource = data;
                error = e;
                done = true;
            },
            type, page);
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    bool done = false;
    std::optional<std::vector<WDMessageInfo>> dataSource;
    std::string error;
};

// For each type, analyticalData reads only the list named for that type and ignores any other
// list; types 0 and 3 share "modellist". Each type fills only its own fields. The /Date(ms)/ dates
// become the pretty form of the seconds, so 1800000000000 ms gives 1800000000 s. The number 9 for
// singerid becomes the text "9".
TEST(RetiredMessageClasses, EachTypeReadsItsListAndFields) {
    tk::TestScene s;
    const std::string when = "/Date(1800000000000)/";
    const std::string pretty = NSDateTime::prettyDateWithReference(1800000000.0);
    struct Case {
        int type;
        std::string list;
        WDMessageInfo expected;
    };
    WDMessageInfo likes, followers, letters, comments;
    likes.singername = "n";
    likes.singerimgurl = "u";
    likes.singerimgguid = "g";
    likes.praisedate = pretty;
    likes.accompanyname = "a";
    followers.besingername = "bn";
    followers.besingerimgurl = "bu";
    followers.besingerimgguid = "bg";
    followers.attentiondatetime = pretty;
    letters.createtime = pretty;
    letters.msgtext = "m";
    letters.singerid = "9";
    letters.singername = "n";
    letters.singerimgurl = "u";
    letters.singerimgguid = "g";
    comments.singername = "n";
    comments.singerimgurl = "u";
    comments.singerimgguid = "g";
    comments.besingername = "bn";
    comments.commentcontents = "c";
    comments.commentdate = pretty;
    comments.accompanyname = "a";
    const std::vector<Case> cases{{0, "modellist", likes},
                                  {1, "attentionuserlist", followers},
                                  {2, "letterlist", letters},
                                  {3, "modellist", comments}};
    pf::Value entry = pf::Value::object();
    entry["msgtext"] = "m";
    entry["commentcontents"] = "c";
    entry["accompanyname"] = "a";
    entry["singername"] = "n";
    entry["singerimgurl"] = "u";
    entry["singerimgguid"] = "g";
    entry["besingername"] = "bn";
    entry["besingerimgurl"] = "bu";
    entry["besingerimgguid"] = "bg";
    entry["singerid"] = 9;
    for (const char* k : {"praisedate", "attentiondatetime", "createtime", "commentdate"}) entry[k] = when;
    for (const Case& c : cases) {
        pf::Value reply = pf::Value::object();
        reply["result"] = "1000";
        reply[c.list] = pf::Value::array({entry, entry});
        reply["unrelatedlist"] = pf::Value::array({entry});
        // Error "0" marks a reply that was accepted and read.
        const auto got = WDMessageInfo::analyticalData(reply, c.type);
        EXPECT_EQ(got.error, "0");
        ASSERT_EQ(got.dataSource.size(), 2u) << c.type;
        EXPECT_EQ(got.dataSource[0], c.expected) << c.type;
    }
}

// A result other than 1000, a missing result, a top-level array or a bare number all give error
// "2" and no records, even when a list is present.
TEST(RetiredMessageClasses, ARefusedReplyIsErrorTwoWithNoRecords) {
    tk::TestScene s;
    for (const char* body : {R"({"result":1001,"modellist":[{}]})", R"({"modellist":[{}]})", "[]", "3"}) {
        // A body that fails to parse is passed in as an empty Value.
        const auto got = WDMessageInfo::analyticalData(pf::parseJSON(body).value_or(pf::Value()), 0);
        EXPECT_EQ(got.error, "2") << body;
        EXPECT_TRUE(got.dataSource.empty());
    }
}

// The target carries currentuserid from the sid, the pkey, a fixed pagesize of 10 and the page
// number, but not the type. A log line starting with a run of dashes is written, yet no log line
// contains the key.
TEST(RetiredMessageClasses, TheRequestAndItsAnswers) {
    Scene s;
    s.server.route(kPath, tk::Reply::jsonText(R"({"result":1000,"letterlist":[{"msgtext":"hi"}]})"));
    pf::Log::shared().clear();
    s.fetch(2, 3);
    ASSERT_EQ(s.server.requestCount(), 1u);
    EXPECT_EQ(s.server.requests().front().target, "/mivost/GetUnReadLetterList?currentuserid=7&pkey=secretkey&pagesize=10&pageno=3");
    ASSERT_TRUE(s.dataSource.has_value());
    ASSERT_EQ(s.dataSource->size(), 1u);
    EXPECT_EQ(s.dataSource->front().msgtext, "hi");
    EXPECT_EQ(s.error, "0");
    bool logged = false;
    for (const auto& line : pf::Log::shared().lines()) {
        EXPECT_EQ(line.find("secretkey"), std::string::npos) << line;
        logged = logged || line.rfind("-----------------", 0) == 0;
    }
    EXPECT_TRUE(logged);

    // Every type asks the same list; a type outside 0 to 3 asks nothing.
    s.fetch(0, 1);
    EXPECT_EQ(s.server.requestCount(), 2u);
    // Type 4 sends no request and returns an empty list with error "2".
    s.fetch(4, 1);
    EXPECT_EQ(s.server.requestCount(), 2u);
    ASSERT_TRUE(s.dataSource.has_value());
    EXPECT_TRUE(s.dataSource->empty());
    EXPECT_EQ(s.error, "2");

    // A refused result still yields a list, with error "2".
    s.server.route(kPath, tk::Reply::jsonText(R"({"result":1010})"));
    s.fetch(1, 1);
    ASSERT_TRUE(s.dataSource.has_value());
    EXPECT_EQ(s.error, "2");

    // A closed connection yields no list at all and error "1". This lets nullopt tell a failed
    // request apart from a refused reply.
    s.server.route(kPath, tk::Reply::close());
    s.fetch(1, 1);
    EXPECT_FALSE(s.dataSource.has_value());
    EXPECT_EQ(s.error, "1");
}

// The old private-message screen builds a table that has no sections.
TEST(RetiredMessageClasses, TheOldPrivateMessageTableIsEmpty) {
    tk::TestScene s;
    auto screen = QBSiXinTableViewController::create();
    s.window->setRootViewController(screen);
    s.advance(0.001);
    ASSERT_NE(screen->tableView(), nullptr);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
}

} // namespace retired_message_classes_test
