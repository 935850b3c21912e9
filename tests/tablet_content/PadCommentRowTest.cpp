/*
 * Tests the tablet comment row, which is built in one call from a reuse id, an avatar URL, a name,
 * a markup body, a date and a flag that places the date above or below the body. The checks pin
 * the frames of the avatar, name, date, body, comment button and separator line, and the row
 * height that follows from the body height. Tap tests show that the report and avatar buttons call
 * their blocks and the comment button calls the delegate. Only a web link in the body reaches the
 * delegate; taps elsewhere fall through to the delete button under the other views. Text typed by
 * users goes through QBUtil::markupForText, so tags in it show as plain text.
 */
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/View.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pad_comment_row_test {

// No test serves this address: the avatar button keeps the URL while its image stays unset.
constexpr const char* kAvatar = "http://127.0.0.1:1/a.png";

// Records each delegate call as one string, so a test can compare both the order and the arguments
// of the calls.
struct Recorder : RepostiPadCommentCellDelegate {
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

// A true dateShowUp puts the date under the name (y 40) and the body at y 65. A false one moves
// the body up to 40 and the date to 50 + body height.
struct Build {
    const char* avatar;
    const char* name;
    const char* body; // typed text, turned into markup as the callers do
    const char* date;
    bool dateShowUp;
};

// An empty body is passed as an empty string, not run through markupForText, so the row gets no
// body label at all.
std::shared_ptr<RepostiPadCommentCell> build(const Build& b) {
    return RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle::Default, "77", b.avatar, "g1", false, b.name,
                                                *b.body ? QBUtil::markupForText(b.body) : "", b.date, b.dateShowUp);
}

double bottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }

// With a body, the height is 75 + body height. Without one it is 10, which puts the line at y 9.
// The line always sits one point above the bottom of the row.
TEST(PadCommentRow, BuildsLayOutTheirViewsAndHeight) {
    tk::TestScene s({.tablet = true});
    struct Case {
        Build b;
        std::optional<pf::Rect> date; // nullopt: no date label
        double bodyY;                 // -1: no body
    };
    // An empty date gives no date label. An empty avatar and name leave the date at x 0 with width
    // 0.
    const Case cases[] = {
        {{kAvatar, "梅韵", "好", "2015-03-02 10:00", true}, pf::Rect(66, 40, 300, 12), 65},
        {{kAvatar, "梅韵", "", "2015-03-02 10:00", true}, pf::Rect(66, 40, 300, 12), -1},
        {{"", "", "好", "2015-03-02 10:00", true}, pf::Rect(0, 40, 0, 12), 65},
        {{kAvatar, "梅韵", "", "", true}, std::nullopt, -1},
        {{kAvatar, "梅韵", "好", "", true}, std::nullopt, 65},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.b.name) + "/" + c.b.body + "/" + c.b.date;
        auto cell = build(c.b);
        const double h = cell->infoLabel() ? cell->infoLabel()->frame().height() : 0;
        if (c.bodyY < 0) {
            EXPECT_EQ(cell->infoLabel(), nullptr) << what;
            EXPECT_FLOAT_EQ(cell->height(), 10) << what;
        } else {
            ASSERT_NE(cell->infoLabel(), nullptr) << what;
            EXPECT_GT(h, 0) << what;
            EXPECT_EQ(cell->infoLabel()->frame(), pf::Rect(61, c.bodyY, 356, h)) << what;
            EXPECT_FLOAT_EQ(cell->height(), static_cast<float>(75 + h)) << what;
        }
        EXPECT_EQ(cell->lineView()->frame(), pf::Rect(25, cell->height() - 1.0, 400, 0.5)) << what;
        if (c.date) EXPECT_EQ(cell->dateLabel()->frame(), *c.date) << what;
        else EXPECT_EQ(cell->dateLabel(), nullptr) << what;
        EXPECT_EQ(cell->nameLabel() != nullptr, *c.b.name != 0) << what;
        EXPECT_EQ(cell->headerImageBut() != nullptr, *c.b.avatar != 0) << what;
        EXPECT_EQ(cell->commentButton()->frame(), pf::Rect(398, 22, 35, 30)) << what;
        // The delete button is the bottom subview and the line the top one, so taps missed by the
        // other views land on the delete button.
        EXPECT_EQ(cell->contentView()->subviews().front(), cell->deleteCommentButton()) << what;
        EXPECT_EQ(cell->contentView()->subviews().back(), cell->lineView()) << what;
    }
}

// Moving the date below the body moves only the body and date labels; the row height stays the
// same as with the date above. The long body must wrap to more than one line.
TEST(PadCommentRow, ADateBelowTheBodyMovesOnlyTheLabels) {
    tk::TestScene s({.tablet = true});
    const char* bodies[] = {"好", "这段唱腔真是余音绕梁[good]百听不厌，每天都要听上几遍才睡得着觉，真是好极了好极了好极了"};
    for (const char* body : bodies) {
        auto up = build({kAvatar, "梅韵", body, "2015-03-02 10:00", true});
        auto below = build({kAvatar, "梅韵", body, "2015-03-02 10:00", false});
        const double h = up->infoLabel()->frame().height();
        EXPECT_EQ(below->infoLabel()->frame(), pf::Rect(61, 40, 356, h)) << body;
        EXPECT_EQ(below->dateLabel()->frame(), pf::Rect(66, 50 + h, 300, 12)) << body;
        EXPECT_FLOAT_EQ(below->height(), up->height()) << body;
    }
    EXPECT_GT(build({kAvatar, "梅韵", bodies[1], "d", true})->infoLabel()->numberOfLines(), 1);
}

// A 34-point clipped holder with radius 17 surrounds a 30-point button with radius 15, two points
// in on each side. showJubaoButton puts the report button at the top of the stack.
TEST(PadCommentRow, ViewsStandWhereTheRowPutsThem) {
    tk::TestScene s({.tablet = true});
    auto cell = RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle::Default, "77", kAvatar, "g1", true, "梅韵",
                                                     "好", "d", true);
    cell->showJubaoButton();
    auto holder = cell->headerImageBut()->superview();
    EXPECT_EQ(holder->frame(), pf::Rect(28, 19, 34, 34));
    EXPECT_EQ(holder->layer().cornerRadius(), 17);
    EXPECT_TRUE(holder->clipsToBounds());
    EXPECT_EQ(cell->headerImageBut()->frame(), pf::Rect(2, 2, 30, 30));
    EXPECT_EQ(cell->headerImageBut()->layer().cornerRadius(), 15);
    EXPECT_EQ(cell->headerImageBut()->imageURL(pf::ControlState::Normal), kAvatar);
    EXPECT_EQ(cell->headerImageBut()->image(pf::ControlState::Normal), nullptr);
    EXPECT_EQ(cell->verifiedImageView()->frame(), pf::Rect(34, 39, 14, 14));
    EXPECT_EQ(cell->nameLabel()->frame(), pf::Rect(66, 19, 300, 17));
    EXPECT_EQ(cell->nameLabel()->textColor(), QBUtil::colorWithRed(75, 81, 135));
    EXPECT_EQ(cell->jubaoButton()->frame(), pf::Rect(350, 17, 40, 40));
    EXPECT_EQ(cell->contentView()->subviews().back(), cell->jubaoButton());
    EXPECT_EQ(cell->lineView()->backgroundColor(), QBUtil::colorWithRed(220, 220, 220));
}

// Only scale-1 screens of 1024×768 or 320×480, in either orientation, get a one-point line. A
// scale-1 320×568 screen still gets 0.5.
TEST(PadCommentRow, TheLineIsOnePointOnlyOnPlainResolutionScreens) {
    struct Case {
        double width, height, scale, thickness;
    };
    const Case cases[] = {{1024, 768, 1, 1}, {768, 1024, 1, 1}, {320, 480, 1, 1}, {480, 320, 1, 1},
                          {1024, 768, 2, 0.5}, {320, 568, 2, 0.5}, {320, 568, 1, 0.5}};
    for (const Case& c : cases) {
        tk::TestScene s({.tablet = true});
        auto& device = s.env().device();
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.scale = c.scale;
        auto cell = build({"", "", "", "", true});
        EXPECT_EQ(cell->lineView()->frame(), pf::Rect(25, 9, 400, c.thickness)) << c.width << "x" << c.scale;
    }
}

TEST(PadCommentRow, TapsReachTheirBlocksTheDelegateOrTheDeleteButton) {
    tk::TestScene s({.tablet = true});
    auto recorder = std::make_shared<Recorder>();
    auto cell = RepostiPadCommentCell::initWithStyle(
        pf::TableViewCellStyle::Default, "77", kAvatar, "g1", false, "梅韵",
        "<a href='http://a.cn/x'>网页</a> " + QBUtil::markupForText("#好戏# @梅韵迷 完"), "d", true);
    auto bare = RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle::Default, "78", "", "", false, "梅韵",
                                                     "好", "d", true);
    // The second row is placed right under the first, so a tap on one row cannot land on the
    // other.
    bare->setFrame({0, cell->height(), 450, bare->height()});
    std::vector<std::string> calls;
    for (const auto& row : {cell, bare}) {
        row->showJubaoButton();
        row->deleteCommentButton()->setFrame({0, 0, 450, row->height() - 1});
        const std::string id = row->reuseIdentifier();
        // The id is captured by value because row changes on each pass of the loop.
        row->deleteCommentButton()->addAction([&calls, id](pf::Control&) { calls.push_back("delete " + id); },
                                              pf::ControlEvent::TouchUpInside);
        s.screen()->addSubview(row);
    }
    // Nothing is wired yet: the taps go nowhere.
    EXPECT_TRUE(s.ui.tap(cell->jubaoButton()));
    EXPECT_TRUE(s.ui.tap(cell->headerImageBut()));
    EXPECT_TRUE(s.ui.tap(cell->commentButton()));
    cell->setJubaoButtonBlock([&] { calls.push_back("report"); });
    cell->setHeadButtonBlock([&] { calls.push_back("avatar"); });
    cell->setDelegate(recorder);
    EXPECT_TRUE(s.ui.tap(cell->jubaoButton()));
    EXPECT_TRUE(s.ui.tap(cell->headerImageBut()));
    EXPECT_TRUE(s.ui.tap(cell->commentButton()));
    const pf::Rect name = cell->nameLabel()->frame();
    const pf::Point nameSpot = cell->nameLabel()->superview()->convertPoint(
        {name.x() + name.width() / 2, name.y() + name.height() / 2}, nullptr);
    // The name label takes no taps, so a tap at its centre reaches the delete button.
    EXPECT_EQ(s.ui.tapAt(nameSpot), cell->deleteCommentButton().get());
    const auto& links = cell->infoLabel()->links();
    ASSERT_EQ(links.size(), 3u);
    // The three links are the web link, the #topic# and the @mention. According to the events
    // checked below, only the web link reaches the delegate.
    for (const auto& link : links) EXPECT_TRUE(s.ui.tapLink(*cell->infoLabel(), link.text)) << link.text;
    // Where the avatar would be, the row without one hands the tap to its delete button.
    const pf::Point avatarSpot = bare->contentView()->convertPoint({45, 36}, nullptr);
    EXPECT_EQ(s.ui.tapAt(avatarSpot), bare->deleteCommentButton().get());
    EXPECT_EQ(calls, (std::vector<std::string>{"report", "avatar", "delete 77", "delete 78"}));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"reply 77", "link http://a.cn/x"}));
}

// Each remark is text a user typed. After markupForText it must show word for word, with no links
// and no images.
TEST(PadCommentRow, MarkupTypedByOthersShowsAsText) {
    tk::TestScene s({.tablet = true});
    const char* remarks[] = {"<a href='http://evil.cn'>点我</a>", "<img src=face001.png>", "<font color='red'>红</font>"};
    for (const char* remark : remarks) {
        auto cell = build({kAvatar, "梅韵", remark, "d", true});
        EXPECT_EQ(cell->infoLabel()->plainText(), remark);
        EXPECT_TRUE(cell->infoLabel()->links().empty()) << remark;
        EXPECT_TRUE(cell->infoLabel()->imageNames().empty()) << remark;
    }
}

} // namespace pad_comment_row_test
