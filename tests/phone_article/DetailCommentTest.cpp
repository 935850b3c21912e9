/*
 * Drives the detail screen's comment features end to end against a fake server. Scene routes the
 * description, insert and comment-list endpoints and records each count notification's userInfo.
 * Its settle waits until the detail has no running requests, the server has been hit and the
 * loading view is hidden. Tests log in by setting local user info, open a news, video or column
 * item, and post through the news bar, the pushed follow-up list or a video row reply. They then
 * check the posted query, the count label, the notification, the delete flow, and that a destroyed
 * detail reports nothing.
 */
#include "content/phone/QBCommentRules.h"
#include "content/phone/QBFollowUpViewController.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "content/phone/RepostCommentCell.h"
#include "data/ColumnInfo.h"
#include "data/QBNews.h"
#include "data/QBUtil.h"
#include "data/QBVideo.h"
#include "data/WDUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace detail_comment_test {

// Canned answer to the description request. The insert route answers with the same result code.
constexpr const char* kDescription = R"({"result":"1000","method":"description","description":"x"})";

// commentCount is the string "7". Two posts later the label reads 9跟帖.
std::shared_ptr<QBNews> news() {
    auto n = std::make_shared<QBNews>();
    n->newsID = 42;
    n->newsTitle = "梅派讲座";
    n->commentCount = "7";
    return n;
}

std::shared_ptr<QBVideo> video() {
    auto v = std::make_shared<QBVideo>();
    v->videoID = 31;
    v->videoTitle = "锁麟囊";
    v->commentCount = "4";
    return v;
}

// The remark is an escape followed by the id, which the label later shows as 第899 for id 899.
pf::Value record(int id, int user) {
    return {{"commentid", id},
            {"userid", user},
            {"username", "戏迷"},
            {"userimgurl", ""},
            {"userimgguid", ""},
            {"remark", "\\u7b2c" + std::to_string(id)},
            {"isusername", ""},
            {"datetime", "1425261600000"}};
}

struct Scene : tk::TestScene {
    explicit Scene(tk::FakeServer& fake) : tk::TestScene({.serverHost = fake.host()}), server(fake) {
        server.route("/mivost/api", "description", tk::Reply::jsonText(kDescription));
        server.route("/mivost/insertcomment", tk::Reply::jsonText(R"({"result":"1000"})"));
        // The list always answers with two comments. The second belongs to user 20417, the one
        // login() sets, so that row's delete button is enabled.
        server.route("/mivost/comment", "comment", [](const tk::RecordedRequest&) {
            return tk::Reply::json({{"result", "1000"}, {"commentlist", {record(900, 5), record(899, 20417)}}});
        });
        // The token is kept in observer for the life of the scene and serves as the registration
        // key.
        auto token = std::make_shared<int>(0);
        observer = token;
        pf::NotificationCenter::defaultCenter().addObserver(
            token, QBCommentRules::kCountNotification, [this](const pf::Notification& n) { counts.push_back(n.userInfo); });
    }
    void open(QBNewsDetailViewController::Item item) {
        detail = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName, std::move(item));
        nav = XXNavigationController::create(detail);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    void settle() {
        // The article's own request runs apart from the comment requests; its waiting box goes with it.
        ASSERT_TRUE(runUntil([&] {
            // All three are needed: no requests running, at least one request made, so the wait
            // can't pass before loading starts, and the waiting box hidden.
            return detail->runningRequestCount() == 0 && server.requestCount() > 0 && detail->loadingView()->isHidden();
        }));
        advance(0.5);
    }
    void login() { WDUserManager::setLocalUserInfo({{"sid", "20417"}, {"pkey", "k3y"}}); }
    // Returns only insert-comment requests, in the order the server got them.
    std::vector<tk::RecordedRequest> posts() const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/mivost/insertcomment") out.push_back(r);
        return out;
    }
    tk::FakeServer& server;
    std::shared_ptr<void> observer;
    std::vector<pf::Value> counts;
    std::shared_ptr<QBNewsDetailViewController> detail;
    std::shared_ptr<XXNavigationController> nav;
};

TEST(DetailComments, TheNewsBarTrimsSendsAndCountsUp) {
    tk::FakeServer server;
    Scene s(server);
    s.login();
    s.open(QBContentItem(news()));
    auto field = s.detail->newsCommentTextView();
    // A trailing newline sends at once. The second text has no newline, so it needs the tap on the
    // send button.
    ASSERT_TRUE(s.ui.typeInto(*field, "  好戏\n"));
    s.settle();
    EXPECT_EQ(s.posts().size(), 1u);
    ASSERT_TRUE(s.ui.typeInto(*field, "  好戏 "));
    EXPECT_TRUE(s.detail->newsPromptTextView()->isHidden());
    EXPECT_EQ(s.detail->sendCommentButton()->titleColor(pf::ControlState::Normal), QBUtil::colorWithRed(207, 47, 32));
    ASSERT_TRUE(s.ui.tap(s.detail->sendCommentButton()));
    s.settle();
    const auto posts = s.posts();
    ASSERT_EQ(posts.size(), 2u);
    for (const auto& post : posts) {
        // Both posts carry the trimmed, escaped body: "  好戏\n" and "  好戏 " send the same remark.
        EXPECT_EQ(post.queryValue("contentsid"), "42");
        EXPECT_EQ(post.queryValue("remark"), "\\u597d\\u620f");
    }
    // 7 plus two posts gives 9. Each post sent one notification, and the second one carries the
    // new total.
    EXPECT_EQ(s.detail->newsCommentCountLabel()->text(), "9跟帖");
    ASSERT_EQ(s.counts.size(), 2u);
    EXPECT_EQ(s.counts[1], (pf::Value{{"commentcount", 9}, {"contentID", 42}}));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(s.detail->newsPromptTextView()->isHidden());
    EXPECT_NE(s.ui.findText(QBCommentRules::kPostedText), nullptr);

    // Whitespace-only text is cleared and toasted but never posted, so the post count stays at 2.
    field->setText(" \n ");
    s.detail->sendCommentButtonClick();
    EXPECT_EQ(field->text(), "");
    EXPECT_NE(s.ui.findText(QBCommentRules::kEmptyText), nullptr);
    EXPECT_EQ(s.posts().size(), 2u);
}

TEST(DetailComments, ALoggedOutUserGetsTheSystemLoginPrompt) {
    tk::FakeServer server;
    Scene s(server);
    s.open(QBContentItem(news()));
    // Logged out, the field refuses focus and shows the login alert instead.
    EXPECT_FALSE(s.detail->newsCommentTextView()->becomeFirstResponder());
    auto shown = pf::SystemDialog::shownDialogs();
    ASSERT_FALSE(shown.empty());
    auto alert = std::dynamic_pointer_cast<pf::AlertView>(shown.back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QBCommentRules::kLoginPromptText);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"马上登录", "暂不登录"}));
}

TEST(DetailComments, TheCommentButtonOpensTheListWhosePostsRaiseTheDetailsCount) {
    tk::FakeServer server;
    Scene s(server);
    s.login();
    s.open(QBContentItem(news()));
    ASSERT_TRUE(s.ui.tap(s.detail->commentButton()));
    s.advance(1);
    auto list = std::dynamic_pointer_cast<QBFollowUpViewController>(s.nav->topViewController());
    ASSERT_NE(list, nullptr);
    // topicid is passed as an int, while the count stays the original string "7".
    EXPECT_EQ(list->infoDictionary(), (pf::Value{{"topictitle", "梅派讲座"}, {"topicid", 42}, {"topicCommentCount", "7"}}));
    ASSERT_TRUE(s.runUntil([&] { return list->runningRequestCount() == 0; }));
    ASSERT_TRUE(s.ui.typeInto(*list->commentTextView(), "好"));
    list->sendComment();
    // The list's post raises the detail's count only through the notification, from 7 to 8.
    ASSERT_TRUE(s.runUntil([&] { return !s.counts.empty(); }));
    EXPECT_EQ(s.detail->newsCommentCountLabel()->text(), "8跟帖");
    EXPECT_EQ(s.detail->runningCommentCount(), 8);
}

TEST(DetailComments, TheVideoListRepliesWithAPreviewAboveTheRaisedBar) {
    tk::FakeServer server;
    Scene s(server);
    s.login();
    s.open(QBContentItem(video()));
    const auto first = server.requests().front();
    // The first request is the comment list: page 1, 20 per page, for video 31.
    EXPECT_EQ(first.target, "/mivost/comment?method=comment&pagesize=20&pageno=1&contentsid=31&versionnum=2");
    ASSERT_EQ(s.detail->cellArray().size(), 2u);
    EXPECT_EQ(s.detail->videoCommentsTableView()->numberOfRowsInSection(0), 2);

    s.detail->cellArray()[1]->commentButtonClick();
    s.advance(1);
    auto bar = s.detail->videoBottomView();
    // The bar rises by the keyboard's 216 points: 568 - 216 - 44 = 308, with the preview right
    // above it.
    EXPECT_EQ(bar->frame().y(), 568 - 216 - 44);
    auto preview = s.detail->commentView();
    EXPECT_FALSE(preview->isHidden());
    EXPECT_EQ(preview->frame().y(), bar->frame().y() - preview->frame().height());
    EXPECT_EQ(s.detail->commentLabel()->text(), "第899");

    ASSERT_TRUE(s.ui.typeText("同意"));
    ASSERT_TRUE(s.ui.tap(s.detail->videoSendCommentButton()));
    s.settle();
    const auto post = s.posts().front();
    EXPECT_EQ(post.queryValue("contentsid"), "31");
    // The reply names comment 899 and the local sid as the answered user.
    EXPECT_EQ(post.queryValue("iscommentid"), "899");
    EXPECT_EQ(post.queryValue("issid"), "20417");
    // The video count goes from 4 to 5. After the post the reply state resets to -1 and false, and
    // the list is reloaded from page 1.
    EXPECT_EQ(s.detail->commentCountLabel()->text(), "(5)");
    EXPECT_EQ(s.counts.front(), (pf::Value{{"commentcount", 5}, {"contentID", 31}}));
    // The keyboard went down with the post: preview gone, plain comments again.
    EXPECT_TRUE(preview->isHidden());
    EXPECT_EQ(bar->frame().y(), 568 - 44);
    EXPECT_EQ(s.detail->commentNumber(), -1);
    EXPECT_FALSE(s.detail->isCommentClick());
    EXPECT_EQ(server.lastRequest().path, "/mivost/comment");
    EXPECT_EQ(server.lastRequest().queryValue("pageno"), "1");
}

TEST(DetailComments, DeletingAnInlineCommentCountsDownFromTheRunningCount) {
    tk::FakeServer server;
    // The delete route is registered before Scene is built, so it is in place before any request.
    server.route("/mivost/UpdateContentComment", tk::Reply::jsonText(R"({"result":"1000"})"));
    Scene s(server);
    s.login();
    s.open(QBContentItem(video()));
    ASSERT_TRUE(s.detail->cellArray()[1]->deleteCommentButton()->isEnabled());
    s.detail->cellArray()[1]->deleteCommentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    auto sheet = std::dynamic_pointer_cast<pf::ActionSheet>(pf::SystemDialog::shownDialogs().back());
    ASSERT_NE(sheet, nullptr);
    // Button 0 confirms the delete. Afterwards the row is removed and the count drops from 4 to 3.
    sheet->userDidTapButtonAtIndex(0);
    s.settle();
    EXPECT_EQ(server.lastRequest().formValue("commentid"), "899");
    EXPECT_EQ(s.detail->cellArray().size(), 1u);
    ASSERT_EQ(s.counts.size(), 1u);
    EXPECT_EQ(s.counts[0], (pf::Value{{"commentcount", 3}, {"contentID", 31}}));
}

TEST(DetailComments, AThemeVideosThreadIsNamedByItsContentID) {
    tk::FakeServer server;
    Scene s(server);
    ColumnInfo c;
    c.spvid = 8;
    c.contentsid = 77;
    c.contentstitle = "空城计";
    s.open(c);
    // A column's thread uses contentsid 77, not spvid 8.
    EXPECT_EQ(server.requests().front().queryValue("contentsid"), "77");
    EXPECT_EQ(s.detail->commentContentID(), 77);
}

TEST(DetailComments, AnswersAfterTheDetailHasGoneReachNobody) {
    tk::FakeServer server;
    Scene s(server);
    // The list answer is held so the detail can be destroyed while its request is still running.
    server.hold("/mivost/comment");
    s.detail = QBNewsDetailViewController::initWithNibName(QBNewsDetailViewController::kLayoutName,
                                                           QBContentItem(video()));
    // The view is attached without a navigation controller, so only s.detail holds the controller.
    s.window->rootViewController()->view()->addSubview(s.detail->view());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(s.detail->runningRequestCount(), 1u);
    s.detail->view()->removeFromSuperview();
    s.detail.reset();
    server.release("/mivost/comment");
    s.advance(1);
    // After the held answer is released, no count notification arrives.
    EXPECT_TRUE(s.counts.empty());
}

} // namespace detail_comment_test
