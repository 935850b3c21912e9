// Paged sample routes asked for absurd pages: an empty page at once, never a wrapped index or
// a list without end; big page sizes give at most a hundred rows.
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/HttpRequest.h"
#include "sample/SampleServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sample_paging_test {

pf::Value get(const sample::SampleServer& server, const std::string& pathAndQuery) {
    pf::UrlRequest request;
    request.url = "http://" + server.host() + pathAndQuery;
    request.timeout = 10;
    long status = 0;
    const auto body = pf::HttpEngine::sendSynchronous(request, &status);
    EXPECT_EQ(status, 200) << pathAndQuery;
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

struct Case {
    const char* request;
    const char* list;
};

const std::vector<Case> kHugePages{
    {"/mivost/GetUnReadTopicComment?pagesize=4611686018427387904&pageno=3", "topiccommentlist"},
    {"/mivost/GetUnReadTopicComment?pagesize=10&pageno=9223372036854775807", "topiccommentlist"},
    {"/mivost/GetUnReadTopicComment?pagesize=10&pageno=1000001", "topiccommentlist"},
    {"/mivost/forumcomment?topicid=9003&pagesize=100&pageno=4611686018427387904", "commentlist"},
    {"/mivost/forumcomment?topicid=9003&pagesize=9223372036854775807&pageno=3", "commentlist"},
    {"/mivost/topic?pageno=9223372036854775807", "topiclist"},
    {"/mivost/topic?type=0&pageno=1000001", "topiclist"},
    {"/mivost/topic?pagesize=50&pageno=4611686018427387904", "topiclist"},
    {"/mivost/topic?pagesize=50&type=1&pageno=-9223372036854775807", "topiclist"},
    {"/mivost/comment?contentsid=1020&pageno=4611686018427387904", "commentlist"},
    {"/mivost/GetLetterList?beletteruserid=2046&pageno=4611686018427387904", "letterlist"},
    {"/mivost/GetLetterList?beletteruserid=2046&pageno=-4611686018427387904", "letterlist"},
    {"/weibo/mivost/api?method=getweiboinfo&pagesize=100&pageno=1000001", "statuses"},
};

TEST(SamplePaging, FarPagesAndWrappingProductsGetAnEmptyPage) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    for (const Case& c : kHugePages) {
        const pf::Value reply = get(*server, c.request);
        EXPECT_TRUE(pf::member(reply, c.list).is_array()) << c.request;
        EXPECT_EQ(pf::count(pf::member(reply, c.list)), 0u) << c.request;
    }
}

TEST(SamplePaging, ABigPageSizeGivesAtMostAHundredRows) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    const pf::Value first = get(*server, "/mivost/forumcomment?topicid=9003&pagesize=1000&pageno=1");
    EXPECT_EQ(pf::count(pf::member(first, "commentlist")), 100u);
    const pf::Value second = get(*server, "/mivost/forumcomment?topicid=9003&pagesize=1000&pageno=2");
    EXPECT_EQ(pf::count(pf::member(second, "commentlist")), 20u);
    const pf::Value weibo = get(*server, "/weibo/mivost/api?method=getweiboinfo&pagesize=1000&pageno=1");
    EXPECT_LE(pf::count(pf::member(weibo, "statuses")), 100u);
}

} // namespace sample_paging_test
