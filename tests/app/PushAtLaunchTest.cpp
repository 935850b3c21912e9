// Remote notifications from a fresh start: the start-up registers, the system's token binds
// the push channel, a login reports the binding to the content server, and a notification
// reaches the push client; the receive switch turned off takes the registration away.
#include "app/Console.h"
#include "data/WDUserManager.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace push_at_launch_test {

struct Server {
    tk::FakeServer server; // made before the environment, gone after it
};

// The program's start-up in a fresh home, served by the fake server, driven by the console.
struct Launched : Server, tk::TestEnvironment {
    Launched() : tk::TestEnvironment(tk::serving(server.host())) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
        server.route("/get.mvc/userloginVerify", tk::Reply::jsonText(R"({"result":"1000","sid":"42","pkey":"pk"})"));
        server.route("/get.mvc/getSingerModels",
                     tk::Reply::jsonText(R"({"result":"1000","models":{"sid":42,"singername":"梅","sex":"male",
                                             "singerimgguid":"","singerimgurl":"","address":""}})"));
        server.route("/mivost/UserDeviceVerify", tk::Reply::jsonText(R"({"result":1000})"));
        pf::Application::shared().setDelegate(app);
    }
    std::vector<tk::RecordedRequest> sent(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    void run(app::Console& console, const std::string& line) {
        const auto outcome = console.run(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.message;
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
};

TEST(PushAtLaunch, AFreshStartRegistersBindsTheChannelAndReportsItAtLogin) {
    Launched s;
    ASSERT_TRUE(pf::Application::shared().deliverLaunch());
    app::Console console;
    // The splash, the first-run guide and its button, then the tab frame.
    for (const char* line : {"wait 4.5", "page 1", "tap startButton", "wait 4"}) s.run(console, line);

    // The system hands over its token; the push service binds the channel and tags it.
    s.run(console, "device-token");
    EXPECT_EQ(pf::PushClient::shared().deviceToken(), std::string(64, 'c'));
    s.run(console, "push bind");
    s.run(console, "push tag");
    EXPECT_EQ(pf::PushClient::shared().pendingTags(), 0u);

    // Signing in on the me tab reports the binding to the content server.
    for (const char* line : {"tap-at 288 546", "tap phoneNumberInputTextField", "type 13800138000",
                             "tap loginPasswordInputTextField", "type secret", "tap loginButton"})
        s.run(console, line);
    ASSERT_TRUE(s.runUntil([&] { return !s.sent("/mivost/UserDeviceVerify").empty(); }));
    const auto report = s.sent("/mivost/UserDeviceVerify").front();
    EXPECT_EQ(report.formValue("loginuserid"), "42");
    EXPECT_EQ(report.formValue("channel_id"), "3874500000000000001");
    EXPECT_EQ(report.formValue("user_id"), "console-user");
    EXPECT_EQ(report.formValue("logindevice"), "IOS");

    // A notification goes to the push client; the screen stays as it was.
    const std::string before = console.screen();
    const auto outcome = console.run("notification 今晚八点 京剧直播");
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.message, "the application handed the notification to the push client");
    ASSERT_EQ(pf::PushClient::shared().handledNotifications().size(), 1u);
    EXPECT_EQ(pf::textAt(pf::member(pf::PushClient::shared().handledNotifications()[0], "aps"), "alert"),
              "今晚八点 京剧直播");
    EXPECT_EQ(console.screen(), before);

    // Receiving turned off: no more notifications reach the application.
    WDUserManager::setMessageNeedReceivedStatus(false);
    EXPECT_FALSE(console.run("notification 明晚 昆曲").ok);
    EXPECT_EQ(pf::PushClient::shared().handledNotifications().size(), 1u);
}

} // namespace push_at_launch_test
