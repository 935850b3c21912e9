// The tablet topic panel's actions: praise, letter or edit, user pages, reporting and
// deleting comments, and the microblog results.
#include "forum/QBIPadLuntanDetailViewController.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "account/QBSinaWeiboManager.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/forum/PadTopicPanelSupport.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pad_topic_panel_actions_test {

using pad_topic_panel_support::Scene;

// Request paths the scene's server answers and records. `asked(path)` returns the requests made to
// a path, so each test can check both how a reply is handled and whether a request went out at
// all.
constexpr const char* kPraise = "/mivost/TopicPraised";
constexpr const char* kReport = "/mivost/api";
constexpr const char* kDelete = "/mivost/UpdateForumComment";

// Appends the text of every Label in the subtree, depth first and parent before children, so a
// toast made of several labels reads as one string.
void labelTexts(const pf::View& view, std::string& out) {
    if (auto label = dynamic_cast<const pf::Label*>(&view)) out += label->text();
    for (const auto& sub : view.subviews()) labelTexts(*sub, out);
}

// The toasts lying in `view`, by their text.
std::vector<std::string> toastsIn(const pf::View& view) {
    // Only the view's direct subviews are examined, so a toast nested deeper is not found. Each
    // CustomAlertView among them yields exactly one entry.
    std::vector<std::string> out;
    for (const auto& sub : view.subviews()) {
        if (!std::dynamic_pointer_cast<CustomAlertView>(sub)) continue;
        out.emplace_back();
        labelTexts(*sub, out.back());
    }
    return out;
}

TEST(PadTopicPanelActions, PraiseOutcomes) {
    struct Case {
        const char* result;  // nullptr: logged out
        const char* toast;
        const char* count;
        const char* picture;
        bool told;
    };
    // Only result 1000 moves the label from 7喜欢 to 8喜欢, swaps the image to post_like_1 and tells
    // the opener "praise". Results 1010 and 1006 and the logged-out case keep 7 and post_like_0,
    // each with its own toast. In every case the record's praisecount stays "7", so the label
    // changes without the record being written.
    const Case cases[] = {{"1000", "点赞成功", "8喜欢", "post_like_1", true},
                          {"1010", "登录信息过期，请重新登录", "7喜欢", "post_like_0", false},
                          {"1006", "网络错误，请稍后重试", "7喜欢", "post_like_0", false},
                          {nullptr, "你还没有登录", "7喜欢", "post_like_0", false}};
    for (const Case& c : cases) {
        // The flag is the signed-in state, so the nullptr case opens the panel logged out and
        // registers no route.
        Scene s(c.result != nullptr);
        if (c.result) s.server.route(kPraise, tk::Reply::jsonText(std::string(R"({"result":)") + c.result + "}"));
        s.openFromList();
        ASSERT_TRUE(s.ui.tap(s.panel->likeBtn()));
        // Logged out, no request is sent and the toast comes at once. Only the server cases must
        // wait for the reply.
        if (c.result) {
            ASSERT_TRUE(s.runUntil([&] { return !toastsIn(*s.panel->view()).empty(); }));
        }
        s.advance(0.1);
        EXPECT_EQ(toastsIn(*s.panel->view()), std::vector<std::string>{c.toast});
        EXPECT_EQ(s.panel->xihuanCountLabel()->text(), c.count);
        EXPECT_EQ(s.panel->likeImageView()->image()->name(), c.picture);
        // Every outcome leaves the like button's tag at 0.
        EXPECT_EQ(s.panel->likeBtn()->tag(), 0);
        EXPECT_EQ(s.opener->calls, c.told ? std::vector<std::string>{"praise"} : std::vector<std::string>{});
        EXPECT_EQ(s.asked(kPraise).size(), c.result ? 1u : 0u);
        EXPECT_EQ(pf::textAt(s.panel->dataDictionary(), "praisecount"), "7");
    }
}

// Two successful taps send two requests and notify the opener twice. The label still reads 8喜欢
// rather than 9, because it is the record's 7 plus one each time.
TEST(PadTopicPanelActions, AFurtherPraiseAsksAgainAndAPraisedTopicDoesNot) {
    {
        Scene s;
        s.server.route(kPraise, tk::Reply::jsonText(R"({"result":1000})"));
        s.openFromList();
        for (size_t n = 1; n <= 2; ++n) {
            ASSERT_TRUE(s.ui.tap(s.panel->likeBtn()));
            ASSERT_TRUE(s.runUntil([&] { return s.asked(kPraise).size() == n && s.opener->calls.size() == n; }));
        }
        EXPECT_EQ(s.panel->xihuanCountLabel()->text(), "8喜欢");
    }
    Scene praised;
    pf::Value topic = Scene::defaultTopic();
    // With ispraise set to "1", a tap only toasts that the topic was already praised and sends no
    // request.
    topic["ispraise"] = "1";
    praised.openFromList(topic);
    ASSERT_TRUE(praised.ui.tap(praised.panel->likeBtn()));
    praised.advance(0.5);
    EXPECT_EQ(toastsIn(*praised.panel->view()), std::vector<std::string>{"你已经点过赞了"});
    EXPECT_TRUE(praised.asked(kPraise).empty());
}

TEST(PadTopicPanelActions, LettersNeedALoginAndAnotherAuthor) {
    {
        // Logged out, the letter button raises a login prompt with two choices and creates no
        // conversation view.
        Scene out(false);
        out.openFromList();
        ASSERT_TRUE(out.ui.tap(out.panel->sixinBtn()));
        out.advance(0.5);
        EXPECT_TRUE(out.ui.findText("未登录状态，不能完成此状态"));
        EXPECT_TRUE(out.ui.findText("马上登录"));
        EXPECT_TRUE(out.ui.findText("暂不登录"));
        EXPECT_EQ(out.panel->ccdView(), nullptr);
    }

    Scene own;
    pf::Value topic = Scene::defaultTopic();
    // The author's id 7 is the signed-in user's own id (the conversation's senduserid in the next
    // test), so the panel refuses a letter to oneself.
    topic["userid"] = 7;
    own.openFromCentre(topic);
    ASSERT_TRUE(own.ui.tap(own.panel->sixinBtn()));
    own.advance(0.5);
    EXPECT_EQ(toastsIn(*own.panel->view()), std::vector<std::string>{"你不能对自己发送私信"});
    EXPECT_EQ(own.panel->ccdView(), nullptr);
}

TEST(PadTopicPanelActions, ALetterSlidesAConversationOverTheTopicUntilThePanelCloses) {
    Scene s;
    // An empty letter list lets the conversation load and start polling with no rows.
    s.server.route("/mivost/GetLetterList", tk::Reply::jsonText(R"({"result":"1000","letterlist":[]})"));
    s.openFromList();
    ASSERT_TRUE(s.ui.tap(s.panel->sixinBtn()));
    auto conversation = s.panel->conversation();
    ASSERT_TRUE(conversation);
    // The conversation is addressed to the topic author "17", sent from the signed-in user "7",
    // and named after the author.
    EXPECT_EQ(conversation->user().besenduserid, "17");
    EXPECT_EQ(conversation->user().senduserid, "7");
    EXPECT_EQ(conversation->user().singername, "author");
    EXPECT_EQ(conversation->type(), 0);
    EXPECT_EQ(conversation->istype(), 1);
    // The conversation slides over infoBottomView, not the panel's own view, in 0.2 s. After 0.3 s
    // it fills 450 by 768.
    EXPECT_EQ(s.panel->ccdView()->superview(), s.panel->infoBottomView().get());
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*s.panel->ccdView()), 0.2);
    ASSERT_TRUE(s.runUntil([&] { return !s.asked("/mivost/GetLetterList").empty(); }));
    s.advance(0.3);
    EXPECT_EQ(s.panel->ccdView()->frame(), pf::Rect(0, 0, 450, 768));
    EXPECT_TRUE(conversation->isPolling());

    // Closing the panel detaches the conversation view, stops its polling and clears ccdView, so
    // no polling outlives the panel.
    s.panel->dismiss();
    s.advance(0.5);
    EXPECT_EQ(conversation->view()->superview(), nullptr);
    EXPECT_FALSE(conversation->isPolling());
    EXPECT_EQ(s.panel->ccdView(), nullptr);
}

TEST(PadTopicPanelActions, EditHandsTheRecordToTheListAndCloses) {
    Scene s;
    // Opened with 1 as the second argument, the same button reports "edit 31" to the opener and
    // takes the panel off screen instead of starting a letter.
    s.openFromList(Scene::defaultTopic(), 1);
    ASSERT_TRUE(s.ui.tap(s.panel->sixinBtn()));
    s.advance(0.5);
    EXPECT_EQ(s.opener->calls, std::vector<std::string>{"edit 31"});
    EXPECT_EQ(s.panel->view()->superview(), nullptr);
}

TEST(PadTopicPanelActions, UserPagesSlideInWithTheAuthorsRecordOrTheCommentersID) {
    Scene s;
    s.openFromList();
    // The author's page gets the panel's whole record and isluntan set.
    ASSERT_TRUE(s.ui.tap(s.panel->avatarButton()));
    auto author = s.panel->userPage();
    ASSERT_TRUE(author);
    EXPECT_EQ(author->dic(), s.panel->dataDictionary());
    EXPECT_TRUE(author->isluntan());
    EXPECT_EQ(s.panel->mvcView()->superview(), s.panel->infoBottomView().get());
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*s.panel->mvcView()), 0.2);
    s.advance(0.3);
    EXPECT_EQ(s.panel->mvcView()->frame(), pf::Rect(0, 0, 450, 768));

    // The row's avatar, as the table last handed the row out.
    auto cell = s.panel->tableViewCellForRowAtIndexPath(*s.panel->table(), {0, 4});
    // The static cast relies on every comment row being a RepostiPadCommentCell.
    auto row = std::static_pointer_cast<RepostiPadCommentCell>(cell);
    // Calling the avatar block directly opens a second user page whose record holds only the
    // commenter's userid "17".
    row->headButtonBlock()();
    auto commenter = s.panel->userPage();
    ASSERT_NE(commenter, author);
    EXPECT_EQ(commenter->dic(), nlohmann::json::parse(R"({"userid":"17"})"));
    // Closing the panel removes whichever user page is showing and clears mvcView.
    s.panel->dismiss();
    s.advance(0.5);
    EXPECT_EQ(s.panel->mvcView(), nullptr);
    EXPECT_EQ(commenter->view()->superview(), nullptr);
}

TEST(PadTopicPanelActions, ACommentIsReportedForOneOfFourReasons) {
    const char* reasons[] = {"营销诈骗", "淫秽色情", "地域攻击", "其他理由"};
    // The fourth reason runs logged out. The report is still sent but carries no sid or pkey.
    for (int index = 0; index < 4; ++index) {
        Scene s(index != 3);
        s.server.route(kReport, tk::Reply::jsonText(R"({"result":"1000"})"));
        s.openFromList();
        auto cell = std::static_pointer_cast<RepostiPadCommentCell>(
            s.panel->tableViewCellForRowAtIndexPath(*s.panel->table(), {0, 2}));
        cell->jubaoButtonBlock()();
        const auto dialogs = s.ui.dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->title(), "请输入举报理由");
        EXPECT_EQ(dialogs[0]->buttonTitles(), (std::vector<std::string>{reasons, reasons + 4}));
        // The panel keeps the row index until the sheet answers, and then builds the request from
        // that row.
        EXPECT_EQ(s.panel->reportCommentIndex(), 2);
        // The reason is chosen by its position, so the reporttype sent is reasons[index].
        ASSERT_TRUE(s.ui.tapDialogButton(index));
        ASSERT_TRUE(s.runUntil([&] { return !toastsIn(*s.panel->view()).empty(); }));
        const auto sent = s.asked(kReport).at(0);
        EXPECT_EQ(sent.queryValue("reporttype"), reasons[index]);
        EXPECT_EQ(sent.queryValue("commentid"), "3");
        EXPECT_EQ(sent.queryValue("typeid"), "2");
        EXPECT_EQ(sent.hasQuery("sid"), index != 3);
        EXPECT_EQ(sent.hasQuery("pkey"), index != 3);
        EXPECT_EQ(toastsIn(*s.panel->view()), std::vector<std::string>{"举报成功:)"});
    }
}

TEST(PadTopicPanelActions, NoReportForAnIndexPastTheReasonsOrARowThatHasGone) {
    Scene s;
    s.openFromList();
    // A hand-made sheet with five buttons, tagged as the report sheet, drives the dismiss callback
    // directly with indexes the real sheet cannot give.
    auto sheet = pf::ActionSheet::create("请输入举报理由", {}, "", "", {"a", "b", "c", "d", "e"});
    sheet->setTag(QBIPadLuntanDetailViewController::kReportSheetTag);
    auto cell = std::static_pointer_cast<RepostiPadCommentCell>(
        s.panel->tableViewCellForRowAtIndexPath(*s.panel->table(), {0, 19}));
    cell->jubaoButtonBlock()();
    // Index 4, past the four reasons, and -1 each send nothing.
    for (int index : {4, -1}) s.panel->actionSheetDidDismissWithButtonIndex(*sheet, index);
    // Deleting comment 20 removes row 19, which the pending report points at. Index 0 then sends
    // nothing because the row is gone.
    s.panel->deleteCommentWithCommentID(20);
    s.panel->actionSheetDidDismissWithButtonIndex(*sheet, 0);
    s.advance(0.5);
    EXPECT_TRUE(s.asked(kReport).empty());
}

TEST(PadTopicPanelActions, DeletingAnOwnCommentRemovesItsRowAndKeepsTheCount) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        size_t rows;
    };
    // Only result "1000" removes the row, leaving 19 of 20. A refusal or a closed connection keeps
    // all 20 with a different toast. The count label stays 20评论 in every case.
    const Case cases[] = {{tk::Reply::jsonText(R"({"result":"1000"})"), "删除评论成功", 19},
                          {tk::Reply::jsonText(R"({"result":"1001"})"), "删除评论失败", 20},
                          {tk::Reply::close(), "删除评论失败，请检查网络环境", 20}};
    for (const Case& c : cases) {
        Scene s;
        s.server.route(kDelete, c.reply);
        s.openFromList();
        // Row 0 is not the user's comment, so its delete button is disabled.
        EXPECT_FALSE(s.panel->cellArray()[0]->deleteCommentButton()->isEnabled());
        auto own = s.panel->cellArray()[2]; // comment 3 is the user's
        ASSERT_TRUE(own->deleteCommentButton()->isEnabled());
        EXPECT_EQ(own->deleteCommentButton()->tag(), 3);
        // The delete button spans the row's full width, down to the top of the row's line view.
        EXPECT_EQ(own->deleteCommentButton()->frame(), pf::Rect(0, 0, 450, own->lineView()->frame().y()));
        // Holding the reply keeps the deletion pending, so the loading view can be seen before the
        // answer arrives.
        s.server.hold(kDelete);
        own->deleteCommentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        EXPECT_EQ(s.panel->toDeletCommentID(), 3);
        const auto dialogs = s.ui.dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->title(), "删除评论");
        ASSERT_TRUE(s.ui.tapDialogButton("删除"));
        EXPECT_FALSE(s.panel->deletingView()->isHidden());
        // The loading view is brought to the front of the panel so nothing covers it.
        EXPECT_EQ(s.panel->view()->subviews().back(), s.panel->deletingView());
        s.server.release(kDelete);
        // The loading view hides again whatever the outcome, including a dropped connection.
        ASSERT_TRUE(s.runUntil([&] { return s.panel->deletingView()->isHidden(); })) << c.toast;
        s.advance(0.1);
        EXPECT_EQ(toastsIn(*s.panel->view()), std::vector<std::string>{c.toast});
        EXPECT_EQ(s.panel->cellArray().size(), c.rows);
        EXPECT_EQ(s.panel->dataArray().size(), c.rows);
        EXPECT_EQ(s.panel->table()->numberOfRowsInSection(0), static_cast<int>(c.rows));
        EXPECT_EQ(s.panel->commentCountLabel()->text(), "20评论");
    }
}

TEST(PadTopicPanelActions, ADeletionAnswerNamingNoRowRemovesNothing) {
    Scene s;
    // With one comment, id 99 matches no row and removes nothing. Id 1 then empties both the row
    // list and the table.
    s.total = 1;
    s.openFromList();
    s.panel->deleteCommentWithCommentID(99);
    EXPECT_EQ(s.panel->cellArray().size(), 1u);
    s.panel->deleteCommentWithCommentID(1);
    EXPECT_TRUE(s.panel->cellArray().empty());
    EXPECT_EQ(s.panel->table()->numberOfRowsInSection(0), 0);
}

TEST(PadTopicPanelActions, MicroblogResultsToastInsideThePanelEvenOffScreen) {
    struct Case {
        const char* notification;
        const char* toast;
    };
    const Case cases[] = {{QBSinaWeiboManager::kLoginFailedNotification, "新浪微博绑定失败:("},
                          {QBSinaWeiboManager::kUserNameFailedNotification, "新浪微博绑定失败:("},
                          {QBSinaWeiboManager::kUserNameSuccessNotification, "新浪微博绑定成功:)"},
                          {QBSinaWeiboManager::kShareFailedNotification, "分享失败:("},
                          {QBSinaWeiboManager::kShareSuccessNotification, "分享成功:)"}};
    for (const Case& c : cases) {
        Scene s;
        s.openFromList();
        // The panel is already closed, yet each microblog notification still puts a toast on
        // infoBottomView.
        s.panel->dismiss();
        s.advance(0.5);
        pf::Notification n;
        n.name = c.notification;
        // The notification object's "name" is what gets stored as the user's microblog name.
        n.object = nlohmann::json::parse(R"({"name":"戏迷"})");
        pf::NotificationCenter::defaultCenter().post(n);
        EXPECT_EQ(toastsIn(*s.panel->infoBottomView()), std::vector<std::string>{c.toast}) << c.notification;
        const auto toast = s.panel->infoBottomView()->subviews().back();
        ASSERT_TRUE(std::dynamic_pointer_cast<CustomAlertView>(toast));
        // The toast sits at y 354, 450 wide and 60 high, as infoBottomView's topmost subview.
        EXPECT_EQ(toast->frame(), pf::Rect(0, 354, 450, 60));
        // Only the username-success notification stores the name. All other results leave
        // userWeiboName empty.
        const bool named = std::string(c.notification) == QBSinaWeiboManager::kUserNameSuccessNotification;
        EXPECT_EQ(WDUserManager::userWeiboName().value_or(""), named ? "戏迷" : "") << c.notification;
    }
}

} // namespace pad_topic_panel_actions_test
