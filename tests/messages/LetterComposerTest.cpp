// The letter composer at the foot of a conversation against a loopback server: the length
// limit, one send at a time, the letter request, what each answer does, the own avatar, the
// emoji switch and how the bar follows the keyboard.
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace letter_composer_test {

// The letter post and the own-avatar request, both of which the scene routes before opening the
// conversation.
constexpr const char* kLetter = "/mivost/InsertLetter";
constexpr const char* kAvatar = "/get.mvc/getSingerModels";

// Enough letters for the list to be taller than the table.
std::string pageReply() {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["letterlist"] = pf::Value::array();
    for (int i = 0; i < 10; ++i) {
        pf::Value l = pf::Value::object();
        // User 9 is the partner in the scene, so every letter on this page is from the other side.
        l["senduserid"] = 9;
        l["createtime"] = "1";
        l["msgtext"] = "m" + std::to_string(i);
        r["letterlist"].push_back(l);
    }
    return pf::toJSON(r);
}

// Listed first so the FakeServer exists before tk::TestScene reads server.host() in its
// initializer.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // avatar is the JSON body for the avatar request; when it is absent the server closes that
    // connection instead. headpicUrl in the local record is the avatar that rows fall back to. The
    // letter route answers 1000 unless a test reroutes it.
    explicit Scene(std::optional<std::string> avatar = std::nullopt)
        : tk::TestScene({.serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        record["headpicUrl"] = "http://img.example/me.png";
        WDUserManager::setLocalUserInfo(record);
        server.route("/mivost/GetLetterList", tk::Reply::jsonText(pageReply()));
        server.route(kAvatar, avatar ? tk::Reply::jsonText(*avatar) : tk::Reply::close());
        server.route(kLetter, tk::Reply::jsonText(R"({"result":1000})"));
        conversation = WDDirectMessagesViewController::create();
        SixinInfo user;
        user.senduserid = "7";
        user.besenduserid = "9";
        conversation->setUser(user);
        conversation->setType(1);
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(conversation, false);
        // Opening sends both the letter list and the avatar request, so the wait needs both on the
        // server and loading finished. The 0.5 s that follows lets the list settle.
        EXPECT_TRUE(runUntil([&] { return !conversation->isLoading() && server.requests().size() >= 2; }));
        advance(0.5);
    }
    // Only letter posts, so the list and avatar requests never count as sends.
    std::vector<tk::RecordedRequest> letters() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests()) {
            if (r.path == kLetter) out.push_back(r);
        }
        return out;
    }
    // Puts the text in and taps "发送"; waits for the answer when a letter goes out.
    void send(const std::string& text) {
        // The text is set directly rather than typed. When the tap starts no post, for example on
        // a refused or empty text, send() returns without waiting.
        conversation->textField()->setText(text);
        const size_t before = letters().size();
        ASSERT_TRUE(ui.tap(conversation->sendBut()));
        if (conversation->isPost()) {
            ASSERT_TRUE(runUntil([&] { return letters().size() > before && !conversation->isPost(); }));
        }
        advance(0.01);
    }
    bool shown(const std::string& text) const { return ui.findText(text) != nullptr; }
    std::shared_ptr<WDDirectMessagesViewController> conversation;
    std::shared_ptr<pf::NavigationController> nav;
};

// The limit is 300 UTF-16 units, counted before trimming. 300 'a' goes out and 301 does not. 🎭
// counts as 2 units, so 299 + 2 = 301 is refused while 298 + 2 = 300 goes. 299 'a' plus two spaces
// is 301 and is refused, even though trimming would leave 299. Each refusal shows the
// 300-character toast.
TEST(LetterComposer, LimitCountsUtf16UnitsOfTheTextAsTyped) {
    struct Case {
        std::string text;
        bool sent;
    };
    const std::string a299(299, 'a');
    const std::vector<Case> cases{
        {a299 + "a", true},
        {a299 + "aa", false},
        {a299 + "🎭", false},
        {std::string(298, 'a') + "🎭", true},
        {a299 + "  ", false},
    };
    Scene s;
    for (const Case& c : cases) {
        s.advance(3);
        const size_t before = s.letters().size();
        s.send(c.text);
        EXPECT_EQ(s.letters().size() - before, c.sent ? 1u : 0u) << pf::utf16Length(c.text);
        EXPECT_EQ(s.shown("私信内容在300字以内"), !c.sent) << pf::utf16Length(c.text);
    }
}

TEST(LetterComposer, OneSendAtATimeNothingForEmptyAndNoPartnerIsRefusedOnce) {
    Scene s;
    // An empty text sends nothing at all, unlike a text of blanks, which is sent after trimming
    // (checked at the end).
    s.send("");
    EXPECT_TRUE(s.letters().empty());

    // A partner with no ids is refused locally with a toast. No request goes out and no post is
    // left under way.
    SixinInfo nobody;
    s.conversation->setUser(nobody);
    s.send("好戏");
    EXPECT_TRUE(s.shown("未知原因，发送失败"));
    EXPECT_TRUE(s.letters().empty());
    EXPECT_FALSE(s.conversation->isPost());

    SixinInfo other;
    other.senduserid = "12";
    other.besenduserid = "7";
    s.conversation->setUser(other);
    // The letter is held on the server so the composer stays mid-post. During that time the field
    // already shows the trimmed text, and a second tap adds no request.
    s.server.hold(kLetter);
    s.conversation->textField()->setText("  好戏 🎭\n");
    ASSERT_TRUE(s.ui.tap(s.conversation->sendBut()));
    ASSERT_TRUE(s.runUntil([&] { return s.letters().size() == 1; }));
    EXPECT_TRUE(s.conversation->isPost());
    EXPECT_EQ(s.conversation->textField()->text(), "好戏 🎭");
    ASSERT_TRUE(s.ui.tap(s.conversation->sendBut()));
    s.server.release(kLetter);
    ASSERT_TRUE(s.runUntil([&] { return !s.conversation->isPost(); }));
    s.advance(0.5);
    ASSERT_EQ(s.letters().size(), 1u);
    const auto letter = s.letters().front();
    EXPECT_EQ(letter.method, "POST");
    EXPECT_EQ(letter.form, (tk::Pairs{{"senduserid", "7"},
                                      {"besenduserid", "12"},
                                      {"pkey", "k"},
                                      {"messagetext", "\\u597d\\u620f \\ud83c\\udfad"}}));
    // A text of blanks only goes out empty.
    s.advance(3);
    s.send("   ");
    ASSERT_EQ(s.letters().size(), 2u);
    EXPECT_EQ(s.letters().back().formValue("messagetext"), "");
}

// Only result 1000 adds a row and clears the field; every other answer, and a closed connection,
// keeps the text. Each has its own toast, with result 1003 and a closed connection sharing
// "发送失败!".
TEST(LetterComposer, AnswersAddTheOwnRowOrKeepTheText) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        bool added;
    };
    const std::vector<Case> cases{
        {tk::Reply::jsonText(R"({"result":1000})"), "发送成功!", true},
        {tk::Reply::jsonText(R"({"result":1012})"), "您将对方加入了黑名单或者您被对方加入黑名单，不能发送私信!", false},
        {tk::Reply::jsonText(R"({"result":1011})"), "发送过于频繁，请稍后再试!", false},
        {tk::Reply::jsonText(R"({"result":1010})"), "登陆信息过期，请重新登陆!", false},
        {tk::Reply::jsonText(R"({"result":1003})"), "发送失败!", false},
        {tk::Reply::close(), "发送失败!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Scene s;
        s.server.route(kLetter, c.reply);
        const size_t rows = s.conversation->dataSource().size();
        // The keyboard is raised before sending, so the last check can tell whether the answer
        // took it down.
        s.conversation->textField()->becomeFirstResponder();
        s.advance(0.5);
        s.send("好戏");
        EXPECT_TRUE(s.shown(c.toast));
        const auto& table = *s.conversation->table();
        if (c.added) {
            ASSERT_EQ(s.conversation->dataSource().size(), rows + 1);
            const auto& row = s.conversation->dataSource().back();
            // The new row is the own letter (id 7): its creation time is empty, its text is stored
            // escaped, and its image is the record's headpicUrl because the avatar request was
            // closed.
            EXPECT_EQ(row.singerid, "7");
            EXPECT_EQ(row.createtime, "");
            EXPECT_EQ(row.msgtext, "\\u597d\\u620f");
            EXPECT_EQ(row.singerimgurl, "http://img.example/me.png");
            EXPECT_EQ(row.rowType(), 0);
            EXPECT_EQ(s.conversation->textField()->text(), "");
            EXPECT_EQ(s.conversation->sendBut()->currentTitleColor(), QBUtil::colorWithRed(163, 163, 163));
            s.advance(1);
            // After a second the table is scrolled to its end: the offset equals the content
            // height minus the visible height.
            EXPECT_DOUBLE_EQ(table.contentOffset().y, table.contentSize().height - table.frame().height());
        } else {
            EXPECT_EQ(s.conversation->dataSource().size(), rows);
            EXPECT_EQ(s.conversation->textField()->text(), "好戏");
        }
        // The server's refusals take the keyboard down; a failed request leaves it.
        EXPECT_EQ(pf::Keyboard::shared().responder() == nullptr, c.toast != std::string("发送成功!") &&
                                                                     c.reply.kind != tk::Reply::Kind::Close);
    }
}

// The avatar request carries sid 7, pkey k and appid 1217. Result "1000" or 1000 is accepted, and
// models may be an object or a one-element array. "&width=150" is appended as it is, even when the
// URL has no '?'. Result "1001" or a closed connection leave userImageUrl empty, and the sent row
// then falls back to headpicUrl.
TEST(LetterComposer, OwnAvatarComesFromTheUserServerWithItsWidth) {
    struct Case {
        std::optional<std::string> reply;
        std::string avatar;
    };
    const std::vector<Case> cases{
        {R"({"result":"1000","models":{"singerimgurl":"http://img.example/getTheImage?f=me"}})",
         "http://img.example/getTheImage?f=me&width=150"},
        {R"({"result":1000,"models":[{"singerimgurl":"http://img.example/a"}]})", "http://img.example/a&width=150"},
        {R"({"result":"1001","models":{"singerimgurl":"http://img.example/a"}})", ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Scene s(c.reply);
        ASSERT_TRUE(s.runUntil([&] {
            for (const auto& r : s.server.requests()) {
                if (r.path == kAvatar) return true;
            }
            return false;
        }));
        s.advance(0.5);
        for (const auto& r : s.server.requests()) {
            if (r.path == kAvatar) {
                EXPECT_EQ(r.target, "/get.mvc/getSingerModels?sid=7&pkey=k&appid=1217");
            }
        }
        EXPECT_EQ(s.conversation->userImageUrl(), c.avatar);
        s.send("好戏");
        EXPECT_EQ(s.conversation->dataSource().back().singerimgurl,
                  c.avatar.empty() ? "http://img.example/me.png" : c.avatar);
    }
}

TEST(LetterComposer, EmojiSwitchTitleColourAndTheBarAboveTheKeyboard) {
    Scene s;
    auto& c = *s.conversation;
    // The 48-high bar sits on the bottom of the 568-point screen (568 - 48 = 520). The send button
    // is centred at x 287 within it.
    EXPECT_EQ(c.bottom()->frame(), pf::Rect(0, 520, 320, 48));
    EXPECT_EQ(c.sendBut()->frame().center(), pf::Point(287, 24));
    EXPECT_EQ(c.biaoqingBtn()->currentImage()->name(), "btn_publish_face_b");
    EXPECT_EQ(c.sendBut()->currentTitleColor(), QBUtil::colorWithRed(163, 163, 163));

    // The first tap puts the emoji keyboard in as the input view and swaps the icon to "_a". The
    // second tap returns to the system keyboard and "_b".
    ASSERT_TRUE(s.ui.tap(c.biaoqingBtn()));
    s.advance(0.5);
    auto keyboard = c.keyBoard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(c.isEmojiKeyBoard());
    EXPECT_EQ(c.biaoqingBtn()->currentImage()->name(), "btn_publish_face_a");
    EXPECT_EQ(pf::Keyboard::shared().inputView(), keyboard->emojKeyBorad());
    ASSERT_TRUE(s.ui.tap(c.biaoqingBtn()));
    s.advance(0.5);
    EXPECT_FALSE(c.isEmojiKeyBoard());
    EXPECT_EQ(c.biaoqingBtn()->currentImage()->name(), "btn_publish_face_b");
    EXPECT_EQ(pf::Keyboard::shared().inputView(), nullptr);
    // The system keyboard, 216 high: the table from y 60 keeps 508 - 48 - 216.
    EXPECT_EQ(c.table()->frame(), pf::Rect(0, 60, 320, 244));
    // The bar rides on the 216-high keyboard: 568 - 216 - 48 = 304.
    EXPECT_EQ(c.bottom()->frame(), pf::Rect(0, 304, 320, 48));
    ASSERT_TRUE(s.ui.tap(c.biaoqingBtn()));
    s.advance(0.5);
    // Switching to emoji again reuses the keyboard object made the first time.
    EXPECT_EQ(c.keyBoard(), keyboard);

    // The send title follows whether the field is empty: one typed letter turns it red, and
    // deleting that letter makes it grey again.
    ASSERT_TRUE(s.ui.typeText("a"));
    EXPECT_EQ(c.sendBut()->currentTitleColor(), QBUtil::colorWithRed(207, 47, 32));
    ASSERT_TRUE(s.ui.deleteBackward());
    EXPECT_EQ(c.sendBut()->currentTitleColor(), QBUtil::colorWithRed(163, 163, 163));

    c.tableViewDidClick();
    s.advance(0.5);
    // Tapping the table takes the keyboard down: the table goes back to 460 (520 - 60) and the bar
    // returns to y 520.
    EXPECT_EQ(c.table()->frame(), pf::Rect(0, 60, 320, 460));
    EXPECT_EQ(c.bottom()->frame(), pf::Rect(0, 520, 320, 48));
}

} // namespace letter_composer_test
