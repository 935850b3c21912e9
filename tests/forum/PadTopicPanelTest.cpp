// The tablet topic panel as its two openers show it: opening, the header, the comment pages,
// replying, the keyboard and closing.
#include "forum/QBIPadLuntanDetailViewController.h"

#include "content/tablet/RepostiPadCommentCell.h"
#include "driver/UIDriver.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tests/forum/PadTopicPanelSupport.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pad_topic_panel_test {

using pad_topic_panel_support::kPage;
using pad_topic_panel_support::kReply;
using pad_topic_panel_support::Scene;

void labelTexts(const pf::View& view, std::string& out) {
    if (auto label = dynamic_cast<const pf::Label*>(&view)) out += label->text();
    for (const auto& sub : view.subviews()) labelTexts(*sub, out);
}

// The toasts lying in `view`, by their text.
std::vector<std::string> toastsIn(const pf::View& view) {
    std::vector<std::string> out;
    for (const auto& sub : view.subviews()) {
        if (!std::dynamic_pointer_cast<CustomAlertView>(sub)) continue;
        out.emplace_back();
        labelTexts(*sub, out.back());
    }
    return out;
}

TEST(PadTopicPanel, TheForumListReusesOnePanelFadedInOnItsTab) {
    Scene s;
    s.openFromList();
    auto panel = s.panel;
    EXPECT_EQ(panel->view()->superview(), s.hudong->view().get());
    EXPECT_EQ(panel->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel->view()), 0.2);
    EXPECT_EQ(panel->infoBottomView()->frame(), pf::Rect(574, 0, 450, 768));
    EXPECT_EQ(panel->hudong(), s.hudong);
    EXPECT_EQ(panel->cellArray().size(), 20u);
    EXPECT_EQ(panel->requestSize(), 50);
    EXPECT_EQ(s.asked(kPage).at(0).queryValue("pagesize"), "50");
    EXPECT_EQ(s.asked(kPage).at(0).queryValue("topicid"), "31");
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(log, (std::vector<std::string>{"begin lumo_ipad_hudong_luntan_detail_in",
                                             "end lumo_ipad_hudong_luntan_detail_out"}));

    panel->dismiss();
    s.advance(0.5);
    EXPECT_EQ(panel->view()->superview(), nullptr);
    pf::Value next = Scene::defaultTopic();
    next["topicid"] = "32";
    s.total = 3;
    s.openFromList(next, 2);
    EXPECT_EQ(s.panel, panel);
    EXPECT_EQ(panel->cellArray().size(), 3u);
    EXPECT_EQ(s.asked(kPage).back().queryValue("topicid"), "32");
    EXPECT_EQ(s.asked(kPage).back().queryValue("pageno"), "1");
}

TEST(PadTopicPanel, TheMessageCentreLaysANewPanelOverACover) {
    Scene s;
    pf::Value own = Scene::defaultTopic();
    own["userid"] = "7";
    s.openFromCentre(own);
    EXPECT_EQ(s.panel->view()->superview(), s.window.get());
    EXPECT_EQ(s.window->subviews().back(), s.panel->view());
    EXPECT_EQ(s.panel->type(), 0);
    EXPECT_EQ(s.panel->hudong(), nullptr);
    EXPECT_EQ(s.panel->sixinLabel()->text(), "私信");
    EXPECT_FALSE(s.panel->likeBtn()->isHidden());
    EXPECT_EQ(s.panel->cellArray().size(), 20u);
    // No picture here: a tap on the picture would reach no one.
    s.panel->imageViewTap();
    EXPECT_TRUE(s.tapped.empty());
}

TEST(PadTopicPanel, OnlyTheAuthorOfATopicWithUnreadCommentsLooksAtIt) {
    struct Case {
        const char* author;
        const char* unread;
        bool loggedIn;
        size_t looks;
    };
    const Case cases[] = {{"7", "3", true, 1}, {"7", "0", true, 0}, {"17", "3", true, 0}, {"7", "3", false, 0}};
    for (const Case& c : cases) {
        Scene s(c.loggedIn);
        pf::Value topic = Scene::defaultTopic();
        topic["userid"] = c.author;
        topic["unreadtopiccommentcount"] = c.unread;
        s.openFromList(topic);
        s.advance(0.5);
        // The look is sent without waiting for its answer: wait until the server has it.
        EXPECT_TRUE(s.runUntil([&] { return s.asked("/mivost/LookMyTopic").size() >= c.looks; }));
        EXPECT_EQ(s.asked("/mivost/LookMyTopic").size(), c.looks) << c.author << c.unread << c.loggedIn;
    }
}

TEST(PadTopicPanel, TheHeaderFollowsTheTypeAndTheRecord) {
    struct Case {
        int type;
        const char* ispraise; // nullptr: no such key
        const char* caption;
        bool praiseShown;
        const char* likePicture; // "": none
        int likeTag;
    };
    const Case cases[] = {{1, "0", "编辑", false, "post_like_0", 0},
                          {0, "1", "私信", true, "post_like_1", 1},
                          {2, "0", "私信", true, "post_like_0", 0},
                          {0, "2", "私信", true, "", 0},
                          {0, nullptr, "私信", true, "post_like_0", 0}};
    for (const Case& c : cases) {
        Scene s;
        pf::Value topic = Scene::defaultTopic();
        if (c.ispraise) topic["ispraise"] = c.ispraise;
        else topic.erase("ispraise");
        s.openFromList(topic, c.type);
        auto& p = *s.panel;
        EXPECT_EQ(p.sixinLabel()->text(), c.caption) << c.type;
        EXPECT_EQ(p.likeBtn()->isHidden(), !c.praiseShown) << c.type;
        EXPECT_EQ(p.likeLabel()->isHidden(), !c.praiseShown) << c.type;
        EXPECT_EQ(p.likeImageView()->isHidden(), !c.praiseShown) << c.type;
        EXPECT_EQ(p.sixinImageView()->isHidden(), c.type == 1) << c.type;
        EXPECT_EQ(p.editImageView()->isHidden(), c.type != 1) << c.type;
        const auto picture = p.likeImageView()->image();
        EXPECT_EQ(picture ? picture->name() : "", c.likePicture) << (c.ispraise ? c.ispraise : "none");
        EXPECT_EQ(p.likeBtn()->tag(), c.likeTag);
        EXPECT_EQ(p.likeBtn()->frame(), pf::Rect(309, 18.5, 60, 30));
        EXPECT_EQ(p.sixinBtn()->frame(), pf::Rect(375, 18.5, 60, 30));
    }
    // The list sends the type after reloadData; a later type corrects the header at once.
    Scene s;
    s.openFromList(Scene::defaultTopic(), 1);
    s.panel->setType(0);
    EXPECT_EQ(s.panel->sixinLabel()->text(), "私信");
    EXPECT_FALSE(s.panel->likeBtn()->isHidden());
    EXPECT_TRUE(s.panel->editImageView()->isHidden());
}

TEST(PadTopicPanel, TheHeaderShowsCountsDateAndLines) {
    Scene s;
    s.openFromList();
    auto& p = *s.panel;
    EXPECT_EQ(p.xihuanCountLabel()->text(), "7喜欢");
    EXPECT_EQ(p.commentCountLabel()->text(), "20评论");
    EXPECT_EQ(p.xihuanCountLabel()->frame(), pf::Rect(70, 37, 60, 12));
    EXPECT_EQ(p.dateLabel()->text(), pf::DateFormatter("yyyy-MM-dd HH:mm").format(1400000000));
    EXPECT_EQ(p.avatarView()->frame(), pf::Rect(15, 10, 40, 40));
    EXPECT_EQ(p.tableViewHeaderView()->frame().width(), 450);
    EXPECT_EQ(p.dataImageShowWidth(), 105);
    EXPECT_EQ(p.table()->tableHeaderView(), p.tableViewHeaderView());
    EXPECT_EQ(p.table()->backgroundColor(), pf::Color::rgb(246, 242, 243));
    // Scale 2 on the tablet: the thin separator.
    auto line = s.ui.within(*p.tableViewHeaderView()).findName("headerLine");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->frame(), pf::Rect(0, 60, 450, 1));
    auto bottom = s.ui.within(*p.tableViewHeaderView()).findName("headerBottomLine");
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->frame().y() + 2, p.tableViewHeaderView()->frame().height());
}

TEST(PadTopicPanel, ThePictureFadesInAtAQuarterOfTheHeaderAndItsTapReachesTheList) {
    Scene s;
    const auto png = pf::Image::blank({400, 200}, 1, "topic picture")->pngData();
    ASSERT_TRUE(png);
    s.server.route("/pic", tk::Reply::bytes(*png, "image/png"));
    pf::Value topic = Scene::defaultTopic();
    topic["uploadimgguid"] = "g1";
    topic["uploadimgurl"] = "http://" + s.server.host() + "/pic?id=1";
    s.openFromList(topic);
    ASSERT_TRUE(s.runUntil([&] { return s.panel->dataImageView() != nullptr; }));
    s.advance(0.1);
    const auto view = s.panel->dataImageView();
    const pf::Size size = s.panel->dataImage()->size();
    EXPECT_EQ(view->frame().x(), 15);
    EXPECT_EQ(view->frame().width(), 105);
    EXPECT_DOUBLE_EQ(view->frame().height(), size.height * 105 / size.width);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*view), 0.5);
    s.advance(0.5);
    EXPECT_EQ(view->alpha(), 1);
    ASSERT_TRUE(s.ui.scrollToShow(*view));
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("帖子图片"));
    EXPECT_EQ(s.tapped, std::vector<std::string>{topic["uploadimgurl"].get<std::string>() + " picture"});
    s.panel->setImageTap({});
    s.panel->imageViewTap();
    EXPECT_EQ(s.tapped.size(), 1u);
}

TEST(PadTopicPanel, NoPictureIsAskedForWithoutBothAddressAndGuid) {
    // The two keys as JSON; "PIC" stands for a picture address on the server.
    struct Case {
        const char* url;
        const char* guid;
    };
    const Case cases[] = {
        {"null", R"("g1")"}, {"PIC", R"("")"}, {R"("")", R"("g1")"}, {"PIC", "null"}, {"7", R"("g1")"}};
    for (const Case& c : cases) {
        Scene s;
        s.server.route("/pic", tk::Reply::bytes("x", "image/png"));
        const std::string url = std::string(c.url) == "PIC" ? "\"http://" + s.server.host() + "/pic\"" : c.url;
        pf::Value topic = Scene::defaultTopic();
        topic["uploadimgurl"] = pf::parseJSON(url).value_or(pf::Value());
        topic["uploadimgguid"] = pf::parseJSON(c.guid).value_or(pf::Value());
        s.openFromList(topic);
        s.advance(0.5);
        EXPECT_EQ(s.panel->pictureLoader(), nullptr) << c.url << c.guid;
        EXPECT_TRUE(s.asked("/pic").empty()) << c.url << c.guid;
    }
}

TEST(PadTopicPanel, CommentsComeFiftyAPageAndAnEmptyPageIsAskedForAgain) {
    Scene s;
    s.total = 120;
    s.openFromList();
    EXPECT_EQ(s.panel->cellArray().size(), 50u);
    const size_t expected[] = {100, 120, 120, 120};
    for (size_t held : expected) {
        ASSERT_TRUE(s.dragPastEnd());
        s.settle();
        EXPECT_EQ(s.panel->dataArray().size(), held);
        EXPECT_EQ(s.panel->cellArray().size(), held);
    }
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4", "4"}));
    EXPECT_EQ(s.panel->currentPage(), 4);
    EXPECT_EQ(s.panel->cellArray()[119]->reuseIdentifier(), "120");
    for (const auto& r : s.asked(kPage)) EXPECT_EQ(r.queryValue("pagesize"), "50");
}

TEST(PadTopicPanel, ADragPastTheEndDuringALoadSendsNothing) {
    Scene s;
    s.total = 120;
    s.openFromList();
    s.server.hold(kPage);
    ASSERT_TRUE(s.dragPastEnd());
    ASSERT_TRUE(s.server.waitForRequests(2));
    ASSERT_TRUE(s.panel->isPageLoading());
    ASSERT_TRUE(s.dragPastEnd());
    s.advance(0.1);
    s.server.release(kPage);
    s.settle();
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s.panel->dataArray().size(), 100u);
}

TEST(PadTopicPanel, AReplyReadsTheLastPageAgain) {
    struct Case {
        int total;
        size_t kept; // rows held while the page is read again
        const char* page;
    };
    const Case cases[] = {{120, 100, "3"}, {100, 100, "3"}, {30, 30, "1"}};
    for (const Case& c : cases) {
        Scene s;
        s.total = c.total;
        s.openFromList();
        while (s.panel->dataArray().size() < static_cast<size_t>(c.total)) {
            ASSERT_TRUE(s.dragPastEnd());
            s.settle();
        }
        if (c.total == 120) { // the empty page 4 has been asked for too
            ASSERT_TRUE(s.dragPastEnd());
            s.settle();
            ASSERT_EQ(s.panel->currentPage(), 4);
        }
        const size_t before = s.asked(kPage).size();
        s.server.hold(kPage);
        s.type("more");
        s.panel->send();
        ASSERT_TRUE(s.runUntil([&] { return s.asked(kReply).size() == 1 && s.panel->isPageLoading(); }));
        EXPECT_EQ(s.panel->dataArray().size(), c.kept) << c.total;
        EXPECT_EQ(s.panel->cellArray().size(), c.kept) << c.total;
        ASSERT_TRUE(s.server.waitForRequests(s.server.requests().size()));
        s.server.release(kPage);
        s.settle();
        const auto pages = s.pagesAsked();
        ASSERT_EQ(pages.size(), before + 1) << c.total;
        EXPECT_EQ(pages.back(), c.page) << c.total;
        EXPECT_EQ(s.panel->dataArray().size(), static_cast<size_t>(c.total)) << c.total;
        EXPECT_EQ(s.panel->commentCountLabel()->text(), "20评论");
        EXPECT_EQ(toastsIn(*s.panel->view()), std::vector<std::string>{"评论成功:)"});
    }
}

TEST(PadTopicPanel, TheToastOverTheSendButtonLetsTheNextTapThrough) {
    Scene s;
    s.openFromList();
    ASSERT_TRUE(s.ui.typeInto(*s.panel->infoTextView(), "好戏"));
    ASSERT_TRUE(s.ui.tap(*s.panel->detailSendBtn()));
    ASSERT_TRUE(s.runUntil([&] { return s.ui.findText("评论成功:)") != nullptr; }));
    // The keyboard comes up again under the toast and lifts the send button into it.
    ASSERT_TRUE(s.ui.typeInto(*s.panel->infoTextView(), "再来一段"));
    const auto toast = tk::UIDriver::enclosing<CustomAlertView>(s.ui.findText("评论成功:)"));
    ASSERT_TRUE(toast);
    const pf::Rect over = toast->convertRect(toast->bounds(), nullptr);
    ASSERT_TRUE(over.contains(s.ui.centerInWindow(*s.panel->detailSendBtn())));
    EXPECT_TRUE(s.ui.tap(*s.panel->detailSendBtn()));
    EXPECT_TRUE(s.runUntil([&] { return s.asked(kReply).size() == 2; }));
}

TEST(PadTopicPanel, RepliesKeepLineBreaksAndBlankOnesToastInTheHeader) {
    Scene s;
    s.openFromList();
    s.type(" \t好\n 戏\t ");
    s.panel->send();
    EXPECT_EQ(s.panel->infoTextView()->text(), "好\n 戏");
    ASSERT_TRUE(s.runUntil([&] { return s.asked(kReply).size() == 1; }));
    // Typed text travels in its non-lossy ASCII form.
    EXPECT_EQ(s.asked(kReply)[0].queryValue("remark"), "\\u597d\n \\u620f");
    s.settle();

    s.type(" \t \t");
    s.panel->send();
    EXPECT_EQ(s.panel->infoTextView()->text(), "");
    EXPECT_EQ(toastsIn(*s.panel->tableViewHeaderView()), std::vector<std::string>{"请输入要评论的内容"});
    auto toast = s.ui.within(*s.panel->tableViewHeaderView()).find<CustomAlertView>();
    const pf::Rect header = s.panel->tableViewHeaderView()->frame();
    EXPECT_EQ(toast->frame(), pf::Rect(0, (header.height() - 60) / 2, 450, 60));

    // The return key sends what is typed so far.
    s.type("再来");
    EXPECT_FALSE(s.panel->textViewShouldChangeTextInRange(*s.panel->infoTextView(), {2, 0}, "\n"));
    EXPECT_TRUE(s.panel->textViewShouldChangeTextInRange(*s.panel->infoTextView(), {2, 0}, "x"));
    ASSERT_TRUE(s.runUntil([&] { return s.asked(kReply).size() == 2; }));
    EXPECT_EQ(s.asked(kReply)[1].queryValue("remark"), "\\u518d\\u6765");
}

TEST(PadTopicPanel, LoggedOutTheReplyViewAsksToLogIn) {
    Scene s(false);
    s.openFromList();
    s.ui.tap(s.panel->infoTextView());
    s.advance(0.5);
    EXPECT_FALSE(s.panel->infoTextView()->isFirstResponder());
    const auto dialogs = s.ui.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->buttonTitles(), std::vector<std::string>{"确定"});
    auto alert = std::dynamic_pointer_cast<pf::AlertView>(dialogs[0]);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您需要登录才能评论");
}

TEST(PadTopicPanel, TheReplyTargetStaysUntilThePanelCloses) {
    Scene s;
    s.openFromList();
    auto reply = [&](const std::string& text) {
        const size_t n = s.asked(kReply).size();
        s.type(text);
        s.panel->send();
        EXPECT_TRUE(s.runUntil([&] { return s.asked(kReply).size() == n + 1; }));
        s.settle();
        const auto sent = s.asked(kReply).back();
        return sent.queryValue("iscommentid") + "/" + sent.queryValue("issid");
    };
    s.panel->cellArray()[4]->commentButtonClick();
    EXPECT_TRUE(s.panel->isCommentClick());
    EXPECT_EQ(s.panel->commentIndex(), 4);
    EXPECT_EQ(reply("one"), "5/17");
    EXPECT_EQ(reply("two"), "5/17");

    s.panel->dismiss();
    s.advance(0.5);
    EXPECT_EQ(s.panel->commentIndex(), -1);
    EXPECT_FALSE(s.panel->isCommentClick());
    s.openFromList();
    EXPECT_EQ(reply("three"), "0/0");

    // A chosen comment whose row has gone answers the topic.
    s.panel->cellArray()[19]->commentButtonClick();
    s.panel->deleteCommentWithCommentID(20);
    EXPECT_EQ(s.panel->dataArray().size(), 19u);
    EXPECT_EQ(reply("four"), "0/0");
}

TEST(PadTopicPanel, TheKeyboardLiftsTheReplyBarAndTheTable) {
    Scene s;
    s.openFromList();
    const auto& bar = *s.panel->textBgView();
    const auto& table = *s.panel->table();
    EXPECT_EQ(bar.frame().y(), 768 - 50);
    EXPECT_EQ(table.frame().height(), 708 - 50);
    ASSERT_TRUE(s.ui.tap(s.panel->infoTextView()));
    s.advance(0.5);
    ASSERT_TRUE(s.panel->infoTextView()->isFirstResponder());
    const double keyboard = 768 - 50 - bar.frame().y();
    EXPECT_GT(keyboard, 0);
    EXPECT_EQ(table.frame().height(), 708 - keyboard - 50);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(bar), 0.25);
    ASSERT_TRUE(s.ui.hideKeyboard());
    s.advance(0.5);
    EXPECT_EQ(bar.frame().y(), 768 - 50);
    EXPECT_EQ(table.frame(), pf::Rect(0, 0, 450, 708 - 50));
}

TEST(PadTopicPanel, ATouchLeftOfThePanelClosesItAndDismissResetsEverything) {
    Scene s;
    s.total = 60;
    s.openFromList();
    s.panel->cellArray()[2]->commentButtonClick();
    s.type("typed");
    // On the panel's top bar.
    EXPECT_NE(s.ui.tapAt({700, 40}), nullptr);
    EXPECT_TRUE(s.ui.dialogs().empty());
    s.advance(0.5);
    EXPECT_EQ(s.panel->view()->superview(), s.hudong->view().get());
    EXPECT_EQ(s.ui.tapAt({300, 300}), s.panel->view().get());
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*s.panel->view()), 0.25);
    s.advance(0.5);
    auto& p = *s.panel;
    EXPECT_EQ(p.view()->superview(), nullptr);
    EXPECT_EQ(p.view()->alpha(), 0);
    EXPECT_TRUE(p.dataDictionary().empty());
    EXPECT_EQ(p.infoTextView()->text(), "");
    EXPECT_FALSE(p.promptTextView()->isHidden());
    EXPECT_TRUE(p.dataArray().empty());
    EXPECT_TRUE(p.cellArray().empty());
    EXPECT_EQ(p.refreshHeaderView()->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_FALSE(p.isLoading());
    EXPECT_EQ(p.dataImage(), nullptr);
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(p.commentIndex(), -1);
    EXPECT_FALSE(p.isCommentClick());
    // The forum list does not take closing over: it is not told.
    EXPECT_TRUE(s.opener->calls.empty());
}

TEST(PadTopicPanel, AnOpenerThatTakesClosingOverIsToldInsteadOfClosing) {
    {
        Scene s;
        s.openFromCentre();
        ASSERT_TRUE(s.ui.tapName("closeButton"));
        s.advance(0.5);
        EXPECT_EQ(s.opener->calls, std::vector<std::string>{"close"});
        EXPECT_EQ(s.panel->view()->superview(), s.window.get());
        s.panel->dismiss();
        s.advance(0.5);
        EXPECT_EQ(s.opener->calls, (std::vector<std::string>{"close", "close"}));
        EXPECT_EQ(s.panel->view()->superview(), nullptr);
    }

    Scene list;
    list.openFromList();
    ASSERT_TRUE(list.ui.tapName("closeButton"));
    list.advance(0.5);
    EXPECT_EQ(list.panel->view()->superview(), nullptr);
    EXPECT_TRUE(list.opener->calls.empty());
}

} // namespace pad_topic_panel_test
