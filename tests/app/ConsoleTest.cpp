// The console host: its command lines, commands that cannot be done, a session through a
// small stand-in application, the screen's width, and the script mode's exit statuses.
#include "app/Console.h"
#include "app/CommandTable.h"
#include "app/Host.h"
#include "app/ScreenText.h"
#include "forum/QBHuDongViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/net/HttpEngine.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "sample/SampleServer.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"
#include "tests/app/Unfitted.h"

#include <gtest/gtest.h>

#include "platform/foundation/SourceDirectory.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace console_test {

// The stand-in application: a stack whose first page lists rows; a row opens a page with a
// field, a button that asks with an alert, and a long caption.
class DemoDetail final : public pf::ViewController, public pf::AlertViewDelegate {
public:
    using pf::ViewController::ViewController;
    // Made through make_shared with Token{} so that sharedSelf<DemoDetail>() works in viewDidLoad.
    static std::shared_ptr<DemoDetail> create() { return std::make_shared<DemoDetail>(Token{}); }

    // The page's controls each feed into note: the picture button writes "点了图", the long press
    // writes "按住了" and the alert answer writes "答了" plus the button title. Tests therefore read
    // note to see which path ran.
    void viewDidLoad() override {
        auto field = pf::TextField::create({10, 80, 300, 30});
        field->setName("field");
        view()->addSubview(field);
        auto ask = pf::Button::create(pf::ButtonType::Custom, {10, 120, 100, 40});
        ask->setTitle("提醒");
        ask->addTarget(sharedSelf<DemoDetail>(), &DemoDetail::askClicked, pf::ControlEvent::TouchUpInside);
        view()->addSubview(ask);
        note = pf::Label::create({10, 170, 300, 20});
        note->setName("note");
        view()->addSubview(note);
        auto caption = pf::Label::create({10, 200, 300, 200});
        std::string text;
        // 40 repetitions of "戏曲" give 80 wide characters, which is 160 columns by displayColumns,
        // before the English tail. The caption therefore has to wrap on screen.
        for (int i = 0; i < 40; ++i) text += "戏曲";
        caption->setText(text + " and a long line of plain words that goes on well past the edge of any terminal");
        view()->addSubview(caption);
        auto back = pf::Button::create(pf::ButtonType::Custom, {270, 120, 40, 40});
        // This button has only an image, so "tap user_iphone_back" can find it only by picture
        // name. It writes note and does not pop, and the script test's "back" on this page still
        // reports that the page has no back button of its own.
        back->setImage(pf::Image::named("user_iphone_back"));
        back->addTarget(sharedSelf<DemoDetail>(), &DemoDetail::pictureClicked, pf::ControlEvent::TouchUpInside);
        view()->addSubview(back);
        auto hold = pf::Label::create({10, 420, 100, 40});
        hold->setText("按住");
        // The label is made interactive so that the long-press recognizer on it gives "press 按住" a
        // target.
        hold->setUserInteractionEnabled(true);
        auto press = pf::LongPressGestureRecognizer::create();
        press->addTarget(sharedSelf<DemoDetail>(), &DemoDetail::held);
        hold->addGestureRecognizer(press);
        view()->addSubview(hold);
    }
    void pictureClicked() { note->setText("点了图"); }
    void held() { note->setText("按住了"); }
    // The alert passes "取消" as the cancel title and "好" as the other title, which the screen shows
    // as [取消|好].
    void askClicked() { pf::AlertView::create("确认", "要继续吗", sharedSelf<DemoDetail>(), "取消", {"好"})->show(); }
    void alertViewClickedButtonAtIndex(pf::AlertView& alert, int index) override {
        // For example, answering "好" makes note read "答了好".
        note->setText("答了" + alert.buttonTitleAtIndex(index));
    }

    std::shared_ptr<pf::Label> note;
};

// The list always has 30 rows, "行0" to "行29", and selecting any of them pushes a new DemoDetail.
// It also carries a covered label and a counter advanced by a repeating timer.
class DemoList final : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    using pf::ViewController::ViewController;
    static std::shared_ptr<DemoList> create() { return std::make_shared<DemoList>(Token{}); }

    void viewDidLoad() override {
        auto table = pf::TableView::create({0, 64, 320, 400});
        table->setName("list");
        table->setDataSource(sharedSelf<DemoList>());
        table->setDelegate(sharedSelf<DemoList>());
        view()->addSubview(table);
        // The plain View at (0,460,320,40) is added after this label and overlaps it, so "tap 被遮住"
        // is refused because a View covers it.
        auto hidden = pf::Label::create({0, 470, 100, 20});
        hidden->setText("被遮住");
        view()->addSubview(hidden);
        view()->addSubview(pf::View::create({0, 460, 320, 40}));
        // The counter is added after the covering View, so it lies above that View.
        ticks = pf::Label::create({200, 470, 100, 20});
        ticks->setText("0");
        view()->addSubview(ticks);
        // The timer repeats every 3 seconds and captures a raw this. The destructor invalidates it
        // so it cannot fire on a destroyed list.
        m_timer = pf::Environment::current().runLoop().scheduleTimer(
            3.0, true, [this](pf::Timer&) { ticks->setText(std::to_string(std::stoi(ticks->text()) + 1)); });
    }
    ~DemoList() override {
        if (m_timer) m_timer->invalidate();
    }
    // The row count is 30 whatever the section, so valid rows are 0 to 29, and "row 0 30" is
    // refused.
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return 30; }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& t,
                                                                      const pf::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("行" + std::to_string(ip.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override {
        navigationController()->pushViewController(DemoDetail::create(), true);
    }
    // highest keeps the smallest y offset seen. Since it starts at 0, it ends up as the deepest
    // pull past the top as a negative number, or as 0 if the list never went past the top.
    void scrollViewDidScroll(pf::ScrollView& list) override { highest = std::min(highest, list.contentOffset().y); }

    std::shared_ptr<pf::Label> ticks;
    double highest = 0; // the furthest the list was pulled down past its top

private:
    std::shared_ptr<pf::Timer> m_timer;
};

class DemoDelegate final : public pf::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(pf::Application&, const pf::Value&) override {
        window = pf::Window::create();
        window->setRootViewController(pf::NavigationController::create(DemoList::create()));
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<pf::Window> window;
};

// As a member, env is constructed before the constructor body sets the delegate and delivers
// launch.
struct Launched {
    tk::TestEnvironment env;
    std::shared_ptr<DemoDelegate> delegate = std::make_shared<DemoDelegate>();
    Launched() {
        pf::Application::shared().setDelegate(delegate);
        pf::Application::shared().deliverLaunch();
    }
    std::shared_ptr<pf::NavigationController> nav() const {
        // static_pointer_cast is unchecked. It relies on DemoDelegate having made a
        // NavigationController the window's root.
        return std::static_pointer_cast<pf::NavigationController>(delegate->window->rootViewController());
    }
};

// Each callback from the outside services is recorded as a short line in heard. Remote
// notifications are passed to PushClient, and opened URLs are recorded and then handed to
// WeChatClient.
class Outside final : public pf::QQClientDelegate, public pf::WeiboClientDelegate, public pf::ApplicationDelegate {
public:
    std::vector<std::string> heard;
    void qqDidLogin() override { heard.push_back("qq login"); }
    void qqDidNotLogin(bool cancelled) override { heard.push_back(cancelled ? "qq cancelled" : "qq failed"); }
    void weiboDidLogIn(pf::WeiboClient& client) override { heard.push_back("weibo login " + client.userID()); }
    void weiboLogInDidCancel(pf::WeiboClient&) override { heard.push_back("weibo cancelled"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(pf::Application&, const std::string& token) override {
        heard.push_back("token " + token);
    }
    void didReceiveRemoteNotification(pf::Application&, const pf::Value& userInfo) override {
        pf::PushClient::shared().handleNotification(userInfo);
    }
    bool openURL(pf::Application&, const std::string& url, const std::string& source, const pf::Value&) override {
        heard.push_back("open " + url + " from " + source);
        return pf::WeChatClient::shared().handleOpenURL(url, {});
    }
};

// The result is the display width of the widest line, counted by app::displayColumns rather than
// in bytes.
size_t widestLine(const std::string& text) {
    size_t widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) widest = std::max(widest, app::displayColumns(line));
    return widest;
}

using app_test::unfitted;

TEST(ConsoleCommands, ReadLinesIntoCommandsOrSayWhyNot) {
    app::Console console;
    struct Case {
        std::string line;
        std::vector<std::string> args; // when it parses
        std::string error;             // a part of the reason when it does not
    };
    // The cases show the parser's rules. A text argument takes the rest of the line with the outer
    // spaces trimmed, and quotes keep inner spaces. Command names are case-sensitive, numbers must
    // be finite and in range, whole-number arguments reject fractions, and extra words are
    // refused.
    const std::vector<Case> cases{
        {"tap 新闻", {"新闻"}, ""},
        {"  tap   two words  ", {"two words"}, ""},
        {"tap \"  spaced \"", {"  spaced "}, ""},
        {"tap-at 10 20.5", {"10", "20.5"}, ""},
        {"row 0 3", {"0", "3"}, ""},
        {"row 0 3 my list", {"0", "3", "my list"}, ""},
        {"delete", {}, ""},
        {"delete 3", {"3"}, ""},
        {"network cellular", {"cellular"}, ""},
        {"open tencent100://auth?x=1 y", {"tencent100://auth?x=1 y"}, ""},
        {"", {}, "no command"},
        {"frobnicate now", {}, "unknown command \"frobnicate\""},
        {"TAP 新闻", {}, "unknown command"},
        {"tap", {}, "tap needs TEXT"},
        {"tap-at 10", {}, "tap-at needs Y"},
        {"tap-at ten 20", {}, "X must be a number, not \"ten\""},
        {"wait nan", {}, "SECONDS must be a number"},
        {"wait 1e300", {}, "SECONDS must be a number"},
        {"row -1 0", {}, "SECTION must be a whole number"},
        {"row 0 2.5", {}, "ROW must be a whole number"},
        {"network 5g", {}, "one of wifi|cellular|none, not \"5g\""},
        {"mail", {}, "mail needs"},
        {"return now", {}, "return takes no more than that, not \"now\""},
        {"delete 2 3", {}, "not \"3\""},
        {"quit\tplease", {}, "not \"please\""},
    };
    for (const auto& c : cases) {
        std::string error;
        auto parsed = console.commands().parse(c.line, error);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed) << c.line << ": " << error;
            EXPECT_EQ(parsed->args, c.args) << c.line;
        } else {
            EXPECT_FALSE(parsed) << c.line;
            // Only a part of the reason is matched. Every refusal must be a single line.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << c.line;
        }
    }
    // isBlank is true for an empty line, a line of spaces and a comment line, including an
    // indented one.
    for (const char* blank : {"", "   ", "# a comment", "  # indented"}) EXPECT_TRUE(app::CommandTable::isBlank(blank));
}

TEST(ConsoleCommands, ACommandThatCannotBeDoneSaysWhyAndChangesNothing) {
    Launched app;
    app::Console console;
    // Tapping the row's text "行1" opens the detail page, where the first group of refusals is
    // tried.
    EXPECT_TRUE(console.run("tap 行1").ok);
    const std::string detail = console.screen();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tap 没有这个", "nothing on screen shows, is named or pictures \"没有这个\""},
        {"press 没有这个", "nothing on screen"},
        {"tap-at 500 10", "outside the window"},
        {"type abc", "no text input has the focus"},
        {"return", "no text input has the focus"},
        {"delete 2", "no text input has the focus"},
        {"answer 好", "no alert or sheet is shown"},
        {"pick", "no picture picker is shown"},
        {"cancel-pick", "no picture picker is shown"},
        {"mail sent", "no mail composer is shown"},
        {"page 1", "no paging scroll view"},
        {"row 0 0", "no table is on screen"},
        {"confirm-delete", "no row shows a delete button"},
        {"drag 0 100 nothere", "no scroll view named \"nothere\""},
        {"wait 0", "from 0 to 3600"},
        {"frobnicate", "unknown command"},
    };
    // After each refused command, the screen must equal the one taken before. That shows a refusal
    // changes nothing visible.
    auto check = [&](const std::string& screen) {
        for (const auto& [line, why] : cases) {
            const auto outcome = console.run(line);
            EXPECT_FALSE(outcome.ok) << line;
            EXPECT_NE(outcome.message.find(why), std::string::npos) << line << ": " << outcome.message;
            EXPECT_EQ(outcome.message.find('\n'), std::string::npos) << line;
            EXPECT_EQ(console.screen(), screen) << line;
        }
    };
    check(detail);

    // Back on the list, which is the root, there is nothing left to go back from. The table shows
    // 30 rows in one section, which sets the bounds named in the range refusals.
    ASSERT_TRUE(console.run("back").ok);
    const std::string list = console.screen();
    for (const auto& [line, why] : std::vector<std::pair<std::string, std::string>>{
             {"back", "nothing to go back from"},
             {"tap 被遮住", "cannot tap \"被遮住\": a View covers it"},
             {"row 0 30", "section 0 has 30 rows, no row 30"},
             {"show 1 0", "the table has 1 sections, no section 1"},
             {"swipe-delete 0 1", "that row cannot be deleted"},
         }) {
        const auto outcome = console.run(line);
        EXPECT_FALSE(outcome.ok) << line;
        EXPECT_NE(outcome.message.find(why), std::string::npos) << line << ": " << outcome.message;
        EXPECT_EQ(console.screen(), list) << line;
    }
}

TEST(ConsoleCommands, DriveTheApplicationAsAPersonWould) {
    Launched app;
    app::Console console;
    EXPECT_NE(console.screen().find("phone 320x568 | root: NavigationController | stack: console_test::DemoList\n"),
              std::string::npos)
        << console.screen();

    ASSERT_TRUE(console.run("row 0 2").ok);
    EXPECT_NE(unfitted(console.screen()).find("stack: console_test::DemoList > console_test::DemoDetail\n"),
              std::string::npos);
    auto detail = std::static_pointer_cast<DemoDetail>(app.nav()->topViewController());

    // The field is found by its member name, "field".
    ASSERT_TRUE(console.run("tap field").ok); // by member name
    ASSERT_TRUE(console.run("type 你好吗").ok);
    // "delete" with no count removes one character. Here that is the whole three-byte "吗", leaving
    // "你好".
    ASSERT_TRUE(console.run("delete").ok);
    EXPECT_NE(console.screen().find("text=\"你好\""), std::string::npos);

    ASSERT_TRUE(console.run("tap user_iphone_back").ok); // by picture name
    EXPECT_EQ(detail->note->text(), "点了图");
    ASSERT_TRUE(console.run("press 按住").ok);
    EXPECT_EQ(detail->note->text(), "按住了");

    ASSERT_TRUE(console.run("tap 提醒").ok);
    EXPECT_NE(console.screen().find("| AlertView \"确认\" [取消|好]\n"), std::string::npos) << console.screen();
    const auto noSuch = console.run("answer 不好");
    EXPECT_EQ(noSuch.message, "no shown dialog has a button \"不好\" (取消, 好)");
    ASSERT_TRUE(console.run("answer 好").ok);
    EXPECT_EQ(detail->note->text(), "答了好");
    EXPECT_EQ(console.screen().find("AlertView"), std::string::npos);

    ASSERT_TRUE(console.run("back").ok);
    EXPECT_EQ(app.nav()->viewControllers().size(), 1u);

    // The finger moves: up shows rows further down, down pulls past the top and springs back.
    ASSERT_TRUE(console.run("drag 0 -150").ok);
    ASSERT_TRUE(console.run("drag 0 30").ok);
    EXPECT_NE(console.screen().find("TableView \"list\" (0,64,320,400) offset=(0,120)"), std::string::npos);
    auto shown = std::static_pointer_cast<DemoList>(app.nav()->topViewController());
    // Dragging down 200 at the top moves the list only part way, to a deepest offset of −80. After
    // one second it springs back to 0.
    ASSERT_TRUE(console.run("drag 0 200 list").ok);
    EXPECT_EQ(shown->highest, -80);
    ASSERT_TRUE(console.run("wait 1").ok);
    EXPECT_NE(console.screen().find("TableView \"list\" (0,64,320,400) offset=(0,0)"), std::string::npos);
    ASSERT_TRUE(console.run("drag 0 -150").ok);
    ASSERT_TRUE(console.run("drag 0 30").ok);
    // From offset 120, "show 0 29 list" scrolls row 29 into view so its text appears on screen.
    ASSERT_TRUE(console.run("show 0 29 list").ok);
    EXPECT_NE(console.screen().find("text=\"行29\""), std::string::npos);

    auto list = std::static_pointer_cast<DemoList>(app.nav()->topViewController());
    const int ticks = std::stoi(list->ticks->text());
    // Six seconds on the clock with a 3-second repeating timer gives exactly two more ticks.
    ASSERT_TRUE(console.run("wait 6").ok); // the loop runs: the page's 3-second timer fires twice
    EXPECT_EQ(std::stoi(list->ticks->text()), ticks + 2);

    ASSERT_TRUE(console.run("network none").ok);
    EXPECT_EQ(pf::Reachability::shared().status(), pf::NetworkStatus::None);
    ASSERT_TRUE(console.run("network cellular").ok);
    EXPECT_TRUE(pf::Reachability::shared().isCellular());

    // The command itself succeeds, and the message reports that no part of the application took
    // the URL.
    const auto opened = console.run("open nothing://here");
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.message, "the application did not take nothing://here");
    EXPECT_TRUE(console.run("quit").quit);
}

TEST(ConsoleCommands, AFingerPullingTheForumListDownOfflineHearsTheNetworkIsDown) {
    tk::FakeServer server;
    server.route("/mivost/topic", tk::Reply::jsonText(R"({"result":1000,"topiclist":[]})"));
    tk::TestScene s{{.serverHost = server.host()}};
    auto forum = QBHuDongViewController::initWithNibName("QBHuDongViewController");
    auto nav = pf::NavigationController::create(forum);
    nav->setNavigationBarHidden(true);
    s.window->setRootViewController(nav);
    // The test waits for the first request and then drains the engine, so no request is still in
    // flight when the network is switched off.
    ASSERT_TRUE(server.waitForRequests(1));
    s.advance(1);
    // Every list's first request has reached the server before the network goes.
    ASSERT_TRUE(s.runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
    app::Console console;
    ASSERT_TRUE(console.run("network none").ok);
    const size_t asked = server.requestCount();
    ASSERT_TRUE(console.run("drag 0 300 hudongTable0").ok);
    EXPECT_NE(console.screen().find("text=\"网络无法连接!\""), std::string::npos) << console.screen();
    // The request count taken before the pull must not change, which shows that the pull sent
    // nothing to the server.
    EXPECT_EQ(server.requestCount(), asked); // offline: nothing left the device
}

TEST(ConsoleCommands, PlayTheOutsideServicesSideOnlyWhenSomethingWaits) {
    tk::TestEnvironment env;
    auto outside = std::make_shared<Outside>();
    pf::Application::shared().setDelegate(outside);
    app::Console console;
    auto qq = pf::QQClient::create("100000001", outside);
    auto weibo = pf::WeiboClient::create("2000000001", "secret", "http://example.invalid/callback", outside);
    auto& wechat = pf::WeChatClient::shared();
    pf::Value bound;
    // Each step runs the application's own action first, if there is one, and then the console
    // line.
    struct Step {
        std::string line;
        std::function<void()> before; // what the application does first
        std::string failure;          // "" when it is done
    };
    // A login command fails while nothing is waiting. Once the application starts a login, one
    // command answers and consumes it, so the same command right after fails again. "qq
    // share-fail" and "wechat installed" need nothing waiting.
    const std::vector<Step> steps{
        {"qq login", nullptr, "no QQ login is waiting"},
        {"qq login", [&] { qq->authorize({"get_user_info"}, "", false); }, ""},
        {"qq cancel", nullptr, "no QQ login is waiting"},
        {"qq cancel", [&] { qq->authorize({"get_user_info"}, "", false); }, ""},
        {"weibo login", nullptr, "no microblog login is waiting"},
        {"weibo fail", nullptr, "the sign-in page's microblog button starts one (weiboIconButton"},
        {"weibo login", [&] { weibo->logIn(); }, ""},
        {"qq share-fail", nullptr, ""},
        {"wechat login", nullptr, "no WeChat login is waiting: once `wechat installed`"},
        {"wechat login",
         [&] {
             wechat.registerApp("wx0123456789abcdef");
             // Because "wechat installed" has not run yet, this request sends nothing, and the
             // login that follows is still refused.
             wechat.sendAuthRequest("snsapi_userinfo", "st-1"); // not installed: nothing is sent
         },
         "no WeChat login is waiting"},
        {"wechat installed", nullptr, ""},
        {"wechat login", [&] { wechat.sendAuthRequest("snsapi_userinfo", "st-2"); }, ""},
        {"wechat cancel", nullptr, "no WeChat login is waiting"},
        {"wechat cancel", [&] { wechat.sendAuthRequest("snsapi_userinfo", "st-3"); }, ""},
        {"wechat missing", nullptr, ""},
        {"push bind", nullptr, "no push binding is waiting"},
        {"push bind",
         [&] {
             auto& push = pf::PushClient::shared();
             push.registerChannel(pf::Value::object(), "dummy-api-key", 0, false, false, "", true);
             push.registerDeviceToken("abc123");
             push.bindChannel([&](const pf::Value& r) { bound = r; });
         },
         ""},
        {"device-token", nullptr, "has not registered for remote notifications"},
        {"notification 新节目", nullptr, "has not registered for remote notifications"},
        {"device-token abc123", [] { pf::Application::shared().registerForRemoteNotifications(); }, ""},
        {"notification 新节目", nullptr, ""},
        {"location 30.5 114.3", nullptr, "no location manager is updating"},
    };
    for (const auto& step : steps) {
        if (step.before) step.before();
        const auto outcome = console.run(step.line);
        // For a success step, failure is "". find("") returns 0, never npos, so only ok is really
        // checked.
        EXPECT_EQ(outcome.ok, step.failure.empty()) << step.line;
        EXPECT_NE(outcome.message.find(step.failure), std::string::npos) << step.line << ": " << outcome.message;
    }
    // The order of heard follows the steps. The WeChat login and cancel arrive as openURL calls,
    // and the login carries "st-2", the state of the request it answered.
    EXPECT_EQ(outside->heard, (std::vector<std::string>{
                                  "qq login", "qq cancelled", "weibo login 1000001",
                                  "open wx0123456789abcdef://oauth?code=console-wechat-code&state=st-2 from "
                                  "com.tencent.xin",
                                  "open wx0123456789abcdef://oauth?errCode=-2 from com.tencent.xin", "token abc123"}));
    EXPECT_TRUE(weibo->isAuthValid());
    // "wechat missing" ran near the end, so the client no longer reports being installed.
    EXPECT_FALSE(wechat.isAppInstalled());
    EXPECT_EQ(pf::textAt(bound, "channel_id"), "3874500000000000001");
    // The QQ side fails the shares that follow; the application tells the user from the result.
    EXPECT_EQ(qq->sendMessage({"http://example.invalid/a", "标题", "", ""}, pf::QQShareTarget::Friends),
              pf::QQSendResult::Failed);
    EXPECT_TRUE(console.run("qq share-sent").ok);
    EXPECT_EQ(qq->sendMessage({"http://example.invalid/a", "标题", "", ""}, pf::QQShareTarget::QZone),
              pf::QQSendResult::Sent);
    // The notification reached the application, which handed it on.
    ASSERT_EQ(pf::PushClient::shared().handledNotifications().size(), 1u);
    EXPECT_EQ(pf::textAt(pf::member(pf::PushClient::shared().handledNotifications()[0], "aps"), "alert"), "新节目");
}

TEST(ConsoleCommands, PlayTheMoviesSide) {
    Launched app;
    app::Console console;
    // Before any player exists, the movie commands refuse with a message naming what is missing.
    EXPECT_EQ(console.run("movie end").message, "no movie player is alive");
    EXPECT_EQ(console.run("item ready 30").message, "no audio-visual item is alive");
    auto movie = pf::MoviePlayerController::initWithContentURL("http://127.0.0.1:1/live.m3u8");
    movie->play();
    for (const char* line : {"movie ready", "movie-duration 90", "movie pause"})
        EXPECT_TRUE(console.run(line).ok) << line;
    EXPECT_EQ(movie->playbackState(), pf::MoviePlaybackState::Paused);
    EXPECT_EQ(movie->duration(), 90);
    EXPECT_TRUE(console.run("movie end").ok);
    EXPECT_EQ(movie->playbackState(), pf::MoviePlaybackState::Stopped);
}

TEST(ScreenText, EveryLineFitsTheColumnsAndNothingIsLost) {
    std::string wide;
    for (int i = 0; i < 70; ++i) wide += "戏";
    // The inputs cover long runs with no spaces, wide characters, leading spaces, a mix of words
    // and long runs, and invalid UTF-8 bytes. Each must fit in kScreenColumns, and unfitted must
    // give it back exactly.
    const std::vector<std::string> texts{
        std::string(100, 'a'),
        std::string(250, 'b'),
        "    " + wide,
        "  Label (0,0,10,10) text=\"" + wide + " " + std::string(60, 'c') + "\"",
        std::string(60, ' ') + std::string(200, 'd'),
        "a few words that are short " + std::string(90, 'e'),
        "\xff\xfe broken bytes " + std::string(120, 'f'),
    };
    for (const auto& text : texts) {
        const std::string fitted = app::fitToColumns(text);
        EXPECT_LE(widestLine(fitted), app::kScreenColumns) << fitted;
        EXPECT_EQ(unfitted(fitted), text) << fitted;
    }
    // Text of 100 'a' is returned unchanged apart from a final line break, which shows a
    // 100-column line needs no break.
    EXPECT_EQ(app::fitToColumns(std::string(100, 'a')), std::string(100, 'a') + "\n");
    // Each wide character counts 2 columns and each ASCII character counts 1, so "戏曲 ok" is 2 + 2
    // + 1 + 1 + 1 = 7.
    EXPECT_EQ(app::displayColumns("戏曲 ok"), 7u);
    // A break falls at a space near the end rather than inside a word.
    const std::string words = std::string(90, 'x') + " tail-word-of-twenty-chars";
    // The break falls after the space, so the 90 x's stay whole on the first line. The last word
    // goes onto a continuation line that starts with four spaces and "↪".
    EXPECT_EQ(app::fitToColumns(words), std::string(90, 'x') + " \n    ↪ tail-word-of-twenty-chars\n");

    Launched app;
    app::Console console;
    // The detail page, with its wide caption, is the real screen that must fit, and the caption's
    // end must survive the wrapping.
    ASSERT_TRUE(console.run("row 0 0").ok);
    const std::string screen = console.screen();
    EXPECT_LE(widestLine(screen), app::kScreenColumns) << screen;
    EXPECT_NE(screen.find("of any terminal"), std::string::npos);
}

// Whether text could drive a terminal: a C0 control other than a line break, DEL, or a C1
// control (as UTF-8 or as a stray byte).
bool reachesTheTerminalRaw(const std::string& text) {
    // A byte of 0xc2 followed by one below 0xa0 counts as a control in its UTF-8 form. Line breaks
    // are allowed through because the screen is made of lines.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7f) return true;
        if (b == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) return true;
    }
    return false;
}

TEST(ScreenText, ControlsInTheScreenAndInRefusalsReachTheTerminalEscaped) {
    Launched app;
    app::Console console;
    ASSERT_TRUE(console.run("row 0 0").ok);
    auto detail = std::static_pointer_cast<DemoDetail>(app.nav()->topViewController());
    // The note gets control bytes, DEL, a UTF-8 C1 pair and a lone 0x9b byte.
    detail->note->setText("\x1b]0;owned\x07\x1b[2J\x7f\xc2\x9b\x9b\r\tend");
    const std::string screen = console.screen();
    EXPECT_FALSE(reachesTheTerminalRaw(screen)) << screen;
    EXPECT_NE(screen.find(R"(\x1b]0;owned\x07\x1b[2J\x7f\u009b\x9b\r\tend)"), std::string::npos) << screen;

    // The 200 KiB argument shows that refusals quote at most 79 characters before "…" and stay
    // under 300 bytes.
    const std::string longText(200 * 1024, 'x');
    struct Case {
        std::string line;
        std::string shown; // a part of the refusal
    };
    const std::vector<Case> cases{
        {"tap " + longText, "pictures \"" + std::string(79, 'x') + "…\""},
        {"tap \x1b[2J\x07", "pictures \"\\x1b[2J\\x07\""},
        {"frob\x1b]0;t\x07", "unknown command \"frob\\x1b]0;t\\x07\""},
        {"network \xc2\x9b", "not \"\\u009b\""},
        {"wait \x7f" + longText, "not \"\\x7f" + std::string(75, 'x') + "…\""},
        {"return " + longText, "not \"" + std::string(79, 'x') + "…\""},
        {"open \x1b[31m", "did not take \\x1b[31m"},
    };
    for (const auto& c : cases) {
        const auto outcome = console.run(c.line);
        EXPECT_FALSE(reachesTheTerminalRaw(outcome.message)) << outcome.message;
        EXPECT_LT(outcome.message.size(), 300u) << c.line.substr(0, 20);
        EXPECT_NE(outcome.message.find(c.shown), std::string::npos) << outcome.message;
    }
}

// A host run of a script over the stand-in application on the virtual clock.
struct ScriptRun {
    int status = 0;
    std::string out, err;
};

// The script is written into a per-process temp folder and run by the host over DemoDelegate on
// the virtual clock, with extra appended after the standard options. The folder is removed before
// returning, so calls within one process can reuse the same path one after another.
ScriptRun runScript(const std::string& script, std::vector<std::string> extra = {}) {
    const auto dir = std::filesystem::temp_directory_path() / ("console-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "home");
    const auto path = (dir / "commands.txt").string();
    std::ofstream(path) << script;
    std::vector<std::string> args{"--config", pf::sourceDirectory() + "/config/default.json", "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    app::HostSetup setup;
    setup.makeDelegate = [] { return std::make_shared<DemoDelegate>(); };
    setup.virtualClock = true;
    setup.home = (dir / "home").string();
    std::ostringstream out, err;
    ScriptRun run;
    run.status = app::runHost(args, out, err, setup);
    run.out = out.str();
    run.err = err.str();
    std::filesystem::remove_all(dir);
    return run;
}

TEST(ConsoleScript, ExitsZeroAfterItsCommandsOrNonZeroAtTheFirstThatFails) {
    // The comment line and the blank line are neither run nor echoed. "quit" ends the script, so
    // the tap after it never runs.
    auto good = runScript("# open a row and come back\nrow 0 1\n\nback\nquit\ntap 不会到这里\n");
    EXPECT_EQ(good.status, 0) << good.err;
    good.out = unfitted(good.out);
    EXPECT_EQ(good.err, "");
    // The screen after start-up, then each command echoed with the screen after it.
    const auto start = good.out.find("phone 320x568 | root: NavigationController | stack: console_test::DemoList\n");
    const auto row = good.out.find("> row 0 1\nphone 320x568 | root: NavigationController | stack: "
                                   "console_test::DemoList > console_test::DemoDetail\nWindow (0,0,320,568)\n");
    // "back" on the detail page prints the popped message before the screen that follows it.
    const auto back = good.out.find("> back\nthe console_test::DemoDetail has no back button of its own: popped\n"
                                    "phone 320x568 | root: NavigationController | stack: console_test::DemoList\n");
    EXPECT_LT(start, row);
    EXPECT_NE(row, std::string::npos) << good.out;
    EXPECT_LT(row, back);
    EXPECT_NE(back, std::string::npos);
    EXPECT_EQ(good.out.find("不会到这里"), std::string::npos);
    EXPECT_EQ(good.out.find("# open"), std::string::npos);

    auto bad = runScript("row 0 1\ntap 没有这个\nback\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("commands.txt:2: \"tap 没有这个\" failed: nothing on screen shows"), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out.find("> back"), std::string::npos);

    // "--device tablet" changes the first line of the screen. An empty script still exits with 0.
    EXPECT_EQ(runScript("wait 1\n", {"--device", "tablet"}).out.find("tablet 1024x768"), 0u);
    EXPECT_EQ(runScript("").status, 0);
}

TEST(ConsoleScript, ASampleStateFileAnotherProgramHoldsGivesOneLineAndStatusTwo) {
    const auto dir = std::filesystem::temp_directory_path() / ("console-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "state.json").string();
    std::string error;
    auto holder = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error, file);
    ASSERT_TRUE(holder) << error;
    // While the running sample server holds the state file, a second run refuses with one line on
    // err, nothing on out and status 2. Once the holder is reset, the same run exits with 0.
    const auto second = runScript("quit\n", {"--demo", "--sample-state", file});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "opera-channel: the sample state " + file + " is in use by another program\n");
    EXPECT_EQ(second.out, "");
    holder.reset();
    EXPECT_EQ(runScript("quit\n", {"--demo", "--sample-state", file}).status, 0);
    std::filesystem::remove_all(dir);
}

TEST(ConsoleScript, BadOptionsConfigurationOrScriptFileGiveOneLineAndStatusTwo) {
    const auto dir = std::filesystem::temp_directory_path() / ("console-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto malformed = (dir / "malformed.json").string();
    std::ofstream(malformed) << "{\"hosts\": ";
    const auto lacking = (dir / "lacking.json").string();
    std::ofstream(lacking) << "{}";
    const std::string config = pf::sourceDirectory() + "/config/default.json";
    // A FIFO without a writer would hang a reader that blocks; a device or a huge file would
    // be read without end.
    const auto fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = (dir / "huge.txt").string();
    // The file is 1024 × 1024 '#' plus "\nwait 1\n", which is 1,048,584 bytes, 8 past the
    // 1048576-byte limit named in the message.
    std::ofstream(huge) << std::string(1024 * 1024, '#') << "\nwait 1\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--script"}, "opera-channel: --script needs a value\n"},
        {{"--bogus"}, "opera-channel: unknown option --bogus\n"},
        {{"--config", malformed}, "opera-channel: Configuration file " + malformed + " is malformed"},
        {{"--config", lacking}, "opera-channel: Configuration file " + lacking + " lacks hosts.content"},
        {{"--config", (dir / "absent.json").string()}, "opera-channel: "},
        {{"--config", config, "--script", (dir / "absent.txt").string()},
         "opera-channel: cannot read the script " + (dir / "absent.txt").string() + "\n"},
        {{"--config", config, "--script", "/dev/zero"},
         "opera-channel: cannot read the script /dev/zero: no regular file\n"},
        {{"--config", config, "--script", fifo},
         "opera-channel: cannot read the script " + fifo + ": no regular file\n"},
        {{"--config", config, "--script", dir.string()},
         "opera-channel: cannot read the script " + dir.string() + ": a folder is in its place\n"},
        {{"--config", config, "--script", huge},
         "opera-channel: cannot read the script " + huge + ": larger than 1048576 bytes\n"},
    };
    for (const auto& [args, message] : cases) {
        std::ostringstream out, err;
        // Every bad case exits with 2 and writes nothing to out. rfind(message, 0) == 0 checks
        // that err begins with the expected line.
        EXPECT_EQ(app::runHost(args, out, err, {}), 2) << args[0];
        EXPECT_EQ(err.str().rfind(message, 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    std::filesystem::remove_all(dir);
}

} // namespace console_test
