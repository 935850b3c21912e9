#include "data/QBServiceManager.h"
#include "data/WDServiceManager.h"
#include "widgets/QZAlertView.h"

#include "platform/foundation/Reachability.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/UIDriver.h"

#include <gtest/gtest.h>

namespace qb_service_manager_check_network_test {

TEST(QBServiceManagerCheckNetwork, NoticeByConnection) {
    struct Case {
        pf::NetworkStatus status;
        const char* notice; // nullptr: none
    };
    const Case cases[] = {
        {pf::NetworkStatus::WiFi, nullptr},
        {pf::NetworkStatus::Cellular, "您目前正在使用2G/3G访问网络，请注意流量使用情况:)"},
        {pf::NetworkStatus::None, "网络不给力呀:(\n请检查您的网络连接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice ? c.notice : "Wi-Fi");
        tk::TestEnvironment t;
        auto window = pf::Window::create();
        window->setRootViewController(pf::ViewController::create());
        window->makeKeyAndVisible();
        tk::UIDriver ui(window);
        pf::Reachability::shared().setStatus(c.status);

        WDServiceManager::checkNetwork(); // the twin does nothing
        EXPECT_FALSE(ui.find<QZAlertView>());
        QBServiceManager::checkNetwork();
        auto alert = ui.find<QZAlertView>();
        if (!c.notice) {
            EXPECT_FALSE(alert);
            EXPECT_EQ(window->subviews().size(), 1u);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertContentLabel()->text(), c.notice);
        EXPECT_FALSE(alert->rightBtn());
        EXPECT_EQ(alert->leftBtn()->frame().width(), 245);
        EXPECT_TRUE(ui.tapText("确认"));
        t.advance(0.1);
        EXPECT_FALSE(ui.find<QZAlertView>());
        EXPECT_EQ(window->subviews().size(), 1u) << "box and backdrop gone";
    }
}

} // namespace
