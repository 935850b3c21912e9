// The bubble row: where the avatar, the bubble and the text go for each row type and width,
// and the height the filled row gives itself.
#include "messages/WDDirectMessages.h"
#include "messages/WDDirectMessagesCell.h"
#include "platform/ui/Geometry.h"
#include "testkit/TestEnvironment.h"
#include "widgets/QBDirectImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace conversation_cell_test {

WDDirectMessages row(const char* text, const char* createtime = "1000") {
    WDDirectMessages r;
    r.createtime = createtime;
    if (text) r.msgtext = text;
    r.singerimgurl = "http://img.example/a.png";
    return r;
}

TEST(ConversationCell, OwnLetterOfAMeasuredTextOnAPhone320Wide) {
    const auto l = WDDirectMessagesCell::layoutFor(WDDirectMessages::kOwn, {255, 15}, {120, 19});
    EXPECT_EQ(l.bubble, pf::Rect(115, 20, 165, 39));
    EXPECT_EQ(l.label, pf::Rect(10, 10, 120, 19));
    EXPECT_EQ(l.height, 79);
}

TEST(ConversationCell, FilledCellsTakeTheirSideWidthAndHeight) {
    struct Case {
        bool tablet;
        bool isIpad;
        int type;
        const char* text;
        double avatarX;
        pf::Rect bubble;
        pf::Rect label;
        double height;
    };
    // Fifteen letters at 16 points measure 119.54 × 20 at the font's own advances; a long text
    // wraps within 200.
    const std::vector<Case> cases{
        {false, false, WDDirectMessages::kOwn, "abcdefghijklmno", 255, {115.4609375, 20, 164.5390625, 40}, {10, 10, 119.5390625, 20}, 80},
        {false, true, WDDirectMessages::kPartner, "abcdefghijklmno", 15, {40, 19, 164.5390625, 40}, {30, 10, 119.5390625, 20}, 79},
        {false, false, WDDirectMessages::kPartner, "\\u4f60\\u597d", 15, {40, 19, 77, 40}, {30, 10, 32, 20}, 79},
        {true, true, WDDirectMessages::kOwn, "abcdefghijklmno", 435, {295.4609375, 20, 164.5390625, 40}, {10, 10, 119.5390625, 20}, 80},
        {true, false, WDDirectMessages::kOwn, "abcdefghijklmno", 385, {245.4609375, 20, 164.5390625, 40}, {10, 10, 119.5390625, 20}, 80},
        {true,
         false,
         WDDirectMessages::kPartner,
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         15,
         {40, 19, 240.3203125, 80},
         {30, 10, 195.3203125, 60},
         119},
    };
    for (const Case& c : cases) {
        tk::TestEnvironment t(tk::serving("", c.tablet));
        auto cell = WDDirectMessagesCell::initWithStyle(pf::TableViewCellStyle::Default, "x", c.type, c.isIpad);
        cell->assignmentCellWithInfo(row(c.text), c.type);
        const std::string name = std::string(c.text) + (c.tablet ? " tablet" : " phone");
        EXPECT_EQ(cell->headView()->frame(), pf::Rect(c.avatarX, 15, 50, 50)) << name;
        EXPECT_EQ(cell->contextView()->frame(), c.bubble) << name;
        EXPECT_EQ(cell->contextLabel()->frame(), c.label) << name;
        EXPECT_EQ(cell->frame().height(), c.height) << name;
        EXPECT_FALSE(cell->contextView()->isHidden()) << name;
    }
}

TEST(ConversationCell, SeparatorIsAFullWidthDateLine18High) {
    struct Case {
        bool tablet;
        bool isIpad;
        double width;
    };
    for (const Case& c : std::vector<Case>{{false, false, 320}, {true, false, 450}, {true, true, 500}}) {
        tk::TestEnvironment t(tk::serving("", c.tablet));
        auto cell = WDDirectMessagesCell::initWithStyle(pf::TableViewCellStyle::Default, "x",
                                                        WDDirectMessages::kSeparator, c.isIpad);
        cell->assignmentCellWithInfo(row(nullptr, "05-06 03:04"), WDDirectMessages::kSeparator);
        EXPECT_EQ(cell->dateLabel()->frame(), pf::Rect(0, 0, c.width, 18)) << c.width;
        EXPECT_EQ(cell->dateLabel()->text(), "05-06 03:04");
        EXPECT_EQ(cell->frame().height(), 18);
        EXPECT_TRUE(cell->headView()->isHidden());
        EXPECT_TRUE(cell->contextView()->isHidden());
    }
}

} // namespace conversation_cell_test
