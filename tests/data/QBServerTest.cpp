/*
 * Checks QBServer's static helpers inside a test environment whose fixture sets one server host
 * and port. The helpers covered read the result code of a parsed JSON reply, build content, page,
 * user, list and image URLs from that host, and percent-escape query values. They also send
 * community text as backslash-u escapes, decode received text for display, and turn server time
 * strings into seconds. The URL expectations hold only because the fixture's environment is alive
 * while each test runs. Each table case feeds one input to every reader it lists, so their answers
 * are compared on the same reply.
 */
#include "data/QBServer.h"

#include "platform/foundation/Text.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qb_server_test {

// Parses JSON text into a pf::Value. Text that fails to parse becomes null, just like the literal
// "null" case in the table below.
pf::Value reply(const char* json) { return pf::parseJSON(json).value_or(nullptr); }

class QBServerTest : public ::testing::Test {
protected:
    // A phone-sized environment with no config that points every server form at one host and port,
    // so each expected URL below starts with that host.
    tk::TestEnvironment env{{.tablet = false, .config = nullptr, .serverHost = "content.test:81"}};
};

// The code may come as a JSON string or a number. Only 1000 counts as success. A missing result, a
// null result or a reply that is not an object gives no text and code 0.
TEST_F(QBServerTest, ResultCodeReaders) {
    struct Case {
        const char* reply;
        std::optional<std::string> text;
        bool success;
        int64_t code;
    };
    const Case cases[] = {
        {R"({"result":"1000"})", "1000", true, 1000},       {R"({"result":1000})", "1000", true, 1000},
        {R"({"result":"1010"})", "1010", false, 1010},      {R"({"result":1011,"list":[]})", "1011", false, 1011},
        {R"({"list":[]})", std::nullopt, false, 0},         {R"({"result":null})", std::nullopt, false, 0},
        {R"([{"result":"1000"}])", std::nullopt, false, 0}, {"null", std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        pf::Value r = reply(c.reply);
        // resultText is optional, so a missing result stays distinct from an empty string.
        // resultCode falls back to 0 in exactly those same cases.
        EXPECT_EQ(QBServer::resultText(r), c.text);
        EXPECT_EQ(QBServer::isSuccess(r), c.success);
        EXPECT_EQ(QBServer::resultCode(r), c.code);
    }
}

// Each form adds its own fixed path under the one configured host. imageURL also appends ".jpg" to
// the file name and adds appid=1217 as the last parameter.
TEST_F(QBServerTest, URLFormsTakeTheConfiguredHosts) {
    EXPECT_EQ(QBServer::contentURL("api"), "http://content.test:81/mivost/api");
    EXPECT_EQ(QBServer::pageURL("votepage/index"), "http://content.test:81/votepage/index");
    EXPECT_EQ(QBServer::userURL("login"), "http://content.test:81/get.mvc/login");
    EXPECT_EQ(QBServer::weiboListURL(), "http://content.test:81/weibo/mivost/api");
    EXPECT_EQ(QBServer::imageURL("ab12"), "http://content.test:81/get.mvc/getTheImage?fileName=ab12.jpg&appid=1217");
}

// Values are escaped as UTF-8 percent escapes, with a space as %20, and appid is appended last.
// The getVerifyCode2 and PhoneCodeVerify methods are the two that leave appid off.
TEST_F(QBServerTest, UserServerRequestsEndWithTheClientIdButTheTwoVerificationCodeOnes) {
    EXPECT_EQ(QBServer::userRequestURL("UpdateUserInfo", {{"sid", 7}, {"singername", "小 明"}}),
              "http://content.test:81/get.mvc/UpdateUserInfo?sid=7&singername=%E5%B0%8F%20%E6%98%8E&appid=1217");
    EXPECT_EQ(QBServer::userRequestURL("getVerifyCode2", {{"phone", "13800000000"}}),
              "http://content.test:81/get.mvc/getVerifyCode2?phone=13800000000");
    EXPECT_EQ(QBServer::userRequestURL("PhoneCodeVerify", {{"code", "1234"}}),
              "http://content.test:81/get.mvc/PhoneCodeVerify?code=1234");
}

// Every reserved character inside a value (&, =, +, #, % and space) is escaped, so a value can
// never end its parameter or start a new one. Numbers are written as plain decimals.
TEST_F(QBServerTest, QueryValuesCannotAddChangeOrCutParameters) {
    const std::string url =
        QBServer::url(QBServer::contentURL("api"),
                      {{"method", "searchcontentsbykeyword"}, {"contentstitle", "a&pkey=1 b+c=d#e%"}, {"pageno", 1}});
    EXPECT_EQ(url, "http://content.test:81/mivost/api?method=searchcontentsbykeyword"
                   "&contentstitle=a%26pkey%3D1%20b%2Bc%3Dd%23e%25&pageno=1");
    // A base that already carries a query goes on with "&"; no parameters leave it alone.
    EXPECT_EQ(QBServer::url("http://h/p?x=1", {{"width", 150}}), "http://h/p?x=1&width=150");
    EXPECT_EQ(QBServer::url("http://h/p", {}), "http://h/p");
}

// communityText writes non-ASCII as backslash-u escapes and doubles a typed backslash, then
// percent-escapes the result. A typed a\b therefore becomes %5C%5C, while freeText only
// percent-escapes the UTF-8 bytes and gives a single %5C.
TEST_F(QBServerTest, CommunityTextTravelsAsNonLossyASCIIOtherTextOnlyEscaped) {
    struct Case {
        const char* typed;
        const char* community;
        const char* other;
    };
    const Case cases[] = {
        {"好戏", "%5Cu597d%5Cu620f", "%E5%A5%BD%E6%88%8F"},
        {"a b", "a%20b", "a%20b"},
        {"50%&x=1", "50%25%26x%3D1", "50%25%26x%3D1"},
        {"a\\b", "a%5C%5Cb", "a%5Cb"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(QBServer::communityText(c.typed), c.community);
        EXPECT_EQ(QBServer::freeText(c.typed), c.other);
    }
    // The query builder marks community values the same way.
    EXPECT_EQ(QBServer::query({QBParam::community("remark", "好 &"), {"sid", 3}}), "remark=%5Cu597d%20%26&sid=3");
}

// decodedText turns backslash-u escapes back into characters and gives nothing when a backslash-u
// is not followed by a valid escape. shownText shows that failure as an empty string.
TEST_F(QBServerTest, ShownTextsDecodeBackslashUOnly) {
    struct Case {
        const char* received;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"\\u597d\\u620f", "好戏"},
        {"plain text", "plain text"},
        {"好戏 unchanged", "好戏 unchanged"},
        {"a\\b", "a\\b"},          // a backslash without "u" is left alone
        {"\\uzzzz", std::nullopt}, // backslash-u without a valid escape: nothing
        {"ends \\u", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(QBServer::decodedText(c.received), c.decoded);
        EXPECT_EQ(QBServer::shownText(c.received), c.decoded.value_or(""));
    }
    // A comment sent as community text reads back as typed.
    const std::string comment = "京剧 《霸王别姬》 好!";
    // Percent-decoding communityText's output yields the backslash-u form the server stores.
    // shownText must turn that form back into the exact typed comment, spaces and punctuation
    // included.
    auto sent = pf::percentDecode(QBServer::communityText(comment));
    ASSERT_TRUE(sent);
    EXPECT_EQ(QBServer::shownText(*sent), comment);
}

// Non-digits are stripped from both ends, the rest is read as milliseconds and divided by 1000.
// For "12a34" nothing is stripped, the number reader stops at 'a', and 12 ms gives 0.012 seconds.
// In the +0800 case both ends are already digits, so the reader stops at the plus sign.
TEST_F(QBServerTest, ServerTimesDropNonDigitsAtBothEnds) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"1420070400000", 1420070400.0},
        {"/Date(1420070400000)/", 1420070400.0},
        {"[[1420070400000]]abc", 1420070400.0},
        {"1420070400000+0800", 1420070400.0}, // a zone after the digits is not read
        {"12a34", 0.012},                     // a non-digit inside keeps what the number reader takes
        {"1420070400500", 1420070400.5},
        {"abc", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(QBServer::dateFromServerTime(c.text), c.seconds);
    }
}

} // namespace qb_server_test
