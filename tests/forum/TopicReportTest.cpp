// The topic report request and the tablet report form: parameters by login state, escaping,
// checks and their toasts, outcomes, showing and closing, keyboard frames.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanReportViewController.h"
#include "forum/TopicReportRequest.h"
#include "forum/WDReportViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QZAlertView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace topic_report_test {

// Tests the topic report on phone and tablet against a loopback fake server. Scene hosts the
// tablet form as a view added over the tablet forum screen. Phone pushes the phone form onto a
// navigation stack with a delegate that counts back calls. Both route the report path to a reply
// that tests set under the mutex, and both read requests back from the server's log. The tests
// cover which fields go out by login state, the order of the checks and their messages, the
// counters, the outcomes, and the frames with the keyboard up and down.
constexpr const char* kReport = "/mivost/report";

// The replies sit before the server, so they are destroyed after it, once its thread can no longer
// read them.
struct ServerFirst {
    std::mutex mutex;
    tk::Reply reply = tk::Reply::jsonText(R"({"result":1000})");
    tk::FakeServer server;
};

// Logged out is an empty user record; logged in has an sid and a pkey.
void logIn(bool in) {
    pf::Value record = pf::Value::object();
    if (in) {
        record["sid"] = "7";
        record["pkey"] = "secret-key";
    }
    WDUserManager::setLocalUserInfo(record);
}

// Gathers label texts depth-first, the view's own label before its subviews'.
void collect(const pf::View& v, std::vector<std::string>& out) {
    if (auto label = dynamic_cast<const pf::Label*>(&v)) out.push_back(label->text());
    for (const auto& sub : v.subviews()) collect(*sub, out);
}

// The form is created once here; its view joins the screen only in open, and cancel later removes
// it again.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool in = true)
        : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        logIn(in);
        server.route(kReport, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        window->setRootViewController(hudong);
        form = QBIPadLuntanReportViewController::initWithNibName();
        advance(0.1);
    }
    // Shows the form as the host screen would: hidden, given its topic, laid out with
    // reloadSubviews, added and faded in over 0.2 seconds. reloadSubviews reads the current login
    // state, so a later open can lay it out for another one.
    void open(int64_t topic = 42) {
        form->view()->setAlpha(0);
        form->setTopicID(topic);
        form->reloadSubviews();
        hudong->view()->addSubview(form->view());
        pf::View::animate(0.2, [this] { form->view()->setAlpha(1); });
        advance(0.3);
    }
    // Only the reason's change handler runs, which updates the counter and the prompt.
    void fill(const std::string& reason, const std::string& name = "", const std::string& phone = "") {
        form->nameTextField()->setText(name);
        form->phoneTextField()->setText(phone);
        form->reportTextInfoView()->setText(reason);
        form->textViewDidChange(*form->reportTextInfoView());
    }
    // Exact path match, unlike the composer test's substring.
    std::vector<tk::RecordedRequest> sent() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == kReport) out.push_back(r);
        return out;
    }
    bool waiting() const { return !form->loadingView()->isHidden(); }
    // Waits first for the request or for the box to hide without one, then for the box to hide
    // once the reply is in.
    void sendAndWait() {
        const size_t before = sent().size();
        form->sendButtonClick();
        ASSERT_TRUE(runUntil([&] { return sent().size() > before || !waiting(); }));
        ASSERT_TRUE(runUntil([&] { return !waiting(); }));
        advance(0.001);
    }
    // Collects label texts only from CustomAlertView subviews of the form's own view.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& v : form->view()->subviews())
            if (auto t = std::dynamic_pointer_cast<CustomAlertView>(v))
                collect(*t, out);
        return out;
    }
    // The message of the first AlertView among the open dialogs, or empty if there is none.
    std::string dialogMessage() const {
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d)) return alert->message();
        return {};
    }
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadLuntanReportViewController> form;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Query pairs in the order they were sent, so cases can compare order as well as values.
Pairs keys(const tk::RecordedRequest& r) {
    Pairs out;
    for (const auto& [k, v] : r.query) out.emplace_back(k, v);
    return out;
}

// Logged in, the report carries sid and pkey. Logged out, it carries phone and username instead,
// in the order shown. Everything goes in the query and the body stays empty.
TEST(TopicReport, RequestCarriesTheLoginStateInOrder) {
    struct Case {
        bool in;
        Pairs query;
    };
    const std::vector<Case> cases = {
        {true, {{"method", "report"}, {"sid", "7"}, {"contents", "a&b=c+d 京"}, {"topicid", "42"}, {"pkey", "secret-key"}}},
        {false,
         {{"method", "report"}, {"contents", "a&b=c+d 京"}, {"topicid", "42"}, {"phone", "13800000000"}, {"username", "张&=+"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Scene s(c.in);
        s.open();
        s.fill("a&b=c+d 京", "张&=+", "13800000000");
        s.sendAndWait();
        ASSERT_EQ(s.sent().size(), 1u);
        const auto all = s.sent();
        const auto& r = all.front();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(keys(r), c.query);
        // No log line may contain the pkey value.
        for (const auto& line : pf::Log::shared().lines()) EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
    }
}

// Success needs a JSON object whose result is 1000, as a number or a string. A bare number, an
// empty text or an array all fail.
TEST(TopicReport, SuccessReadsTheResultAsAnInteger) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (const Case& c : std::vector<Case>{{R"({"result":1000})", true},
                                           {R"({"result":"1000"})", true},
                                           {R"({"result":1010})", false},
                                           {"1000", false},
                                           {"", false},
                                           {"[1000]", false}}) {
        EXPECT_EQ(TopicReportRequest::isSuccess(c.text), c.ok) << c.text;
    }
}

// Logged out, the phone is checked first (empty, then length, then a number the form rejects),
// then the name, then the reason. Logged in, only the reason's length in UTF-16 units is checked
// against 100. For example 99 letters plus an emoji is 101 and fails, while 98 letters plus an
// emoji is exactly 100. Each failure shows exactly one toast and sends nothing.
TEST(TopicReport, TabletChecksInOrder) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        bool in;
        std::string reason, name, phone, toast;
    };
    const std::vector<Case> cases = {
        {false, "x", "n", "", "请输入手机号码"},
        {false, "x", "n", "1380000000", "手机号码长度错误"},
        {false, "x", "n", "15400000000", "手机号码填写有误"},
        {false, "x", "  ", "13800000000", "请输入姓名"},
        {false, " \t ", "n", "13800000000", "请输入举报理由"},
        {true, std::string(101, 'a'), "", "", "举报理由输入文字过多"},
        {true, std::string(99, 'a') + emoji, "", "", "举报理由输入文字过多"},
        {true, "京" + std::string(98, 'a') + emoji.substr(0, 0) + "b", "", "", ""},
        {true, std::string(98, 'a') + emoji, "", "", ""},
        {true, "\n\n", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast + " / " + c.reason.substr(0, 8));
        Scene s(c.in);
        s.open();
        s.fill(c.reason, c.name, c.phone);
        if (c.toast.empty()) {
            s.sendAndWait();
            EXPECT_EQ(s.sent().size(), 1u);
            continue;
        }
        s.form->sendButtonClick();
        EXPECT_EQ(s.toasts(), std::vector<std::string>{c.toast});
        EXPECT_FALSE(s.waiting());
        s.advance(3);
        EXPECT_TRUE(s.sent().empty());
    }
}

TEST(TopicReport, TabletCounterCountsUtf16Units) {
    Scene s;
    s.open();
    // 99 + 2 = 101 units, so the counter reads 100 - 101 = -1 in red.
    s.fill(std::string(99, 'a') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(s.form->countLabel()->text(), "-1");
    EXPECT_EQ(s.form->countLabel()->textColor(), pf::Color::red255());
    EXPECT_TRUE(s.form->reportTextPromptView()->isHidden());
    s.fill("");
    EXPECT_EQ(s.form->countLabel()->text(), "100");
    EXPECT_EQ(s.form->countLabel()->textColor(), pf::Color::black());
    EXPECT_FALSE(s.form->reportTextPromptView()->isHidden());
}

// After a reply the tablet form shows an alert with an OK button. On success, tapping OK closes
// the form and clears the reason; on failure the form stays with its text.
TEST(TopicReport, TabletOutcomes) {
    struct Case {
        tk::Reply reply;
        std::string message;
        bool closes;
    };
    const std::vector<Case> cases = {
        {tk::Reply::jsonText(R"({"result":1000})"), "发送成功", true},
        {tk::Reply::jsonText(R"({"result":1001})"), "发送失败", false},
        {tk::Reply::text("oops"), "发送失败", false},
        {tk::Reply::close(), "发送失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Scene s;
        s.reply = c.reply;
        s.open();
        s.fill("理由");
        s.sendAndWait();
        EXPECT_EQ(s.dialogMessage(), c.message);
        ASSERT_TRUE(s.ui.tapDialogButton("确定"));
        s.advance(0.3);
        EXPECT_EQ(s.form->view()->superview() == nullptr, c.closes);
        EXPECT_EQ(s.form->reportTextInfoView()->text(), c.closes ? "" : "理由");
    }
}

// Logged out, the personal block sits at 54 inside the bottom view and the reason block runs from
// 154 to 635. Cancel fades the form out over 0.25 seconds with touches off, then removes both
// blocks and clears all three fields. Reopening logged in puts the reason block at 54, with height
// 635 - 54 = 581.
TEST(TopicReport, TabletBlocksFollowTheLoginStateAndDismissClears) {
    Scene s(false);
    s.open();
    const auto& f = *s.form;
    EXPECT_EQ(f.personInfoView()->superview(), f.infoBottomView().get());
    EXPECT_EQ(f.personInfoView()->frame().y(), 54);
    EXPECT_EQ(f.reportTextView()->frame().y(), 154);
    EXPECT_EQ(f.reportTextView()->frame().maxY(), 635);
    // The background ends 5 above a 20-high counter whose bottom is at 481: 481 - 20 - 5 = 456.
    EXPECT_EQ(f.reportTextBgView()->frame().height(), 481 - 20 - 5);
    EXPECT_EQ(f.countLabel()->frame().maxY(), 481);
    s.fill("理由", "名", "138");
    s.form->cancelButtonClick();
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*s.form->view()), 0.25);
    EXPECT_FALSE(s.form->view()->isUserInteractionEnabled());
    s.advance(0.3);
    EXPECT_EQ(s.form->view()->alpha(), 0);
    EXPECT_EQ(f.personInfoView()->superview(), nullptr);
    EXPECT_EQ(f.reportTextView()->superview(), nullptr);
    for (const std::string& t : {f.nameTextField()->text(), f.phoneTextField()->text(), f.reportTextInfoView()->text()})
        EXPECT_EQ(t, "");
    EXPECT_FALSE(f.reportTextPromptView()->isHidden());
    logIn(true);
    s.open();
    EXPECT_EQ(f.personInfoView()->superview(), nullptr);
    EXPECT_EQ(f.reportTextView()->frame().y(), 54);
    EXPECT_EQ(f.reportTextView()->frame().height(), 581);
    EXPECT_TRUE(s.form->view()->isUserInteractionEnabled());
}

// With the keyboard up the bottom view moves to 20 and loses 635 - 297 = 338 of its height. Every
// inner height shrinks by the same 297: for example 581 becomes 284, and the counter's y of 561
// becomes 264. Hiding the keyboard restores the frames and the y of 66.5.
TEST(TopicReport, TabletKeyboardFrames) {
    Scene s;
    s.open();
    const auto& f = *s.form;
    for (const bool up : {true, false}) {
        pf::NotificationCenter::defaultCenter().post(up ? pf::Keyboard::kWillShowNotification
                                                        : pf::Keyboard::kWillHideNotification);
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*f.infoBottomView()), 0.25);
        s.advance(0.3);
        const double lost = up ? 635 - 338 : 0;
        EXPECT_EQ(f.infoBottomView()->frame().y(), up ? 20 : 66.5);
        EXPECT_EQ(f.infoBottomView()->frame().height(), 635 - lost);
        EXPECT_EQ(f.reportTextView()->frame().height(), 581 - lost);
        EXPECT_EQ(f.reportTextBgView()->frame().height(), 556 - lost);
        EXPECT_EQ(f.reportTextInfoView()->frame().height(), 556 - lost);
        EXPECT_EQ(f.reportTextPromptView()->frame().height(), 556 - lost);
        EXPECT_EQ(f.countLabel()->frame().y(), 561 - lost);
    }
}

// Counts how often the phone form tells its delegate it is going back.
struct Back : WDReportViewControllerDelegate {
    void reportViewControllerWillBack() override { ++told; }
    int told = 0;
};

// A 320 by 568 phone with the report form pushed for topic 42 and Back as its delegate.
struct Phone : ServerFirst, tk::TestScene {
    explicit Phone(bool in = true) : tk::TestScene({.serverHost = server.host()}) {
        env().device().screenHeight = 568;
        window->setFrame({0, 0, 320, 568});
        logIn(in);
        server.route(kReport, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        home = pf::ViewController::create();
        nav = pf::NavigationController::create(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        form = WDReportViewController::initWithNibName();
        form->setTopicID(42);
        form->setDelegate(back);
        nav->pushViewController(form, true);
        advance(1);
    }
    void fill(const std::string& reason, const std::string& name = "", const std::string& phone = "") {
        form->nameTextField()->setText(name);
        form->phoneTextField()->setText(phone);
        form->infoTextView()->setText(reason);
        form->textViewDidChange(*form->infoTextView());
    }
    std::vector<tk::RecordedRequest> sent() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == kReport) out.push_back(r);
        return out;
    }
    bool waiting() const { return !form->loadingView()->isHidden(); }
    // The message of the first QZAlertView on screen, or empty when none is shown.
    std::string alertText() const {
        auto alert = ui.find<QZAlertView>();
        return alert ? alert->alertContentLabel()->text() : std::string();
    }
    // Taps the dialog's one button and lets it fade.
    void confirm() {
        auto alert = ui.find<QZAlertView>();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(ui.tap(alert->leftBtn()));
        advance(0.5);
    }
    void sendAndWait() {
        const size_t before = sent().size();
        form->sendButtonClick();
        ASSERT_TRUE(runUntil([&] { return sent().size() > before || !waiting(); }));
        ASSERT_TRUE(runUntil([&] { return !waiting(); }));
        advance(0.001);
    }
    std::shared_ptr<pf::ViewController> home;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<WDReportViewController> form;
    std::shared_ptr<Back> back = std::make_shared<Back>();
};

// Logged in, the phone form has no personal block: the reason starts under the bar at full width
// and takes the focus. Logged out, the personal block pushes it down by kPersonInfoHeight and
// insets it to 10 wide of 300, and the name field takes the focus.
TEST(TopicReport, PhoneBlocksAndFocusByLoginState) {
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in);
        Phone s(in);
        const auto& f = *s.form;
        const double top = f.bar()->bounds().height();
        // 568 - 60 = 508.
        EXPECT_EQ(f.viewHeight(), 568 - 60);
        EXPECT_EQ(f.personInfoView()->superview() != nullptr, !in);
        EXPECT_EQ(f.infoView()->frame().y(), in ? top : top + WDReportViewController::kPersonInfoHeight);
        EXPECT_EQ(f.infoTextView()->frame().x(), in ? 0 : 10);
        EXPECT_EQ(f.infoTextView()->frame().width(), in ? 320 : 300);
        EXPECT_EQ(f.promptLabel()->frame().x(), in ? 5 : 14);
        EXPECT_EQ(f.infoTextView()->isFirstResponder(), in);
        EXPECT_EQ(f.nameTextField()->isFirstResponder(), !in);
    }
}

// The phone counter allows 300 GB18030 bytes, with two bytes per Chinese character. 150 characters
// leave 0, while 151 use 302 and leave -2, in red. Over the limit, send shows an alert and, once
// it is dismissed, puts the focus back on the reason.
TEST(TopicReport, PhoneCounterCountsGb18030Bytes) {
    struct Case {
        std::string reason;
        std::string counter;
        bool red, sends;
    };
    std::string chinese150, chinese151;
    for (int i = 0; i < 150; ++i) chinese150 += "京";
    chinese151 = chinese150 + "京";
    const std::vector<Case> cases = {
        {chinese150, "0", false, true},
        {chinese151, "-2", true, false},
        {std::string(300, 'a'), "0", false, true},
        {std::string(301, 'a'), "-1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Phone s;
        s.fill(c.reason);
        EXPECT_EQ(s.form->countLabel()->text(), c.counter);
        EXPECT_EQ(s.form->countLabel()->textColor() == pf::Color::red255(), c.red);
        if (c.sends) {
            s.sendAndWait();
            EXPECT_EQ(s.sent().size(), 1u);
            continue;
        }
        s.form->sendButtonClick();
        EXPECT_EQ(s.alertText(), "您输入的内容超过字数限制");
        s.confirm();
        EXPECT_TRUE(s.form->infoTextView()->isFirstResponder());
        EXPECT_TRUE(s.sent().empty());
    }
}

// The checks run name, then phone, then reason, and each one's alert puts the focus back on its
// own field. Blank and newline-only texts count as empty. A wrong prefix and a ten-digit number
// share one message.
TEST(TopicReport, PhoneDialogsInOrderPutTheFocusBack) {
    struct Case {
        bool in;
        std::string reason, name, phone, message;
        // Indexes the focus array built below.
        int focus; // 0 name, 1 phone, 2 reason
    };
    const std::vector<Case> cases = {
        {false, "x", " \n", "13800000000", "请输入您的姓名", 0},
        {false, "x", "n", "", "请输入您的手机号码", 1},
        {false, "x", "n", "12800000000", "请输入正确的手机号码", 1},
        {false, "x", "n", "15400000000", "请输入正确的手机号码", 1},
        {false, "x", "n", "1380000000", "请输入正确的手机号码", 1},
        {false, "\n \n", "n", "13800000000", "请输入要发送的内容", 2},
        {true, " ", "", "", "请输入要发送的内容", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " " + c.phone);
        Phone s(c.in);
        s.fill(c.reason, c.name, c.phone);
        s.form->sendButtonClick();
        EXPECT_EQ(s.alertText(), c.message);
        s.confirm();
        const std::shared_ptr<pf::View> focus[] = {s.form->nameTextField(), s.form->phoneTextField(),
                                                   s.form->infoTextView()};
        EXPECT_TRUE(focus[c.focus]->isFirstResponder());
        EXPECT_TRUE(s.sent().empty());
    }
}

// Return in the name field trims the phone field. With a blank name it shows the name alert, drops
// the focus and returns false. With a name it trims it, moves the focus to the phone field and
// returns true.
TEST(TopicReport, PhoneReturnInTheNameField) {
    Phone s(false);
    s.fill("", "  ", " 138 ");
    EXPECT_FALSE(s.form->textFieldShouldReturn(*s.form->nameTextField()));
    EXPECT_EQ(s.form->phoneTextField()->text(), "138");
    EXPECT_FALSE(s.form->nameTextField()->isFirstResponder());
    EXPECT_EQ(s.alertText(), "请输入您的姓名");
    s.confirm();
    EXPECT_TRUE(s.form->nameTextField()->isFirstResponder());
    s.form->nameTextField()->setText(" 张三 ");
    EXPECT_TRUE(s.form->textFieldShouldReturn(*s.form->nameTextField()));
    EXPECT_EQ(s.form->nameTextField()->text(), "张三");
    EXPECT_TRUE(s.form->phoneTextField()->isFirstResponder());
}

// Reason, name and phone are trimmed before sending, with inner spaces kept. Which identity fields
// are sent follows the login state.
TEST(TopicReport, PhoneSendsByLoginStateTrimmed) {
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in);
        Phone s(in);
        s.fill(" 理由&=+ ", "  张 三 ", " 13800000000 ");
        s.sendAndWait();
        ASSERT_EQ(s.sent().size(), 1u);
        const auto all = s.sent();
        const auto& r = all.front();
        EXPECT_EQ(r.queryValue("contents"), "理由&=+");
        EXPECT_EQ(r.hasQuery("sid"), in);
        EXPECT_EQ(r.hasQuery("pkey"), in);
        EXPECT_EQ(r.hasQuery("phone"), !in);
        EXPECT_EQ(r.hasQuery("username"), !in);
        if (!in) {
            EXPECT_EQ(r.queryValue("username"), "张 三");
        }
        EXPECT_EQ(r.queryValue("topicid"), "42");
    }
}

// Success pops the form once its alert is dismissed and tells the delegate once. Failures keep the
// text and return the focus to the reason.
TEST(TopicReport, PhoneOutcomes) {
    struct Case {
        tk::Reply reply;
        std::string message;
        bool pops;
    };
    const std::vector<Case> cases = {
        {tk::Reply::jsonText(R"({"result":"1000"})"), "发送成功", true},
        {tk::Reply::jsonText(R"({"result":1002})"), "发送失败", false},
        {tk::Reply::text("<html>"), "发送失败", false},
        {tk::Reply::close(), "发送失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Phone s;
        s.reply = c.reply;
        s.fill("理由");
        s.sendAndWait();
        EXPECT_EQ(s.alertText(), c.message);
        s.confirm();
        s.advance(1);
        EXPECT_EQ(s.nav->topViewController() == s.form, !c.pops);
        EXPECT_EQ(s.back->told, c.pops ? 1 : 0);
        if (!c.pops) {
            EXPECT_EQ(s.form->infoTextView()->text(), "理由");
            EXPECT_TRUE(s.form->infoTextView()->isFirstResponder());
        }
    }
}

// The keyboard animation takes 0.1 seconds. With a 252-high keyboard the text view's height is 508
// - 20 - 252 - 90 = 146. On hide the form uses 216 whatever the notification carries, giving 182.
// The counter's y follows the height. Popping the form logs the report page's end after its begin.
TEST(TopicReport, PhoneAnalyticsAndKeyboard) {
    Phone s(false);
    const auto& f = *s.form;
    for (const bool up : {true, false}) {
        pf::Value info = pf::Value::object();
        info[pf::Keyboard::kBoundsUserInfoKey] = pf::Keyboard::valueFromRect({0, 0, 320, 252});
        pf::NotificationCenter::defaultCenter().post(
            up ? pf::Keyboard::kWillChangeFrameNotification : pf::Keyboard::kWillHideNotification, info);
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*f.infoTextView()), 0.1);
        s.advance(0.2);
        const double height = 508 - 20 - (up ? 252 : 216) - 90;
        EXPECT_EQ(f.infoTextView()->frame().height(), height);
        EXPECT_EQ(f.countLabel()->frame().y(), height);
    }
    s.nav->popViewControllerAnimated(true);
    s.advance(1);
    std::vector<std::string> pages;
    for (const auto& line : pf::Analytics::shared().pageLog())
        if (line.find("jubao") != std::string::npos) pages.push_back(line);
    EXPECT_EQ(pages, (std::vector<std::string>{"begin lumo_iphone_luntan_jubao_in", "end lumo_iphone_luntan_jubao_out"}));
}

} // namespace topic_report_test
