/*
 * Checks that the device tool names a model from the screen's point size, with a generic name for
 * unknown sizes. It also checks how the tool picks one address from a list of interface entries.
 */
#include "data/WDDeviceTool.h"

#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace wd_device_tool_test {

TEST(WDDeviceToolTest, ModelByScreenSize) {
    tk::TestEnvironment env;
    struct Case {
        double width, height;
        const char* model;
    };
    const Case cases[] = {
        {320, 480, "iPhone4"},     {320, 568, "iPhone5"}, {375, 667, "iPhone6"},
        {414, 736, "iPhone6Plus"}, {768, 1024, "iPhone"}, {360, 640, "iPhone"},
    };
    for (const Case& c : cases) {
        env.env().device().screenWidth = c.width;
        env.env().device().screenHeight = c.height;
        EXPECT_EQ(WDDeviceTool::iPhonesModel(), c.model) << c.width << "x" << c.height;
    }
}

TEST(WDDeviceToolTest, AddressOfTheLastEn0IPv4Entry) {
    using I = WDDeviceTool::NetworkInterface;
    const std::string none = "an error occurred when obtaining ip address";
    EXPECT_EQ(WDDeviceTool::ipAddressIn({}), none);
    EXPECT_EQ(WDDeviceTool::ipAddressIn({I{"lo", true, "127.0.0.1"}, I{"en0", false, ""}}), none);
    EXPECT_EQ(WDDeviceTool::ipAddressIn({I{"en0", true, "192.168.1.5"}, I{"en1", true, "10.0.0.2"}}), "192.168.1.5");
    // Only en0 entries with the flag set count, and the last one wins, so .9 replaces .5. With no
    // such entry the fixed message comes back.
    EXPECT_EQ(
        WDDeviceTool::ipAddressIn({I{"en0", true, "192.168.1.5"}, I{"en0", false, ""}, I{"en0", true, "192.168.1.9"}}),
        "192.168.1.9");
    // The machine's own list answers one of the two forms, never a crash.
    const std::string own = WDDeviceTool::ipAddress();
    EXPECT_FALSE(own.empty());
}

} // namespace wd_device_tool_test
