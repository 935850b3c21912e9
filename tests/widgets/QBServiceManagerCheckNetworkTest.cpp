/*
 * Checks the network notice for each reachability status. The real service manager shows either no
 * alert or a one-button alert with a status message, while its twin shows nothing. Tapping the
 * button removes the box and its backdrop.
 */
#include "data/QBServiceManager.h"
#include "data/WDServiceManager.h"
#include "widgets/QZAlertView.h"

#include "platform/foundation/Reachability.h"
#include "testkit/TestScene.h"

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
        tk::TestScene s;
        // The shared reachability status is set before checkNetwork, so the notice depends on the
        // status at call time.
        pf::Reachability::shared().setStatus(c.status);

        WDServiceManager::checkNetwork(); // the twin does nothing
        EXPECT_FALSE(s.ui.find<QZAlertView>());
        QBServiceManager::checkNetwork();
        auto alert = s.ui.find<QZAlertView>();
        if (!c.notice) {
            EXPECT_FALSE(alert);
            // The window keeps only its one existing subview, so no backdrop was added either.
            EXPECT_EQ(s.window->subviews().size(), 1u);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertContentLabel()->text(), c.notice);
        EXPECT_FALSE(alert->rightBtn());
        // Without a right button, the single left button spans the whole 245-point box.
        EXPECT_EQ(alert->leftBtn()->frame().width(), 245);
        EXPECT_TRUE(s.ui.tapText("确认"));
        // Advancing 0.1 seconds lets the dismiss fade finish, after which the box and backdrop are
        // removed.
        s.advance(0.1);
        EXPECT_FALSE(s.ui.find<QZAlertView>());
        EXPECT_EQ(s.window->subviews().size(), 1u) << "box and backdrop gone";
    }
}

} // namespace qb_service_manager_check_network_test
