/*
 * Checks QBAlertView in a tablet test scene, where it shows as a system alert with no title, the
 * text as its message, and the buttons in the given order with index 0 as cancel, and builds no
 * label or buttons of its own. Taps go through the scene's dialog UI: the first button runs
 * leftBlock, the second runs rightBlock, and a button whose block is unset just closes. A shown
 * alert stays alive until it is dismissed.
 */
#include "widgets/QBAlertView.h"

#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb_alert_view_test {

TEST(QBAlertView, TheSystemAlertCarriesTheQuestion) {
    tk::TestScene s{{.tablet = true}};
    // The second button title is optional; passing a string gives a two-button alert.
    auto alert = QBAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "确定退出登录?");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"确定", "取消"}));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_FALSE(alert->alertContentLabel());
    EXPECT_FALSE(alert->leftBtn());
    EXPECT_FALSE(alert->rightBtn());

    std::vector<std::string> ran;
    alert->setLeftBlock([&] { ran.push_back("left"); });
    alert->setRightBlock([&] { ran.push_back("right"); });
    alert->setDismissBlock([&] { ran.push_back("dismiss"); });
    std::weak_ptr<QBAlertView> weak = alert;
    alert->show();
    alert.reset(); // shown dialogs live until dismissed
    ASSERT_EQ(s.ui.dialogs().size(), 1u);
    EXPECT_TRUE(s.ui.tapDialogButton("确定"));
    EXPECT_EQ(ran, (std::vector<std::string>{"left"})) << "the cancel (left) button runs leftBlock, never dismissBlock";
    EXPECT_TRUE(s.ui.dialogs().empty());
    // Once the tap closes the dialog the alert is freed, so the shown dialog held the last
    // reference.
    EXPECT_TRUE(weak.expired());

    auto second = QBAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    second->setRightBlock([&] { ran.push_back("right"); });
    second->show();
    EXPECT_TRUE(s.ui.tapDialogButton("取消"));
    // Tapping the second button, 取消, runs rightBlock.
    EXPECT_EQ(ran.back(), "right");
}

TEST(QBAlertView, OneButtonAndBlocksLeftUnset) {
    tk::TestScene s{{.tablet = true}};
    // With nullopt for the second title, the alert has just one button, which runs leftBlock.
    auto alert = QBAlertView::initWithText("未登录状态，不能完成此状态", "马上登录", std::nullopt);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"马上登录"}));
    int left = 0;
    alert->setLeftBlock([&] { ++left; });
    alert->show();
    EXPECT_TRUE(s.ui.tapDialogButton("马上登录"));
    EXPECT_EQ(left, 1);

    // Only leftBlock set: the right button only closes.
    auto two = QBAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    two->setLeftBlock([&] { ++left; });
    two->show();
    EXPECT_TRUE(s.ui.tapDialogButton("取消"));
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(s.ui.dialogs().empty());

    // An alert built from a frame alone has no buttons and an empty message.
    auto plain = QBAlertView::initWithFrame({0, 0, 10, 10});
    EXPECT_EQ(plain->numberOfButtons(), 0);
    EXPECT_EQ(plain->message(), "");
}

} // namespace qb_alert_view_test
