/*
 * Tests the comment thread screen against a fake server. It covers paging, refresh, load failure,
 * posting, replying, reporting, deleting, the comment count notifications, and which rows load
 * avatars. Scene serves pages of generated comments whose size comes from total, and records the
 * userInfo of every count notification in counts. Tests open the screen in a navigation
 * controller, act through the controller, its cells or the shown sheets, and call settle().
 * settle() waits until the controller has no running requests, so the requests list and the rows
 * can be checked afterwards.
 */
#include "content/phone/QBCommentRules.h"
#include "content/phone/QBFollowUpViewController.h"
#include "content/phone/RepostCommentCell.h"
#include "data/WDUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/shell/ShellTestSupport.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QZAlertView.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace comment_list_test {

// The logged-in user's id: login() sends it as sid, and the delete tests give it to a comment so
// that the comment counts as the user's own.
constexpr int kUser = 20417;

// One comment as the server sends it. datetime is fixed, and the avatar url and guid are empty.
pf::Value record(int id, int user) {
    return {{"commentid", id},         {"userid", user},          {"username", "戏迷" + std::to_string(id)},
            {"userimgurl", ""},        {"userimgguid", ""},       {"remark", "第" + std::to_string(id) + "条"},
            {"isusername", ""},        {"datetime", "1425261600000"}};
}

// Page n of a thread of `total` comments, ids from 1000 down; the sample user wrote id 999.
tk::Reply page(int pageNo, int total) {
    pf::Value list = pf::Value::array();
    // Pages hold 20 comments. Comment i has id 1000 - i and user 100 + i, so page(2, 25) yields
    // ids 980 to 976 and page(3, 25) is empty.
    for (int i = (pageNo - 1) * 20; i < total && i < pageNo * 20; ++i) list.push_back(record(1000 - i, 100 + i));
    return tk::Reply::json({{"result", "1000"}, {"commentlist", list}});
}

struct Scene : tk::TestScene {
    explicit Scene(tk::FakeServer& fake, int comments) : tk::TestScene({.serverHost = fake.host()}), server(fake) {
        // this->total is read when each request arrives, so changing total after construction
        // changes later pages.
        server.route("/mivost/comment", "comment", [this](const tk::RecordedRequest& r) {
            return page(std::stoi(r.queryValue("pageno")), this->total);
        });
        total = comments;
        // The token is kept in observer so the registration lives as long as the scene.
        auto token = std::make_shared<int>(0);
        observer = token;
        pf::NotificationCenter::defaultCenter().addObserver(token, QBCommentRules::kCountNotification,
                                                            [this](const pf::Notification& n) {
                                                                counts.push_back(n.userInfo);
                                                            });
    }
    // count is the comment count the opener passes. The header shows it in parentheses, as "(25)".
    void open(const std::string& count = "25") {
        list = QBFollowUpViewController::initWithNibName(QBFollowUpViewController::kLayoutName);
        list->setInfoDictionary({{"topictitle", "梅派讲座"}, {"topicid", 42}, {"topicCommentCount", count}});
        nav = XXNavigationController::create(list);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    void settle() { ASSERT_TRUE(runUntil([&] { return list->runningRequestCount() == 0; })); advance(0.01); }
    // The sid and pkey set here are the values the post, delete and report requests are expected
    // to carry.
    void login() { WDUserManager::setLocalUserInfo({{"sid", std::to_string(kUser)}, {"pkey", "k3y"}}); }
    bool shows(const std::string& text) const { return ui.findText(text) != nullptr; }
    std::shared_ptr<pf::ActionSheet> sheet() const {
        // Takes the most recently shown dialog. The result is null when no dialog is shown or the
        // newest one is not an action sheet.
        auto shown = pf::SystemDialog::shownDialogs();
        return shown.empty() ? nullptr : std::dynamic_pointer_cast<pf::ActionSheet>(shown.back());
    }
    void send(const std::string& text) {
        ASSERT_TRUE(ui.typeInto(*list->commentTextView(), text));
        ASSERT_TRUE(ui.tap(list->sendBtn()));
        // The settle covers the post and any reload that follows it.
        settle();
    }
    tk::FakeServer& server;
    int total = 0;
    std::shared_ptr<void> observer;
    std::vector<pf::Value> counts;
    std::shared_ptr<QBFollowUpViewController> list;
    std::shared_ptr<XXNavigationController> nav;
};

TEST(CommentList, PagesLoadRefreshAndStopAtAnEmptyPage) {
    tk::FakeServer server;
    Scene s(server, 25);
    s.open();
    const auto first = server.lastRequest();
    EXPECT_EQ(first.path, "/mivost/comment");
    EXPECT_EQ(first.target, "/mivost/comment?method=comment&pagesize=20&pageno=1&contentsid=42&versionnum=2");
    // 25 comments, so the first page holds only 20.
    EXPECT_EQ(s.list->cellArray().size(), 20u);
    EXPECT_EQ(s.list->table()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(s.list->titleLabel()->text(), "梅派讲座");
    EXPECT_EQ(s.list->commentCountLabel()->text(), "(25)");
    EXPECT_FALSE(s.list->isLoading());
    EXPECT_EQ(s.list->tableHeaderView()->state(), NIVRefreshTableHeaderView::kNormal);

    for (int more : {2, 3}) {
        // Scrolling to the full content height and ending the drag asks for the next page. Page 3
        // is empty, so the list ends at 25.
        s.list->table()->setContentOffset({0, s.list->table()->contentSize().height});
        s.list->scrollViewDidEndDragging(*s.list->table(), false);
        s.settle();
        EXPECT_EQ(server.lastRequest().queryValue("pageno"), std::to_string(more));
    }
    EXPECT_EQ(s.list->cellArray().size(), 25u);
    EXPECT_EQ(s.list->page(), 3);
    // Row 20 is the first comment of page 2, with id 1000 - 20.
    EXPECT_EQ(s.list->cellArray()[20]->reuseIdentifier(), "980");

    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_EQ(server.lastRequest().queryValue("pageno"), "1");
    EXPECT_EQ(s.list->cellArray().size(), 20u);
    // The refresh loads page 1 again and drops the other rows. page() now reads 2, against 3 after
    // the empty third page.
    EXPECT_EQ(s.list->page(), 2);
}

TEST(CommentList, AnItemWithoutCommentsKeepsTheOpenersCount) {
    tk::FakeServer server;
    Scene s(server, 0);
    // The server has no comments, but the opener's count of 3 stays in the header. An empty page
    // does not show the failure view.
    s.open("3");
    EXPECT_TRUE(s.list->cellArray().empty());
    EXPECT_EQ(s.list->commentCountLabel()->text(), "(3)");
    EXPECT_FALSE(s.list->isLoading());
    EXPECT_TRUE(s.list->requestFailedView()->isHidden());
}

TEST(CommentList, AFailedFirstLoadShowsTheFailureViewInFrontUntilAPageArrives) {
    tk::FakeServer server;
    Scene s(server, 5);
    server.route("/mivost/comment", "comment", tk::Reply::close());
    s.open();
    auto failed = s.list->requestFailedView();
    EXPECT_FALSE(failed->isHidden());
    const auto& views = s.list->view()->subviews();
    // Index in the subview order; a later index is drawn in front.
    const auto at = [&](const std::shared_ptr<pf::View>& v) { return std::find(views.begin(), views.end(), v) - views.begin(); };
    EXPECT_GT(at(failed), at(s.list->table()));
    EXPECT_TRUE(s.shows(QBCommentRules::kNetworkText));
    EXPECT_FALSE(s.list->isLoading());

    // The retry is served a real page, which hides the failure view and fills five rows.
    server.route("/mivost/comment", "comment", page(1, 5));
    ASSERT_TRUE(failed->refreshButtonBlock());
    failed->refreshButtonBlock()();
    s.settle();
    EXPECT_TRUE(failed->isHidden());
    EXPECT_EQ(s.list->cellArray().size(), 5u);
}

TEST(CommentList, PostsCarryTheEscapedTextAndTheirAnswersShowTheirTexts) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        bool counted;
    };
    // A numeric result of 1011 is handled like a string result, while an array body and a dropped
    // connection both fall back to the post-failed toast.
    const Case cases[] = {
        {tk::Reply::jsonText(R"({"result":"1000"})"), QBCommentRules::kPostedText, true},
        {tk::Reply::jsonText(R"({"result":1011})"), QBCommentRules::kTooFrequentText, false},
        {tk::Reply::jsonText(R"({"result":"1010"})"), QBCommentRules::kLoginExpiredText, false},
        {tk::Reply::jsonText(R"({"result":"1005"})"), QBCommentRules::kPostFailedText, false},
        {tk::Reply::jsonText("[]"), QBCommentRules::kPostFailedText, false},
        {tk::Reply::close(), QBCommentRules::kPostFailedText, false},
    };
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/insertcomment", c.reply);
        Scene s(server, 7);
        s.login();
        s.open("7");
        s.send("好戏 & #1+2%");
        // requests()[0] is the first page, so index 1 is the post.
        const auto post = server.requests()[1];
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.path, "/mivost/insertcomment");
        EXPECT_EQ(post.queryValue("method"), "insertcomment");
        EXPECT_EQ(post.queryValue("contentsid"), "42");
        EXPECT_EQ(post.queryValue("iscommentid"), "0");
        EXPECT_EQ(post.queryValue("issid"), "0");
        EXPECT_EQ(post.queryValue("sid"), "20417");
        EXPECT_EQ(post.queryValue("remark"), "\\u597d\\u620f & #1+2%");
        EXPECT_EQ(post.queryValue("pkey"), "k3y");
        // Every post field travels in the query; the body form is empty.
        EXPECT_TRUE(post.form.empty());
        EXPECT_TRUE(s.shows(c.toast)) << c.toast;
        EXPECT_TRUE(s.list->loadingView()->isHidden());
        EXPECT_EQ(s.counts.size(), c.counted ? 1u : 0u) << c.toast;
        if (!c.counted) continue;
        // The opener's count of 7 plus the new comment gives 8.
        EXPECT_EQ(s.counts[0], (pf::Value{{"commentcount", 8}, {"contentID", 42}}));
        EXPECT_EQ(s.list->commentTextView()->text(), "");
        EXPECT_FALSE(s.list->promptTextView()->isHidden());
        // Seven comments: page 1 again, and the list is replaced by it.
        EXPECT_EQ(server.lastRequest().queryValue("pageno"), "1");
        EXPECT_EQ(s.list->cellArray().size(), 7u);
    }
}

TEST(CommentList, AfterAPostTheLastPageIsFetchedAgain) {
    struct Case {
        int total;
        int loadMore;
        const char* page;
        size_t rows;
    };
    // The server's list does not grow in this test: the rows show what was kept and re-read.
    const Case cases[] = {{20, 0, "2", 20}, {45, 2, "3", 45}};
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/insertcomment", tk::Reply::jsonText(R"({"result":"1000"})"));
        Scene s(server, c.total);
        s.login();
        s.open();
        for (int i = 0; i < c.loadMore; ++i) {
            s.list->table()->setContentOffset({0, s.list->table()->contentSize().height});
            s.list->scrollViewDidEndDragging(*s.list->table(), false);
            s.settle();
        }
        s.send("好");
        EXPECT_EQ(server.lastRequest().queryValue("pageno"), c.page) << c.total;
        EXPECT_EQ(s.list->cellArray().size(), c.rows) << c.total;
    }
}

TEST(CommentList, ARepliedPostNamesTheRowUntilTheKeyboardHides) {
    tk::FakeServer server;
    server.route("/mivost/insertcomment", tk::Reply::jsonText(R"({"result":"1000"})"));
    Scene s(server, 5);
    s.login();
    s.open();
    // Replies to row 2, which is comment 998 by user 102.
    s.list->cellArray()[2]->commentButtonClick();
    EXPECT_TRUE(s.list->isCommentClick());
    EXPECT_EQ(s.list->commentIndex(), 2);
    ASSERT_TRUE(s.ui.typeText("同意"));
    ASSERT_TRUE(s.ui.pressReturn());
    s.settle();
    // The reply post carries the comment id and user id of the row it answers.
    auto reply = server.requests()[1];
    EXPECT_EQ(reply.queryValue("iscommentid"), "998");
    EXPECT_EQ(reply.queryValue("issid"), "102");
    // After the reply is sent, the next post is a plain comment again.
    EXPECT_FALSE(s.list->isCommentClick());
    s.send("再说一句");
    // Request 2 is the reload after the first post, so request 3 is the second post.
    EXPECT_EQ(server.requests()[3].queryValue("iscommentid"), "0");
    EXPECT_EQ(server.requests()[3].queryValue("issid"), "0");
}

TEST(CommentList, EmptyTextIsRefusedButBlanksAreSent) {
    tk::FakeServer server;
    server.route("/mivost/insertcomment", tk::Reply::jsonText(R"({"result":"1000"})"));
    Scene s(server, 1);
    s.login();
    s.open();
    // Sending with empty text shows the empty-text toast and sends nothing; the only request is
    // still the first page.
    s.list->sendComment();
    EXPECT_TRUE(s.shows(QBCommentRules::kEmptyText));
    EXPECT_EQ(server.requestCount(), 1u);
    s.send("  ");
    // Blank text is not trimmed or refused.
    EXPECT_EQ(server.requests()[1].queryValue("remark"), "  ");
}

TEST(CommentList, ALoggedOutUserIsAskedToLogInAndGetsNoKeyboard) {
    tk::FakeServer server;
    Scene s(server, 3);
    s.open();
    s.list->cellArray()[0]->commentButtonClick();
    // A logged-out reply does not focus the text view; it shows the custom login alert instead.
    EXPECT_FALSE(s.list->commentTextView()->isFirstResponder());
    auto alert = s.ui.find<QZAlertView>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertContentLabel()->text(), QBCommentRules::kLoginPromptText);
    EXPECT_EQ(alert->leftBtn()->title(pf::ControlState::Normal), "马上登录");
    EXPECT_EQ(alert->rightBtn()->title(pf::ControlState::Normal), "暂不登录");
}

TEST(CommentList, TheLoginPromptsLeftButtonOpensTheAccountTab) {
    // Tried with both the custom alert and the system alert.
    for (bool systemAlert : {false, true}) {
        shell_test::ShellScene s;
        s.app->loadIPhoneTabBar();
        s.app->jumpToTabbarViewControllerWithIndex(1);
        QBCommentRules::showLoginPrompt(systemAlert);
        s.advance(0.5);
        // On the system alert, button index 0 is the left button.
        if (systemAlert) pf::SystemDialog::shownDialogs().back()->userDidTapButtonAtIndex(0);
        else ASSERT_TRUE(s.ui.tapText("马上登录"));
        s.advance(0.5);
        // Starting from tab 1, the left button switches the tab bar to tab 4.
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), 4) << systemAlert;
    }
}

TEST(CommentList, ReportsSendTheReasonAndOnlyALoggedInUsersKey) {
    struct Case {
        bool loggedIn;
        int choice;
        const char* reason;
        tk::Reply reply;
        const char* toast;
    };
    // The choice indexes the titles below: 1 is the second reason, 3 the fourth, and 4 is cancel,
    // which sends no report.
    const Case cases[] = {
        {true, 1, "淫秽色情", tk::Reply::jsonText(R"({"result":"1000"})"), QBCommentRules::kReportedText},
        {false, 3, "其他理由", tk::Reply::jsonText(R"({"result":"1001"})"), QBCommentRules::kReportFailedText},
        {true, 4, nullptr, tk::Reply::jsonText(R"({"result":"1000"})"), nullptr},
    };
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/api", "insertcommentreport", c.reply);
        Scene s(server, 3);
        if (c.loggedIn) s.login();
        s.open();
        // Reports row 1, which is comment 999.
        s.list->cellArray()[1]->jubaoButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        auto sheet = s.sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "请选择举报理由");
        EXPECT_EQ(sheet->buttonTitles(),
                  (std::vector<std::string>{"营销诈骗", "淫秽色情", "地域攻击", "其他理由", "取消"}));
        sheet->userDidTapButtonAtIndex(c.choice);
        s.settle();
        if (!c.reason) {
            EXPECT_EQ(server.requestCount(), 1u);
            continue;
        }
        const auto report = server.lastRequest();
        EXPECT_EQ(report.path, "/mivost/api");
        EXPECT_EQ(report.queryValue("method"), "insertcommentreport");
        EXPECT_EQ(report.queryValue("reporttype"), c.reason);
        EXPECT_EQ(report.queryValue("commentid"), "999");
        EXPECT_EQ(report.queryValue("typeid"), "1");
        // sid and pkey are present only when a user is logged in.
        EXPECT_EQ(report.hasQuery("sid"), c.loggedIn);
        EXPECT_EQ(report.hasQuery("pkey"), c.loggedIn);
        EXPECT_TRUE(s.shows(c.toast));
    }
}

TEST(CommentList, DeletingAnOwnCommentRemovesItsRowAndCountsDown) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        bool removed;
    };
    const Case cases[] = {
        {tk::Reply::jsonText(R"({"result":"1000"})"), QBCommentRules::kDeletedText, true},
        {tk::Reply::jsonText(R"({"result":"1010"})"), QBCommentRules::kDeleteFailedText, false},
        {tk::Reply::close(), QBCommentRules::kDeleteNetworkText, false},
    };
    for (const Case& c : cases) {
        tk::FakeServer server;
        server.route("/mivost/UpdateContentComment", c.reply);
        Scene s(server, 3);
        s.login();
        s.total = 3;
        // The sample user wrote the second comment.
        server.route("/mivost/comment", "comment", [](const tk::RecordedRequest&) {
            return tk::Reply::json({{"result", "1000"},
                                    {"commentlist", {record(1000, 5), record(999, kUser), record(998, 6)}}});
        });
        s.open("3");
        EXPECT_FALSE(s.list->cellArray()[0]->deleteCommentButton()->isEnabled());
        ASSERT_TRUE(s.list->cellArray()[1]->deleteCommentButton()->isEnabled());
        s.list->cellArray()[1]->deleteCommentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        auto sheet = s.sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "删除评论");
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "删除");
        sheet->userDidTapButtonAtIndex(0);
        s.settle();
        const auto del = server.lastRequest();
        // Unlike the post, the delete sends its fields as a POST form body.
        EXPECT_EQ(del.method, "POST");
        EXPECT_EQ(del.path, "/mivost/UpdateContentComment");
        EXPECT_EQ(del.formValue("method"), "UpdateContentComment");
        EXPECT_EQ(del.formValue("sid"), "20417");
        EXPECT_EQ(del.formValue("pkey"), "k3y");
        EXPECT_EQ(del.formValue("commentid"), "999");
        EXPECT_TRUE(s.shows(c.toast));
        EXPECT_TRUE(s.list->deletingView()->isHidden());
        EXPECT_EQ(s.list->cellArray().size(), c.removed ? 2u : 3u);
        if (c.removed) {
            // After a successful delete, the next comment, 998, moves up into row 1, and the count
            // drops from 3 to 2.
            EXPECT_EQ(s.list->cellArray()[1]->reuseIdentifier(), "998");
            ASSERT_EQ(s.counts.size(), 1u);
            EXPECT_EQ(s.counts[0], (pf::Value{{"commentcount", 2}, {"contentID", 42}}));
        }
    }
}

TEST(CommentList, TheCountRunsOverPostsAndDeletes) {
    tk::FakeServer server;
    server.route("/mivost/insertcomment", tk::Reply::jsonText(R"({"result":"1000"})"));
    server.route("/mivost/UpdateContentComment", tk::Reply::jsonText(R"({"result":"1000"})"));
    Scene s(server, 1);
    // The server always returns the same single comment, so the count cannot come from the list
    // length.
    server.route("/mivost/comment", "comment", [](const tk::RecordedRequest&) {
        return tk::Reply::json({{"result", "1000"}, {"commentlist", {record(999, kUser)}}});
    });
    s.login();
    s.open("10");
    s.send("一");
    s.send("二");
    s.list->deleteCommentButtonClick(999);
    s.sheet()->userDidTapButtonAtIndex(0);
    s.settle();
    std::vector<int64_t> seen;
    for (const auto& info : s.counts) seen.push_back(pf::integerAt(info, "commentcount"));
    // The count starts from the opener's 10. It goes up for each post and down for the delete: 11,
    // 12, then 11.
    EXPECT_EQ(seen, (std::vector<int64_t>{11, 12, 11}));
}

TEST(CommentList, AnswersAfterTheScreenHasGoneReachNobody) {
    tk::FakeServer server;
    Scene s(server, 3);
    server.hold("/mivost/comment");
    s.list = QBFollowUpViewController::initWithNibName(QBFollowUpViewController::kLayoutName);
    s.list->setInfoDictionary({{"topicid", 42}, {"topicCommentCount", "3"}});
    // The view is added to the window directly, without a navigation controller, which is enough
    // to start the first load.
    s.window->rootViewController()->view()->addSubview(s.list->view());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(s.list->runningRequestCount(), 1u);
    // The controller is dropped while its request is held. The late reply then must post no count
    // notification.
    s.list->view()->removeFromSuperview();
    s.list.reset();
    server.release("/mivost/comment");
    s.advance(1);
    EXPECT_TRUE(s.counts.empty());
}

TEST(CommentList, OnlyTheRowsShownAskForTheirAvatars) {
    tk::FakeServer server;
    Scene s(server, 20);
    server.route("/mivost/comment", "comment", [&server](const tk::RecordedRequest&) {
        pf::Value list = pf::Value::array();
        for (int i = 0; i < 20; ++i) {
            pf::Value r = record(1000 - i, 100 + i);
            r["userimgurl"] = server.url("/avatar?row=" + std::to_string(i));
            list.push_back(r);
        }
        return tk::Reply::json({{"result", "1000"}, {"commentlist", list}});
    });
    server.route("/avatar", tk::Reply::empty(404));
    // Waits for the HTTP engine to go idle, then lists the rows behind every avatar request so
    // far, sorted. The list is cumulative across calls.
    auto askedRows = [&] {
        s.runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; });
        std::vector<int> rows;
        for (const auto& r : server.requests()) {
            if (r.path == "/avatar") rows.push_back(std::stoi(r.queryValue("row")));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    s.open();
    auto& table = *s.list->table();
    const auto first = askedRows();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0);
    EXPECT_LT(first.size(), 20u);
    for (int row : first)
        EXPECT_LT(table.rectForRowAtIndexPath(pf::IndexPath::forRow(row, 0)).y(), table.bounds().height());

    table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
    table.layoutIfNeeded();
    const auto scrolled = askedRows();
    EXPECT_EQ(scrolled.back(), 19);
    // The list covers both screens. Equal sizes mean the rows seen at first were not asked for
    // again after the scroll.
    EXPECT_EQ(std::set<int>(scrolled.begin(), scrolled.end()).size(), scrolled.size()); // each asked once
}

} // namespace comment_list_test
