// The letters of one conversation: the page request, the reader that puts time separators
// between letters, the row types and the conversation entry.
#include "data/NSDateTime.h"
#include "data/WDUserManager.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessages.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace conversation_data_test {

void logIn(int64_t sid, const std::string& pkey) {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = pkey;
    WDUserManager::setLocalUserInfo(record);
}

std::string millis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

pf::Value letter(const pf::Value& sender, const std::string& createtime, const char* text = "\\u4f60\\u597d") {
    pf::Value l = pf::Value::object();
    l["lid"] = 1;
    l["senduserid"] = sender;
    l["createtime"] = createtime;
    if (text) l["msgtext"] = text;
    l["singerimgurl"] = "http://img.example/a.png";
    return l;
}

pf::Value reply(pf::Value result, std::vector<pf::Value> letters) {
    pf::Value r = pf::Value::object();
    r["result"] = std::move(result);
    r["letterlist"] = pf::Value::array();
    for (auto& l : letters) r["letterlist"].push_back(std::move(l));
    r["unreadcount"] = 3;
    return r;
}

// Row types in order, one digit each.
std::string types(const std::vector<WDDirectMessages>& rows) {
    std::string s;
    for (const auto& row : rows) s += std::to_string(row.rowType());
    return s;
}

TEST(ConversationData, ReaderPutsSeparatorsAfterGapsOfSixMinutesAndAfterAnOldLastLetter) {
    tk::TestEnvironment t;
    logIn(7, "k");
    const double now = std::floor(pf::Environment::current().now());
    auto at = [now](double secondsAgo) { return millis(now - secondsAgo); };
    struct Case {
        const char* name;
        pf::Value reply;
        std::string types;
        std::string error;
    };
    const std::vector<Case> cases{
        {"result as text, empty list", reply("1000", {}), "", "0"},
        {"result as number, one partner letter 7 min old", reply(1000, {letter(9, at(420))}), "13", "0"},
        {"1010", reply(1010, {letter(9, at(420))}), "", "2"},
        {"not an object", pf::Value::array({1, 2}), "", "2"},
        {"null (a body that is not JSON)", pf::Value(), "", "2"},
        {"list is no array",
         [] {
             auto r = reply(1000, {});
             r["letterlist"] = "x";
             return r;
         }(),
         "", "0"},
        {"5 min apart, the last 7 min old", reply(1000, {letter(7, at(720)), letter(9, at(420))}), "013", "0"},
        {"minutes 0, 10, 12, the last 1 min old",
         reply(1000, {letter(7, at(780)), letter(7, at(180)), letter(9, at(60))}), "0301", "0"},
        {"an hour apart each, the last a day old",
         reply(1000, {letter(7, at(86400 + 7200)), letter(7, at(86400 + 3600)), letter(9, at(86400))}), "030313", "0"},
        {"gap 359.9 s", reply(1000, {letter(7, millis(now - 420)), letter(7, millis(now - 420 + 359.9))}), "00", "0"},
        {"gap 360 s", reply(1000, {letter(7, millis(now - 420)), letter(7, millis(now - 60))}), "030", "0"},
        {"next letter older", reply(1000, {letter(7, at(60)), letter(7, at(120))}), "00", "0"},
        {"single letter 359 s old", reply(1000, {letter(7, at(359))}), "0", "0"},
        {"single letter 360 s old", reply(1000, {letter(7, at(360))}), "03", "0"},
        {"times wrapped in non-digits",
         reply(1000, {letter(7, "/Date(" + at(780) + ")/"), letter(9, "/Date(" + at(60) + ")/")}), "031", "0"},
        {"sender ids as text, number and other",
         reply(1000, {letter("7", at(1)), letter(7, at(1)), letter("9", at(1))}), "001", "0"},
        {"a letter without text draws as a separator", reply(1000, {letter(9, at(1), nullptr)}), "3", "0"},
    };
    for (const Case& c : cases) {
        const WDDirectMessages::Page page = WDDirectMessages::analyticalData(c.reply);
        EXPECT_EQ(types(page.dataSource), c.types) << c.name;
        EXPECT_EQ(page.error, c.error) << c.name;
        EXPECT_EQ(page.unreadcount, pf::member(c.reply, "unreadcount")) << c.name;
    }
}

TEST(ConversationData, SeparatorShowsTheTimeOfTheLetterAboveItByDistance) {
    tk::TestEnvironment t;
    logIn(7, "k");
    const double now = pf::Environment::current().now();
    // Minutes 0, 10 and 12: the separator carries the first letter's time.
    const double first = now - 780;
    auto page = WDDirectMessages::analyticalData(
        reply(1000, {letter(7, millis(first)), letter(7, millis(now - 180)), letter(7, millis(now - 60))}));
    ASSERT_EQ(page.dataSource.size(), 4u);
    EXPECT_EQ(page.dataSource[1].createtime, NSDateTime::prettyDateWithReference(first));
    EXPECT_FALSE(page.dataSource[1].msgtext);
    EXPECT_EQ(page.dataSource[0].singerimgurl, "http://img.example/a.png");

    struct Case {
        double daysAgo;
        bool yearForm; // "yyyy-MM-dd" rather than "MM-dd hh:mm"
    };
    for (const Case& c : std::vector<Case>{{331, true}, {400, true}, {330, false}, {1, false}}) {
        auto old = WDDirectMessages::analyticalData(reply(1000, {letter(7, millis(now - c.daysAgo * 86400))}));
        ASSERT_EQ(old.dataSource.size(), 2u) << c.daysAgo;
        const std::string& text = old.dataSource[1].createtime;
        EXPECT_EQ(text.size(), c.yearForm ? 10u : 11u) << c.daysAgo << " " << text;
        EXPECT_EQ(text.find(':') != std::string::npos, !c.yearForm) << c.daysAgo << " " << text;
    }
}

TEST(ConversationData, GapTestCountsWholeSecondsAndNeverAnswersForANegativeGap) {
    tk::TestEnvironment t;
    struct Case {
        std::string first;
        std::optional<std::string> second;
        bool answer;
    };
    const double now = pf::Environment::current().now();
    const std::vector<Case> cases{
        {"1000000", "1359900", false},
        {"1000000", "1360000", true},
        {"1360000", "1000000", false},
        {"1000000", "4600000", true},
        {"x1000000y", "a1360000", true},
        {"", "", false},
        {"", "1", false},
        {millis(now - 360), std::nullopt, true},
        {millis(now - 359), std::nullopt, false},
        {"99999999999999999999999", "1", false},
        {"1", "99999999999999999999999", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WDDirectMessages::intervalFromLastDate(c.first, c.second), c.answer)
            << c.first << " " << c.second.value_or("now");
    }
}

TEST(ConversationData, PageRequestSendsItsKeysInOrderEscapedAndReportsAFailure) {
    tk::FakeServer server;
    tk::TestEnvironment t(tk::serving(server.host()));
    logIn(7, "k&y=1");
    server.route("/mivost/GetLetterList", tk::Reply::json(reply("1000", {letter(9, "1000")})));
    std::optional<std::pair<size_t, std::string>> got;
    WDDirectMessages::messageWithBlock(
        [&](std::vector<WDDirectMessages> rows, pf::Value, std::string error) {
            got = {rows.size(), error};
        },
        "9", 3);
    ASSERT_TRUE(t.runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, (std::pair<size_t, std::string>{2, "0"}));
    const tk::RecordedRequest sent = server.lastRequest();
    std::vector<std::string> keys;
    for (const auto& [k, v] : sent.query) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"currentuserid", "beletteruserid", "pagesize", "pageno", "pkey"}));
    EXPECT_EQ(sent.queryValue("currentuserid"), "7");
    EXPECT_EQ(sent.queryValue("beletteruserid"), "9");
    EXPECT_EQ(sent.queryValue("pagesize"), "10");
    EXPECT_EQ(sent.queryValue("pageno"), "3");
    EXPECT_EQ(sent.queryValue("pkey"), "k&y=1");

    server.route("/mivost/GetLetterList", tk::Reply::close());
    got.reset();
    pf::Value unread;
    WDDirectMessages::messageWithBlock(
        [&](std::vector<WDDirectMessages> rows, pf::Value u, std::string error) {
            got = {rows.size(), error};
            unread = u;
        },
        "9", 1);
    ASSERT_TRUE(t.runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, (std::pair<size_t, std::string>{0, "1"}));
    EXPECT_EQ(unread, pf::Value("0"));
}

TEST(ConversationData, EntryTakesTheKeysItKnowsAsText) {
    pf::Value dict = pf::Value::object();
    dict["senduserid"] = 7;
    dict["besenduserid"] = "9";
    dict["singername"] = "梅韵";
    dict["unreadlettercount"] = 2;
    dict["other"] = "x";
    dict["msgtext"] = pf::Value();
    const SixinInfo info = SixinInfo::infoWithDict(dict);
    EXPECT_EQ(info.senduserid, "7");
    EXPECT_EQ(info.besenduserid, "9");
    EXPECT_EQ(info.singername, "梅韵");
    EXPECT_EQ(info.unreadlettercount, "2");
    EXPECT_EQ(info.msgtext, "");
    EXPECT_EQ(SixinInfo::infoWithDict(pf::Value("no object")), SixinInfo{});
}

} // namespace conversation_data_test
