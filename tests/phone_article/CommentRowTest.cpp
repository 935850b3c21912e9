/*
 * Checks the comment row cell and the QBCommentRules helpers that build and describe rows. The row
 * helper builds cells from fixed fields and marked-up text. Those tests check geometry against the
 * body height, the layout with the date below the body, and how buttons and links dispatch to
 * blocks and the delegate. The rules tests check body decoding and colouring of the answered user,
 * date parsing, delete enabled only for the author through the local sid, and which page to reload
 * after a post.
 */
#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "testkit/TestScene.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace comment_row_test {

// Turns each delegate callback into a prefixed string, so one vector comparison checks both the
// order and the arguments of every call.
struct Recorder : RepostCommentCellDelegate {
    std::vector<std::string> events;
    void repostCommentCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& id) override {
        events.push_back("avatar " + id);
    }
    void repostCommentCellRClabelDidSelectLinkWithURL(const std::string& url) override {
        events.push_back("link " + url);
    }
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& id) override {
        events.push_back("reply " + id);
    }
};

// The reuse identifier is always "77". With dateShowUp true the body sits at y 65, and with false
// it moves up to y 40 and the date goes under it. QBUtil::markupForText turns face codes such as
// [good] into images.
std::shared_ptr<RepostCommentCell> row(const std::string& text, bool dateShowUp = true, bool verified = false) {
    return RepostCommentCell::initWithStyle(pf::TableViewCellStyle::Default, "77", "http://127.0.0.1:1/a.png", "g1",
                                            verified, "梅韵", QBUtil::markupForText(text), "03-02 10:00", dateShowUp);
}

// Builds the server-shaped dictionary QBCommentRules reads. commentid is a string here while
// userid stays an int, and an empty answered means no reply prefix.
pf::Value record(int commentID, int userID, const std::string& remark, const std::string& answered = "") {
    return {{"commentid", std::to_string(commentID)}, {"userid", userID},     {"username", "戏迷"},
            {"userimgurl", "http://127.0.0.1:1/u.png"},  {"userimgguid", "u1"}, {"remark", remark},
            {"isusername", answered},                    {"datetime", "1425261600000"}};
}

// Row height is 75 plus the body height in both layouts. In the date-below layout the date sits 10
// points under the body's bottom (40 + h). For example, h 17 gives a height of 92 and the date at
// y 67.
TEST(CommentRow, HeightFollowsTheBodyAndADateBelowMovesOnlyTheLabels) {
    tk::TestScene s;
    const char* bodies[] = {"好", "这段唱腔真是余音绕梁[good]百听不厌，每天都要听上几遍才睡得着觉，真是好极了好极了"};
    for (const char* body : bodies) {
        auto cell = row(body);
        const double h = cell->infoLabel()->frame().height();
        EXPECT_GT(h, 0) << body;
        EXPECT_EQ(cell->infoLabel()->frame().y(), 65);
        EXPECT_FLOAT_EQ(cell->height(), static_cast<float>(75 + h)) << body;
        auto below = row(body, false);
        EXPECT_EQ(below->infoLabel()->frame().y(), 40);
        EXPECT_EQ(below->dateLabel()->frame().y(), 50 + h);
        EXPECT_FLOAT_EQ(below->height(), cell->height());
    }
    // The long body wraps to more lines than the one-character body, and its single [good] code
    // becomes exactly one image, face055.png.
    EXPECT_GT(row(bodies[1])->infoLabel()->numberOfLines(), row(bodies[0])->infoLabel()->numberOfLines());
    EXPECT_EQ(row(bodies[1])->infoLabel()->imageNames(), std::vector<std::string>{"face055.png"});
}

TEST(CommentRow, ViewsStandWhereTheRowPutsThemAndTheDeleteButtonLiesUnderAll) {
    tk::TestScene s;
    // verified is true so the badge view exists to be measured.
    auto cell = row("好", true, true);
    cell->showJubaoButton();
    cell->showheadiamgeButton();
    EXPECT_EQ(cell->headerImageView()->frame(), pf::Rect(0, 0, 36, 36));
    // The avatar lives in a 36 by 36 container at (15, 18). A radius of 18, half the side, makes
    // it round.
    EXPECT_EQ(cell->headerImageView()->superview()->frame(), pf::Rect(15, 18, 36, 36));
    EXPECT_EQ(cell->headerImageView()->layer().cornerRadius(), 18);
    // The badge overlaps the avatar's lower right: 34 + 14 = 48, inside the container's 15 + 36 =
    // 51.
    EXPECT_EQ(cell->verifiedImageView()->frame(), pf::Rect(34, 39, 14, 14));
    EXPECT_EQ(cell->nameLabel()->frame(), pf::Rect(60, 18, 200, 17));
    EXPECT_EQ(cell->dateLabel()->frame(), pf::Rect(60, 40, 200, 12));
    EXPECT_EQ(cell->commentButton()->frame(), pf::Rect(277, 18, 35, 30));
    // The report button stands 5 points left of the reply button: 237 + 35 = 272, and reply starts
    // at 277.
    EXPECT_EQ(cell->jubaoButton()->frame(), pf::Rect(237, 18, 35, 30));
    EXPECT_EQ(cell->headImageButton()->frame(), pf::Rect(0, 0, 36, 36));
    // The first subview is the bottom of the stack, so every other view is drawn above the delete
    // button.
    EXPECT_EQ(cell->contentView()->subviews().front(), cell->deleteCommentButton());

    // With an empty URL, name and text, no avatar, name or body view is made, and
    // showheadiamgeButton then adds no button either.
    auto bare = RepostCommentCell::initWithStyle(pf::TableViewCellStyle::Default, "1", "", "", false, "", "", "", true);
    EXPECT_EQ(bare->headerImageView(), nullptr);
    EXPECT_EQ(bare->nameLabel(), nullptr);
    EXPECT_EQ(bare->infoLabel(), nullptr);
    bare->showheadiamgeButton();
    EXPECT_EQ(bare->headImageButton(), nullptr);
}

TEST(CommentRow, ButtonsAndLinksReachTheirBlocksAndDelegate) {
    tk::TestScene s;
    auto recorder = std::make_shared<Recorder>();
    auto cell = RepostCommentCell::initWithStyle(
        pf::TableViewCellStyle::Default, "77", "http://127.0.0.1:1/a.png", "g1", false, "梅韵",
        "<a href='http://a.cn/x'>甲</a> <a href='https://a.cn/y'>乙</a> <a href='#戏#'>丙</a>", "d", true);
    int reports = 0;
    int avatars = 0;
    cell->showJubaoButton();
    cell->showheadiamgeButton();
    // These presses come before any block is set. The counts of 1 below show they were dropped
    // rather than queued.
    cell->jubaoButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    cell->headImageButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    cell->setJubaoButtonBlock([&] { ++reports; });
    cell->setHeadImageButtonBlock([&] { ++avatars; });
    // No delegate is set yet, and "reply" appears only once in the expected events, so this press
    // reaches no one.
    cell->commentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside); // no delegate yet
    cell->setDelegate(recorder);
    cell->jubaoButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    cell->headImageButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    cell->commentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    cell->qbWebViewWithImageClicked(*cell->headerImageView());
    // Of the three links, only the http one appears in the expected events, so the https and
    // hash-wrapped links are not forwarded.
    for (const auto& link : cell->infoLabel()->links())
        cell->richTextLabelDidSelectLinkWithURL(*cell->infoLabel(), link.url);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(avatars, 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"reply 77", "avatar 77", "link http://a.cn/x"}));
}

TEST(CommentRules, BodiesDecodeEscapesNameTheAnsweredUserAndKeepTypedMarkupAsText) {
    tk::TestScene s;
    struct Case {
        const char* remark;
        const char* answered;
        const char* plain;
        bool coloured;
    };
    const Case cases[] = {
        {"\\u597d\\u620f", "", "好戏", false},
        {"C:\\path", "", "C:\\path", false},
        {"<b>x</b> & y", "", "<b>x</b> & y", false},
        {"同意", "青衣<i>", "回复青衣<i> 同意", true},
    };
    for (const Case& c : cases) {
        auto label = pf::RichTextLabel::create({0, 0, 300, 100});
        label->setText(QBCommentRules::bodyText(record(1, 2, c.remark, c.answered)));
        EXPECT_EQ(label->plainText(), c.plain) << c.remark;
        bool blue = false;
        for (const auto& run : label->runs())
            blue = blue || (run.color && *run.color == QBUtil::colorWithRed(0x2e, 0xbc, 0xf0));
        EXPECT_EQ(blue, c.coloured) << c.remark;
    }
}

// The bare timestamp and the /Date(...)/ wrapper give the same text. With no digits, or an empty
// value, dateText falls back to 01-01 00:00.
TEST(CommentRules, DatesReadTheDigitsBetweenWrappingCharacters) {
    tk::TestScene s;
    struct Case {
        const char* datetime;
        const char* shown;
    };
    const Case cases[] = {{"1425261600000", "03-02 02:00"}, {"/Date(1425261600000)/", "03-02 02:00"},
                          {"abc", "01-01 00:00"}, {"", "01-01 00:00"}};
    for (const Case& c : cases) {
        pf::Value r = record(1, 2, "x");
        r["datetime"] = c.datetime;
        EXPECT_EQ(QBCommentRules::dateText(r), c.shown) << c.datetime;
    }
}

// Delete is enabled only when the row's userid matches the local sid 20417. Once the user info is
// cleared, even userid 0 stays disabled.
TEST(CommentRules, RowsLetOnlyTheirAuthorDeleteAndCallBackWithTheCommentID) {
    tk::TestScene s;
    WDUserManager::setLocalUserInfo({{"sid", "20417"}, {"pkey", "k"}});
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    auto build = [&](int user) {
        return QBCommentRules::buildRow(
            record(9, user, "x"), 320, owner, {}, [&](int id) { calls.push_back("report " + std::to_string(id)); },
            [&](int id) { calls.push_back("delete " + std::to_string(id)); });
    };
    auto own = build(20417);
    auto other = build(5);
    EXPECT_EQ(own->reuseIdentifier(), "9");
    // The delete button spans the full 320 width and the row height less 1.
    EXPECT_EQ(own->deleteCommentButton()->frame(), pf::Rect(0, 0, 320, own->height() - 1));
    EXPECT_TRUE(own->deleteCommentButton()->isEnabled());
    EXPECT_FALSE(other->deleteCommentButton()->isEnabled());
    own->deleteCommentButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    other->jubaoButton()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string>{"delete 9", "report 9"}));
    WDUserManager::setLocalUserInfo(pf::Value::object());
    EXPECT_FALSE(build(0)->deleteCommentButton()->isEnabled());
}

// In these cases the page is count / 20 + 1. keep is the count cut down to a multiple of 20 once
// it reaches 20, and the whole count below that. For example, 45 keeps 40 and asks for page 3,
// while 19 keeps 19 and asks for page 1.
TEST(CommentRules, AfterAPostThePartialLastPageIsAskedForAgain) {
    struct Case {
        size_t count;
        size_t keep;
        int page;
    };
    const Case cases[] = {{0, 0, 1}, {7, 7, 1}, {19, 19, 1}, {20, 20, 2}, {40, 40, 3}, {45, 40, 3}, {21, 20, 2}};
    for (const Case& c : cases) {
        const auto again = QBCommentRules::refetchAfterPost(c.count);
        EXPECT_EQ(again.keep, c.keep) << c.count;
        EXPECT_EQ(again.page, c.page) << c.count;
    }
}

} // namespace comment_row_test
