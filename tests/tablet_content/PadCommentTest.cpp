// The tablet comment overlay: its openers in the news screen, the list and its pages, the rows,
// the keyboard, writing and posting, reports, deletions, closing, and the news screen's count.
#include "account/QBOtherPersonalCenterViewController.h"
#include "content/phone/ContentItemFields.h"
#include "content/phone/QBCommentRules.h"
#include "content/tablet/QBCommentViewController_iPad.h"
#include "content/tablet/QBCommentViewController_iPad_iOS6.h"
#include "content/tablet/QBNewsIPadViewController.h"
#include "content/tablet/QBMovieSegmentView.h"
#include "content/tablet/QBVideoIPadCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tests/tablet_content/PadNewsTestSupport.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pad_comment_test {

using pad_news_test::categories;
using pad_news_test::contents;
using pad_news_test::ServerFirst;
using pad_news_test::usualCategories;

// The logged-in user's id: login() stores sid "20417", so records written with this author are the
// only rows whose delete button is expected enabled, and posts and reports carry it as sid.
constexpr int kUser = 20417;

// One comment as the server sends it.
std::string recordText(int id, int user, const std::string& extra = "") {
    // The record is built by plain string joining, so `extra` lands just before the closing brace
    // and must begin with a comma to stay valid JSON; name and remark follow the id, e.g. id 8
    // gives the remark "第8条" that the rows test expects.
    return R"({"commentid":)" + std::to_string(id) + R"(,"userid":)" + std::to_string(user) + R"(,"username":"戏迷)" +
           std::to_string(id) + R"(","userimgurl":"","userimgguid":"","remark":"第)" + std::to_string(id) +
           R"(条","isusername":"","datetime":"1425261600000")" + extra + "}";
}

// Wraps records in a successful list answer with result "1000"; an empty vector gives an empty
// commentlist array, which the overlay treats as a page with no data.
tk::Reply comments(const std::vector<std::string>& records) {
    std::string list;
    // A comma goes before every record but the first, so one record yields "[r]" and three yield
    // "[r,r,r]".
    for (const auto& r : records) list += (list.empty() ? "" : ",") + r;
    return tk::Reply::jsonText(R"({"result":"1000","commentlist":[)" + list + "]}");
}

// A parse failure yields an empty pf::Value instead of an error, so a malformed literal here would
// quietly compare unequal rather than abort.
pf::Value parsed(const std::string& text) { return pf::parseJSON(text).value_or(pf::Value()); }

// Page n of `total` comments, ids from 1000 down, authors from 100 up.
tk::Reply page(int pageNo, int total) {
    std::vector<std::string> list;
    // A page starting at or beyond `total` yields no records, e.g. page 3 of 25 starts at i = 40
    // and is empty.
    for (int i = (pageNo - 1) * 20; i < total && i < pageNo * 20; ++i) list.push_back(recordText(1000 - i, 100 + i));
    return comments(list);
}

// Built once on first use and handed out by reference, so every case shares one reply object.
const tk::Reply& success() {
    static const tk::Reply reply = tk::Reply::jsonText(R"({"result":"1000"})");
    return reply;
}

// The overlay alone, on a tablet window, with a fake content server of `total` comments.
struct OverlayScene : ServerFirst, tk::TestScene {
    explicit OverlayScene(int comments, std::string systemVersion = "7.0")
        : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = std::move(systemVersion)}) {
        // The route below reads `total` on every request, so a test can change it between requests
        // to reshape later pages.
        total = comments;
        // Each list request is answered from its own pageno query value, so the pages the overlay
        // asks for decide which slice it gets.
        server.route("/mivost/comment", "comment",
                     [this](const tk::RecordedRequest& r) { return page(std::stoi(r.queryValue("pageno")), total); });
        // The token keeps the observer's identity alive for the scene's lifetime; every count
        // notification's userInfo is appended to `counts` so tests can check how many were posted
        // and with what.
        auto token = std::make_shared<int>(0);
        observer = token;
        pf::NotificationCenter::defaultCenter().addObserver(
            token, QBCommentRules::kCountNotification, [this](const pf::Notification& n) { counts.push_back(n.userInfo); });
    }
    // Stopping the server in the destructor body happens before any member or base is destroyed,
    // while the overlay still exists.
    ~OverlayScene() { server.stop(); }

    // `legacy` picks the older overlay class; topicid goes in as the number 42 and the count as
    // text, which is how the news screen's openers also fill it.
    void open(const std::string& count = "25", bool legacy = false) {
        overlay = legacy ? QBCommentViewController_iPad_iOS6::initWithNibName(QBCommentViewController_iPad_iOS6::kLayoutName)
                         : QBCommentViewController_iPad::initWithNibName(QBCommentViewController_iPad::kLayoutName);
        overlay->setInfoDictionary(parsed(R"({"topictitle":"梅派讲座","topicid":42,"topicCommentCount":")" + count + "\"}"));
        // `closed` counts every call of the close block, so the closing tests can tell each route
        // to closing apart.
        overlay->setCloseButtonBlock([this] { ++closed; });
        root()->view()->addSubview(overlay->view());
        // Settling here lets the first page load before any test step runs.
        settle();
    }
    void settle() {
        // Waits for the overlay's own requests to finish, then advances a little so queued
        // animations and callbacks run; a failed wait only returns from this helper.
        ASSERT_TRUE(runUntil([&] { return overlay->runningRequestCount() == 0; }));
        advance(0.01);
    }
    void login() { WDUserManager::setLocalUserInfo(parsed(R"({"sid":"20417","pkey":"k3y"})")); }
    bool shows(const std::string& text) const { return ui.findText(text) != nullptr; }
    // Returns the newest shown dialog when it is an action sheet, and nullptr when nothing is
    // shown or the newest is another kind.
    std::shared_ptr<pf::ActionSheet> sheet() const {
        auto shown = pf::SystemDialog::shownDialogs();
        return shown.empty() ? nullptr : std::dynamic_pointer_cast<pf::ActionSheet>(shown.back());
    }
    // Scrolling to the full content height and ending the drag without deceleration is what makes
    // the overlay ask for its next page.
    void dragPastEnd() {
        auto list = overlay->commentListTableView();
        list->setContentOffset({0, list->contentSize().height});
        overlay->scrollViewDidEndDragging(*list, false);
    }
    // Sets the text directly, bypassing typing, then posts and waits for the post and any list
    // reload it causes.
    void send(const std::string& text) {
        overlay->commentTextView()->setText(text);
        overlay->sendComment();
        settle();
    }
    // Lists the pageno of each list request in the order sent, so repeats and skipped pages show
    // up.
    std::vector<std::string> listPages() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.path == "/mivost/comment") out.push_back(r.queryValue("pageno"));
        return out;
    }

    int total = 0;
    int closed = 0;
    std::shared_ptr<void> observer;
    std::vector<pf::Value> counts;
    std::shared_ptr<QBCommentViewController_iPad> overlay;
};

// MARK: The list

TEST(PadComments, TheListAsksForPagesOfTwentyAndCountsAfterANonEmptyPage) {
    OverlayScene s(25);
    s.open();
    const auto first = s.server.requests().front();
    // contentsid is the opener's topicid 42; pagesize and versionnum are fixed in the request.
    EXPECT_EQ(first.target, "/mivost/comment?method=comment&pagesize=20&pageno=1&contentsid=42&versionnum=2");
    EXPECT_EQ(s.overlay->commentTitleLabel()->text(), "梅派讲座");
    // In the newer class the label shows the opener's count only once a non-empty page has
    // arrived; the older-class test shows it stays "(0)" after an empty one.
    EXPECT_EQ(s.overlay->commentCountLabel()->text(), "(25)");
    EXPECT_EQ(s.overlay->commentListTableView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(s.overlay->page(), 2);
    EXPECT_FALSE(s.overlay->isLoading());
    EXPECT_EQ(s.overlay->tableHeaderView()->state(), NIVRefreshTableHeaderView::kNormal);
    s.dragPastEnd();
    s.settle();
    EXPECT_EQ(s.overlay->cellArray().size(), 25u);
    EXPECT_EQ(s.overlay->cellArray()[20]->reuseIdentifier(), "980");
    // An empty page keeps rows and page: the same page is asked for next.
    s.dragPastEnd();
    s.settle();
    s.dragPastEnd();
    s.settle();
    EXPECT_EQ(s.listPages(), (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_EQ(s.overlay->page(), 3);
    EXPECT_EQ(pf::Log::shared().lines().back(), "comment no data");
}

// Each case loads page 1 normally and only then swaps the reply, so only the second page meets the
// refusal, empty answer, non-object JSON or dropped connection.
TEST(PadComments, RefusedEmptyAndFailedPagesOnlyLog) {
    struct Case {
        tk::Reply reply;
        const char* logged;
    };
    const Case cases[] = {
        {tk::Reply::jsonText(R"({"result":"1005","commentlist":[{"commentid":1}]})"), "error code = 1005"},
        {tk::Reply::jsonText(R"({"result":"1000"})"), "comment no data"},
        {tk::Reply::jsonText("[1,2]"), "error code = "},
        {tk::Reply::close(), "request GetCommentList failed"},
    };
    for (const Case& c : cases) {
        OverlayScene s(25);
        s.open("4");
        s.server.route("/mivost/comment", "comment", c.reply);
        s.dragPastEnd();
        s.settle();
        EXPECT_EQ(pf::Log::shared().lines().back(), c.logged);
        // In every case the 20 rows and page 2 survive the failed load, and the failure only
        // reaches the log.
        EXPECT_EQ(s.overlay->cellArray().size(), 20u) << c.logged;
        EXPECT_EQ(s.overlay->page(), 2) << c.logged;
        EXPECT_FALSE(s.overlay->isLoading());
        // An unchanged subview count means no message view was added for the failure.
        EXPECT_EQ(s.overlay->view()->subviews().size(), 3u) << "no message: " << c.logged;
    }
}

// After loading all 25, a pull with 3 comments replaces every row and sets page to 2; a pull that
// gets an empty first page keeps the 3 rows but still resets page to 1.
TEST(PadComments, APullReplacesTheRowsOnlyWithANonEmptyFirstPage) {
    OverlayScene s(25);
    s.open();
    s.dragPastEnd();
    s.settle();
    s.total = 3;
    s.overlay->nivRefreshTableDidTriggerRefresh(0);
    // The pull marks the overlay as loading at once, before any answer arrives.
    EXPECT_TRUE(s.overlay->isLoading());
    s.settle();
    EXPECT_EQ(s.overlay->cellArray().size(), 3u);
    EXPECT_EQ(s.overlay->page(), 2);
    s.total = 0;
    s.overlay->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_EQ(s.overlay->cellArray().size(), 3u);
    EXPECT_EQ(s.overlay->page(), 1);
}

// While a list request is held, further drags start no request of their own and are not queued, so
// only page 2 follows page 1 and 40 of the 45 rows show.
TEST(PadComments, OneListRequestAtATime) {
    OverlayScene s(45);
    s.open();
    s.server.hold("/mivost/comment");
    s.dragPastEnd();
    s.dragPastEnd();
    s.dragPastEnd();
    EXPECT_EQ(s.overlay->runningRequestCount(), 1u);
    s.server.release("/mivost/comment");
    s.settle();
    EXPECT_EQ(s.listPages(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s.overlay->cellArray().size(), 40u);
}

// With no comments the newer class keeps "(0)" while the older one shows the opener's "(7)" at
// once; the two also differ in the bottom bar's shadow.
TEST(PadComments, TheOlderClassShowsTheOpenersCountAtOnce) {
    for (bool legacy : {false, true}) {
        OverlayScene s(0, legacy ? "6.1" : "7.0");
        s.open("7", legacy);
        EXPECT_TRUE(s.overlay->cellArray().empty());
        EXPECT_EQ(s.overlay->commentCountLabel()->text(), legacy ? "(7)" : "(0)");
        EXPECT_EQ(s.overlay->bottomView()->layer().shadowOpacity(), legacy ? 0.2 : 0.0);
    }
}

// MARK: Rows

TEST(PadComments, RowsShowDateReplyPrefixAndTypedMarkupAsText) {
    OverlayScene s(0);
    s.server.route("/mivost/comment", "comment",
                   tk::Reply::jsonText(R"({"result":"1000","commentlist":[{"commentid":7,"userid":5,"username":"甲",)"
                                       R"("remark":"\\u597d<b>&","isusername":"<i>张","datetime":"/Date(1425261600000)/"},)" +
                                       recordText(8, 6) + "]}"));
    s.open();
    ASSERT_EQ(s.overlay->cellArray().size(), 2u);
    const auto& row = *s.overlay->cellArray()[0];
    EXPECT_EQ(row.reuseIdentifier(), "7");
    // Both date forms must give the same text as the rules' formatter; only the length of a
    // month-day hour:minute string is pinned.
    EXPECT_EQ(row.dateLabel()->text(), QBCommentRules::dateText(parsed(R"({"datetime":"1425261600000"})")));
    EXPECT_EQ(row.dateLabel()->text().size(), std::string("03-02 10:00").size());
    // A non-empty isusername adds "回复", the name and a space before the remark; the escape becomes
    // its character while the tags and "&" stay literal text.
    EXPECT_EQ(row.infoLabel()->plainText(), "回复<i>张 好<b>&");
    EXPECT_EQ(s.overlay->cellArray()[1]->infoLabel()->plainText(), "第8条");
}

// Only a logged-in user's own comment enables the button, so a matching author id with no login
// stays disabled; in every case the button holds the comment id as its tag and covers the row from
// its top down to the separator line.
TEST(PadComments, TheDeleteButtonCoversTheRowAndServesOnlyTheAuthor) {
    struct Case {
        bool loggedIn;
        int author;
        bool enabled;
    };
    const Case cases[] = {{true, kUser, true}, {true, 5, false}, {false, 0, false}, {false, kUser, false}};
    for (const Case& c : cases) {
        OverlayScene s(0);
        s.server.route("/mivost/comment", "comment", comments({recordText(9, c.author)}));
        if (c.loggedIn) s.login();
        s.open();
        const auto& row = *s.overlay->cellArray()[0];
        const auto& button = row.deleteCommentButton();
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.author;
        EXPECT_EQ(button->tag(), 9);
        EXPECT_EQ(button->frame().x(), 0);
        EXPECT_EQ(button->frame().y(), 0);
        EXPECT_EQ(button->frame().width(), row.frame().width());
        ASSERT_NE(row.lineView(), nullptr);
        EXPECT_EQ(button->frame().height(), row.lineView()->frame().y());
    }
}

// Row 1 of page 1 has author 100 + 1 = 101; its avatar block places that user's page inside the
// panel with a 0.2 s slide ending at 450 by 768.
TEST(PadComments, TheAvatarSlidesTheAuthorsPageIntoThePanel) {
    OverlayScene s(2);
    s.open();
    ASSERT_TRUE(s.overlay->cellArray()[1]->headButtonBlock());
    s.overlay->cellArray()[1]->headButtonBlock()();
    auto author = s.overlay->authorPage();
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->view()->superview(), s.overlay->contentView().get());
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*author->view()), 0.2);
    s.advance(0.3);
    EXPECT_EQ(author->view()->frame(), (pf::Rect{0, 0, 450, 768}));
    EXPECT_EQ(pf::integerAt(author->dic(), "userid"), 101);
    EXPECT_TRUE(author->isluntan());
}

// MARK: Keyboard and closing

TEST(PadComments, TheBarRidesOnTheKeyboard) {
    OverlayScene s(2);
    s.open();
    auto post = [](const char* name, double k) {
        pf::Value info = pf::Value::object();
        info[pf::Keyboard::kBoundsUserInfoKey] = pf::Keyboard::valueFromRect({0, 0, 1024, k});
        pf::NotificationCenter::defaultCenter().post(name, info);
    };
    const double b = s.overlay->bottomView()->frame().height();
    // Starting a reply to row "1000" is what sets isCommentClick, which the hide notification
    // clears.
    s.overlay->repostCommentCellCommentButtonDidClickWithReuseIdentifier("1000");
    post(pf::Keyboard::kWillShowNotification, 352);
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*s.overlay->bottomView()), 0.25);
    s.advance(0.3);
    EXPECT_EQ(s.overlay->bottomView()->frame().y(), 768 - 352 - b);
    EXPECT_EQ(s.overlay->commentListTableView()->frame().height(), 708 - 352 - b - 105);
    post(pf::Keyboard::kWillChangeFrameNotification, 400);
    s.advance(0.3);
    EXPECT_EQ(s.overlay->commentListTableView()->frame().height(), 768 - b - 400 - 165);
    EXPECT_EQ(s.overlay->bottomView()->frame().y(), 768 - 400 - b);
    EXPECT_TRUE(s.overlay->isCommentClick());
    // The flag is cleared as soon as the hide is posted, before the bar animates back to the
    // bottom edge.
    post(pf::Keyboard::kWillHideNotification, 400);
    EXPECT_FALSE(s.overlay->isCommentClick());
    s.advance(0.3);
    EXPECT_EQ(s.overlay->bottomView()->frame().y() + b, 768);
}

// A tap on the list only dismisses the keyboard; a tap at x = 200, outside the panel, and the
// close button each call the close block once.
TEST(PadComments, ATapOnTheListHidesTheKeyboardAndOneLeftOfThePanelCloses) {
    OverlayScene s(2);
    s.login();
    s.open();
    ASSERT_TRUE(s.ui.tap(s.overlay->commentTextView()));
    EXPECT_TRUE(s.overlay->commentTextView()->isFirstResponder());
    ASSERT_TRUE(s.ui.tap(s.overlay->commentListTableView()));
    EXPECT_FALSE(s.overlay->commentTextView()->isFirstResponder());
    EXPECT_EQ(s.closed, 0);
    ASSERT_NE(s.ui.tapAt({200, 300}), nullptr);
    EXPECT_EQ(s.closed, 1);
    ASSERT_TRUE(s.ui.tap(s.overlay->closeButton()));
    EXPECT_EQ(s.closed, 2);
}

// The list request plus the held post make two requests; closing cancels every running request, so
// the late success posts no count, shows no toast and leaves the typed text in place.
TEST(PadComments, ClosingWhileAPostTravelsLeavesNoTrace) {
    OverlayScene s(2);
    s.server.route("/mivost/insertcomment", success());
    s.login();
    s.open();
    s.server.hold("/mivost/insertcomment");
    s.overlay->commentTextView()->setText("好");
    s.overlay->sendComment();
    ASSERT_TRUE(s.server.waitForRequests(2));
    EXPECT_FALSE(s.overlay->loadingView()->isHidden());
    s.overlay->leftButtonClick();
    EXPECT_EQ(s.overlay->runningRequestCount(), 0u);
    s.server.release("/mivost/insertcomment");
    s.advance(1);
    EXPECT_TRUE(s.counts.empty());
    EXPECT_FALSE(s.shows(QBCommentRules::kPostedText));
    EXPECT_EQ(s.overlay->commentTextView()->text(), "好");
}

// MARK: Writing and posting

TEST(PadComments, ALoggedOutUserGetsTheOneButtonDialogAndNoKeyboard) {
    OverlayScene s(2);
    s.open();
    ASSERT_TRUE(s.ui.tap(s.overlay->commentTextView()));
    EXPECT_FALSE(s.overlay->commentTextView()->isFirstResponder());
    auto shown = pf::SystemDialog::shownDialogs();
    ASSERT_FALSE(shown.empty());
    auto alert = std::dynamic_pointer_cast<pf::AlertView>(shown.back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "您需要登录才能评论");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
}

// Typing hides the placeholder and turns the send title red; after a successful post the text
// clears, the placeholder returns and the title goes grey.
TEST(PadComments, TypingColoursTheSendButtonAndReturnSends) {
    OverlayScene s(2);
    s.server.route("/mivost/insertcomment", success());
    s.login();
    s.open();
    ASSERT_TRUE(s.ui.typeInto(*s.overlay->commentTextView(), "好戏"));
    EXPECT_TRUE(s.overlay->promptTextView()->isHidden());
    EXPECT_EQ(s.overlay->sendBtn()->titleColor(pf::ControlState::Normal), QBUtil::colorWithRed(207, 47, 32));
    ASSERT_TRUE(s.ui.pressReturn());
    s.settle();
    EXPECT_EQ(s.overlay->commentTextView()->text(), "");
    EXPECT_FALSE(s.overlay->promptTextView()->isHidden());
    EXPECT_EQ(s.overlay->sendBtn()->titleColor(pf::ControlState::Normal), QBUtil::colorWithRed(163, 163, 163));
    EXPECT_EQ(s.server.requests()[1].path, "/mivost/insertcomment");
    // An empty field shows the empty-text toast and sends nothing, while two spaces are posted as
    // typed.
    s.overlay->sendComment();
    EXPECT_TRUE(s.shows(QBCommentRules::kEmptyText));
    s.send("  ");
    EXPECT_EQ(s.server.requests()[3].path, "/mivost/insertcomment");
    EXPECT_EQ(s.server.requests()[3].queryValue("remark"), "  ");
    // Five requests in all: first page, post, page-1 reload, post of the spaces, second reload.
    EXPECT_EQ(s.server.requestCount(), 5u);
}

// Each case holds the post to see the loading view, then checks the request shape and what each
// answer leaves behind; only success counts, clears the text and reloads page 1.
TEST(PadComments, PostsCarryTheTextAsTypedAndTheirAnswersShowTheirTexts) {
    struct Case {
        bool legacy;
        tk::Reply reply;
        const char* toast;
        bool counted;
    };
    const Case cases[] = {
        {false, success(), QBCommentRules::kPostedText, true},
        {true, success(), QBCommentRules::kPostedText, true},
        {false, tk::Reply::jsonText(R"({"result":1011})"), QBCommentRules::kTooFrequentText, false},
        {false, tk::Reply::jsonText(R"({"result":"1010"})"), QBCommentRules::kPostFailedText, false},
        {false, tk::Reply::jsonText("[]"), QBCommentRules::kPostFailedText, false},
        {false, tk::Reply::close(), QBCommentRules::kPostFailedText, false},
    };
    for (const Case& c : cases) {
        OverlayScene s(7, c.legacy ? "6.1" : "7.0");
        s.server.route("/mivost/insertcomment", c.reply);
        s.login();
        s.open("7", c.legacy);
        s.server.hold("/mivost/insertcomment");
        s.overlay->commentTextView()->setText("好戏 & #1+2%=");
        s.overlay->sendComment();
        ASSERT_TRUE(s.server.waitForRequests(2));
        EXPECT_FALSE(s.overlay->loadingView()->isHidden());
        s.server.release("/mivost/insertcomment");
        s.settle();
        const auto post = s.server.requests()[1];
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.target.substr(0, post.target.find("&remark=")),
                  "/mivost/insertcomment?method=insertcomment&contentsid=42&iscommentid=0&issid=0&sid=20417");
        EXPECT_EQ(post.queryValue("remark"), c.legacy ? "好戏 & #1+2%=" : "\\u597d\\u620f & #1+2%=");
        EXPECT_TRUE(post.target.ends_with("&pkey=k3y"));
        // Everything travels in the query, including pkey last; the POST body stays empty.
        EXPECT_TRUE(post.form.empty());
        EXPECT_TRUE(s.shows(c.toast)) << c.toast;
        EXPECT_TRUE(s.overlay->loadingView()->isHidden());
        EXPECT_EQ(s.counts.size(), c.counted ? 1u : 0u) << c.toast;
        EXPECT_EQ(s.overlay->commentTextView()->text(), c.counted ? "" : "好戏 & #1+2%=");
        if (!c.counted) continue;
        // The posted count is the opener's 7 plus one, with the topic id as contentID.
        EXPECT_EQ(s.counts[0], parsed(R"({"commentcount":8,"contentID":42})"));
        EXPECT_EQ(s.listPages().back(), "1");
    }
}

// While the post's list reload is held: 7 comments keep 7 rows and ask page 1; 20 after an empty
// second page keep 20 and ask page 2; 45 after three pages keep 40 and ask page 3.
TEST(PadComments, AfterAPostThePartialLastPageIsAskedForAgain) {
    struct Case {
        int total;
        int loadMore;
        const char* page;
        size_t kept;
    };
    const Case cases[] = {{7, 0, "1", 7}, {20, 1, "2", 20}, {45, 2, "3", 40}};
    for (const Case& c : cases) {
        OverlayScene s(c.total);
        s.server.route("/mivost/insertcomment", success());
        s.login();
        s.open();
        for (int i = 0; i < c.loadMore; ++i) {
            s.dragPastEnd();
            s.settle();
        }
        s.server.hold("/mivost/comment");
        const size_t before = s.server.requestCount();
        s.overlay->commentTextView()->setText("好");
        s.overlay->sendComment();
        // Two new requests are expected: the post, then the held list reload.
        ASSERT_TRUE(s.runUntil([&] { return s.server.requestCount() == before + 2; }));
        EXPECT_EQ(s.overlay->cellArray().size(), c.kept) << c.total;
        EXPECT_EQ(s.server.lastRequest().queryValue("pageno"), c.page) << c.total;
        s.server.release("/mivost/comment");
        s.settle();
    }
}

// Row 24 is comment 976 by user 124 (page 2 of 25), so a reply sends those as iscommentid and
// issid; the same holds for both classes.
TEST(PadComments, ARepliesTargetHoldsUntilTheKeyboardHides) {
    for (bool legacy : {false, true}) {
        OverlayScene s(25, legacy ? "6.1" : "7.0");
        s.server.route("/mivost/insertcomment", success());
        s.login();
        s.open("25", legacy);
        s.dragPastEnd();
        s.settle();
        s.overlay->cellArray()[24]->commentButtonClick();
        EXPECT_TRUE(s.overlay->commentTextView()->isFirstResponder());
        EXPECT_EQ(s.overlay->commentIndex(), 24);
        s.send("同意");
        // Requests so far: page 1, page 2, then the reply post.
        auto reply = s.server.requests()[2];
        EXPECT_EQ(reply.queryValue("iscommentid"), "976") << legacy;
        EXPECT_EQ(reply.queryValue("issid"), "124") << legacy;
        // The reply is over once the keyboard has gone.
        s.overlay->cellArray()[0]->commentButtonClick();
        s.overlay->tableViewDidClick();
        s.send("再说一句");
        const auto plain = s.server.requests()[4];
        EXPECT_EQ(plain.path, "/mivost/insertcomment");
        EXPECT_EQ(plain.queryValue("iscommentid"), "0");
        EXPECT_EQ(plain.queryValue("issid"), "0");
    }
}

// Row 22 is chosen, then a pull leaves only 3 rows, so the index no longer matches a listed
// comment and the post falls back to 0 and 0.
TEST(PadComments, AChosenCommentNoLongerListedGivesAPlainComment) {
    OverlayScene s(25);
    s.server.route("/mivost/insertcomment", success());
    s.login();
    s.open();
    s.dragPastEnd();
    s.settle();
    s.overlay->cellArray()[22]->commentButtonClick();
    s.total = 3;
    s.overlay->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    s.send("好");
    // Request 3 follows page 1, page 2 and the pull's page 1.
    EXPECT_EQ(s.server.requests()[3].queryValue("iscommentid"), "0");
    EXPECT_EQ(s.server.requests()[3].queryValue("issid"), "0");
}

// MARK: Reports and deletions

TEST(PadComments, ReportsSendTheReasonAndOnlyALoggedInUsersKey) {
    struct Case {
        bool loggedIn;
        int choice;
        const char* reason;
        tk::Reply reply;
        const char* toast;
    };
    const Case cases[] = {
        {true, 1, "淫秽色情", success(), QBCommentRules::kReportedText},
        {false, 3, "其他理由", tk::Reply::jsonText(R"({"result":"1001"})"), QBCommentRules::kReportFailedText},
        {false, 0, "营销诈骗", tk::Reply::close(), nullptr},
        {true, 4, nullptr, success(), nullptr},
    };
    for (const Case& c : cases) {
        OverlayScene s(3);
        s.server.route("/mivost/api", "insertcommentreport", c.reply);
        if (c.loggedIn) s.login();
        s.open();
        // Row 1 of a 3-comment page is comment 999, the commentid every report here carries.
        s.overlay->cellArray()[1]->jubaoButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        auto sheet = s.sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "请选择举报理由");
        EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"营销诈骗", "淫秽色情", "地域攻击", "其他理由", "取消"}));
        const size_t before = s.overlay->view()->subviews().size();
        sheet->userDidTapButtonAtIndex(c.choice);
        s.settle();
        if (!c.reason) {
            EXPECT_EQ(s.server.requestCount(), 1u);
            continue;
        }
        const auto report = s.server.lastRequest();
        const std::string who = c.loggedIn ? "&sid=20417" : "";
        EXPECT_EQ(report.target.substr(0, report.target.find("&reporttype=")),
                  "/mivost/api?method=insertcommentreport" + who);
        EXPECT_EQ(report.queryValue("reporttype"), c.reason);
        EXPECT_EQ(report.queryValue("commentid"), "999");
        EXPECT_EQ(report.queryValue("typeid"), "1");
        EXPECT_EQ(report.hasQuery("pkey"), c.loggedIn);
        // A dropped connection shows no message, so the view keeps its subview count.
        if (c.toast) EXPECT_TRUE(s.shows(c.toast));
        else EXPECT_EQ(s.overlay->view()->subviews().size(), before);
    }
}

// Only the middle comment, 999, belongs to the logged-in user; each case holds the delete request
// to see the deleting view, then checks the answer's toast, rows and count.
TEST(PadComments, DeletingAnOwnCommentSlidesItOutAndCountsDown) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        bool removed;
    };
    const Case cases[] = {
        {success(), QBCommentRules::kDeletedText, true},
        {tk::Reply::jsonText(R"({"result":"1010"})"), QBCommentRules::kDeleteFailedText, false},
        {tk::Reply::close(), QBCommentRules::kDeleteNetworkText, false},
    };
    for (const Case& c : cases) {
        OverlayScene s(3);
        s.server.route("/mivost/UpdateContentComment", c.reply);
        s.server.route("/mivost/comment", "comment",
                       comments({recordText(1000, 5), recordText(999, kUser), recordText(998, 6)}));
        s.login();
        s.open("3");
        ASSERT_TRUE(s.overlay->cellArray()[1]->deleteCommentButton()->isEnabled());
        s.overlay->cellArray()[1]->deleteCommentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        auto sheet = s.sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "删除评论");
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "删除");
        s.server.hold("/mivost/UpdateContentComment");
        sheet->userDidTapButtonAtIndex(0);
        ASSERT_TRUE(s.server.waitForRequests(2));
        EXPECT_FALSE(s.overlay->deletingView()->isHidden());
        s.server.release("/mivost/UpdateContentComment");
        s.settle();
        const auto del = s.server.lastRequest();
        // Unlike posts, the delete sends its fields as a form body to a path with no query.
        EXPECT_EQ(del.method, "POST");
        EXPECT_EQ(del.target, "/mivost/UpdateContentComment");
        EXPECT_EQ(del.formValue("method"), "UpdateContentComment");
        EXPECT_EQ(del.formValue("sid"), "20417");
        EXPECT_EQ(del.formValue("pkey"), "k3y");
        EXPECT_EQ(del.formValue("commentid"), "999");
        EXPECT_TRUE(s.shows(c.toast));
        EXPECT_TRUE(s.overlay->deletingView()->isHidden());
        // Only success removes the row, counts the label down to "(2)" and posts the count; page
        // stays 2 in every case.
        EXPECT_EQ(s.overlay->cellArray().size(), c.removed ? 2u : 3u);
        EXPECT_EQ(s.overlay->commentCountLabel()->text(), c.removed ? "(2)" : "(3)");
        EXPECT_EQ(s.overlay->page(), 2);
        if (!c.removed) continue;
        EXPECT_EQ(s.overlay->cellArray()[1]->reuseIdentifier(), "998");
        ASSERT_EQ(s.counts.size(), 1u);
        EXPECT_EQ(s.counts[0], parsed(R"({"commentcount":2,"contentID":42})"));
    }
}

// An id not among the rows leaves rows, the opener's count of 3 and the notifications untouched.
TEST(PadComments, ADeletionOfACommentNoLongerHeldChangesNothing) {
    OverlayScene s(3);
    s.open("3");
    s.overlay->deleteCommentWithCommentID(12345);
    EXPECT_EQ(s.overlay->cellArray().size(), 3u);
    EXPECT_EQ(s.overlay->commentCount(), 3);
    EXPECT_TRUE(s.counts.empty());
}

// Choosing the sheet's cancel index leaves the first list request as the only one sent.
TEST(PadComments, CancelledSheetsSendNothing) {
    OverlayScene s(3);
    s.server.route("/mivost/comment", "comment", comments({recordText(999, kUser)}));
    s.login();
    s.open();
    s.overlay->deleteCommentButtonClick(999);
    s.sheet()->userDidTapButtonAtIndex(s.sheet()->cancelButtonIndex());
    s.settle();
    EXPECT_EQ(s.server.requestCount(), 1u);
}

// MARK: Openers and the news screen

struct NewsScene : ServerFirst, tk::TestScene {
    explicit NewsScene(std::string systemVersion = "7.0")
        : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = std::move(systemVersion)}) {
        server.route("/mivost/api", "category", tk::Reply::jsonText(categories(usualCategories())));
        server.route("/mivost/api", "contents", [](const tk::RecordedRequest& r) {
            if (r.queryValue("pageno") != "1") return tk::Reply::jsonText(contents("0", 0, 0));
            const std::string c = r.queryValue("categoryid");
            const int first = c == "1" ? 11 : c == "2" ? 21 : c == "3" ? 31 : c == "7" ? 71 : 41;
            return tk::Reply::jsonText(contents(c, first, 3));
        });
        server.route("/mivost/api", "description", tk::Reply::jsonText(R"({"result":"1000","description":"x"})"));
        // The overlay opened from this screen always gets an empty comment list.
        server.route("/mivost/comment", "comment", page(1, 0));
        news->view()->setFrame({0, 0, 1024, 768});
        root()->addChildViewController(news);
        screen()->addSubview(news->view());
        settle();
    }
    ~NewsScene() { server.stop(); }
    // Waits for the screen's list and description requests and, when an overlay is open, its
    // requests too.
    void settle() {
        ASSERT_TRUE(runUntil([&] {
            return news->runningRequestTags().empty() && news->runningDescriptions().empty() &&
                   (!news->commentScreen() || news->commentScreen()->runningRequestCount() == 0);
        }));
        advance(0.001);
    }
    // Shows the page of a category id.
    void showPage(int category) {
        int index = 0;
        const auto& all = news->categorysArray();
        while (static_cast<size_t>(index) < all.size() && all[static_cast<size_t>(index)].categoryID != std::to_string(category))
            ++index;
        news->contentScrollView()->setContentOffset({index * 916.0, 0});
        // Ending the deceleration by hand is what makes the screen treat the new offset as its
        // shown page.
        news->scrollViewDidEndDecelerating(*news->contentScrollView());
        settle();
    }
    // Openers read only the sender's tag, so a bare button with that tag stands in for a tapped
    // one.
    std::shared_ptr<pf::Button> button(int tag) {
        auto b = pf::Button::create(pf::ButtonType::Custom, {0, 0, 10, 10});
        b->setTag(tag);
        return b;
    }
    std::shared_ptr<QBNewsIPadViewController> news =
        QBNewsIPadViewController::initWithNibName("QBNewsViewController_iPad");
};

// Its count "八" is not a number, so an overlay opened from it counts 0.
std::shared_ptr<QBNews> keptNews(int id) {
    auto n = std::make_shared<QBNews>();
    n->newsID = id;
    n->newsTitle = "搜到的";
    n->commentCount = "八";
    return n;
}

// Tag 99 matches no listed news item and falls back to the news fetched by
// getNewsDescriptionWithNews; poems and items have no fallback, and a video tag is a row, so tag 1
// on page 2 is item 22 and tag 9 opens nothing.
TEST(PadComments, OpenersFindTheirItemOrFallBack) {
    struct Case {
        int category;
        const char* opener;
        int tag;
        const char* title; // nullptr: no overlay
        int id;
        const char* count;
    };
    const Case cases[] = {
        {1, "news", 12, "条目12", 12, "12"},   {1, "news", 99, "搜到的", 99, "八"},
        {3, "poem", 33, "条目33", 33, "33"},   {3, "poem", 99, nullptr, 0, ""},
        {7, "item", 72, "条目72", 72, "72"},   {7, "item", 99, nullptr, 0, ""},
        {2, "video", 1, "条目22", 22, "22"},   {2, "video", 9, nullptr, 0, ""},
        {7, "nosuch", 0, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        NewsScene s;
        s.showPage(c.category);
        if (std::string(c.opener) == "news") {
            s.news->getNewsDescriptionWithNews(keptNews(99));
            s.settle();
        }
        auto b = s.button(c.tag);
        const std::string opener = c.opener;
        if (opener == "news") s.news->newCommentButtonClick(*b);
        else if (opener == "poem") s.news->poemCommentButtonClick(*b);
        else if (opener == "item") s.news->itemCommentButtonClick(*b);
        else if (opener == "video") s.news->cellVideoCommentButtonClick(*b);
        else s.news->noSuchItemCommentButtonClick();
        auto overlay = s.news->commentScreen();
        if (!c.title) {
            EXPECT_EQ(overlay, nullptr) << opener << c.tag;
            continue;
        }
        ASSERT_NE(overlay, nullptr) << opener << c.tag;
        EXPECT_EQ(pf::textAt(overlay->infoDictionary(), "topictitle"), c.title);
        // topicid must stay a number whichever item opened the overlay.
        EXPECT_TRUE(pf::member(overlay->infoDictionary(), "topicid").is_number());
        EXPECT_EQ(pf::integerAt(overlay->infoDictionary(), "topicid"), c.id);
        EXPECT_EQ(pf::textAt(overlay->infoDictionary(), "topicCommentCount"), c.count);
        // A numeric count text gives that number and "八" gives 0.
        EXPECT_EQ(overlay->commentCount(), std::string(c.count) == "八" ? 0 : c.id % 200);
    }
}

// The video page's reply is rewritten to carry one special theme; row 2 of a page starting at 100
// is item 102, and after the theme segment row 1 is the second theme video, 5001.
TEST(PadComments, AVideoCardOpensTheVideoItShowsWithOrWithoutATheme) {
    pad_news_test::PadNewsScene s;
    s.news->realVideoPage = true;
    std::string page = contents("2", 100, 4);
    const std::string method = R"("method":"contents")";
    page.replace(page.find(method), method.size(),
                 R"("method":"vidios","specialthemelist":[{"spid":80,"sptitle":"专题","spcontent":"介绍"}])");
    s.set("c2:1", tk::Reply::jsonText(page));
    s.server.route("/mivost/GetSpecialThemeVideoList",
                   tk::Reply::jsonText(R"({"result":1000,"themevideolist":[{"contentsid":5000,"contentstitle":"专题甲",)"
                                       R"("commentcount":3},{"contentsid":5001,"contentstitle":"专题乙","commentcount":4}]})"));
    s.open();
    s.showPage(1);
    s.settle();
    auto cardButton = [&](int row) -> std::shared_ptr<pf::Button> {
        for (const auto& v : s.news->flowView()->subviews())
            if (auto c = std::dynamic_pointer_cast<QBVideoIPadCell>(v); c && !c->isHidden() && c->commentButton()->tag() == row)
                return c->commentButton();
        return nullptr;
    };
    auto opened = [&] { return pf::textAt(s.news->commentScreen()->infoDictionary(), "topictitle"); };
    ASSERT_NE(cardButton(2), nullptr);
    ASSERT_TRUE(s.ui.tap(cardButton(2)));
    ASSERT_NE(s.news->commentScreen(), nullptr);
    EXPECT_EQ(opened(), "条目102");
    s.news->commentScreen()->leftButtonClick();
    // Waiting past the 0.3 s fade lets the closed overlay leave before the next opener.
    s.advance(0.31);
    ASSERT_TRUE(s.ui.tap(s.news->movieSegment()->buttons().at(0)));
    ASSERT_TRUE(s.runUntil([&] { return s.news->loadingView()->isHidden(); }));
    s.advance(0.01);
    ASSERT_NE(cardButton(1), nullptr);
    ASSERT_TRUE(s.ui.tap(cardButton(1)));
    ASSERT_NE(s.news->commentScreen(), nullptr);
    EXPECT_EQ(opened(), "专题乙");
    EXPECT_EQ(pf::integerAt(s.news->commentScreen()->infoDictionary(), "topicid"), 5001);
}

// Each system version picks its overlay class; both fade in over 0.3 s as the screen's top subview
// and, on close, fade out, leave the view tree and clear commentScreen.
TEST(PadComments, TheOverlayFadesInOverTheScreenAndItsCloseFadesItOut) {
    for (const char* version : {"7.0", "6.1"}) {
        NewsScene s(version);
        s.showPage(1);
        s.news->newCommentButtonClick(*s.button(11));
        auto overlay = s.news->commentScreen();
        ASSERT_NE(overlay, nullptr);
        const bool legacy = std::dynamic_pointer_cast<QBCommentViewController_iPad_iOS6>(overlay) != nullptr;
        EXPECT_EQ(legacy, std::string(version) == "6.1");
        EXPECT_EQ(overlay->view()->superview(), s.news->view().get());
        EXPECT_EQ(s.news->view()->subviews().back(), overlay->view());
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*overlay->view()), 0.3);
        s.advance(0.31);
        EXPECT_EQ(overlay->view()->alpha(), 1.0);
        s.settle();
        overlay->leftButtonClick();
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*overlay->view()), 0.3);
        s.advance(0.31);
        EXPECT_EQ(overlay->view()->superview(), nullptr);
        EXPECT_EQ(s.news->commentScreen(), nullptr);
    }
}

// The shown page's label takes the count whether or not the id matches, and page 2 has no label at
// all; only a listed item with that id gets "77", so 555 changes no item or row.
TEST(PadComments, CountNotificationsWriteTheShownPageAndTheMatchingItem) {
    struct Case {
        int category;
        int id;
        const char* label; // the shown page's count label afterwards; nullptr: it has none
    };
    const Case cases[] = {{1, 12, "(77)"}, {3, 31, "(77)"}, {7, 71, "(77)"}, {2, 23, nullptr}, {1, 555, "(77)"}};
    for (const Case& c : cases) {
        NewsScene s;
        s.showPage(c.category);
        const auto* state = s.news->pageFor(std::to_string(c.category));
        ASSERT_NE(state, nullptr);
        QBCommentRules::postCount(77, c.id);
        if (c.label) EXPECT_EQ(state->commentCountLabel->text(), c.label) << c.id;
        else EXPECT_EQ(state->commentCountLabel, nullptr);
        std::vector<std::string> counts;
        // otherList already returns a pointer, so it sits beside the addresses of the three named
        // lists.
        for (const auto* list : {&s.news->newsListArray(), &s.news->videoListArray(), &s.news->poemListArray(),
                                 s.news->otherList("7")})
            for (const auto& item : *list)
                if (ContentItemFields::commentCount(item) == "77") counts.push_back(ContentItemFields::title(item));
        EXPECT_EQ(counts, c.id == 555 ? std::vector<std::string>{} : std::vector<std::string>{"条目" + std::to_string(c.id)});
        // The page's rows or cards were made again with the new count.
        EXPECT_EQ(s.ui.findText("77评论") != nullptr, c.id != 555) << c.id;
    }
}

} // namespace pad_comment_test
