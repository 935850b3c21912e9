#include "app/HostOptions.h"

#include <gtest/gtest.h>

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

    auto all = app::parseHostOptions({"--config", "my config.json", "--demo", "--device", "tablet", "--size", "1024x768"}, error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->configPath, "my config.json");
    EXPECT_TRUE(all->demo);
    EXPECT_TRUE(all->tablet);
    EXPECT_EQ(all->width, 1024);
    EXPECT_EQ(all->height, 768);

    auto phone = app::parseHostOptions({"--device", "phone", "--size", "375.5x667"}, error);
    ASSERT_TRUE(phone) << error;
    EXPECT_FALSE(phone->tablet);
    EXPECT_EQ(phone->width, 375.5);
    EXPECT_TRUE(app::parseHostOptions({"--help"}, error)->help);
    EXPECT_NE(app::hostUsage().find("--device phone|tablet"), std::string::npos);
}

TEST(HostOptions, RefusesWhatItDoesNotKnowWithAMessage) {
    const std::vector<std::vector<std::string>> bad{
        {"--config"}, {"--device"}, {"--device", "watch"}, {"--size"}, {"--size", "375"}, {"--size", "375x"},
        {"--size", "x667"}, {"--size", "375x667x1"}, {"--size", "0x667"}, {"--size", "-375x667"},
        {"--size", "99999x667"}, {"--size", "nanxnan"}, {"--size", "abcxdef"}, {"--verbose"}, {"demo"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(app::parseHostOptions(args, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

} // namespace
