#include "app/HostOptions.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <string>
#include <vector>

namespace host_options_test {

TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    auto none = app::parseHostOptions({}, error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->configPath, "");
    EXPECT_FALSE(none->demo || none->tablet || none->help);
    EXPECT_EQ(none->width, 0);

    auto all = app::parseHostOptions({"--config", "my config.json", "--demo", "--device", "tablet", "--size",
                                      "1024x768", "--sample-state", "s.json"},
                                     error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->configPath, "my config.json");
    EXPECT_TRUE(all->demo);
    EXPECT_EQ(all->sampleState, "s.json");
    EXPECT_EQ(none->sampleState, "");
    EXPECT_TRUE(all->tablet);
    EXPECT_EQ(all->width, 1024);
    EXPECT_EQ(all->height, 768);

    auto phone = app::parseHostOptions({"--device", "phone", "--size", "375.5x667"}, error);
    ASSERT_TRUE(phone) << error;
    EXPECT_FALSE(phone->tablet);
    EXPECT_EQ(phone->width, 375.5);
    EXPECT_TRUE(app::parseHostOptions({"--help"}, error)->help);

    auto drawn = app::parseHostOptions({"--shots", "out dir", "--browser", "--port", "0", "--first-frame-cpu"}, error);
    ASSERT_TRUE(drawn) << error;
    EXPECT_EQ(drawn->shotsFolder, "out dir");
    EXPECT_TRUE(drawn->browser);
    EXPECT_TRUE(drawn->firstFrameCPU);
    EXPECT_FALSE(none->firstFrameCPU);
    EXPECT_EQ(drawn->port, 0);
    EXPECT_FALSE(none->browser);
    EXPECT_EQ(none->port, 8765);
    EXPECT_NE(app::hostUsage().find("--device phone|tablet"), std::string::npos);
}

TEST(HostOptions, RefusesWhatItDoesNotKnowWithAMessage) {
    const std::vector<std::vector<std::string>> bad{
        {"--config"},
        {"--device"},
        {"--device", "watch"},
        {"--size"},
        {"--size", "375"},
        {"--size", "375x"},
        {"--size", "x667"},
        {"--size", "375x667x1"},
        {"--size", "0x667"},
        {"--size", "-375x667"},
        {"--size", "99999x667"},
        {"--size", "nanxnan"},
        {"--size", "abcxdef"},
        {"--shots"},
        {"--sample-state"},
        {"--port"},
        {"--port", "http"},
        {"--port", "-1"},
        {"--port", "65536"},
        {"--port", "123456"},
        {"--verbose"},
        {"demo"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(app::parseHostOptions(args, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

TEST(HostConfig, RefusesAConfigurationWithoutItsHostsOrClientIdByName) {
    std::string folder = (std::filesystem::temp_directory_path() / "opera-config-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    std::string error;
    const auto full = app::loadHostConfig(pf::Config::defaultPath(), error);
    ASSERT_TRUE(full) << error;

    struct Case {
        pf::Value config;
        std::string says;
    };
    pf::Value emptyHost = *full;
    emptyHost["hosts"]["user"] = "";
    pf::Value numericId = *full;
    numericId["userServer"]["clientId"] = 1217;
    const std::vector<Case> cases{
        {pf::Value::object(), "lacks hosts.content, hosts.user, hosts.weibo, hosts.epg, hosts.stream, hosts.share, "
                              "hosts.vote, hosts.deviceVerify, userServer.clientId"},
        {pf::Value{{"userServer", (*full)["userServer"]}}, "lacks hosts.content, hosts.user"},
        {pf::Value{{"hosts", (*full)["hosts"]}}, "lacks userServer.clientId"},
        {emptyHost, "lacks hosts.user"},
        {numericId, ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/config.json";
        ASSERT_TRUE(pf::Files::writeAtomic(path, pf::toJSON(c.config)));
        error.clear();
        const auto loaded = app::loadHostConfig(path, error);
        if (c.says.empty()) {
            EXPECT_EQ(loaded, c.config) << error;
            continue;
        }
        EXPECT_FALSE(loaded) << c.says;
        EXPECT_NE(error.find("config.json " + c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}

} // namespace host_options_test
