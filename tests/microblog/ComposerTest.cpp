// The five microblog composers: their texts and limits, the byte counter, inserting and the
// delete key, what reaches the microblog service, closing, the keyboards and the bar.
#include "account/QBSinaWeiboManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "microblog/QBCommentViewController.h"
#include "microblog/QBMessageViewController.h"
#include "microblog/QBRepostViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/QBiPadRepostViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace composer_test {

using Params = std::vector<std::pair<std::string, std::string>>;

// Built before TestScene for the same reason as in the messages test: TestScene's constructor
// needs server.host().
struct ServerFirst {
    tk::FakeServer server;
};

// A signed-in microblog user and a service that accepts everything.
struct Stage : ServerFirst, tk::TestScene {
    // The fallback answers every path with "{}", so each request succeeds.
    explicit Stage(bool tablet) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        // The manager is shared across stages, and each stage sets the user id, token and expiry
        // again. The expiry is an hour ahead, so the session counts as valid.
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }

    // A phone composer pushed over a plain page; a tablet panel shown the way its host does.
    void open(const std::shared_ptr<WeiboComposer>& c) {
        composer = c;
        // This id comes back in the sent forms as "id", or as "uid" for the invitation, in
        // SendingThroughTheManager.
        composer->setWeiboID(3900123456789012345LL);
        composer->setNickName("国粹频道");
        // A tablet panel starts invisible on the screen and is shown by reopen(). closed() then
        // means alpha 0. A phone composer is pushed over a plain root, and closed() means only the
        // root is left.
        if (composer->kind().tablet) {
            composer->view()->setAlpha(0);
            screen()->addSubview(composer->view());
            reopen();
        } else {
            nav = pf::NavigationController::create(pf::ViewController::create());
            window->setRootViewController(nav);
            nav->pushViewController(composer, false);
        }
        advance(0.5);
    }
    // Also used to show a tablet panel again between rounds after it has faded out.
    void reopen() {
        composer->reloadData();
        composer->view()->setAlpha(1);
        composer->myTextView()->becomeFirstResponder();
        advance(0.5);
    }
    // setText alone does not call the delegate. textViewDidChange is called by hand so the counter
    // and placeholder update as they would after typing.
    void type(const std::string& text) {
        composer->myTextView()->setText(text);
        composer->textViewDidChange(*composer->myTextView());
    }
    bool closed() const {
        return composer->kind().tablet ? composer->view()->alpha() == 0 : nav->viewControllers().size() == 1;
    }
    // The service's requests in order, as path and form.
    std::vector<std::pair<std::string, Params>> sent() {
        advance(0.1);
        std::vector<std::pair<std::string, Params>> out;
        for (const auto& r : server.requests()) {
            Params form = r.form;
            std::erase_if(form, [](const auto& p) { return p.first == "access_token"; });
            out.emplace_back(r.path, form);
        }
        return out;
    }
    // The shown alert's text, answered with its one button "确定".
    std::string answerAlert() {
        if (composer->kind().tablet) {
            const auto dialogs = pf::SystemDialog::shownDialogs();
            if (dialogs.empty()) return "";
            auto alert = std::dynamic_pointer_cast<pf::AlertView>(dialogs.back());
            EXPECT_EQ(dialogs.back()->buttonTitles(), std::vector<std::string>{"确定"});
            const std::string text = alert ? alert->message() : "";
            dialogs.back()->userDidTapButtonAtIndex(0);
            advance(0.5);
            return text;
        }
        for (const char* text : {"评论的文字不可以超过140字节", "转发的文字不可以超过140字节",
                                 "私信的文字不可以超过600字节", "评论内容不能为空", "私信内容不能为空"}) {
            if (ui.findText(text)) {
                EXPECT_FALSE(composer->myTextView()->isFirstResponder());
                EXPECT_TRUE(ui.tapText("确定"));
                advance(0.5);
                EXPECT_TRUE(composer->myTextView()->isFirstResponder());
                return text;
            }
        }
        return "";
    }

    std::shared_ptr<WeiboComposer> composer;
    std::shared_ptr<pf::NavigationController> nav;
};

struct Member {
    const char* name;
    std::function<std::shared_ptr<WeiboComposer>()> make;
    bool tablet;
    const char* title;
    // Byte limit the counter checks against; TheCounterCountsGB18030Bytes gives the per-character
    // counts.
    size_t limit;
    const char* overLimit;
    const char* empty; // null: sent as "转发微博"
    const char* path;
    const char* textKey;
};

// One row per composer. title is null for tablet panels, so no bar title is checked for them.
const Member kMembers[] = {
    {"phone comment", [] { return QBCommentViewController::initWithNibName(); }, false, "发评论", 140,
     "评论的文字不可以超过140字节", "评论内容不能为空", "/comments/create.json", "comment"},
    {"tablet comment", [] { return QBiPadCommentViewController::initWithNibName(); }, true, nullptr, 140,
     "评论的文字不可以超过140字节", "评论内容不能为空", "/comments/create.json", "comment"},
    {"phone repost", [] { return QBRepostViewController::initWithNibName(); }, false, "转发微博", 140,
     "转发的文字不可以超过140字节", nullptr, "/statuses/repost.json", "status"},
    {"tablet repost", [] { return QBiPadRepostViewController::initWithNibName(); }, true, nullptr, 140,
     "转发的文字不可以超过140字节", nullptr, "/statuses/repost.json", "status"},
    {"invitation", [] { return QBMessageViewController::initWithNibName(); }, false, "发私信", 600,
     "私信的文字不可以超过600字节", "私信内容不能为空", "/messages/invite.json", "data"},
};

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Looks at the first request only. The marker strings make a failed comparison readable.
std::string sentText(const std::vector<std::pair<std::string, Params>>& sent, const char* key) {
    if (sent.empty()) return "<nothing>";
    for (const auto& [k, v] : sent.front().second)
        if (k == key) return v;
    return "<no " + std::string(key) + ">";
}

TEST(Composer, EachMemberCountsAgainstItsLimitAndRefusesOrSends) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        Stage s(m.tablet);
        s.open(m.make());
        auto& c = *s.composer;
        if (m.title) {
            EXPECT_EQ(c.customBar()->titleLabel()->text(), m.title);
        }
        EXPECT_EQ(c.kind().limit, m.limit);

        // Within the limit: the counter is empty and the text goes.
        const std::string full = repeat("戏", m.limit / 2);
        s.type(full);
        EXPECT_EQ(c.countLabel()->text(), "");
        EXPECT_TRUE(c.placeholderLabel()->isHidden());
        c.sendButtonClick();
        // A phone composer closes at once. A tablet panel may still be fading, so it is checked
        // only after the 0.3 advance below.
        EXPECT_TRUE(s.closed() || m.tablet);
        ASSERT_TRUE(s.server.waitForRequests(1));
        const auto sent = s.sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front().first, m.path);
        EXPECT_EQ(sentText(sent, m.textKey), full);
        s.advance(0.3);
        EXPECT_TRUE(s.closed());
        // A closed tablet panel keeps no text and shows its placeholder again.
        if (m.tablet) {
            EXPECT_EQ(c.myTextView()->text(), "");
            EXPECT_FALSE(c.placeholderLabel()->isHidden());
        }

        // One byte over, and over only through trailing blanks: refused with the alert.
        for (const std::string& over : {"a" + full, full + " "}) {
            // The phone composer was popped by the send, so a new one is pushed. The tablet panel
            // is shown again.
            if (!m.tablet) s.open(m.make());
            else s.reopen();
            // Cleared so sent() holds only this round's requests.
            s.server.clearRequests();
            s.type(over);
            EXPECT_EQ(s.composer->countLabel()->text(), "-1");
            s.composer->sendButtonClick();
            EXPECT_EQ(s.answerAlert(), m.overLimit);
            EXPECT_TRUE(s.sent().empty());
            EXPECT_FALSE(s.closed());
            EXPECT_EQ(s.composer->myTextView()->text(), over == full + " " ? full : over);
        }

        // A blank text: refused, or sent as "转发微博".
        s.type(" \n\t ");
        s.composer->sendButtonClick();
        if (m.empty) {
            EXPECT_EQ(s.answerAlert(), m.empty);
            EXPECT_TRUE(s.sent().empty());
            EXPECT_EQ(s.composer->myTextView()->text(), "");
        } else {
            ASSERT_TRUE(s.server.waitForRequests(1));
            EXPECT_EQ(sentText(s.sent(), m.textKey), "转发微博");
        }
    }
}

TEST(Composer, TheCounterCountsGB18030Bytes) {
    struct Case {
        std::string text;
        const char* count140;
        const char* count600;
    };
    // ASCII counts 1 byte, 戏 2 and 😀 4. For example, 35 😀 make 140 and the counter stays empty,
    // and adding 戏 makes 142, shown as -2. 300 戏 are 600 bytes, -460 against 140. One more "a"
    // gives -461 and -1. An empty counter means at or under the limit.
    const Case cases[] = {
        {"", "", ""},
        {repeat("a", 140), "", ""},
        {repeat("a", 143), "-3", ""},
        {repeat("戏", 70), "", ""},
        {repeat("戏", 70) + "a", "-1", ""},
        {repeat("😀", 35), "", ""},
        {repeat("😀", 35) + "戏", "-2", ""},
        {repeat("戏", 300), "-460", ""},
        {repeat("戏", 300) + "a", "-461", "-1"},
    };
    Stage s(false);
    s.open(QBCommentViewController::initWithNibName());
    auto comment = s.composer;
    // Pushed over the comment composer. Both stay alive, and checkTextLength is called on each
    // directly.
    auto message = QBMessageViewController::initWithNibName();
    s.nav->pushViewController(message, false);
    s.advance(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        comment->myTextView()->setText(c.text);
        comment->checkTextLength();
        EXPECT_EQ(comment->countLabel()->text(), c.count140);
        message->myTextView()->setText(c.text);
        message->checkTextLength();
        EXPECT_EQ(message->countLabel()->text(), c.count600);
    }
}

TEST(Composer, InsertingMarksAndFaces) {
    Stage s(false);
    s.open(QBCommentViewController::initWithNibName());
    auto& c = *s.composer;
    EXPECT_FALSE(c.placeholderLabel()->isHidden());
    // The first insertion hides the placeholder, as typing does.
    c.jingButtonClick();
    EXPECT_TRUE(c.placeholderLabel()->isHidden());
    c.atButtonClick();
    c.faceKeyboardDidClick("[哈哈]");
    c.faceKeyboardDidClick("😀");
    // jing adds "#", at adds "@", and a face string is inserted as it is.
    EXPECT_EQ(c.myTextView()->text(), "#@[哈哈]😀");

    // 70 戏 fill 140 bytes, so the "#" inserted after them puts the text one byte over. The inserts
    // also update the counter.
    s.type(repeat("戏", 70));
    c.jingButtonClick();
    EXPECT_EQ(c.countLabel()->text(), "-1");
    c.sendButtonClick();
    EXPECT_EQ(s.answerAlert(), "评论的文字不可以超过140字节");
    EXPECT_TRUE(s.sent().empty());
}

TEST(Composer, TheDeleteKey) {
    struct Case {
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"a", ""},
        {"ab", "a"},
        {"a😀", "a"},
        {"x\u00A9a", "x"},
        {"[哈哈]", "[哈哈"},
        {"戏1\u20E3", "戏"},
        // The test looks at the last two units as a whole: a single-unit emoji takes the
        // character before it along.
        {"戏\u2B50", ""},
        {"😀", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeiboComposer::textAfterDelete(c.text), c.after);
    }

    Stage s(false);
    s.open(QBCommentViewController::initWithNibName());
    auto& composer = *s.composer;
    // 70 戏 plus "ab" is 142 bytes, shown as -2. The "delete" key from the face keyboard takes the
    // "b" and leaves -1.
    s.type(repeat("戏", 70) + "ab");
    EXPECT_EQ(composer.countLabel()->text(), "-2");
    composer.faceKeyboardDidClick("delete");
    EXPECT_EQ(composer.countLabel()->text(), "-1");
    s.type("a");
    composer.faceKeyboardDidClick("delete");
    EXPECT_EQ(composer.myTextView()->text(), "");
    EXPECT_FALSE(composer.placeholderLabel()->isHidden());
    // A delete on empty text leaves it empty.
    composer.faceKeyboardDidClick("delete");
    EXPECT_EQ(composer.myTextView()->text(), "");
}

TEST(Composer, TheEmojiTestRanges) {
    struct Case {
        const char* text;
        bool emoji;
    };
    const Case cases[] = {
        {"\U0001D000", true}, {"\U0001F77F", true}, {"\U0001CFFF", false}, {"\U0001F780", false}, {"1\u20E3", true},
        {"12", false},        {"\u2100", true},     {"\u27FF", true},      {"\u2800", false},     {"\u20FF", false},
        {"\u2B05", true},     {"\u2B07", true},     {"\u2B08", false},     {"\u2934", true},      {"\u2935", true},
        {"\u3297", true},     {"\u3299", true},     {"\u3296", false},     {"\u00A9", true},      {"\u00AE", true},
        {"\u303D", true},     {"\u3030", true},     {"\u2B55", true},      {"\u2B1C", true},      {"\u2B1B", true},
        {"\u2B50", true},     {"戏", false},        {"", false},           {"ab\u00A9", true},    {"\U00020000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeiboComposer::stringContainsEmoji(c.text), c.emoji);
    }
}

TEST(Composer, SendingThroughTheManager) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<WeiboComposer>()> make;
        bool tablet;
        // Number of option clicks before sending. An odd count leaves the option on.
        int toggles;
        std::vector<std::pair<std::string, Params>> sent;
    };
    // The weiboID set by Stage::open, as the form carries it.
    const std::string id = "3900123456789012345";
    const std::vector<Case> cases{
        {"comment",
         [] { return QBCommentViewController::initWithNibName(); },
         false,
         0,
         {{"/comments/create.json", {{"comment", "好戏"}, {"id", id}}}}},
        {"comment and repost",
         [] { return QBCommentViewController::initWithNibName(); },
         false,
         1,
         {{"/comments/create.json", {{"comment", "好戏"}, {"id", id}}}, {"/statuses/repost.json", {{"id", id}}}}},
        {"comment, option twice",
         [] { return QBCommentViewController::initWithNibName(); },
         false,
         2,
         {{"/comments/create.json", {{"comment", "好戏"}, {"id", id}}}}},
        {"repost",
         [] { return QBRepostViewController::initWithNibName(); },
         false,
         0,
         {{"/statuses/repost.json", {{"status", "好戏"}, {"id", id}}}}},
        {"repost and comment",
         [] { return QBiPadRepostViewController::initWithNibName(); },
         true,
         1,
         {{"/statuses/repost.json", {{"status", "好戏"}, {"is_comment", "1"}, {"id", id}}}}},
        {"invitation",
         [] { return QBMessageViewController::initWithNibName(); },
         false,
         0,
         {{"/messages/invite.json", {{"data", "好戏"}, {"uid", id}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(c.tablet);
        auto made = c.make();
        s.open(made);
        for (int i = 0; i < c.toggles; ++i) s.composer->optionButtonClick();
        // Leading blanks and the trailing newline are trimmed, so each form carries "好戏".
        s.type("  好戏\n");
        s.composer->sendButtonClick();
        // The order they were sent in; the service may receive them in either.
        std::vector<std::string> order;
        for (const auto& r : QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests())
            order.push_back(r->url().substr(r->url().rfind('/', r->url().rfind('/') - 1)));
        std::vector<std::string> expectedOrder;
        for (const auto& [path, form] : c.sent) expectedOrder.push_back(path);
        EXPECT_EQ(order, expectedOrder);
        ASSERT_TRUE(s.server.waitForRequests(c.sent.size()));
        auto sent = s.sent();
        // Both lists are sorted because arrival order at the service may differ from send order,
        // which is checked above.
        std::sort(sent.begin(), sent.end());
        auto expected = c.sent;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
        // Only phone composers are checked for closing here.
        if (!made->kind().tablet) {
            EXPECT_TRUE(s.closed());
        }
    }
}

TEST(Composer, TabletPanelsFadeAndKeepTheirOption) {
    Stage s(true);
    s.open(QBiPadCommentViewController::initWithNibName());
    auto& c = *s.composer;
    c.optionButtonClick();
    s.type("半句");
    // Backing out of a tablet panel fades it over 0.2 seconds. Nothing is sent.
    c.bakcButtonClick();
    EXPECT_TRUE(pf::Animator::shared().isAnimating(*c.view()));
    EXPECT_DOUBLE_EQ(pf::Animator::shared().history().back().duration, 0.2);
    s.advance(0.1);
    // Halfway through the fade the text is still there. It is cleared, and focus dropped, only
    // once the panel reaches alpha 0.
    EXPECT_EQ(c.myTextView()->text(), "半句");
    s.advance(0.15);
    EXPECT_EQ(c.view()->alpha(), 0);
    EXPECT_EQ(c.myTextView()->text(), "");
    EXPECT_FALSE(c.placeholderLabel()->isHidden());
    EXPECT_FALSE(c.myTextView()->isFirstResponder());
    EXPECT_TRUE(s.sent().empty());
    s.reopen();
    // The option chosen before closing is still selected after the panel is shown again.
    EXPECT_TRUE(c.optionButton()->isSelected());

    // The repost panel's caption carries the nickname.
    auto repost = QBiPadRepostViewController::initWithNibName();
    // reloadData builds the caption from the nickname set before it.
    repost->setNickName("梅派");
    repost->reloadData();
    EXPECT_EQ(repost->commentLabel()->text(), "同时评论给 梅派");
}

TEST(Composer, PhoneBackDropsTheText) {
    Stage s(false);
    s.open(QBRepostViewController::initWithNibName());
    s.type("写了一半");
    // The bar's left button pops the composer, and the half-written text is not sent.
    s.composer->customBar()->leftButtonBlock()();
    s.advance(0.5);
    EXPECT_TRUE(s.closed());
    EXPECT_TRUE(s.sent().empty());
}

TEST(Composer, KeyboardsResizeTheTextAndTheButtonBar) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        Stage s(tablet);
        s.open(tablet ? std::shared_ptr<WeiboComposer>(QBiPadCommentViewController::initWithNibName())
                      : QBCommentViewController::initWithNibName());
        auto& c = *s.composer;
        // Face keyboard height is 352 on the tablet and 216 on the phone. It sits at the bottom of
        // the view across its full width.
        const double faceHeight = tablet ? 352 : 216;
        const double viewHeight = tablet ? 768 : 568;
        const pf::Rect face = c.faceKeyBoard()->frame();
        EXPECT_EQ(face, pf::Rect(0, viewHeight - faceHeight, tablet ? 1024 : 320, faceHeight));
        // The text view fills from its top down to the button bar, and the bar rests on the
        // keyboard. With a 300-high keyboard, the text height is top - bar - 300.
        const double top =
            tablet ? c.panelView()->frame().height() - 45 : viewHeight - c.customBar()->bounds().height();
        const double bar = c.buttonsView()->frame().height();
        const auto expectText = [&](double keyboard) {
            const pf::Rect text = c.myTextView()->frame();
            EXPECT_DOUBLE_EQ(text.height(), top - bar - keyboard);
            EXPECT_DOUBLE_EQ(c.buttonsView()->frame().y(), text.y() + text.height());
        };
        EXPECT_TRUE(c.myTextView()->isFirstResponder());
        EXPECT_FALSE(c.systemKeyboardIsHidden());

        pf::Value info = pf::Value::object();
        // Only the 300 height of these bounds matters to expectText.
        info[pf::Keyboard::kBoundsUserInfoKey] = pf::Keyboard::valueFromRect({0, 0, 320, 300});
        pf::NotificationCenter::defaultCenter().post(pf::Keyboard::kWillChangeFrameNotification, info);
        EXPECT_TRUE(pf::Animator::shared().isAnimating(*c.buttonsView()));
        // The bar follows a keyboard frame change in a 0.1-second animation, so the 0.15 advance
        // below lets it finish.
        EXPECT_DOUBLE_EQ(pf::Animator::shared().history().back().duration, 0.1);
        s.advance(0.15);
        expectText(300);

        // The face button swaps the system keyboard for the face keyboard, and focus leaves the
        // text view. A second click restores focus and the system keyboard's height.
        c.faceButtonClick();
        s.advance(0.5);
        EXPECT_FALSE(c.myTextView()->isFirstResponder());
        EXPECT_TRUE(c.systemKeyboardIsHidden());
        expectText(faceHeight);
        c.faceButtonClick();
        s.advance(0.5);
        EXPECT_TRUE(c.myTextView()->isFirstResponder());
        expectText(pf::Keyboard::shared().systemKeyboardHeight());
    }
}

TEST(Composer, PhoneCommentLogsItsPageAndRepostTintsTheBar) {
    Stage s(false);
    pf::Analytics& analytics = pf::Analytics::shared();
    const size_t before = analytics.pageLog().size();
    s.open(QBCommentViewController::initWithNibName());
    s.composer->bakcButtonClick();
    s.advance(0.5);
    const auto log = analytics.pageLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()),
              (std::vector<std::string>{"begin lumo_iphone_weibo_comment_in", "end lumo_iphone_weibo_comment_out"}));

    // Each open() in this loop makes a new navigation controller. While these two composers are
    // shown the bar is tinted 254, 109, 52, and after going back it is black again.
    for (auto make :
         {std::function<std::shared_ptr<WeiboComposer>()>([] { return QBRepostViewController::initWithNibName(); }),
          std::function<std::shared_ptr<WeiboComposer>()>([] { return QBMessageViewController::initWithNibName(); })}) {
        s.open(make());
        EXPECT_EQ(s.nav->navigationBar()->backgroundColor(), QBUtil::colorWithRed(254, 109, 52));
        s.composer->bakcButtonClick();
        s.advance(0.5);
        EXPECT_EQ(s.nav->navigationBar()->backgroundColor(), pf::Color::black());
    }
}

} // namespace composer_test
