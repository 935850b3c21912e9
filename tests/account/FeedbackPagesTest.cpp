// The feedback pages of both devices: the counter, the checks in each page's order, the
// request as the server receives it, the replies, leaving the tablet page and the keyboard.
#include "account/QBFeedBackViewController.h"
#include "account/QBIPadFeedbackViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace feedback_pages_test {

constexpr const char* kPath = "/mivost/api";

std::string times(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::vector<std::string> keysOf(const tk::Pairs& pairs) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : pairs) keys.push_back(key);
    return keys;
}


struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool tablet) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        server.route(kPath, "insertfeedbackhelp", tk::Reply::jsonText(R"({"result":1000})"));
        if (tablet) {
            page = QBIPadFeedbackViewController::create();
        } else {
            page = QBFeedBackViewController::create();
        }
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        advance(0.001);
    }
    void fill(const std::string& title, const std::string& content) {
        if (!title.empty()) {
            ASSERT_TRUE(ui.typeInto(*page->titleTextField(), title));
        }
        if (!content.empty()) {
            ASSERT_TRUE(ui.typeInto(*page->infoTextView(), content));
        }
    }
    void tapSend() {
        ASSERT_TRUE(ui.tapName("sendButton"));
        advance(0.05);
    }
    // What the send led to: "sent", or the message shown (toast on the phone, alert on the
    // tablet).
    std::string outcome() {
        for (const auto& dialog : ui.dialogs()) {
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(dialog)) return alert->message();
        }
        for (const char* text :
             {"请输入标题", "您输入的标题超过字数限制", "请输入要发送的内容", "您输入的内容超过字数限制"})
            if (ui.findText(text)) return text;
        return runUntil([&] { return server.requestCount() > 0; }) ? "sent" : "nothing";
    }
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBFeedbackPage> page;
};

TEST(FeedbackPages, EdgeCasesOfBothDevices) {
    struct Case {
        std::string title;
        std::string content;
        const char* phone;
        const char* tablet;
    };
    const std::string title30 = times("戏", 30);
    const std::vector<Case> cases{
        {title30, times("曲", 300), "sent", "sent"},
        {times("戏", 31), "好", "您输入的标题超过字数限制", "您输入标题字数过多\n请检查后重试"},
        {times("😀", 16), "好", "您输入的标题超过字数限制", "您输入标题字数过多\n请检查后重试"},
        {"题", times("曲", 301), "您输入的内容超过字数限制", "您输入内容字数过多\n请检查后重试"},
        {"题", "  \t  ", "请输入要发送的内容", "请输入有效的反馈内容"},
        {"题", "\n\n", "sent", "sent"},
        {"", times("曲", 301), "请输入标题", "请输入反馈标题"},
        {" \t ", "好", "请输入标题", "请输入反馈标题"},
        {times("戏", 31), "", "您输入的标题超过字数限制", "请输入有效的反馈内容"},
        {"  " + title30 + "\t", "好", "sent", "sent"},
    };
    for (bool tablet : {false, true}) {
        for (const Case& c : cases) {
            Scene s(tablet);
            s.fill(c.title, c.content);
            s.tapSend();
            EXPECT_EQ(s.outcome(), tablet ? c.tablet : c.phone)
                << (tablet ? "tablet " : "phone ") << c.title << "|" << c.content;
        }
    }
}

TEST(FeedbackPages, PhoneTrimsBothTextsAndWritesThemBack) {
    Scene s(false);
    s.fill(" \t题目\n", "\t 内容 \n ");
    s.tapSend();
    ASSERT_EQ(s.outcome(), "sent");
    EXPECT_EQ(s.page->titleTextField()->text(), "题目");
    EXPECT_EQ(s.page->infoTextView()->text(), "内容 \n");
    EXPECT_EQ(s.server.lastRequest().queryValue("feedbackhelpcontent"), "内容 \n");
}

TEST(FeedbackPages, TabletTrimsTheTitleButSendsTheContentAsTyped) {
    Scene s(true);
    s.fill(" 题目\t", " 内容 ");
    s.tapSend();
    ASSERT_EQ(s.outcome(), "sent");
    EXPECT_EQ(s.page->titleTextField()->text(), "题目");
    EXPECT_EQ(s.server.lastRequest().queryValue("feedbackhelpcontent"), " 内容 ");
}

TEST(FeedbackPages, TypedTextArrivesAsTypedWithAllValuesInTheQueryAndAnEmptyBody) {
    const std::string title = "%@ %d &pkey=x";
    const std::string content = "内容%@\n+100%";
    for (bool loggedIn : {true, false}) {
        for (bool tablet : {false, true}) {
            Scene s(tablet);
            if (loggedIn) {
                pf::Value record = pf::Value::object();
                record["sid"] = "42";
                record["pkey"] = "k=1&2";
                WDUserManager::setLocalUserInfo(record);
            }
            s.fill(title, content);
            s.tapSend();
            ASSERT_EQ(s.outcome(), "sent");
            const tk::RecordedRequest sent = s.server.lastRequest();
            EXPECT_EQ(sent.method, "POST");
            EXPECT_EQ(sent.body, "");
            const std::vector<std::string> keys =
                loggedIn ? std::vector<std::string>{"method", "feedbackhelptitle", "sid", "feedbackhelpcontent", "pkey"}
                         : std::vector<std::string>{"method", "feedbackhelptitle", "feedbackhelpcontent"};
            EXPECT_EQ(keysOf(sent.query), keys);
            EXPECT_EQ(sent.queryValue("method"), "insertfeedbackhelp");
            EXPECT_EQ(sent.queryValue("feedbackhelptitle"), title);
            EXPECT_EQ(sent.queryValue("feedbackhelpcontent"), content);
            if (loggedIn) {
                EXPECT_EQ(sent.queryValue("sid"), "42");
                EXPECT_EQ(sent.queryValue("pkey"), "k=1&2");
            }
            // UTF-8 escapes, not the non-lossy form.
            EXPECT_NE(sent.target.find("%E5%86%85%E5%AE%B9"), std::string::npos) << sent.target;
        }
    }
}

TEST(FeedbackPages, RepliesShowTheirToastAndOnlySuccessPopsOneSecondLater) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        bool pops;
    };
    for (bool tablet : {false, true}) {
        std::vector<Case> cases;
        cases.push_back({tk::Reply::jsonText(R"({"result":"1000"})"), "反馈成功", true});
        cases.push_back({tk::Reply::jsonText(R"({"result":1001})"), "反馈失败", false});
        cases.push_back({tk::Reply::jsonText("<html>"), "反馈失败", false});
        cases.push_back({tk::Reply::close(), "反馈失败", false});
        for (Case& c : cases) {
            Scene s(tablet);
            s.server.route(kPath, "insertfeedbackhelp", std::move(c.reply));
            s.fill("题", "内容");
            s.server.hold(kPath);
            s.tapSend();
            EXPECT_FALSE(s.page->loadingView()->isHidden());
            s.server.release(kPath);
            ASSERT_TRUE(s.runUntil([&] { return s.page->loadingView()->isHidden(); }));
            EXPECT_NE(s.ui.findText(c.toast), nullptr) << c.toast;
            s.advance(0.9);
            EXPECT_EQ(s.nav->topViewController(), s.page);
            s.advance(0.2);
            EXPECT_EQ(s.nav->topViewController() != s.page, c.pops) << c.toast;
            if (!c.pops) {
                EXPECT_EQ(s.page->titleTextField()->text(), "题");
                EXPECT_EQ(s.page->infoTextView()->text(), "内容");
            }
        }
    }
}

TEST(FeedbackPages, CounterShowsWhatIsLeftRedBelowZeroAndThePromptHidesWithContent) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        const auto& count = s.page->countLabel();
        EXPECT_EQ(count->text(), "30");
        ASSERT_TRUE(s.ui.typeInto(*s.page->titleTextField(), times("戏", 31)));
        EXPECT_EQ(count->text(), "-1");
        EXPECT_EQ(count->textColor(), pf::Color::red255());
        ASSERT_TRUE(s.ui.typeInto(*s.page->infoTextView(), "ab"));
        EXPECT_EQ(count->text(), "298");
        EXPECT_EQ(count->textColor(), pf::Color::black());
        EXPECT_TRUE(s.page->promptTextView()->isHidden());
        ASSERT_TRUE(s.ui.deleteBackward(2));
        EXPECT_FALSE(s.page->promptTextView()->isHidden());
        EXPECT_EQ(count->text(), "300");
    }
}

TEST(FeedbackPages, TabletBackAsksUnlessBothTextsAreEmpty) {
    struct Case {
        const char* title;
        const char* answer; // nullptr: no question
        bool pops;
    };
    const std::vector<Case> cases{
        {"", nullptr, true},
        {"  ", "继续编辑", false},
        {"  ", "我要退出", true},
    };
    for (const Case& c : cases) {
        Scene s(true);
        s.fill(c.title, "");
        ASSERT_TRUE(s.ui.tapName("backButton"));
        s.advance(0.05);
        if (c.answer) {
            ASSERT_EQ(s.ui.dialogs().size(), 1u);
            auto alert = std::dynamic_pointer_cast<pf::AlertView>(s.ui.dialogs()[0]);
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), "您确定要取消反馈吗？");
            ASSERT_TRUE(s.ui.tapDialogButton(c.answer));
        } else {
            EXPECT_TRUE(s.ui.dialogs().empty());
        }
        s.advance(1);
        EXPECT_EQ(s.nav->topViewController() != s.page, c.pops) << c.title << (c.answer ? c.answer : "");
    }
}

TEST(FeedbackPages, PhoneContentFollowsTheKeyboardBounds) {
    Scene s(false);
    auto page = std::static_pointer_cast<QBFeedBackViewController>(s.page);
    const auto& info = page->infoTextView();
    EXPECT_EQ(info->frame().height(), 568 - 104 - 20);
    ASSERT_TRUE(s.ui.typeInto(*info, "a"));
    EXPECT_EQ(info->frame().height(), 568 - 216 - 20 - 40 - 44 - 20);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*info), 0.25);
    EXPECT_EQ(page->countLabel()->frame().y(), info->frame().y() + info->frame().height());
    pf::Value bounds = pf::Value::object();
    bounds[pf::Keyboard::kBoundsUserInfoKey] = pf::Keyboard::valueFromRect({0, 0, 320, 252});
    pf::NotificationCenter::defaultCenter().post(pf::Keyboard::kWillChangeFrameNotification, bounds);
    EXPECT_EQ(info->frame().height(), 568 - 252 - 124);
    ASSERT_TRUE(s.ui.hideKeyboard());
    EXPECT_EQ(info->frame().height(), 568 - 104 - 20);
    EXPECT_EQ(page->countLabel()->frame().y(), info->frame().y() + info->frame().height());
}

TEST(FeedbackPages, TabletContentBoxIsOneHundredNinetyHighWhileTheKeyboardIsUp) {
    Scene s(true);
    auto page = std::static_pointer_cast<QBIPadFeedbackViewController>(s.page);
    const auto& box = page->infoBgView();
    const double bottom = page->bottomView()->frame().height();
    EXPECT_EQ(box->frame(), pf::Rect(20, 130, 460, bottom - 38 - 130));
    ASSERT_TRUE(s.ui.typeInto(*page->infoTextView(), "a"));
    EXPECT_EQ(box->frame().height(), 190);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*box), 0.25);
    EXPECT_EQ(page->infoTextView()->frame().height(), 190);
    EXPECT_EQ(page->promptTextView()->frame().height(), 190);
    EXPECT_EQ(page->countLabel()->frame().y(), 130 + 190);
    ASSERT_TRUE(s.ui.hideKeyboard());
    EXPECT_EQ(page->countLabel()->frame().y(), bottom - 38);
    EXPECT_EQ(box->frame().height(), bottom - 38 - 130);
}

TEST(FeedbackPages, EachDeviceLogsItsOwnPageViews) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.nav->popViewControllerAnimated(false);
        s.advance(0.5);
        const std::string page = tablet ? "lumo_ipad_set_feedback" : "lumo_iphone_feedback_set";
        EXPECT_EQ(pf::Analytics::shared().pageLog(),
                  (std::vector<std::string>{"begin " + page + "_in", "end " + page + "_out"}));
    }
}

} // namespace feedback_pages_test
