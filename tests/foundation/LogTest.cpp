#include "testkit/TestEnvironment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <string>
#include <vector>

namespace log_test {

TEST(Log, RedactsSecretsInQueriesFormsAndJSON) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"GET http://h/get.mvc/userloginVerify?phone=138&password=pw&appid=1217",
         "GET http://h/get.mvc/userloginVerify?phone=138&password=***&appid=1217"},
        {"pkey=k1&sid=7&oldpassword=a&newpassword=b#x", "pkey=***&sid=7&oldpassword=***&newpassword=***#x"},
        {"/sns/oauth2/access_token?appid=wx1&secret=s&code=c&grant_type=authorization_code",
         "/sns/oauth2/access_token?appid=wx1&secret=***&code=***&grant_type=authorization_code"},
        {"isHaveSinger?wbqqid=q9&type=1 access_token=t", "isHaveSinger?wbqqid=***&type=1 access_token=***"},
        {R"({"sid":"7","pkey" : "k","QQToken":"t","code":1234,"refresh_token":"r"})",
         R"({"sid":"7","pkey" : "***","QQToken":"***","code":"***","refresh_token":"***"})"},
        {R"({"url":"http://h/?pkey=k&a=1","secrets":["x"]})", R"({"url":"http://h/?pkey=***&a=1","secrets":"***"})"},
        {"postcode=1 barcode=2 pkeys=3 unclosed \"password", "postcode=1 barcode=2 pkeys=3 unclosed \"password"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::redact(c.in), c.out) << c.in;
}

TEST(Log, RedactsNestedJSONNonScalarValuesAndPercentEscapedKeys) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        // JSON held in a JSON text, once and twice.
        {R"({"msg":"{\"pkey\":\"S\"}"})", R"({"msg":"{\"pkey\":\"***\"}"})"},
        {R"({"log":"{\"msg\":\"{\\\"password\\\":\\\"S\\\"}\"}"})",
         R"({"log":"{\"msg\":\"{\\\"password\\\":\\\"***\\\"}\"}"})"},
        {R"({"msg":"{\"token\":[\"S\"],\"n\":1}"})", R"({"msg":"{\"token\":\"***\",\"n\":1}"})"},
        {R"({"msg":"a\u00e9\"b","codes":1})", R"({"msg":"a\u00e9\"b","codes":1})"},
        // Arrays and objects as values, with brackets and quotes inside their texts.
        {R"({"pkey":["S"]})", R"({"pkey":"***"})"},
        {R"({"auth":{"access_token":{"v":"S]}"},"n":1},"code":[1,[2]]})",
         R"({"auth":{"access_token":"***","n":1},"code":"***"})"},
        {R"({"secret":[ "unclosed)", R"({"secret":"***")"},
        // Percent-escaped keys, "=" and separators, as in an address given as a parameter.
        {"pkey%3DS", "pkey%3D***"},
        {"next=http%3A%2F%2Fh%2Fa%3Fsid%3D7%26pkey%3Dk1%26a%3D1",
         "next=http%3A%2F%2Fh%2Fa%3Fsid%3D7%26pkey%3D***%26a%3D1"},
        {"u=h%253Fpassword%253Dp%2526a%253D1&code=c", "u=h%253Fpassword%253D***%2526a%253D1&code=***"},
        {"PKEY%3ds%23x", "PKEY%3d***%23x"},
        // Escaped once, a value's own "&" is no separator for a plain "=".
        {"pkey=a%26b&sid=1", "pkey=***&sid=1"},
        {"postcode%3D1 pkeys%3D2 100%25 %3D", "postcode%3D1 pkeys%3D2 100%25 %3D"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::redact(c.in), c.out) << c.in;
}

TEST(Log, RedactsSignaturesShortPasswordsAndCredentialHeaders) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"GET http://h/api?uid=7&sign=5d41402a&time=1", "GET http://h/api?uid=7&sign=***&time=1"},
        {"GET http://oss.h/b/k.jpg?OSSAccessKeyId=AK&Expires=9&Signature=abc%2B%3D",
         "GET http://oss.h/b/k.jpg?OSSAccessKeyId=AK&Expires=9&Signature=***"},
        {"login pwd=secret1&newpwd=secret2&userPwd=secret3", "login pwd=***&newpwd=***&userPwd=***"},
        {R"({"sign":"5d41","Signature":["x"],"pwd":123,"name":"chen"})",
         R"({"sign":"***","Signature":"***","pwd":"***","name":"chen"})"},
        {"PUT /b/k.jpg\r\nAuthorization: OSS AKID:c2lnbmF0dXJl+/=\r\nDate: Mon, 01 Jan 2024",
         "PUT /b/k.jpg\r\nAuthorization: ***\r\nDate: Mon, 01 Jan 2024"},
        {"proxy-authorization:Basic dXNlcjpwYXNz", "proxy-authorization:***"},
        {R"({"headers":{"Authorization":"OSS AKID:sig","Date":"d"}})",
         R"({"headers":{"Authorization":"***","Date":"d"}})"},
        {R"({"headers":["Authorization: OSS AKID:sig","Date: d"]})", R"({"headers":["Authorization: ***","Date: d"]})"},
        // Words that only hold the names are left alone.
        {"design=1 signs=2 assign: a authorization_code", "design=1 signs=2 assign: a authorization_code"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::redact(c.in), c.out) << c.in;
}

TEST(Log, LinesAreRecordedRedactedAndQuietByDefault) {
    tk::TestEnvironment te;
    EXPECT_FALSE(pf::Log::shared().enabled());
    pf::devLog("login?password=hunter2");
    pf::devLog("LiveList request failed");
    EXPECT_EQ(pf::Log::shared().lines(), (std::vector<std::string>{"login?password=***", "LiveList request failed"}));
}

TEST(Log, RepliesAreLoggedAsABoundedRedactedPrefix) {
    tk::TestEnvironment te;
    const std::string secret(3000, 'S');
    pf::Value list = pf::Value::array();
    for (int i = 0; i < 500; ++i) list.push_back({{"name", "梨园票友" + std::to_string(i)}, {"uid", i}});
    pf::Value cutInSecret = pf::Value::object();
    cutInSecret["a"] = std::string(1000, 'a');
    cutInSecret["password"] = secret;
    const pf::Value shortReply = pf::parseJSON(R"({"result":1000,"pkey":"k","list":[1,"二"]})").value_or(nullptr);

    auto& lines = pf::Log::shared().lines();
    pf::devLogReply("list: ", pf::Value{{"result", 1000}, {"list", list}});
    pf::devLogReply("secret: ", cutInSecret);
    pf::devLogReplyBody("body: ", "a=1&pkey=" + secret);
    pf::devLogReply("short: ", shortReply);
    ASSERT_EQ(lines.size(), 4u);
    const std::string listText = pf::toJSON(pf::Value{{"result", 1000}, {"list", list}});
    EXPECT_EQ(lines[0], "list: " + listText.substr(0, lines[0].size() - 6 - 3) + "…");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 16), R"("password":"***")");
    EXPECT_EQ(lines[2], "body: a=1&pkey=***");
    EXPECT_EQ(lines[3], "short: " + pf::redact(pf::toJSON(shortReply)));
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 8 + pf::kLoggedReplyBytes + 3) << line;
        EXPECT_TRUE(pf::isValidUTF8(line)) << line;
        EXPECT_EQ(line.find("SS"), std::string::npos) << line;
    }

    // Below the replies' level nothing of them is built or kept.
    pf::Log::shared().setLevel(pf::Log::Level::Events);
    pf::devLogReply("list: ", list);
    pf::devLog("LiveList request failed");
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back(), "LiveList request failed");
}

TEST(Log, AReplysPrefixIsTheStartOfItsWholeText) {
    const std::vector<pf::Value> replies{
        pf::parseJSON(R"({"b":[1,2.5,true,null,{"c":"\"q\"\n"}],"a":"长文本 with \\ and \u0001"})").value_or(nullptr),
        pf::Value::array({pf::Value(std::string(50, 'x')), pf::Value::object(), pf::Value::array()}),
        pf::Value("四个字的" + std::string(40, 'y')),
        pf::Value(42),
    };
    for (const auto& reply : replies) {
        const std::string whole = pf::toJSON(reply);
        for (const size_t limit : std::vector<size_t>{0, 1, 5, 17, 40, 100, 1000}) {
            const std::string prefix = pf::toJSONPrefix(reply, limit);
            const size_t agree = std::min(limit, whole.size());
            ASSERT_GE(prefix.size(), agree) << whole << " " << limit;
            // A text cut at the limit may end in a replaced character and its own quote.
            EXPECT_EQ(prefix.substr(0, agree > 3 ? agree - 3 : 0), whole.substr(0, agree > 3 ? agree - 3 : 0))
                << whole << " " << limit;
        }
        EXPECT_EQ(pf::toJSONPrefix(reply, whole.size()), whole);
    }
}

TEST(Reachability, SettableStatusStartsOnWiFiAndNotifies) {
    tk::TestEnvironment te;
    auto& r = pf::Reachability::shared();
    EXPECT_TRUE(r.isReachable());
    EXPECT_FALSE(r.isCellular());
    int posts = 0;
    auto observer = std::make_shared<int>(0);
    te.env().notifications().addObserver(observer, pf::kReachabilityChangedNotification,
                                         [&](const pf::Notification&) { ++posts; });
    r.setStatus(pf::NetworkStatus::Cellular);
    EXPECT_TRUE(r.isReachable() && r.isCellular());
    r.setStatus(pf::NetworkStatus::None);
    r.setStatus(pf::NetworkStatus::None);
    EXPECT_FALSE(r.isReachable());
    EXPECT_EQ(posts, 2);
}

} // namespace log_test
