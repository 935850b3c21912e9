#include "TempHome.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

namespace config_test {

TEST(Config, LoaderReportsMissingAndMalformedFiles) {
    TempHome home;
    std::string error;
    EXPECT_FALSE(pf::Config::loadFile(home.path() + "/none.json", error));
    EXPECT_NE(error.find("none.json is missing"), std::string::npos) << error;

    const std::string bad = home.path() + "/bad.json";
    ASSERT_TRUE(pf::Files::writeAtomic(bad, "{\n  \"storage\": {\n    \"accessKeySecret\": \"abc\"\n  ,,\n}"));
    EXPECT_FALSE(pf::Config::loadFile(bad, error));
    EXPECT_NE(error.find("malformed JSON at line 4"), std::string::npos) << error;
    EXPECT_EQ(error.find("abc"), std::string::npos) << error;

    ASSERT_TRUE(pf::Files::writeAtomic(bad, "[1]"));
    EXPECT_FALSE(pf::Config::loadFile(bad, error));
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

TEST(Config, DefaultFileNamesEveryHostAndKey) {
    std::string error;
    auto config = pf::Config::loadFile(pf::Config::defaultPath(), error);
    ASSERT_TRUE(config) << error;
    TempHome home;
    auto env = home.open(*config);
    for (const char* path :
         {"hosts.content", "hosts.user", "hosts.weibo", "hosts.epg", "hosts.stream", "hosts.share", "hosts.vote",
          "storage.endpoint", "storage.accessKeyId", "storage.accessKeySecret", "qq.appId", "weixin.appId",
          "weixin.appSecret", "weibo.appKey", "weibo.appSecret", "analytics.appKey", "push.apiKey"}) {
        EXPECT_FALSE(pf::Config::text(path).empty()) << path;
    }
    EXPECT_EQ(pf::Config::text("userServer.appid"), "6633");
    EXPECT_EQ(pf::Config::text("userServer.clientId"), "1217");
    EXPECT_EQ(pf::Config::text("storage.avatarBucket"), "vuziroziz");
    EXPECT_EQ(pf::Config::text("storage.forumBucket"), "zivarodudorur");
    EXPECT_EQ(pf::Config::text("picture.refererToken").size(), 32u);
    EXPECT_EQ(pf::Config::text("hosts.nothing"), "");
    EXPECT_EQ(pf::Config::text("hosts.content.deeper"), "");
    EXPECT_EQ(pf::Bundle::infoValue("CFBundleVersion"), pf::Config::text("app.version"));
    EXPECT_EQ(pf::Bundle::infoValue("CFBundleShortVersionString"), pf::Config::text("app.shortVersion"));
    EXPECT_FALSE(pf::Bundle::pathForResource("../config/default", "json"));
}

} // namespace
