// The phone topic page's actions against a loopback server: praise, letter or edit, sharing
// and reporting, comment report and deletion, user pages, editing and saving the picture; and
// the list of the user's own topics.
#include "account/QBOtherPersonalCenterViewController.h"
#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBLunTanDetailViewController.h"
#include "forum/QBLunTanMeViewController.h"
#include "forum/QBLunTanPostViewController.h"
#include "forum/TopicShare.h"
#include "forum/WDReportViewController.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QZAlertView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace topic_actions_test {

// Signs in as sid "7" with pkey "k+1"; with in false it stores an empty record, leaving nobody
// signed in. The plus sign lets the deletion tests check that pkey arrives in the form unchanged.
void signIn(bool in = true) {
    pf::Value record = pf::Value::object();
    if (in) {
        record["sid"] = "7";
        record["pkey"] = "k+1";
    }
    WDUserManager::setLocalUserInfo(record);
}

// Builds a comment page with ids from 501 upward. The first comment is by user 7, the signed-in
// sid, and the rest by 17. Each carries a pkey of "leaked", which must never reach the log.
pf::Value comments(int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["commentlist"] = pf::Value::array();
    for (int i = 1; i <= rows; ++i) {
        pf::Value c = pf::Value::object();
        c["commentid"] = std::to_string(500 + i);
        c["userid"] = i == 1 ? "7" : "17";
        c["username"] = "user " + std::to_string(i);
        c["remark"] = "comment " + std::to_string(i);
        c["isusername"] = "";
        c["datetime"] = "1400000000000";
        c["pkey"] = "leaked";
        r["commentlist"].push_back(c);
    }
    return r;
}

// Listed first among Scene's bases, so the server exists when TestScene's constructor takes its
// host.
struct ServerFirst {
    std::mutex mutex;
    // The praise success reply holds result as a number, the deletion one as text.
    tk::Reply praiseReply = tk::Reply::jsonText(R"({"result":1000})");
    tk::Reply deleteReply = tk::Reply::jsonText(R"({"result":"1000"})");
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool in = true) : tk::TestScene({.serverHost = server.host()}) {
        signIn(in);
        // Every topic gets three comments. Praise and delete replies are read under the mutex when
        // each request arrives, and /mivost/api takes comment reports.
        server.route("/mivost/forumcomment", tk::Reply::json(comments(3)));
        server.route("/mivost/TopicPraised", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return praiseReply;
        });
        server.route("/mivost/UpdateForumComment", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return deleteReply;
        });
        server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    }
    // Topic 31 by user 17, with seven praises and not yet praised by the viewer.
    static pf::Value topic() {
        return nlohmann::json::parse(R"({"topicid":"31","userid":"17","username":"author","userimgurl":"http://h/a.jpg",
            "topictitle":"title","topiccontent":"body","praisecount":"7","commentcount":"3","ispraise":"0",
            "datetime":"1400000000000"})");
    }
    // Pushes the topic page without animation onto a navigation controller with a hidden bar, then
    // waits for its first load and lets the rows be drawn.
    void open(pf::Value record = topic(), int fabiaotType = 0) {
        root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
        detail->setInfoDictionary(std::move(record));
        detail->setFabiaotType(fabiaotType);
        nav->pushViewController(detail, false);
        ASSERT_TRUE(runUntil([&] { return !detail->isPageLoading(); }));
        advance(0.001);
    }
    // Counts requests whose path equals the given one exactly, rather than containing it.
    size_t asked(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    std::vector<tk::RecordedRequest> requests(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    bool toastShows(const std::string& text) const {
        auto label = ui.findText(text);
        for (pf::View* v = label.get(); v; v = v->superview())
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        return false;
    }
    // Returns the text of a shown QZAlertView, or an empty string when none is found.
    std::string alertText() const {
        auto alert = ui.find<QZAlertView>();
        return alert ? alert->alertContentLabel()->text() : std::string();
    }
    std::shared_ptr<pf::ViewController> top() const { return nav->topViewController(); }
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBLunTanDetailViewController> detail;
};

// Feeds a share-sheet choice straight to the topic page; the index is its position in
// TopicShare::titles().
void choose(Scene& s, int index) {
    auto sheet = QBShareView::initWithShareTitlesArray(TopicShare::titles());
    s.detail->shareViewDidSelecteWithButtonIndex(*sheet, index);
}

TEST(TopicActions, Praise) {
    struct Case {
        bool in;
        const char* ispraise;
        tk::Reply reply;
        size_t requests;
        std::string toast;
        bool counted;
    };
    // Signed out: nothing is sent and no toast shows. Already praised: a toast shows and nothing
    // is sent. A success raises the count from 7 to 8 and marks the topic praised; 1010 shows the
    // failure toast; a dropped connection shows none. Only success changes the count.
    const std::vector<Case> cases = {
        {false, "0", tk::Reply::jsonText(R"({"result":1000})"), 0, "", false},
        {true, "1", tk::Reply::jsonText(R"({"result":1000})"), 0, "你已经点过赞了", false},
        {true, "0", tk::Reply::jsonText(R"({"result":1000})"), 1, "点赞成功", true},
        {true, "0", tk::Reply::jsonText(R"({"result":1010})"), 1, "失败", false},
        {true, "0", tk::Reply::close(), 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Scene s(c.in);
        s.praiseReply = c.reply;
        pf::Value record = Scene::topic();
        record["ispraise"] = c.ispraise;
        s.open(record);
        s.detail->likeBtnClick();
        if (c.requests) {
            ASSERT_TRUE(s.runUntil([&] { return s.asked("/mivost/TopicPraised") > 0; }));
        }
        if (!c.toast.empty()) {
            ASSERT_TRUE(s.runUntil([&] { return s.toastShows(c.toast); }));
        }
        // After any awaited request or toast, 0.4 s more lets any later change show before the
        // checks.
        s.advance(0.4);
        EXPECT_EQ(s.asked("/mivost/TopicPraised"), c.requests);
        if (!c.toast.empty()) {
            EXPECT_TRUE(s.toastShows(c.toast));
        }
        // The label shows the count followed by a fixed suffix. The count becomes 8 only on
        // success, and the record's praisecount and ispraise follow it.
        EXPECT_EQ(s.detail->xihuanCountLabel()->text(), c.counted ? "8喜欢" : "7喜欢");
        EXPECT_EQ(pf::textAt(s.detail->infoDictionary(), "praisecount"), c.counted ? "8" : "7");
        EXPECT_EQ(pf::textAt(s.detail->infoDictionary(), "ispraise"), c.counted ? "1" : c.ispraise);
        if (c.counted) {
            EXPECT_EQ(s.detail->likeImageView()->image(), pf::Image::named("post_like_1"));
        }
    }
}

TEST(TopicActions, LetterOrEdit) {
    {
        Scene s;
        // Topic type 1 turns the letter button into editing: it pushes the post editor of type 1
        // with the topic's record.
        s.open(Scene::topic(), 1);
        s.detail->sixinBtnClick();
        s.advance(1);
        auto editor = std::dynamic_pointer_cast<QBLunTanPostViewController>(s.top());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->type(), 1);
        EXPECT_EQ(pf::textAt(editor->infoDictionary(), "topicid"), "31");
    }
    {
        Scene s(false);
        s.open();
        s.detail->sixinBtnClick();
        // While signed out, an alert refuses the letter.
        EXPECT_EQ(s.alertText(), "未登录状态，不能完成此状态");
    }
    {
        Scene s;
        pf::Value own = Scene::topic();
        // The author id is the number 7 while the signed-in sid is the text "7", and they still
        // count as the same user: a toast refuses the letter and nothing is pushed.
        own["userid"] = 7;
        s.open(own);
        s.detail->sixinBtnClick();
        EXPECT_TRUE(s.toastShows("你不能对自己发送私信"));
        EXPECT_EQ(s.top(), s.detail);
    }
    {
        Scene s;
        s.open();
        std::vector<std::string> center;
        auto token = std::make_shared<int>(0);
        // Records each "iscenter" notification's value; opening the conversation must post one
        // with "YES".
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [&](const pf::Notification& n) {
            center.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
        s.detail->sixinBtnClick();
        s.advance(1);
        auto conversation = std::dynamic_pointer_cast<WDDirectMessagesViewController>(s.top());
        ASSERT_NE(conversation, nullptr);
        // The conversation goes from user 7 to author 17 and takes the author's name and avatar
        // from the topic.
        EXPECT_EQ(conversation->user().besenduserid, "17");
        EXPECT_EQ(conversation->user().senduserid, "7");
        EXPECT_EQ(conversation->user().singername, "author");
        EXPECT_EQ(conversation->user().singerimgurl, "http://h/a.jpg");
        EXPECT_EQ(conversation->type(), 0);
        EXPECT_EQ(conversation->istype(), 1);
        ASSERT_FALSE(center.empty());
        EXPECT_EQ(center.front(), "YES");
    }
}

TEST(TopicActions, ShareSheetTitles) {
    // This order fixes the indices used by choose: 0 and 1 are QQ, 2 and 3 WeChat, 4 the microblog
    // and 5 the report.
    EXPECT_EQ(TopicShare::titles(),
              (std::vector<std::string>{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博", "举报"}));
    Scene s;
    s.open();
    pf::WeChatClient::shared().setAppInstalled(true);
    // With WeChat installed, choices 0, 1 and 3 send two QQ messages carrying the title and
    // content, to friends and then to QZone, and one WeChat page to the timeline.
    for (int i : {0, 1, 3}) choose(s, i);
    const auto clients = pf::QQClient::clients();
    ASSERT_EQ(clients.size(), 1u);
    ASSERT_EQ(clients[0]->sentMessages().size(), 2u);
    EXPECT_EQ(clients[0]->sentMessages()[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(clients[0]->sentMessages()[1].target, pf::QQShareTarget::QZone);
    EXPECT_EQ(clients[0]->sentMessages()[0].message.title, "title");
    EXPECT_EQ(clients[0]->sentMessages()[0].message.description, "body");
    ASSERT_EQ(pf::WeChatClient::shared().sentPages().size(), 1u);
    EXPECT_EQ(pf::WeChatClient::shared().sentPages()[0].scene, pf::WeChatScene::Timeline);
    // Without an image the share thumbnail is the app's named image. A 400x300 image shrinks to
    // 100x75, keeping its 4:3 shape.
    EXPECT_EQ(TopicShare::content(Scene::topic(), nullptr).thumbnail, pf::Image::named("app_lumo.png"));
    const auto thumb = TopicShare::thumbnail(pf::Image::blank({400, 300}, 1, "p"));
    EXPECT_EQ(thumb->size().width, 100);
    EXPECT_EQ(thumb->size().height, 75);

    // Without WeChat installed, choice 2 shows an alert and sends no page.
    pf::WeChatClient::shared().setAppInstalled(false);
    choose(s, 2);
    EXPECT_EQ(s.alertText(), "您需要安装微信客户端才能分享");
    EXPECT_EQ(pf::WeChatClient::shared().sentPages().size(), 1u);
}

TEST(TopicActions, MicroblogPromptReportAndResults) {
    Scene s;
    s.open();
    // Choice 4 without a bound microblog account offers binding on the left button; the right
    // button dismisses the alert.
    choose(s, 4);
    EXPECT_EQ(s.alertText(), "您需要绑定新浪微博\n才能分享");
    EXPECT_EQ(s.ui.find<QZAlertView>()->leftBtn()->title(pf::ControlState::Normal), "马上绑定");
    ASSERT_TRUE(s.ui.tap(s.ui.find<QZAlertView>()->rightBtn()));
    s.advance(0.5);
    // Choice 5 pushes the report page for topic 31, given as a number.
    choose(s, 5);
    s.advance(1);
    auto report = std::dynamic_pointer_cast<WDReportViewController>(s.top());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->topicID(), 31);
    s.nav->popViewControllerAnimated(false);
    s.advance(0.1);
    // After the report page is popped, the microblog manager's delegate is the topic page.
    EXPECT_EQ(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().lock().get(),
              static_cast<QBSinaWeiboManagerDelegate*>(s.detail.get()));

    struct Case {
        void (QBLunTanDetailViewController::*result)();
        std::string toast;
    };
    // Each manager callback shows its own toast. The 3 s between them lets each toast leave, so
    // the next check sees only its own.
    for (const Case& c : std::vector<Case>{{&QBLunTanDetailViewController::sinaweiboLoginFailed, "新浪微博绑定失败:("},
                                           {&QBLunTanDetailViewController::sinaweiboReceivedUserNameFailed, "新浪微博绑定失败:("},
                                           {&QBLunTanDetailViewController::sinaweiboShareSuccess, "分享成功:)"},
                                           {&QBLunTanDetailViewController::sinaweiboShareFailed, "分享失败:("}}) {
        ((*s.detail).*c.result)();
        EXPECT_TRUE(s.toastShows(c.toast)) << c.toast;
        s.advance(3);
    }
    // A received user name shows the bound toast and stores screen_name under "weiboName".
    s.detail->sinaweiboReceivedUserNameSuccess(nlohmann::json::parse(R"({"screen_name":"戏迷"})"));
    EXPECT_TRUE(s.toastShows("新浪微博绑定成功:)"));
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey("weiboName"), "戏迷");

    // After back and the test dropping its own pointer, the page is freed. The manager holds its
    // delegate weakly, so that delegate has then expired too.
    std::weak_ptr<QBLunTanDetailViewController> gone = s.detail;
    s.detail->backButtonClick();
    s.advance(1);
    s.detail.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->delegate().expired());
}

TEST(TopicActions, CommentReportAndDeletion) {
    Scene s;
    s.open();
    // The page holds the three comments from the server.
    ASSERT_EQ(s.detail->dataArray().size(), 3u);
    // Reporting comment 502 opens a reason dialog. Cancelling sends nothing, while choosing a
    // reason sends one /mivost/api request with that reason and the comment id.
    s.detail->reportComment(502);
    ASSERT_FALSE(s.ui.dialogs().empty());
    EXPECT_EQ(s.ui.dialogs().back()->title(), "请输入举报理由");
    ASSERT_TRUE(s.ui.tapDialogButton("取消"));
    s.advance(0.5);
    EXPECT_EQ(s.asked("/mivost/api"), 0u);
    s.detail->reportComment(502);
    ASSERT_TRUE(s.ui.tapDialogButton("其他理由"));
    ASSERT_TRUE(s.runUntil([&] { return s.asked("/mivost/api") == 1; }));
    EXPECT_EQ(s.requests("/mivost/api")[0].queryValue("reporttype"), "其他理由");
    EXPECT_EQ(s.requests("/mivost/api")[0].queryValue("commentid"), "502");

    // Deleting asks first, and cancelling sends nothing.
    s.detail->deleteCommentButtonClick(501);
    EXPECT_EQ(s.ui.dialogs().back()->title(), "删除评论");
    ASSERT_TRUE(s.ui.tapDialogButton("取消"));
    s.advance(0.5);
    EXPECT_EQ(s.asked("/mivost/UpdateForumComment"), 0u);
    // Holding the server keeps the delete pending, so the deleting view and the pending id 501 can
    // be seen.
    s.server.hold("/mivost/UpdateForumComment");
    s.detail->deleteCommentButtonClick(501);
    ASSERT_TRUE(s.ui.tapDialogButton("删除"));
    s.advance(0.5);
    EXPECT_FALSE(s.detail->deletingView()->isHidden());
    EXPECT_EQ(s.detail->toDeletCommentID(), 501);
    s.server.release("/mivost/UpdateForumComment");
    ASSERT_TRUE(s.runUntil([&] { return s.detail->deletingView()->isHidden(); }));
    s.advance(0.001);
    EXPECT_TRUE(s.toastShows("删除评论成功"));
    // The success removes comment 501 from both the data and the cells, leaving 502 first and two
    // table rows.
    ASSERT_EQ(s.detail->dataArray().size(), 2u);
    EXPECT_EQ(s.detail->cellArray().size(), 2u);
    EXPECT_EQ(pf::textAt(s.detail->dataArray()[0], "commentid"), "502");
    EXPECT_EQ(s.detail->table()->numberOfRowsInSection(0), 2);

    struct Case {
        tk::Reply reply;
        std::string toast;
    };
    for (const Case& c : std::vector<Case>{{tk::Reply::jsonText(R"({"result":"1000"})"), "删除评论成功"},
                                           {tk::Reply::jsonText(R"({"result":"1001"})"), "删除评论失败"},
                                           {tk::Reply::close(), "删除评论失败，请检查网络环境"}}) {
        // Waiting 3 s lets the previous toast leave first.
        s.advance(3);
        s.deleteReply = c.reply;
        // A comment no longer in the list: nothing is removed whatever the answer.
        s.detail->deleteCommentButtonClick(501);
        ASSERT_TRUE(s.ui.tapDialogButton("删除"));
        ASSERT_TRUE(s.runUntil([&] { return s.detail->deletingView()->isHidden(); }));
        s.advance(0.001);
        // Success, a refusal and a dropped connection each show their own toast.
        EXPECT_TRUE(s.toastShows(c.toast)) << c.toast;
        EXPECT_EQ(s.detail->dataArray().size(), 2u);
    }
}

TEST(TopicActions, AvatarsOpenTheUserPageAndTheLogIsRedacted) {
    Scene s;
    s.open();
    // Opening the second comment's author pushes that user's page.
    s.detail->openUserPage(s.detail->dataArray()[1]);
    s.advance(1);
    ASSERT_NE(std::dynamic_pointer_cast<QBOtherPersonalCenterViewController>(s.top()), nullptr);
    bool logged = false;
    // That comment is logged, yet no log line holds its pkey value.
    for (const auto& line : pf::Log::shared().lines()) {
        EXPECT_EQ(line.find("leaked"), std::string::npos) << line;
        logged = logged || line.find("comment 2") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// Returns a copy of the topic whose picture URL names the guid as the id on the fake server.
pf::Value pictured(const std::string& host, const std::string& guid) {
    pf::Value t = Scene::topic();
    t["uploadimgguid"] = guid;
    t["uploadimgurl"] = "http://" + host + "/pic?id=" + guid;
    return t;
}

// Serves each picture as a 200x100 PNG labelled by its id, and the topic list from reread, which a
// test fills in before the list is asked for.
struct PictureScene : Scene {
    PictureScene() {
        server.route("/pic", [](const tk::RecordedRequest& r) {
            return tk::Reply::bytes(*pf::Image::blank({200, 100}, 1, r.queryValue("id"))->pngData(), "image/png");
        });
        server.route("/mivost/topic", [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return tk::Reply::json(reread);
        });
    }
    pf::Value reread;
};

TEST(TopicActions, EditingRereadsTheTopic) {
    for (const bool keepsPicture : {true, false}) {
        SCOPED_TRACE(keepsPicture);
        PictureScene s;
        // The topic has type 1 and an edit number of 12, and its first picture must load before
        // editing.
        s.open(pictured(s.server.host(), "g1"), 1);
        s.detail->setEditnumber(12);
        ASSERT_TRUE(s.runUntil([&] { return s.detail->dataImage() != nullptr; }));
        pf::Value entry = pictured(s.server.host(), keepsPicture ? "g2" : "");
        entry["topictitle"] = "new title";
        if (!keepsPicture) entry.erase("uploadimgurl");
        s.reread = pf::Value::object();
        s.reread["result"] = 1000;
        // The reread page has three rows, and only the third carries the new title.
        s.reread["topiclist"] = pf::Value::array({Scene::topic(), Scene::topic(), entry});
        auto editor = QBLunTanPostViewController::initWithNibName();
        // Editing sends one list request for page 2 of type 0 without currentuserid, and the page
        // then shows the reread title.
        s.detail->lunTanPostDidEdit(*editor, "t", "c", "10:00",
                                    keepsPicture ? pf::Image::blank({10, 10}, 1, "x") : nullptr);
        ASSERT_TRUE(s.runUntil([&] { return pf::textAt(s.detail->infoDictionary(), "topictitle") == "new title"; }));
        const auto asked = s.requests("/mivost/topic");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].queryValue("pageno"), "2");
        EXPECT_EQ(asked[0].queryValue("type"), "0");
        EXPECT_FALSE(asked[0].hasQuery("currentuserid"));
        s.advance(0.001);
        EXPECT_NE(s.ui.findText("new title"), nullptr);
        // A kept picture is fetched again under the new guid g2; without one the page's image is
        // cleared.
        if (keepsPicture) {
            ASSERT_TRUE(s.runUntil([&] {
                const auto pics = s.requests("/pic");
                return !pics.empty() && pics.back().queryValue("id") == "g2";
            }));
        } else {
            EXPECT_EQ(s.detail->dataImage(), nullptr);
        }
    }
}

TEST(TopicActions, LongPressSavesThePicture) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        PictureScene s;
        // Photo access is set before opening. After a 1 s long press on the picture and the
        // alert's left button, the toast and the number of saved files follow the access.
        pf::PhotoAlbum::shared().setAccessGranted(granted);
        s.open(pictured(s.server.host(), "g1"));
        ASSERT_TRUE(s.runUntil([&] { return s.detail->dataImageView() != nullptr; }));
        s.advance(1);
        ASSERT_TRUE(s.ui.longPress(*s.detail->dataImageView(), 1.0));
        EXPECT_EQ(s.alertText(), "下载此张图片");
        ASSERT_TRUE(s.ui.tap(s.ui.find<QZAlertView>()->leftBtn()));
        ASSERT_TRUE(s.runUntil([&] { return s.toastShows(granted ? "保存图片成功" : "保存图片失败"); }));
        EXPECT_EQ(pf::PhotoAlbum::shared().savedFiles().size(), granted ? 1u : 0u);
    }
}

// Builds a list page of rows topics with ids first, first + 1 and so on, each titled "topic <id>".
pf::Value topicPage(int first, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["topiclist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value t = Scene::topic();
        t["topicid"] = std::to_string(first + i);
        t["topictitle"] = "topic " + std::to_string(first + i);
        r["topiclist"].push_back(t);
    }
    return r;
}

struct MeScene : ServerFirst, tk::TestScene {
    explicit MeScene(int type) : tk::TestScene({.serverHost = server.host()}) {
        signIn();
        // Pages 1 and 2 hold 20 topics each, and every later page holds 3, with ids running on:
        // page 2 starts at (2 - 1) * 20 + 1 = 21.
        server.route("/mivost/topic", [](const tk::RecordedRequest& r) {
            const int page = std::stoi(r.queryValue("pageno"));
            return tk::Reply::json(topicPage((page - 1) * 20 + 1, page <= 2 ? 20 : 3));
        });
        // Deleting topic 2 is always refused with 1001; any other topic gets deleteReply.
        server.route("/mivost/UpdateTopic", [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            // Topic 2 is refused.
            return r.formValue("topicid") == "2" ? tk::Reply::jsonText(R"({"result":1001})") : deleteReply;
        });
        auto root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        me = QBLunTanMeViewController::initWithNibName("QBLunTanMeViewController");
        me->setType(type);
        nav->pushViewController(me, false);
        // The list's first load finishes before any test step.
        EXPECT_TRUE(runUntil([&] { return !me->isLoading(); }));
        advance(0.001);
    }
    std::vector<tk::RecordedRequest> requests(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    bool toastShows(const std::string& text) const {
        auto label = ui.findText(text);
        for (pf::View* v = label.get(); v; v = v->superview())
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        return false;
    }
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBLunTanMeViewController> me;
};

TEST(OwnTopics, BarsRowsAndPages) {
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        MeScene s(type);
        EXPECT_NE(s.ui.findText(type == 0 ? "发表的帖子" : "回复的帖子"), nullptr);
        // Only the published list (type 0) has an edit button.
        EXPECT_EQ(s.me->editButton() != nullptr, type == 0);
        const auto first = s.requests("/mivost/topic");
        ASSERT_EQ(first.size(), 1u);
        std::vector<std::pair<std::string, std::string>> query(first[0].query.begin(), first[0].query.end());
        // The first request's query, in this order, asks for page 1 of 20 with currentuserid taken
        // from the sid.
        EXPECT_EQ(query, (std::vector<std::pair<std::string, std::string>>{{"method", "topic"},
                                                                           {"pagesize", "20"},
                                                                           {"pageno", "1"},
                                                                           {"sid", "7"},
                                                                           {"type", std::to_string(type)},
                                                                           {"currentuserid", "7"},
                                                                           {"versiontype", "2"}}));
        EXPECT_EQ(s.me->dataArray().size(), 20u);
        // After page 1 has loaded, the next page to ask for is 2.
        EXPECT_EQ(s.me->currentPage(), 2);
        EXPECT_NE(s.ui.findText("topic 1"), nullptr);
        if (type == 1) {
            // Type 1 rows also show two fixed texts the test looks for.
            EXPECT_NE(s.ui.findText("拉肚是佛安居； "), nullptr);
            EXPECT_NE(s.ui.findText("23"), nullptr);
        }
        // Asking for more appends page 2 to reach 40 rows. A pull refresh goes back to the first
        // 20, with page 2 next.
        s.me->requestData();
        ASSERT_TRUE(s.runUntil([&] { return s.me->dataArray().size() == 40u; }));
        s.me->nivRefreshTableDidTriggerRefresh(0);
        ASSERT_TRUE(s.runUntil([&] { return s.me->currentPage() == 2 && !s.me->isLoading(); }));
        EXPECT_EQ(s.me->dataArray().size(), 20u);
    }
}

TEST(OwnTopics, SingleDeletion) {
    struct Case {
        std::string topic;
        tk::Reply reply;
        std::string toast;
        size_t left;
    };
    // Topic 1 is deleted with a toast, leaving 19. Topic 2 is refused by the route whatever
    // deleteReply says, so it stays. A dropped connection shows the failure toast and removes
    // nothing.
    const std::vector<Case> cases = {
        {"1", tk::Reply::jsonText(R"({"result":"1000"})"), "删帖成功!", 19},
        {"2", tk::Reply::jsonText(R"({"result":"1000"})"), "", 20},
        {"1", tk::Reply::close(), "删帖失败！", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic + c.toast);
        MeScene s(0);
        s.deleteReply = c.reply;
        // Page 1's ids start at 1, so topic n is row n - 1.
        const int row = std::stoi(c.topic) - 1;
        s.me->tableViewCommitEditingStyle(*s.me->table(), pf::TableViewCellEditingStyle::Delete, {0, row});
        // Loading shows as soon as the delete is committed.
        EXPECT_FALSE(s.me->loadingView()->isHidden());
        ASSERT_TRUE(s.runUntil([&] { return s.me->loadingView()->isHidden(); }));
        s.advance(0.001);
        if (!c.toast.empty()) {
            EXPECT_TRUE(s.toastShows(c.toast));
        }
        EXPECT_EQ(s.me->dataArray().size(), c.left);
        const auto sent = s.requests("/mivost/UpdateTopic");
        // Exactly one request goes out, with the topic id and the signed-in pkey and sid; the plus
        // in "k+1" arrives unchanged.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].formValue("topicid"), c.topic);
        EXPECT_EQ(sent[0].formValue("pkey"), "k+1");
        EXPECT_EQ(sent[0].formValue("sid"), "7");
    }
}

TEST(OwnTopics, FinishingEditModeDeletesTheMarkedTopicsOnTheServer) {
    MeScene s(0);
    // Edit mode renames the button and collects marked rows. Four rows are selected and row 3 is
    // then deselected, which leaves three.
    s.me->editButtonClick();
    EXPECT_TRUE(s.me->isEditing());
    EXPECT_EQ(s.me->editButton()->title(pf::ControlState::Normal), "完成");
    for (int row : {0, 1, 2, 3}) s.me->tableViewDidSelectRowAtIndexPath(*s.me->table(), {0, row});
    s.me->tableViewDidDeselectRowAtIndexPath(*s.me->table(), {0, 3});
    EXPECT_EQ(s.me->deleteDic().size(), 3u);
    // Finishing edit mode clears the marks and sends one delete per marked topic, and the rows
    // stay until the answers arrive.
    s.me->editButtonClick();
    EXPECT_EQ(s.me->editButton()->title(pf::ControlState::Normal), "编辑");
    EXPECT_TRUE(s.me->deleteDic().empty());
    // Nothing leaves before the server answers.
    EXPECT_EQ(s.me->dataArray().size(), 20u);
    ASSERT_TRUE(s.runUntil([&] { return s.requests("/mivost/UpdateTopic").size() == 3u && s.me->dataArray().size() == 18u; }));
    s.advance(0.5);
    std::vector<std::string> ids;
    for (const auto& r : s.requests("/mivost/UpdateTopic")) ids.push_back(r.formValue("topicid"));
    // The ids are sorted so the check does not depend on the order the requests arrived in.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(pf::textAt(s.me->dataArray()[0], "topicid"), "2"); // refused, so kept
    // Topics 1 and 3 are removed, 20 - 2 = 18, and the table's row count agrees.
    EXPECT_EQ(s.me->table()->numberOfRowsInSection(0), 18);
}

} // namespace topic_actions_test
