// The screens on the bundled sample server, as a person meets them: a reply sent on a phone
// topic is listed where the page looks for it, and a conversation read is read in both letter
// lists once they ask again.
#include "data/WDUserManager.h"
#include "forum/QBHuDongViewController.h"
#include "forum/QBLunTanDetailViewController.h"
#include "messages/ConversationRow.h"
#include "messages/SiXinViewController.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sample/SampleServer.h"
#include "testkit/BundledSampleServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace sample_channel_screens_test {

struct Scene : tk::TestScene {
    explicit Scene(const std::string& host) : tk::TestScene({.serverHost = host}) {
        pf::Value record = pf::Value::object();
        record["sid"] = "20417";
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
    }
    void show(const std::shared_ptr<pf::ViewController>& screen) {
        nav = pf::NavigationController::create(screen);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0.001);
    }
    // The badge a shown conversation row gives the partner: its text, "" when hidden.
    std::string badgeOf(const std::string& partner) const {
        for (const auto& view : ui.findAll([](const pf::View&) { return true; })) {
            auto row = std::dynamic_pointer_cast<ConversationRow>(view);
            if (!row || row->info().singername != partner) continue;
            auto badge = ui.within(*row).findName("sixinNumberLabel");
            auto label = std::dynamic_pointer_cast<pf::Label>(badge);
            return !label || label->isHidden() ? "" : label->text();
        }
        return "missing";
    }
    std::shared_ptr<pf::NavigationController> nav;
};

TEST(SampleChannelScreens, AReplySentOnAPhoneTopicIsListedLast) {
    const auto server = tk::startBundledSampleServer();
    // Topics with few replies and with none, as the forum list gives them.
    for (const char* topicid : {"9004", "9007"}) {
        Scene s(server->host());
        auto detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
        pf::Value topic = pf::Value::object();
        topic["topicid"] = topicid;
        topic["userid"] = "4231";
        topic["username"] = "琴师小王";
        topic["topictitle"] = "t";
        topic["topiccontent"] = "c";
        topic["datetime"] = "1400000000000";
        detail->setInfoDictionary(topic);
        s.show(detail);
        ASSERT_TRUE(s.runUntil([&] { return !detail->isPageLoading(); }));
        const size_t before = detail->cellArray().size();
        ASSERT_TRUE(s.ui.tapAt(s.ui.centerInWindow(*detail->commetTextView())));
        ASSERT_TRUE(s.ui.typeText("这段唱得真好"));
        ASSERT_TRUE(s.ui.tapAt(s.ui.centerInWindow(*detail->sendBtn())));
        ASSERT_TRUE(s.runUntil([&] { return detail->cellArray().size() == before + 1 && !detail->isPageLoading(); }))
            << topicid;
        s.advance(0.5);
        auto& table = *detail->table();
        const int last = table.numberOfRowsInSection(0) - 1;
        EXPECT_TRUE(s.ui.withinRow(table, {0, last}).findText("这段唱得真好")) << topicid;
    }
}

TEST(SampleChannelScreens, AConversationReadIsReadInBothLetterLists) {
    const auto server = tk::startBundledSampleServer();
    Scene s(server->host());
    auto centre = SiXinViewController::create();
    s.show(centre);
    ASSERT_TRUE(s.runUntil([&] { return !centre->isRequesting() && s.badgeOf("程派票友") != "missing"; }));
    EXPECT_EQ(s.badgeOf("程派票友"), "3");
    EXPECT_EQ(s.badgeOf("梅韵流芳"), "1");
    // Read by a finger on its row, then back.
    auto name = s.ui.findText("程派票友");
    ASSERT_TRUE(name);
    ASSERT_TRUE(s.ui.tapAt(s.ui.centerInWindow(*name)));
    ASSERT_TRUE(s.runUntil([&] {
        auto conversation = std::dynamic_pointer_cast<WDDirectMessagesViewController>(s.nav->topViewController());
        return conversation && s.ui.findText("今晚的《荒山泪》您听了吗？");
    }));
    s.advance(0.5);
    (void)s.nav->popViewControllerAnimated(false);
    s.advance(0.5);
    // The list asks again when pulled.
    ASSERT_TRUE(s.ui.drag(*centre->table(), {0, -120}));
    ASSERT_TRUE(s.runUntil([&] { return !centre->isRequesting(); }));
    s.advance(0.5);
    EXPECT_EQ(s.badgeOf("程派票友"), "");
    EXPECT_EQ(s.badgeOf("梅韵流芳"), "1");

    // The interaction tab's letters say the same.
    auto tab = QBHuDongViewController::initWithNibName("QBHuDongViewController");
    s.show(tab);
    ASSERT_TRUE(s.runUntil([&] { return !tab->isBusy(); }));
    ASSERT_TRUE(s.ui.tapAt(s.ui.centerInWindow(*tab->sixinBtn())));
    ASSERT_TRUE(s.runUntil([&] { return !tab->isBusy() && s.badgeOf("梅韵流芳") != "missing"; }));
    EXPECT_EQ(s.badgeOf("程派票友"), "");
    EXPECT_EQ(s.badgeOf("梅韵流芳"), "1");
}

} // namespace sample_channel_screens_test
