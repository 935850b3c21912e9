#include "testkit/TestEnvironment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"

#include <gtest/gtest.h>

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

TEST(Log, LinesAreRecordedRedactedAndQuietByDefault) {
    tk::TestEnvironment te;
    EXPECT_FALSE(pf::Log::shared().enabled());
    pf::devLog("login?password=hunter2");
    pf::devLog("LiveList request failed");
    EXPECT_EQ(pf::Log::shared().lines(), (std::vector<std::string>{"login?password=***", "LiveList request failed"}));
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
