/*
 * These tests check pf::Config::loadFile, which returns a value that tests as true on success and
 * otherwise writes a message naming the file into the error text. Missing files, malformed JSON,
 * non-object JSON, anything that is not a regular file, and files over 1048576 bytes are all
 * refused. The default configuration file must supply every host and key read through
 * Config::text. TempHome gives each test a scratch directory.
 */
#include "TempHome.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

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

    // "[1]" is valid JSON, but a configuration has to be an object.
    ASSERT_TRUE(pf::Files::writeAtomic(bad, "[1]"));
    EXPECT_FALSE(pf::Config::loadFile(bad, error));
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

TEST(Config, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
    TempHome home;
    const std::string fifo = home.path() + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = home.path() + "/big.json";
    // "{}" plus 1048575 spaces makes 1048577 bytes, one over the limit.
    ASSERT_TRUE(pf::Files::writeAtomic(big, "{}" + std::string(1024 * 1024 - 1, ' ')));
    struct Case {
        std::string path;
        std::string says;
    };
    // A FIFO would block the start for ever and /dev/zero would be read without end.
    const std::vector<Case> refused{
        {fifo, "fifo.json is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {home.path(), " is not a regular file"},
        {big, "big.json is larger than 1048576 bytes"},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(pf::Config::loadFile(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    const std::string full = home.path() + "/full.json";
    // "{}" plus 1048574 spaces is exactly 1048576 bytes, which is still accepted and parses to an
    // empty object.
    ASSERT_TRUE(pf::Files::writeAtomic(full, "{}" + std::string(1024 * 1024 - 2, ' ')));
    std::string error;
    EXPECT_EQ(pf::Config::loadFile(full, error), pf::Value::object()) << error;
}

TEST(Config, DefaultFileNamesEveryHostAndKey) {
    std::string error;
    auto config = pf::Config::loadFile(pf::Config::defaultPath(), error);
    ASSERT_TRUE(config) << error;
    TempHome home;
    // The loaded configuration is installed for the duration of env, which is what Config::text
    // reads from.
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
    // Config::text gives an empty string both for an unknown key and for a path that goes past a
    // leaf value.
    EXPECT_EQ(pf::Config::text("hosts.nothing"), "");
    EXPECT_EQ(pf::Config::text("hosts.content.deeper"), "");
    EXPECT_EQ(pf::Bundle::infoValue("CFBundleVersion"), pf::Config::text("app.version"));
    EXPECT_EQ(pf::Bundle::infoValue("CFBundleShortVersionString"), pf::Config::text("app.shortVersion"));
    // A resource name that climbs out with "../" is not found.
    EXPECT_FALSE(pf::Bundle::pathForResource("../config/default", "json"));
}

} // namespace config_test
