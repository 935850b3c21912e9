// What a user sends to the sample server shows in the next reply the screens ask for, for
// the run, or across runs with a state file; a change that cannot be written is refused.
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "sample/SampleServer.h"
#include "tests/sample/SampleChannel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sample_state_test {

using sample_channel::Channel;
using sample_channel::Fields;
using sample_channel::query;
using sample_channel::Reply;

std::string shown(const pf::Value& row, const char* field) {
    return pf::nonLossyASCIIDecode(pf::textAt(row, field)).value_or("");
}

const pf::Value& first(const Reply& r, const char* list) { return pf::element(pf::member(r.json, list), 0); }
const pf::Value& last(const Reply& r, const char* list) {
    return pf::element(pf::member(r.json, list), pf::count(pf::member(r.json, list)) - 1);
}

std::string temporaryFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "opera-sample-state-XXXXXX").string();
    EXPECT_TRUE(::mkdtemp(folder.data()));
    return folder;
}

TEST(SampleState, ACommentShowsLastUnderItsItemAndRaisesTheItemsCount) {
    Channel c;
    const auto countOf = [&c] {
        const Reply list = c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "4"}, {"pageno", "1"}});
        return pf::integerAt(first(list, "list"), "commentcount");
    };
    const std::string item =
        pf::textAt(first(c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "4"}, {"pageno", "1"}}), "list"),
                   "contentsid");
    const int64_t before = countOf();
    const Fields comment{{"method", "insertcomment"},
                         {"contentsid", item},
                         {"iscommentid", "0"},
                         {"issid", "0"},
                         {"sid", "20417"},
                         {"remark", pf::nonLossyASCIIEncode("唱得真好")},
                         {"pkey", "k"}};
    const Reply sent = c.post("/mivost/insertcomment?" + query(comment), {});
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(pf::textAt(sent.json, "result"), "1000");

    // Every comment of the item, its pages in turn: the article looks for a sent one at the end.
    const auto allComments = [&c, &item] {
        pf::Value all = pf::Value::array();
        for (int page = 1; page <= 5; ++page) {
            const Reply r = c.get("/mivost/comment",
                                  {{"method", "comment"}, {"pageno", std::to_string(page)}, {"contentsid", item}});
            for (const auto& row : pf::member(r.json, "commentlist")) all.push_back(row);
        }
        return all;
    };
    const pf::Value comments = allComments();
    const pf::Value newest = pf::element(comments, pf::count(comments) - 1);
    EXPECT_EQ(shown(newest, "remark"), "唱得真好");
    EXPECT_EQ(pf::textAt(newest, "userid"), "20417");
    EXPECT_EQ(pf::textAt(newest, "username"), "梨园听雨");
    EXPECT_NE(pf::textAt(newest, "commentid"), "");
    EXPECT_EQ(pf::textAt(newest, "userimgurl").find("{host}"), std::string::npos);
    EXPECT_EQ(countOf(), before + 1);

    // Deleted by its writer, it leaves the list.
    c.post("/mivost/UpdateContentComment", {{"commentid", pf::textAt(newest, "commentid")}, {"sid", "20417"}});
    const pf::Value after = allComments();
    EXPECT_EQ(pf::count(after), pf::count(comments) - 1);
    for (const auto& row : after) EXPECT_NE(pf::textAt(row, "commentid"), pf::textAt(newest, "commentid"));
    EXPECT_EQ(countOf(), before);
}

TEST(SampleState, ATopicShowsInTheForumAndOwnListsAndItsEditsPraiseRepliesAndDeletionFollow) {
    for (const char* pageSize : {"", "50"}) {
        Channel c;
        const auto topics = [&c, pageSize](const char* type) {
            Fields f{{"pageno", "1"}};
            if (*pageSize) f.emplace_back("pagesize", pageSize);
            if (*type) f.emplace_back("type", type);
            return pf::member(c.get("/mivost/topic", f).json, "topiclist");
        };
        const Fields topic{{"method", "inserttopic"},
                           {"topiccontent", pf::nonLossyASCIIEncode("今晚一起听戏")},
                           {"sid", "20417"},
                           {"topictitle", pf::nonLossyASCIIEncode("《锁麟囊》票友聚会")},
                           {"uploadimgguid", ""},
                           {"uploadimgformat", ".jpg"},
                           {"pkey", "k"}};
        EXPECT_EQ(c.post("/mivost/inserttopic?" + query(topic), {}).status, 200);

        const pf::Value all = topics("");
        size_t at = 0;
        while (pf::textAt(pf::element(all, at), "totopstatus") == "1") ++at;
        const pf::Value row = pf::element(all, at);
        EXPECT_EQ(shown(row, "topictitle"), "《锁麟囊》票友聚会") << pageSize;
        EXPECT_EQ(pf::textAt(pf::element(topics("0"), 0), "topicid"), pf::textAt(row, "topicid")) << pageSize;
        const std::string id = pf::textAt(row, "topicid");

        c.post("/mivost/EditTopic", {{"sid", "20417"},
                                     {"topicid", id},
                                     {"topictitle", pf::nonLossyASCIIEncode("《锁麟囊》票友聚会（改）")},
                                     {"topiccontent", pf::nonLossyASCIIEncode("改到明晚")}});
        c.post("/mivost/TopicPraised", {{"praiseuserid", "20417"}, {"bepraiseuserid", "20417"}, {"topicid", id}});
        const Fields reply{{"method", "insertforumcomment"},
                           {"topicid", id},
                           {"iscommentid", "0"},
                           {"issid", "0"},
                           {"sid", "20417"},
                           {"remark", pf::nonLossyASCIIEncode("我也去")},
                           {"pkey", "k"}};
        c.post("/mivost/insertforumcomment?" + query(reply), {});
        const pf::Value edited = pf::element(topics("0"), 0);
        EXPECT_EQ(shown(edited, "topictitle"), "《锁麟囊》票友聚会（改）");
        EXPECT_EQ(shown(edited, "topiccontent"), "改到明晚");
        EXPECT_EQ(pf::textAt(edited, "ispraise"), "1");
        EXPECT_EQ(pf::integerAt(edited, "praisecount"), 1);
        EXPECT_EQ(pf::integerAt(edited, "commentcount"), 1);
        const Reply detail = c.get("/mivost/forumcomment", {{"topicid", id}, {"pageno", "1"}, {"pagesize", "20"}});
        EXPECT_EQ(shown(first(detail, "commentlist"), "remark"), "我也去");

        c.post("/mivost/UpdateTopic", {{"sid", "20417"}, {"topicid", id}, {"method", "UpdateTopic"}});
        for (const auto& t : topics("0")) EXPECT_NE(pf::textAt(t, "topicid"), id) << pageSize;
    }
}

TEST(SampleState, ALetterShowsLastInTheConversationAndTheListsPutItsPartnerFirst) {
    Channel c;
    for (const char* partner : {"2046", "4411", "777"}) {
        const Reply sent =
            c.post("/mivost/InsertLetter", {{"senduserid", "20417"},
                                            {"besenduserid", partner},
                                            {"pkey", "k"},
                                            {"messagetext", pf::nonLossyASCIIEncode("周六见，不见不散")}});
        EXPECT_EQ(pf::integerAt(sent.json, "result"), 1000) << partner;
        const pf::Value letters = pf::member(
            c.get("/mivost/GetLetterList", {{"beletteruserid", partner}, {"pageno", "1"}}).json, "letterlist");
        const pf::Value& last = pf::element(letters, pf::count(letters) - 1);
        EXPECT_EQ(shown(last, "msgtext"), "周六见，不见不散") << partner;
        EXPECT_EQ(pf::textAt(last, "senduserid"), "20417") << partner;
        for (const char* list : {"/mivost/GetMyLetterList", "/mivost/GetUnReadLetterList"}) {
            const pf::Value top = first(c.get(list, {{"pageno", "1"}}), "letterlist");
            EXPECT_EQ(pf::textAt(top, "senduserid"), partner) << list;
            EXPECT_EQ(shown(top, "msgtext"), "周六见，不见不散") << list;
        }
    }
}

TEST(SampleState, TheBlackListTakesAndGivesBackAndABlockedPartnerGetsNoLetter) {
    Channel c;
    const auto listed = [&c] {
        std::vector<std::string> ids;
        const Reply list = c.get("/mivost/GetMyBackList", {{"pageno", "1"}});
        for (const auto& row : pf::member(list.json, "blacklist")) ids.push_back(pf::textAt(row, "beuserid"));
        return ids;
    };
    c.post("/mivost/InsertBlackList", {{"loginuserid", "20417"}, {"otheruserid", "4102"}, {"pkey", "k"}});
    c.post("/mivost/updateBlackUserStatus", {{"loginuserid", "20417"}, {"otheruserid", "3101"}, {"pkey", "k"}});
    EXPECT_EQ(listed(), (std::vector<std::string>{"3102", "3103", "4102"}));
    const Reply refused =
        c.post("/mivost/InsertLetter",
               {{"senduserid", "20417"}, {"besenduserid", "4102"}, {"pkey", "k"}, {"messagetext", "hi"}});
    EXPECT_EQ(pf::integerAt(refused.json, "result"), 1012);
}

TEST(SampleState, ANewNicknameAndCityShowInTheProfileAndOnTheUsersRows) {
    Channel c;
    EXPECT_EQ(c.post("/get.mvc/updateSingerInfo", {{"sid", "20417"}, {"singername", "听雨楼主"}, {"pkey", "k"}}).status,
              200);
    c.post("/get.mvc/updateSingerInfo", {{"sid", "20417"}, {"address", "上海市"}, {"pkey", "k"}});
    const pf::Value models = pf::member(c.get("/get.mvc/getSingerModels", {{"sid", "20417"}}).json, "models");
    EXPECT_EQ(pf::textAt(models, "singername"), "听雨楼主");
    EXPECT_EQ(pf::textAt(models, "address"), "上海市");
    const pf::Value own =
        pf::element(pf::member(c.get("/mivost/topic", {{"type", "0"}, {"pageno", "1"}}).json, "topiclist"), 0);
    EXPECT_EQ(pf::textAt(own, "username"), "听雨楼主");
}

TEST(SampleState, VotesAreCountedOncePerUserAndTheResultShowsThem) {
    Channel c;
    const Reply page = c.get("/votepage/index", {{"voteid", "1081"}, {"userid", "20417"}});
    EXPECT_NE(page.body.find("程派"), std::string::npos);
    EXPECT_EQ(page.body.find(">确认投票</a>"), std::string::npos); // nothing chosen yet
    const Reply chosen = c.get("/votepage/index", {{"voteid", "1081"}, {"userid", "20417"}, {"choice", "2"}});
    EXPECT_NE(chosen.body.find("● 程派"), std::string::npos);
    EXPECT_NE(chosen.body.find("/votepage/complete?voteid=1081&amp;userid=20417&amp;choice=2\">确认投票</a>"),
              std::string::npos);

    const auto votesFor = [](const std::string& body, const std::string& option) {
        const size_t at = body.find(option + "：");
        return at == std::string::npos ? -1 : std::stoll(body.substr(at + option.size() + 3));
    };
    const Reply before = c.get("/votepage/complete", {{"voteid", "1081"}});
    const Reply voted = c.get("/votepage/complete", {{"voteid", "1081"}, {"userid", "20417"}, {"choice", "2"}});
    EXPECT_NE(voted.body.find("投票成功"), std::string::npos);
    EXPECT_EQ(votesFor(voted.body, "程派"), votesFor(before.body, "程派") + 1);
    EXPECT_EQ(votesFor(voted.body, "梅派"), votesFor(before.body, "梅派"));
    const Reply again = c.get("/votepage/complete", {{"voteid", "1081"}, {"userid", "20417"}, {"choice", "1"}});
    EXPECT_NE(again.body.find("已经投过"), std::string::npos);
    EXPECT_EQ(votesFor(again.body, "梅派"), votesFor(before.body, "梅派"));
    const Reply posted = c.post("/votepage/complete", {{"voteid", "1081"}, {"userid", "4102"}, {"choice", "1"}});
    EXPECT_EQ(votesFor(posted.body, "梅派"), votesFor(before.body, "梅派") + 1);
}

TEST(SampleState, APraiseRaisesTheTopicsCountsAndAnOwnTopicsLikes) {
    Channel c;
    const auto row = [](const Reply& r, const char* list, const std::string& topic) {
        for (const auto& e : pf::member(r.json, list))
            if (pf::textAt(e, "topicid") == topic) return e;
        return pf::Value();
    };
    const auto own = [&c] { return c.get("/mivost/topic", {{"type", "0"}, {"pageno", "1"}}); };
    const auto all = [&c] { return c.get("/mivost/topic", {{"pageno", "1"}}); };
    const auto received = [&c] {
        return c.get("/mivost/GetUnReadTopicComment", {{"pagesize", "10"}, {"pageno", "1"}});
    };
    const auto likes = [&c] {
        return c.get("/mivost/GetUnReadBePraiseTopic",
                     {{"currentuserid", "20417"}, {"pkey", "k"}, {"pagesize", "10"}, {"pageno", "1"}});
    };
    const auto unread = [&c] {
        return pf::integerAt(c.get("/mivost/GetAllUnreadedInfoCount", {{"currentuserid", "20417"}, {"pkey", "k"}}).json,
                             "unreadpraisecount");
    };
    const int64_t ownBefore = pf::integerAt(row(own(), "topiclist", "9104"), "praisecount");
    const int64_t receivedBefore = pf::integerAt(row(received(), "topiccommentlist", "9104"), "praisecount");
    const int64_t othersBefore = pf::integerAt(row(all(), "topiclist", "9004"), "praisecount");
    const int64_t unreadBefore = unread();
    const size_t likesBefore = pf::count(pf::member(likes().json, "unreadlist"));

    // Someone else's topic: its count, not the user's likes.
    EXPECT_EQ(c.post("/mivost/TopicPraised", {{"topicid", "9004"}, {"sid", "20417"}, {"pkey", "k"}}).status, 200);
    EXPECT_EQ(pf::integerAt(row(all(), "topiclist", "9004"), "praisecount"), othersBefore + 1);
    EXPECT_EQ(unread(), unreadBefore);
    EXPECT_EQ(pf::count(pf::member(likes().json, "unreadlist")), likesBefore);

    // An own topic: its counts, the message centre's likes and their unread count.
    EXPECT_EQ(c.post("/mivost/TopicPraised", {{"topicid", "9104"}, {"sid", "20417"}, {"pkey", "k"}}).status, 200);
    EXPECT_EQ(pf::integerAt(row(own(), "topiclist", "9104"), "praisecount"), ownBefore + 1);
    EXPECT_EQ(pf::textAt(row(own(), "topiclist", "9104"), "ispraise"), "1");
    EXPECT_EQ(pf::integerAt(row(received(), "topiccommentlist", "9104"), "praisecount"), receivedBefore + 1);
    EXPECT_EQ(unread(), unreadBefore + 1);
    const Reply liked = likes();
    EXPECT_EQ(pf::count(pf::member(liked.json, "unreadlist")), likesBefore + 1);
    const pf::Value& newest = first(liked, "unreadlist");
    EXPECT_EQ(pf::textAt(newest, "topicid"), "9104");
    EXPECT_EQ(pf::textAt(newest, "praiseusername"), "梨园听雨");
    EXPECT_EQ(shown(newest, "topic_title"), "初学京胡，定弦总是不准怎么办");
    EXPECT_TRUE(pf::textAt(newest, "praisedate").starts_with("/Date("));
}

// The channel counts one praise of a topic per user: a second one fails, as a result the
// screens read as a failure, and the count stays where the first left it.
TEST(SampleState, ASecondPraiseOfATopicFailsAndIsNotCounted) {
    Channel c;
    const auto count = [&c] {
        const Reply topics = c.get("/mivost/topic", {{"pageno", "1"}});
        for (const auto& e : pf::member(topics.json, "topiclist"))
            if (pf::textAt(e, "topicid") == "9004") return pf::integerAt(e, "praisecount");
        return int64_t{-1};
    };
    const int64_t before = count();
    ASSERT_GE(before, 0);
    const Fields praise{{"praiseuserid", "20417"}, {"bepraiseuserid", "3051"}, {"pkey", "k"}, {"topicid", "9004"}};
    const Reply first = c.post("/mivost/TopicPraised", praise);
    EXPECT_EQ(pf::integerAt(first.json, "result"), 1000);
    EXPECT_EQ(count(), before + 1);
    const Reply second = c.post("/mivost/TopicPraised", praise);
    EXPECT_EQ(second.status, 200);
    EXPECT_TRUE(second.json.is_object()) << second.body;
    EXPECT_NE(pf::integerAt(second.json, "result"), 1000) << second.body;
    EXPECT_EQ(count(), before + 1);
}

TEST(SampleState, ANewHeadPictureIsKeptAndShowsInTheProfileAndOnTheUsersRows) {
    Channel c;
    const std::string guid = "0123456789abcdef0123456789abcdef";
    const std::string bytes = std::string("\xff\xd8\xff\xe0", 4) + "our own head picture";
    EXPECT_EQ(c.put("/vuziroziz/" + guid + ".jpg", bytes).status, 200);
    EXPECT_EQ(c.post("/get.mvc/updateSingerInfo",
                     {{"sid", "20417"}, {"singerimgguid", guid}, {"singerimgformat", ".jpg"}, {"appid", "1217"}})
                  .status,
              200);
    const pf::Value models = pf::member(c.get("/get.mvc/getSingerModels", {{"sid", "20417"}}).json, "models");
    EXPECT_EQ(pf::textAt(models, "singerimgguid"), guid);
    const std::string url = pf::textAt(models, "singerimgurl");
    EXPECT_NE(url.find(guid + ".jpg"), std::string::npos);
    pf::UrlRequest picture;
    picture.url = url + "&width=150";
    EXPECT_EQ(Channel::send(picture).body, bytes);

    const Fields reply{{"topicid", "9004"}, {"sid", "20417"}, {"remark", "新头像"}, {"pkey", "k"}};
    c.post("/mivost/insertforumcomment", reply);
    const Reply replies = c.get("/mivost/forumcomment", {{"topicid", "9004"}, {"pageno", "1"}, {"pagesize", "20"}});
    EXPECT_EQ(pf::textAt(last(replies, "commentlist"), "userimgurl"), url);
    const pf::Value own =
        pf::element(pf::member(c.get("/mivost/topic", {{"type", "0"}, {"pageno", "1"}}).json, "topiclist"), 0);
    EXPECT_EQ(pf::textAt(own, "userimgurl"), url);
    // The user's own letters of a conversation, the older ones too, carry the new picture.
    const Reply letters = c.get("/mivost/GetLetterList", {{"beletteruserid", "2046"}, {"pageno", "1"}});
    size_t ownLetters = 0;
    for (size_t i = 0; i < pf::count(pf::member(letters.json, "letterlist")); ++i) {
        const pf::Value& letter = pf::element(pf::member(letters.json, "letterlist"), i);
        if (pf::textAt(letter, "senduserid") != "20417") continue;
        ++ownLetters;
        EXPECT_EQ(pf::textAt(letter, "singerimgurl"), url);
    }
    EXPECT_GT(ownLetters, 0u);

    // A picture named but not held (an earlier run's) gives the sample head picture.
    pf::UrlRequest gone;
    gone.url = "http://" + c.server->host() + "/get.mvc/getTheImage?fileName=" + std::string(32, 'a') + ".jpg";
    long status = 0;
    EXPECT_FALSE(pf::HttpEngine::sendSynchronous(gone, &status).value_or("").empty());
    EXPECT_EQ(status, 200);
}

TEST(SampleState, NewCommentsFollowTheLastRowWithoutLosingOrRepeatingARow) {
    struct Case {
        const char* path;
        const char* key;
        const char* subject;
        const char* send;
    };
    for (const Case& k : {Case{"/mivost/forumcomment", "topicid", "9005", "/mivost/insertforumcomment"},
                          Case{"/mivost/comment", "contentsid", "1020", "/mivost/insertcomment"},
                          Case{"/mivost/comment", "contentsid", "1004", "/mivost/insertcomment"}}) {
        Channel c;
        const auto ids = [&c, &k] {
            std::vector<std::string> all;
            for (int page = 1; page <= 4; ++page) {
                const Reply r = c.get(k.path, {{"method", std::string(k.path).substr(8)},
                                               {"pagesize", "20"},
                                               {"pageno", std::to_string(page)},
                                               {k.key, k.subject}});
                const pf::Value& list = pf::member(r.json, "commentlist");
                EXPECT_LE(pf::count(list), 20u);
                for (const auto& row : list) all.push_back(pf::textAt(row, "commentid") + pf::textAt(row, "remark"));
            }
            return all;
        };
        const std::vector<std::string> before = ids();
        for (const char* remark : {"one", "two", "three"})
            c.post(k.send, {{k.key, k.subject}, {"sid", "20417"}, {"remark", remark}, {"pkey", "k"}});
        const std::vector<std::string> after = ids();
        ASSERT_EQ(after.size(), before.size() + 3) << k.subject;
        const size_t n = before.size();
        EXPECT_TRUE(after[n].ends_with("one") && after[n + 1].ends_with("two") && after[n + 2].ends_with("three"));
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(n)), before)
            << k.subject;
    }
}

TEST(SampleState, AStateFileKeepsWhatWasSentAcrossRuns) {
    const std::string folder = temporaryFolder();
    const std::string file = folder + "/state.json";
    const Fields letter{{"senduserid", "20417"}, {"besenduserid", "3051"}, {"pkey", "k"}, {"messagetext", "kept"}};
    {
        Channel earlier(file);
        earlier.post("/mivost/InsertLetter", letter);
    }
    const auto letters = [](const Channel& c) {
        return pf::member(c.get("/mivost/GetLetterList", {{"beletteruserid", "3051"}, {"pageno", "1"}}).json,
                          "letterlist");
    };
    const pf::Value kept = letters(Channel(file));
    EXPECT_EQ(pf::textAt(pf::element(kept, pf::count(kept) - 1), "msgtext"), "kept");
    EXPECT_EQ(pf::count(letters(Channel())), pf::count(kept) - 1); // a run without the file starts afresh
    std::filesystem::remove_all(folder);
}

TEST(SampleState, AStateThatCannotBeWrittenRefusesTheChangeAndKeepsTheOldState) {
    const std::string folder = temporaryFolder();
    const std::string file = folder + "/state.json";
    Channel c(file);
    const Fields comment{{"contentsid", "1004"}, {"sid", "20417"}, {"remark", "first"}};
    EXPECT_EQ(c.post("/mivost/insertcomment?" + query(comment), {}).status, 200);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file); // no file can replace a folder
    const Fields second{{"contentsid", "1004"}, {"sid", "20417"}, {"remark", "second"}};
    EXPECT_EQ(c.post("/mivost/insertcomment?" + query(second), {}).status, 500);
    // The item's 25 comments fill page 1; what was sent follows them on page 2.
    const Reply list = c.get("/mivost/comment", {{"method", "comment"}, {"pageno", "2"}, {"contentsid", "1004"}});
    EXPECT_EQ(pf::textAt(last(list, "commentlist"), "remark"), "first");
    std::filesystem::remove_all(folder);
}

TEST(SampleState, AStateFileThatIsNoJsonObjectOrNoFileStopsTheStart) {
    const std::string folder = temporaryFolder();
    std::ofstream(folder + "/broken.json") << "[1,2";
    std::ofstream(folder + "/list.json") << "[1,2]";
    for (const std::string name : {"broken.json", "list.json", ""}) {
        std::string error;
        EXPECT_FALSE(sample::SampleServer::start(sample::SampleServer::defaultFolder(), error, folder + "/" + name))
            << name;
        EXPECT_NE(error.find("sample state"), std::string::npos) << name;
    }
    std::filesystem::remove_all(folder);
}

TEST(SampleState, AStateFileIsHeldByOneProgramAndItsStaleTemporariesAreSweptAtOpen) {
    const std::string folder = temporaryFolder();
    const std::string file = folder + "/state.json";
    // What a program killed within a write leaves, beside a file of another name.
    for (const std::string left : {"state.json.tmp-a1B2c3", "state.json.tmp-ZZZZZZ", "other.json.tmp-a1B2c3"})
        std::ofstream(folder + "/" + left) << "{\"secret\":1}";
    {
        Channel holder(file);
        EXPECT_FALSE(std::filesystem::exists(folder + "/state.json.tmp-a1B2c3"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/state.json.tmp-ZZZZZZ"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/other.json.tmp-a1B2c3"));

        std::string error;
        bool inUse = false;
        EXPECT_FALSE(sample::SampleServer::start(sample::SampleServer::defaultFolder(), error, file, &inUse));
        EXPECT_TRUE(inUse);
        EXPECT_EQ(error, "the sample state " + file + " is in use by another program");
        // The holder's changes go on being kept.
        const Fields comment{{"contentsid", "1004"}, {"sid", "20417"}, {"remark", "kept"}};
        EXPECT_EQ(holder.post("/mivost/insertcomment?" + query(comment), {}).status, 200);
    }
    // Once the first is gone, the next program takes the file over with what was sent.
    Channel next(file);
    const Reply list = next.get("/mivost/comment", {{"method", "comment"}, {"pageno", "2"}, {"contentsid", "1004"}});
    EXPECT_EQ(pf::textAt(last(list, "commentlist"), "remark"), "kept");
    std::filesystem::remove_all(folder);
}

TEST(SampleState, SendsWithoutTheirSubjectAreRefusedAndKeepNothing) {
    Channel c;
    const std::vector<std::pair<std::string, Fields>> bad{
        {"/mivost/insertcomment", {{"contentsid", "../1"}, {"remark", "x"}}},
        {"/mivost/insertcomment", {{"contentsid", "1004"}}},
        {"/mivost/inserttopic", {{"sid", "20417"}}},
        {"/mivost/insertforumcomment", {{"topicid", "99999999999999999999"}, {"remark", "x"}}},
        {"/mivost/InsertLetter", {{"besenduserid", ""}, {"messagetext", "x"}}},
        {"/mivost/EditTopic", {{"topicid", "x"}}},
        {"/mivost/TopicPraised", {{"topicid", "-1"}}},
    };
    for (const auto& [path, form] : bad) EXPECT_EQ(c.post(path, form).status, 400) << path;
    const Reply list = c.get("/mivost/comment", {{"method", "comment"}, {"pageno", "1"}, {"contentsid", "1004"}});
    for (const auto& row : pf::member(list.json, "commentlist")) EXPECT_NE(pf::textAt(row, "remark"), "x");
}

} // namespace sample_state_test

namespace sample_state_test {

TEST(SampleState, ReadingAConversationClearsItsCountInEveryListAndTheBadges) {
    Channel c;
    const auto countIn = [&c](const char* path, const char* size, const std::string& sid) {
        for (int page = 1; page <= 5; ++page) {
            const Reply r = c.get(path, {{"currentuserid", "20417"}, {"pagesize", size}, {"pageno", std::to_string(page)}});
            for (const auto& row : pf::member(r.json, "letterlist"))
                if (pf::textAt(row, "senduserid") == sid) return pf::textAt(row, "unreadlettercount");
        }
        return std::string("missing");
    };
    const auto badges = [&c] { return c.get("/mivost/GetAllUnreadedInfoCount", {{"currentuserid", "20417"}}).json; };
    const auto read = [&c](const std::string& sid) {
        return pf::integerAt(c.get("/mivost/GetLetterList", {{"currentuserid", "20417"},
                                                              {"beletteruserid", sid},
                                                              {"pagesize", "10"},
                                                              {"pageno", "1"}})
                                 .json,
                             "unreadcount");
    };
    const pf::Value before = badges();
    EXPECT_EQ(countIn("/mivost/GetMyLetterList", "10", "4102"), "3");
    EXPECT_EQ(countIn("/mivost/GetUnReadLetterList", "20", "4102"), "3");
    EXPECT_EQ(read("4102"), 3);
    EXPECT_EQ(read("4102"), 0); // cleared by the first reading
    for (const auto& [path, size] : {std::pair{"/mivost/GetMyLetterList", "10"},
                                     std::pair{"/mivost/GetMyLetterList", "50"},
                                     std::pair{"/mivost/GetUnReadLetterList", "20"}}) {
        EXPECT_EQ(countIn(path, size, "4102"), "0") << path << size;
        EXPECT_EQ(countIn(path, size, "2046"), "1") << path << size; // another stays unread
    }
    const pf::Value after = badges();
    EXPECT_EQ(pf::integerAt(after, "unreadlettercount"), pf::integerAt(before, "unreadlettercount") - 3);
    EXPECT_EQ(pf::integerAt(after, "allunreadcount"), pf::integerAt(before, "allunreadcount") - 3);
}

TEST(SampleState, ATopicsUploadedPictureIsNamedByItsRowAndServed) {
    Channel c;
    const std::string guid = "0123456789abcdef0123456789abcdef";
    const std::string jpeg = "\xff\xd8\xff\xe0 a picture";
    EXPECT_EQ(c.put("/zivarodudorur/" + guid + ".jpg", jpeg).status, 200);
    const Fields topic{{"method", "inserttopic"},          {"topictitle", pf::nonLossyASCIIEncode("带图的帖子")},
                       {"topiccontent", "x"},              {"sid", "20417"},
                       {"uploadimgguid", guid},            {"uploadimgformat", ".jpg"},
                       {"pkey", "k"}};
    EXPECT_EQ(c.post("/mivost/inserttopic?" + query(topic), {}).status, 200);
    const pf::Value own = pf::element(pf::member(c.get("/mivost/topic", {{"type", "0"}, {"pageno", "1"}}).json, "topiclist"), 0);
    EXPECT_EQ(pf::textAt(own, "uploadimgguid"), guid);
    const std::string url = pf::textAt(own, "uploadimgurl");
    const std::string prefix = "http://" + c.server->host();
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    EXPECT_EQ(c.get(url.substr(prefix.size())).body, jpeg);
}

} // namespace sample_state_test
