// The two reply composers of received comments against a loopback server: titles and hint,
// what stops a reply, the reply's query, what each answer does, and on the tablet the waiting
// view and what the list is told.
#include "data/WDUserManager.h"
#include "messages/MessageInfo.h"
#include "messages/QBHuiFuCommentControllerDelegate.h"
#include "messages/QBHuiFuCommentController_ipad.h"
#include "messages/UserPostViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace reply_composer_test {

constexpr const char* kReply = "/mivost/insertforumcomment";

// Builds a received-comment entry with topic "88x" and comment "4021". The default commentuserid
// "17" differs from the sid "7" that Scene logs in with, so replies are allowed. A test passes
// "7abc" to make the entry count as the user's own comment.
pf::Value comment(const std::string& commentuserid = "17") {
    pf::Value e = pf::Value::object();
    e["topicid"] = "88x";
    e["commentid"] = "4021";
    e["commentuserid"] = commentuserid;
    e["commentusername"] = "梅韵";
    return e;
}

// Delegate that appends the name of each callback in the order it arrives, so tests can check both
// which callbacks ran and when.
struct Recorder : QBHuiFuCommentControllerDelegate {
    void leftButtonClick() override { said.push_back("leftButtonClick"); }
    void postSuccess() override { said.push_back("postSuccess"); }
    std::vector<std::string> said;
};

// Listed as the first base so that the server is built before tk::TestScene, whose constructor is
// handed server.host(). Bases are initialised in declaration order.
struct ServerFirst {
    tk::FakeServer server;
};

// One composer of either kind, its input and its send button.
struct Scene : ServerFirst, tk::TestScene {
    // Logs in as sid "7" and routes the reply path to the given answer. It then either builds the
    // tablet panel inside the window, or pushes the phone composer (type 1) onto a navigation
    // stack with a hidden bar. input and hint point at the typing view and placeholder view of
    // whichever composer was built.
    explicit Scene(bool tablet, tk::Reply answer = tk::Reply::jsonText(R"({"result":"1000"})"),
                   const pf::Value& entry = comment())
        : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = "7";
        record["pkey"] = "k&=";
        // The login record has to exist before a reply is sent, because the reply query carries
        // its sid and pkey.
        WDUserManager::setLocalUserInfo(record);
        server.route(kReply, std::move(answer));
        if (tablet) {
            pad = QBHuiFuCommentController_ipad::create();
            pad->setDelegate(recorder);
            pad->setMessageInfo(MessageInfo::infoWithDict(entry));
            window->addSubview(pad->view());
            input = pad->contentTextView();
            hint = pad->placeTextView();
        } else {
            phone = UserPostViewController::create();
            phone->setType(1);
            phone->setDic(entry);
            auto nav = pf::NavigationController::create(pf::ViewController::create());
            nav->setNavigationBarHidden(true);
            window->setRootViewController(nav);
            nav->pushViewController(phone, false);
            input = phone->ContentTextView();
            hint = phone->Textview();
        }
        // One short step lets the views lay out and appear before a test touches them.
        advance(0.001);
    }
    // Keeps only the requests made to the reply path, in the order the server recorded them.
    std::vector<tk::RecordedRequest> replies() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests()) {
            if (r.path == kReply) out.push_back(r);
        }
        return out;
    }
    // Returns whether the send button could be found and tapped. It does not wait for any request.
    bool send(const std::string& text) {
        input->setText(text);
        return ui.tapName("sendButton");
    }
    // Sends and waits for the answer when one goes out.
    void sendAndSettle(const std::string& text, size_t expected = 1) {
        ASSERT_TRUE(send(text));
        if (expected > 0) {
            ASSERT_TRUE(runUntil([&] { return replies().size() >= expected; }));
        }
        advance(0.01);
        ASSERT_TRUE(runUntil([&] { return !busy(); }));
        advance(0.01);
    }
    // Exactly one of pad and phone is set by the constructor, so this asks whichever composer
    // exists.
    bool busy() const { return pad ? pad->isSending() : phone->isSending(); }
    // Walks up the superview chain from the label with that text. It returns true only when a
    // CustomAlertView is an ancestor, so the same words shown elsewhere do not count as a toast.
    bool toastShown(const std::string& text) const {
        auto label = ui.findText(text);
        for (pf::View* v = label.get(); v; v = v->superview()) {
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        }
        return false;
    }
    std::shared_ptr<UserPostViewController> phone;
    std::shared_ptr<QBHuiFuCommentController_ipad> pad;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<pf::TextView> input;
    std::shared_ptr<pf::TextView> hint;
};

// On both devices, checks the title and the hint. The tablet title includes the commenter's name.
// The hint hides once one character is typed and returns when that character is deleted.
TEST(ReplyComposer, TitlesAndTheHintWhileEmpty) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        EXPECT_NE(s.ui.findText(tablet ? "回复 梅韵" : "回复评论"), nullptr) << tablet;
        EXPECT_EQ(s.hint->text(), "写评论...");
        EXPECT_FALSE(s.hint->isHidden());
        ASSERT_TRUE(s.ui.typeInto(*s.input, "好"));
        EXPECT_TRUE(s.hint->isHidden());
        ASSERT_TRUE(s.ui.deleteBackward());
        EXPECT_FALSE(s.hint->isHidden());
    }
    // A phone composer of type 2, with no entry set, shows a different title.
    tk::TestScene other;
    auto composer = UserPostViewController::create();
    composer->setType(2);
    other.window->addSubview(composer->view());
    EXPECT_NE(other.ui.findText("回复喜欢"), nullptr);
}

// Whitespace-only text is refused with a toast and the input is cleared. A comment whose author id
// is "7abc" is refused as the user's own, since the sid is 7. In that case the text is left
// trimmed to "mine", no request goes out and the delegate hears nothing.
TEST(ReplyComposer, BlanksAndOnesOwnCommentSendNothing) {
    for (bool tablet : {false, true}) {
        {
            Scene s(tablet);
            s.sendAndSettle(" \n\t \n", 0);
            EXPECT_TRUE(s.toastShown("请输入要评论的内容")) << tablet;
            EXPECT_EQ(s.input->text(), "");
        }
        Scene s(tablet, tk::Reply::jsonText(R"({"result":"1000"})"), comment("7abc"));
        s.sendAndSettle("  mine  ", 0);
        EXPECT_TRUE(s.toastShown("您不能回复自己的评论！")) << tablet;
        EXPECT_EQ(s.input->text(), "mine");
        EXPECT_TRUE(s.replies().empty());
        EXPECT_TRUE(s.recorder->said.empty());
    }
}

// The typed text is sent wrapped in newlines and spaces, which are trimmed. The emoji, ampersand,
// equals, plus, hash and percent inside it must come back unchanged after the query is decoded.
TEST(ReplyComposer, QueryNamesTheCommentAndCarriesTheTextOnlyEscaped) {
    const std::string typed = "好🎭 a&b=c+d#e%";
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.sendAndSettle("\n " + typed + " \n");
        ASSERT_EQ(s.replies().size(), 1u);
        const auto r = s.replies()[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_TRUE(r.form.empty());
        std::vector<std::string> keys;
        for (const auto& [k, v] : r.query) keys.push_back(k);
        // The query holds exactly these keys in this order, and the form body is empty, so
        // everything travels in the URL of a POST.
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"method", "topicid", "iscommentid", "issid", "sid", "remark", "pkey"}));
        EXPECT_EQ(r.queryValue("method"), "insertforumcomment");
        // The entry's topic id "88x" goes out as "88", its leading number.
        EXPECT_EQ(r.queryValue("topicid"), "88");
        EXPECT_EQ(r.queryValue("iscommentid"), "4021");
        EXPECT_EQ(r.queryValue("issid"), "17");
        EXPECT_EQ(r.queryValue("sid"), "7");
        EXPECT_EQ(r.queryValue("remark"), typed) << tablet;
        EXPECT_EQ(r.queryValue("pkey"), "k&=");
        // The first two characters of the remark appear as percent-encoded UTF-8 bytes, and no
        // encoded backslash (%5C) appears anywhere. This means the text is not backslash-escaped
        // before URL encoding.
        EXPECT_NE(r.target.find("remark=%E5%A5%BD%F0%9F%8E%AD"), std::string::npos) << r.target;
        EXPECT_EQ(r.target.find("%5C"), std::string::npos);
    }
    // An entry with no fields sends "0" for the topic, comment and commenter ids.
    Scene s(false, tk::Reply::jsonText(R"({"result":"1000"})"), pf::Value::object());
    s.sendAndSettle("x");
    ASSERT_EQ(s.replies().size(), 1u);
    EXPECT_EQ(s.replies()[0].queryValue("topicid"), "0");
    EXPECT_EQ(s.replies()[0].queryValue("iscommentid"), "0");
    EXPECT_EQ(s.replies()[0].queryValue("issid"), "0");
}

// Result 1000 counts as success whether it arrives as text or as a number. 1011 has its own toast.
// Any other result, a body that is not JSON, or a closed connection gives the failure toast. Only
// success clears the input, takes away its focus and shows the hint again.
TEST(ReplyComposer, AnswersToastAndOnlySuccessEmptiesTheInput) {
    struct Case {
        tk::Reply answer;
        std::string toast;
        bool success;
    };
    const std::vector<Case> cases{
        {tk::Reply::jsonText(R"({"result":"1000"})"), "评论成功:)", true},
        {tk::Reply::jsonText(R"({"result":1000})"), "评论成功:)", true},
        {tk::Reply::jsonText(R"({"result":"1011"})"), "评论频率过于频繁", false},
        {tk::Reply::jsonText(R"({"result":"1010"})"), "评论失败:(", false},
        {tk::Reply::text("not json"), "评论失败:(", false},
        {tk::Reply::close(), "评论失败:(", false},
    };
    for (bool tablet : {false, true}) {
        for (const Case& c : cases) {
            Scene s(tablet, c.answer);
            ASSERT_TRUE(s.ui.typeInto(*s.input, "好戏"));
            ASSERT_TRUE(s.input->isFirstResponder());
            s.sendAndSettle(s.input->text());
            EXPECT_TRUE(s.toastShown(c.toast)) << c.toast << " tablet " << tablet;
            EXPECT_EQ(s.input->text(), c.success ? "" : "好戏") << c.toast;
            EXPECT_EQ(s.input->isFirstResponder(), !c.success) << c.toast;
            EXPECT_EQ(s.hint->isHidden(), !c.success);
            if (tablet) {
                // After every kind of answer, the tablet's waiting view is hidden again.
                EXPECT_TRUE(s.pad->loadWaitingView()->isHidden()) << c.toast;
            }
            if (!tablet) {
                // The phone composer stays for another reply.
                EXPECT_EQ(s.phone->navigationController()->topViewController(), s.phone);
            }
        }
    }
}

// While the server holds the first reply, a second tap on the phone's send button still sends a
// second request with the same text.
TEST(ReplyComposer, TwoQuickTapsOnThePhoneSendTwoReplies) {
    Scene s(false);
    s.server.hold(kReply);
    ASSERT_TRUE(s.send("a"));
    ASSERT_TRUE(s.ui.tapName("sendButton"));
    ASSERT_TRUE(s.runUntil([&] { return s.replies().size() == 2; }));
    s.server.release(kReply);
}

// On the tablet, the waiting view covers the panel while the request is held. postSuccess arrives
// as soon as sending ends, and leftButtonClick follows about half a second later: it has not
// arrived at 0.4 s but has by 0.6 s. Tapping close then sends leftButtonClick a second time.
TEST(ReplyComposer, TabletWaitsThenTellsTheListAtOnceAndAsksToCloseHalfASecondLater) {
    Scene s(true);
    s.server.hold(kReply);
    ASSERT_TRUE(s.send("好"));
    EXPECT_FALSE(s.pad->loadWaitingView()->isHidden());
    ASSERT_TRUE(s.runUntil([&] { return s.replies().size() == 1; }));
    s.server.release(kReply);
    ASSERT_TRUE(s.runUntil([&] { return !s.busy(); }));
    EXPECT_TRUE(s.pad->loadWaitingView()->isHidden());
    EXPECT_EQ(s.recorder->said, (std::vector<std::string>{"postSuccess"}));
    s.advance(0.4);
    EXPECT_EQ(s.recorder->said.size(), 1u);
    s.advance(0.2);
    EXPECT_EQ(s.recorder->said, (std::vector<std::string>{"postSuccess", "leftButtonClick"}));
    ASSERT_TRUE(s.ui.tapName("closeButton"));
    EXPECT_EQ(s.recorder->said.back(), "leftButtonClick");
    EXPECT_EQ(s.recorder->said.size(), 3u);
}

// The panel is 450 by 768 at the origin. The text area starts 30 points below the bar's bottom and
// 30 from the left; at 390 wide it leaves 30 on the right. The hint lies exactly over the text
// area, and the waiting view fills the panel's bounds.
TEST(ReplyComposer, TabletPanelIs450WideWithItsButtonsAndTextArea) {
    Scene s(true);
    auto view = s.pad->view();
    EXPECT_EQ(view->frame(), pf::Rect(0, 0, 450, 768));
    auto send = s.ui.findName("sendButton");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->frame(), pf::Rect(384, 19, 50, 35));
    auto close = s.ui.findName("closeButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->frame(), pf::Rect(10, 22, 27, 33));
    const double bottom = s.pad->bar()->frame().maxY();
    EXPECT_EQ(s.input->frame(), pf::Rect(30, bottom + 30, 390, 295));
    EXPECT_EQ(s.hint->frame(), s.input->frame());
    EXPECT_EQ(s.pad->loadWaitingView()->frame(), view->bounds());
}

} // namespace reply_composer_test
