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
        {R"({"url":"http://h/?pkey=k&a=1","secrets":["x"]})", R"({"url":"http://h/?pkey=***&a=1","secrets":["x"]})"},
        {"postcode=1 barcode=2 pkeys=3 unclosed \"password", "postcode=1 barcode=2 pkeys=3 unclosed \"password"},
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

} // namespace
