// The two conversation rows: time of the last letter, the last letter read back from its
// escaped form, and the unread badge of each row.
#include "messages/SiXinTableViewCell.h"
#include "messages/SixinInfo.h"
#include "messages/SixinTableViewIpadCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace letter_rows_test {

// Name and image are fixed, so only time, text and unread count vary between cases.
SixinInfo entry(const std::string& createtime, const std::string& msgtext, const std::string& count) {
    SixinInfo info;
    info.singername = "梅韵";
    info.singerimgurl = "http://img.example/a.png";
    info.createtime = createtime;
    info.msgtext = msgtext;
    info.unreadlettercount = count;
    return info;
}

// The width a system-font label of this size needs inside the given box. Expected badge widths are
// built from it.
double textWidth(const std::string& text, double fontSize, pf::Size within) {
    auto label = pf::Label::create({0, 0, within.width, within.height});
    label->setFont(pf::Font::systemFont(fontSize));
    label->setText(text);
    return label->sizeThatFits(within).width;
}

// Seconds to a millisecond string, truncated to a whole number, which is the form createtime
// takes.
std::string millis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

TEST(LetterRows, TimeIsHourForTodayAndDayOtherwiseAndTheLetterIsReadBack) {
    tk::TestEnvironment env;
    // Flooring keeps the times whole seconds, so their millisecond strings convert back without
    // loss.
    const double now = std::floor(env.env().now());
    const double today = now - 60;
    const double earlier = now - 3 * 86400;
    struct Case {
        std::string createtime;
        std::string msgtext;
        std::string time;
        std::string letter;
    };
    const std::vector<Case> cases{
        {millis(today), "好戏", pf::DateFormatter("HH:mm").format(today), "好戏"},
        {"/Date(" + millis(earlier) + ")/", "\\u597d\\u620f\\ud83c\\udfad", pf::DateFormatter("MM-dd").format(earlier),
         "好戏🎭"},
        {millis(today), "C:\\temp", pf::DateFormatter("HH:mm").format(today), "C:\\temp"},
        {millis(today), "\\uzzzz", pf::DateFormatter("HH:mm").format(today), ""},
    };
    auto phone = SiXinTableViewCell::loadFromLayout(320);
    auto table = pf::TableView::create({0, 0, 500, 700}, pf::TableViewStyle::Plain);
    auto pad = SixinTableViewIpadCell::cellWithTableView(*table);
    for (const Case& c : cases) {
        phone->setInfo(entry(c.createtime, c.msgtext, "0"));
        pad->setInfo(entry(c.createtime, c.msgtext, "0"));
        EXPECT_EQ(phone->time()->text(), c.time) << c.createtime;
        EXPECT_EQ(pad->time()->text(), c.time) << c.createtime;
        EXPECT_EQ(phone->takeLabel()->text(), c.letter) << c.msgtext;
        EXPECT_EQ(pad->takeLabel()->text(), c.letter) << c.msgtext;
    }
    EXPECT_EQ(phone->userNameLabel()->text(), "梅韵");
    // A phone row is 80 high.
    EXPECT_EQ(phone->frame().height(), 80);
}

TEST(LetterRows, BadgesHideAtZeroRoundOneDigitAndWidenWithTheCount) {
    tk::TestEnvironment env;
    struct Case {
        std::string count;
        std::string shown;
        bool hidden;
        double phoneExtra; // over the text's width; -1: a circle
    };
    // "0" and "" both read "0" and are hidden. One digit makes a circle. Two digits take the text
    // width plus 12 and three digits plus 18. 1000 shows "..." with plus 18.
    const std::vector<Case> cases{
        {"0", "0", true, 6}, {"", "0", true, 6},       {"7", "7", false, -1},
        {"12", "12", false, 12}, {"123", "123", false, 18}, {"1000", "...", false, 18},
    };
    for (const Case& c : cases) {
        auto phone = SiXinTableViewCell::loadFromLayout(320);
        const pf::Rect before = phone->sixinNumberLabel()->frame();
        phone->setInfo(entry("0", "", c.count));
        const auto& badge = phone->sixinNumberLabel();
        EXPECT_EQ(badge->text(), c.shown) << c.count;
        EXPECT_EQ(badge->isHidden(), c.hidden) << c.count;
        const pf::Rect f = badge->frame();
        // Whatever its width, the phone badge keeps its centre x and its height from the layout,
        // stays fully rounded, and reports its width through sixinLayout().
        EXPECT_DOUBLE_EQ(f.midX(), before.midX()) << c.count;
        EXPECT_DOUBLE_EQ(f.height(), before.height()) << c.count;
        EXPECT_DOUBLE_EQ(badge->layer().cornerRadius(), f.height() / 2) << c.count;
        EXPECT_DOUBLE_EQ(phone->sixinLayout(), f.width()) << c.count;
        // A hidden badge's width is not seen.
        if (!c.hidden && c.phoneExtra < 0) {
            EXPECT_DOUBLE_EQ(f.width(), f.height()) << c.count;
        } else if (!c.hidden) {
            EXPECT_DOUBLE_EQ(f.width(), textWidth(c.shown, 11, before.size) + c.phoneExtra) << c.count;
        }

        auto table = pf::TableView::create({0, 0, 500, 700}, pf::TableViewStyle::Plain);
        auto pad = SixinTableViewIpadCell::cellWithTableView(*table);
        pad->setInfo(entry("0", "", c.count));
        const auto& padBadge = pad->sixinNumberLabel();
        const pf::Rect p = padBadge->frame();
        EXPECT_EQ(padBadge->text(), c.shown) << c.count;
        EXPECT_EQ(padBadge->isHidden(), c.hidden) << c.count;
        // The tablet badge is 16 high with radius 8 and is centred vertically on the letter's
        // label.
        EXPECT_DOUBLE_EQ(p.midY(), pad->takeLabel()->frame().midY()) << c.count;
        EXPECT_DOUBLE_EQ(p.height(), 16) << c.count;
        EXPECT_DOUBLE_EQ(padBadge->layer().cornerRadius(), 8) << c.count;
        // Built from the count itself, not from the shown text, so for 1000 the width comes from
        // "1000" rather than from "...". An empty count is measured as "0".
        const double padWidth = textWidth(c.count.empty() ? "0" : c.count, 11, {16, 16}) + 15;
        if (!c.hidden && c.phoneExtra < 0) {
            EXPECT_DOUBLE_EQ(p.width(), 16) << c.count;
            // A one-digit tablet badge is a 16-point circle, centred where a badge of padWidth
            // would sit. A wider badge ends at the time label's right edge.
            EXPECT_DOUBLE_EQ(p.midX(), pad->time()->frame().maxX() - padWidth / 2) << c.count;
        } else if (!c.hidden) {
            EXPECT_DOUBLE_EQ(p.width(), padWidth) << c.count;
            EXPECT_DOUBLE_EQ(p.maxX(), pad->time()->frame().maxX()) << c.count;
        }
    }
}

} // namespace letter_rows_test
