// The forum's list models and rows: what an entry fills, the count, time and badge texts,
// the pinned mark on reused rows, and the rows' frames and heights on both devices.
#include "forum/FaBiaoTableViewCell.h"
#include "forum/FabiaoInfo.h"
#include "forum/ForumRowStyle.h"
#include "forum/HuaTiInfo.h"
#include "forum/HuaTiTableViewCell.h"
#include "forum/HuiFuInfo.h"
#include "forum/HuiFuTableViewCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/View.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace forum_rows_test {

// Dereferences the parse result without a check, so every literal passed here must be valid JSON.
pf::Value entry(const std::string& json) { return *pf::parseJSON(json); }

// Gives whole milliseconds as decimal text, truncated: 1.2345 seconds give "1234".
std::string millis(double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); }

TEST(ForumModels, UnknownKeysAreIgnoredAndMissingOnesStayEmpty) {
    // One dictionary carries keys of all three models, plus an unknown key and a dic that is a
    // string rather than a dictionary.
    const pf::Value e = entry(R"({"topicid":5,"topictitle":"t","praisecount":"12","unknown":1,"remark":"r",
                                  "unreadtopiccommentcount":3,"dic":"not a dictionary","createtime":"c"})");
    const HuaTiInfo topic = HuaTiInfo::infoWithDict(e);
    // topicid arrives as a number and praisecount as a string, and each is read back in that form.
    EXPECT_EQ(pf::integer(topic.topicid), 5);
    EXPECT_EQ(pf::text(topic.praisecount), "12");
    EXPECT_EQ(pf::text(topic.createtime), "c");
    EXPECT_TRUE(topic.username.is_null());
    const FabiaoInfo own = FabiaoInfo::infoWithDict(e);
    EXPECT_EQ(pf::integer(own.unreadtopiccommentcount), 3);
    // A dic that is not a dictionary leaves the field null.
    EXPECT_TRUE(own.dic.is_null());
    EXPECT_EQ(pf::text(HuiFuInfo::infoWithDict(e).remark), "r");
    // Without its count the badge reads "0" and hides.
    tk::TestScene scene;
    auto row = FaBiaoTableViewCell::create("r", 320);
    row->setInfo(FabiaoInfo::infoWithDict(entry(R"({"topictitle":"t"})")));
    EXPECT_TRUE(row->uncommentCountLable()->isHidden());
}

TEST(ForumRows, CountTexts) {
    struct Case {
        int praises, replies;
        const char *praise, *topicReplies, *repliedReplies;
    };
    // Praise counts above 1000 read 999+, while 1000 itself is shown. Topic rows cap reply counts
    // the same way, but replied rows show the full count, 1001 included.
    const std::vector<Case> cases = {
        {1000, 1001, "1000", "999+评论", "1001评论"},
        {1001, 3, "999+", "3评论", "3评论"},
        {25000, 7, "999+", "7评论", "7评论"},
        {0, 1000, "0", "1000评论", "1000评论"},
    };
    tk::TestScene scene;
    for (const auto& c : cases) {
        pf::Value e = pf::Value::object();
        // praisecount is set as text and commentcount as a number.
        e["praisecount"] = std::to_string(c.praises);
        e["commentcount"] = c.replies;
        auto topic = HuaTiTableViewCell::create("t", 320);
        topic->setInfo(HuaTiInfo::infoWithDict(e));
        EXPECT_EQ(topic->praiseLabel()->text(), c.praise) << c.praises;
        EXPECT_EQ(topic->commentLabel()->text(), c.topicReplies) << c.replies;
        auto replied = HuiFuTableViewCell::create("h", 320);
        replied->setInfo(HuiFuInfo::infoWithDict(e));
        EXPECT_EQ(replied->praiseLabel()->text(), c.praise);
        EXPECT_EQ(replied->commentLabel()->text(), c.repliedReplies);
    }
}

TEST(ForumRows, UnreadBadge) {
    struct Case {
        int count;
        bool hidden;
        const char* text;
    };
    tk::TestScene scene;
    // Zero hides the badge, though its text stays 0. One and two digits are shown as they are, and
    // 100 turns into three dots.
    for (const Case& c : std::vector<Case>{{0, true, "0"}, {7, false, "7"}, {42, false, "42"}, {100, false, "..."}}) {
        pf::Value e = pf::Value::object();
        e["topictitle"] = "短标题";
        e["unreadtopiccommentcount"] = c.count;
        auto row = FaBiaoTableViewCell::create("f", 320);
        row->setInfo(FabiaoInfo::infoWithDict(e));
        const auto& badge = *row->uncommentCountLable();
        EXPECT_EQ(badge.isHidden(), c.hidden) << c.count;
        EXPECT_EQ(badge.text(), c.text);
        // The badge's slot starts at 15 + 270 + 7 = 292 and is 20 wide, so whatever the badge's
        // own width, its centre stays at 302.
        const pf::Rect slot{15 + 270 + 7, 22, 20, 16};
        const pf::Rect f = badge.frame();
        EXPECT_DOUBLE_EQ(f.midX(), slot.midX());
        EXPECT_EQ(f.y(), 22);
        EXPECT_EQ(f.height(), 16);
        EXPECT_EQ(badge.layer().cornerRadius(), 8);
        // A one-character badge is a 16 by 16 circle, its corner radius half its height. Longer
        // texts widen it past 6 points a character, so 42 must be over 12 wide.
        const size_t chars = pf::utf16Length(badge.text());
        if (chars == 1) EXPECT_EQ(f.width(), 16);
        else EXPECT_GT(f.width(), 6.0 * static_cast<double>(chars));
    }
}

TEST(ForumRows, AnUnreadBadgeKeepsClearOfAWrappedTitle) {
    for (const bool tablet : {false, true}) {
        tk::TestScene scene({.tablet = tablet});
        // Phone rows are 320 wide and tablet rows 590.
        const double w = tablet ? 590 : 320;
        for (const int count : {7, 42, 100}) {
            SCOPED_TRACE(std::to_string(count) + (tablet ? " on the tablet" : " on the phone"));
            pf::Value e = pf::Value::object();
            e["topictitle"] = "《锁麟囊》春秋亭一段，大家最喜欢哪个版本？听了几十年还是听不够";
            e["unreadtopiccommentcount"] = count;
            auto row = FaBiaoTableViewCell::create("f", w);
            row->setInfo(FabiaoInfo::infoWithDict(e));
            const pf::Rect badge = row->uncommentCountLable()->frame();
            const pf::Rect title = row->titleLabel()->frame();
            // The title is laid out again at its own frame width to find the lines it actually
            // draws.
            const auto lines =
                pf::TextMetric::layout(row->titleLabel()->text(), row->titleLabel()->font(), title.width()).lines;
            ASSERT_GE(lines.size(), 2u) << "the title wraps";
            double widest = 0;
            for (const auto& line : lines)
                widest = std::max(widest, pf::TextMetric::width(line, row->titleLabel()->font()));
            EXPECT_FALSE(badge.intersects(title)) << pf::describe(badge) << " by " << pf::describe(title);
            // Measured from the end of the widest drawn line rather than from the frame, since the
            // frame may reach past the text.
            EXPECT_GE(badge.x() - (title.x() + widest), 6) << "room between the text and its badge";
            // The badge also ends inside the row. The next check puts its centre at 15 + 320 − 50
            // + 17 = 302 on the phone, as in UnreadBadge, and at 65 + 470 + 17 = 552 on the
            // tablet.
            EXPECT_LE(badge.maxX(), w);
            // The badge stays where it was, on its slot right of the title's place.
            EXPECT_DOUBLE_EQ(badge.midX(), (tablet ? 65 + 470 : 15 + w - 50) + 7 + 10);
        }
    }
}

TEST(ForumRows, PinnedMarkGoesWithTheTopicOnAReusedRow) {
    tk::TestScene scene;
    auto row = HuaTiTableViewCell::create("t", 320);
    // The status comes as the string 1, then false, true and 0. Each second setInfo on the same
    // row must hide the mark that the first one showed.
    row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"totopstatus":"1"})")));
    EXPECT_FALSE(row->pinnedMark()->isHidden());
    EXPECT_EQ(row->pinnedMark()->text(), "置顶");
    row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"totopstatus":false})")));
    EXPECT_TRUE(row->pinnedMark()->isHidden());
    auto replied = HuiFuTableViewCell::create("h", 320);
    replied->setInfo(HuiFuInfo::infoWithDict(entry(R"({"totopstatus":true})")));
    EXPECT_FALSE(replied->pinnedMark()->isHidden());
    replied->setInfo(HuiFuInfo::infoWithDict(entry(R"({"totopstatus":0})")));
    EXPECT_TRUE(replied->pinnedMark()->isHidden());
}

TEST(ForumRows, TimesAndTexts) {
    tk::TestScene scene;
    const double now = pf::Environment::current().now();
    // A time from today shows as hours and minutes, and one from a day earlier as month and day.
    const std::string today = pf::DateFormatter("HH:mm").format(now);
    const std::string yesterday = pf::DateFormatter("MM-dd").format(now - 86400);
    struct Case {
        std::string time, shown;
    };
    // Bare milliseconds, quoted milliseconds, and milliseconds with a leading letter and a
    // trailing space all give the same shown time.
    for (const Case& c : std::vector<Case>{{millis(now), today},
                                           {"\"" + millis(now) + "\"", today},
                                           {millis(now - 86400), yesterday},
                                           {"x" + millis(now - 86400) + " ", yesterday}}) {
        pf::Value e = pf::Value::object();
        e["datetime"] = c.time;
        e["commentdatetime"] = c.time;
        auto own = FaBiaoTableViewCell::create("f", 320);
        own->setInfo(FabiaoInfo::infoWithDict(e));
        EXPECT_EQ(own->timeLabel()->text(), c.shown) << c.time;
        auto replied = HuiFuTableViewCell::create("h", 320);
        replied->setInfo(HuiFuInfo::infoWithDict(e));
        EXPECT_EQ(replied->replyTime()->text(), c.shown) << c.time;
    }
    auto row = HuaTiTableViewCell::create("t", 320);
    // The raw JSON holds each backslash-u escape as literal text. The title turns it into
    // characters, while the name shows it unchanged.
    row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"topictitle":"\\u4eac\\u5267 ok","username":"\\u4eac"})")));
    EXPECT_EQ(row->titleLabel()->text(), "京剧 ok");
    EXPECT_EQ(row->nameLabel()->text(), "\\u4eac");
    // A backslash not followed by u stays in the title.
    row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"topictitle":"a\\b c"})")));
    EXPECT_EQ(row->titleLabel()->text(), "a\\b c");
}

// Builds chars copies of one CJK character, to force wrapping at a known length.
std::string longText(int chars) {
    std::string s;
    for (int i = 0; i < chars; ++i) s += "戏";
    return s;
}

TEST(ForumRows, TopicRowFramesAtPhoneAndTabletWidths) {
    for (const double w : {320.0, 590.0}) {
        tk::TestScene scene({.tablet = w > 400});
        // A row made from a table takes the table's width, 320 or 590.
        auto row = HuaTiTableViewCell::cellWithTableView(*pf::TableView::create({0, 0, w, 500}));
        row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"topictitle":"t","totopstatus":1})")));
        EXPECT_EQ(row->titleLabel()->frame(), pf::Rect(15, 15, w - 30, 20));
        // The pinned mark sits left of the praise icon; the name stops short of it.
        EXPECT_EQ(row->pinnedMark()->frame(), pf::Rect(w - 184, 49, 34, 16));
        // The name is a third of the row unless the pinned mark is closer. At 320, 320 − 184 − 5 −
        // 52 = 79 is smaller than 106.7; at 590, the third (196.7) is the smaller.
        EXPECT_EQ(row->nameLabel()->frame(), pf::Rect(52, 49, std::min(w / 3, w - 184 - 5 - 52), 20));
        EXPECT_EQ(row->praiseLabel()->frame(), pf::Rect(w - 124, 49, 40, 15));
        EXPECT_EQ(row->commentLabel()->frame(), pf::Rect(w - 59, 49, 200, 15));
        row->setInfo(HuaTiInfo::infoWithDict(entry(R"({"topictitle":"t","totopstatus":0})")));
        // Once unpinned, the same row gives the name its full third back.
        EXPECT_EQ(row->nameLabel()->frame(), pf::Rect(52, 49, w / 3, 20));
        EXPECT_EQ(row->reuseIdentifier(), "huatiCell");
    }
}

TEST(ForumRows, PublishedRowFramesAndHeights) {
    struct Case {
        bool tablet;
        std::string title, content;
        double th, ch;
    };
    // A title is 24 high on one line and 45 on two; content is 20 high on one line and 38 on two.
    const std::vector<Case> cases = {
        {false, "短", "短", 24, 20},
        {false, longText(30), longText(40), 45, 38},
        {true, "短", longText(60), 24, 38},
        {true, longText(40), "短", 45, 20},
    };
    for (const auto& c : cases) {
        tk::TestScene scene({.tablet = c.tablet});
        const double w = c.tablet ? 590 : 320;
        pf::Value e = pf::Value::object();
        e["topictitle"] = c.title;
        e["topiccontent"] = c.content;
        auto row = FaBiaoTableViewCell::create("f", w);
        const FabiaoInfo info = FabiaoInfo::infoWithDict(e);
        row->setInfo(info);
        const double th = c.th, ch = c.ch;
        if (c.tablet) {
            EXPECT_EQ(row->titleLabel()->frame(), pf::Rect(65, 20, 470, th));
            // On the tablet the content is 460 wide against the title's 470, the time and the rule
            // sit 7 higher than on the phone, and the rule is inset 35 on each side.
            EXPECT_EQ(row->contentLabel()->frame(), pf::Rect(65, 28 + th, 460, ch));
            EXPECT_EQ(row->timeLabel()->frame(), pf::Rect(65, 40 + th + ch, 200, 13));
            EXPECT_EQ(row->lineView()->frame(), pf::Rect(35, 65 + th + ch, 520, 1));
        } else {
            EXPECT_EQ(row->titleLabel()->frame(), pf::Rect(15, 20, w - 50, th));
            EXPECT_EQ(row->contentLabel()->frame(), pf::Rect(15, 28 + th, w - 50, ch));
            EXPECT_EQ(row->timeLabel()->frame(), pf::Rect(15, 47 + th + ch, 200, 13));
            EXPECT_EQ(row->lineView()->frame(), pf::Rect(0, 72 + th + ch, w, 1));
            // The tab's height holds the whole row with its rule.
            EXPECT_EQ(FaBiaoTableViewCell::rowHeight(info, w), row->lineView()->frame().maxY());
        }
    }
}

TEST(ForumRows, RepliedRowFramesAndHeights) {
    struct Case {
        bool tablet;
        std::string remark;
        bool twoLines;
    };
    for (const Case& c : std::vector<Case>{{false, "好", false}, {false, longText(40), true}, {true, "好", false},
                                           {true, longText(60), true}}) {
        tk::TestScene scene({.tablet = c.tablet});
        // Replied rows are 586 wide on the tablet.
        const double w = c.tablet ? 586 : 320;
        pf::Value e = pf::Value::object();
        e["remark"] = c.remark;
        auto row = HuiFuTableViewCell::cellWithTableView(*pf::TableView::create({0, 0, w, 500}));
        const HuiFuInfo info = HuiFuInfo::infoWithDict(e);
        row->setInfo(info);
        const double h = row->replyLabel()->frame().height();
        // b is the post box's width: the row less 16 on each side.
        const double b = w - 32;
        // A two-line remark is 43 high, while one line stays under 24.
        if (c.twoLines) EXPECT_EQ(h, 43);
        else EXPECT_LT(h, 24);
        // The box is the remark height plus 140 with two lines, or plus 145 with one, so the post
        // moves up 5 for a wrapped remark.
        EXPECT_EQ(row->userView()->frame(), pf::Rect(0, 0, w, h + (c.twoLines ? 140 : 145)));
        EXPECT_EQ(row->replyLabel()->frame(), pf::Rect(16, 55, w - 32, h));
        EXPECT_EQ(row->PostView()->frame(), pf::Rect(16, (c.twoLines ? 65 : 70) + h, b, 65));
        EXPECT_EQ(row->titleLabel()->frame(), pf::Rect(c.tablet ? 32 : 10, 9, b - 20, 15));
        const double nameY = c.tablet ? 38 : 41;
        EXPECT_EQ(row->nameLabel()->frame(), pf::Rect(c.tablet ? 71 : 49, nameY, b - 184, 12));
        EXPECT_EQ(row->commentLabel()->frame(), pf::Rect(b - 53, nameY, 200, 14));
        // The mark's right edge lies at b − 139, on the name's line.
        EXPECT_EQ(row->pinnedMark()->frame(), pf::Rect(b - 134 - 5 - 34, nameY, 34, 16));
        if (!c.tablet) {
            // On the phone a row is 10 taller than its box: 43 + 140 + 10 = 193 with two lines,
            // and h + 155 with one.
            const double expected = c.twoLines ? 193 : h + 155;
            EXPECT_EQ(HuiFuTableViewCell::rowHeight(info, w), expected);
        }
    }
}

// The text a label shows, as wide as its font draws it.
pf::Rect shownText(const pf::Label& label) {
    const pf::Rect f = label.frame();
    // The width is capped at the frame, so a text wider than its label counts only as wide as the
    // frame.
    return {f.x(), f.y(), std::min(f.width(), pf::TextMetric::width(label.text(), label.font())), f.height()};
}

TEST(ForumRows, APinnedMarkLiesOverNoCountIconOrName) {
    // A long name, counts over their caps and a pinned status crowd every part of the bottom line.
    const pf::Value busy =
        entry(R"({"topictitle":"t","username":"一位名字很长很长的戏迷朋友","praisecount":"25000","commentcount":1001,
                  "totopstatus":"1"})");
    for (const bool tablet : {false, true}) {
        tk::TestScene scene({.tablet = tablet});
        // The phone width comes from the device rather than a fixed 320.
        const double w = tablet ? 590 : pf::Environment::current().device().screenWidth;
        auto topic = HuaTiTableViewCell::create("t", w);
        topic->setInfo(HuaTiInfo::infoWithDict(busy));
        auto replied = HuiFuTableViewCell::create("h", tablet ? 586 : w);
        replied->setInfo(HuiFuInfo::infoWithDict(busy));
        struct Row {
            const char* name;
            const pf::Label &mark, &praise, &comments, &author;
            const pf::View &praiseIcon, &commentIcon;
        };
        for (const Row& r : {Row{"topic", *topic->pinnedMark(), *topic->praiseLabel(), *topic->commentLabel(),
                                 *topic->nameLabel(), *topic->praiseIcon(), *topic->commentIcon()},
                             Row{"replied", *replied->pinnedMark(), *replied->praiseLabel(), *replied->commentLabel(),
                                 *replied->nameLabel(), *replied->praiseIcon(), *replied->commentIcon()}}) {
            SCOPED_TRACE(std::string(r.name) + (tablet ? " on the tablet" : " on the phone"));
            ASSERT_FALSE(r.mark.isHidden());
            const pf::Rect mark = r.mark.frame();
            EXPECT_FALSE(mark.intersects(r.commentIcon.frame()));
            EXPECT_FALSE(mark.intersects(r.comments.frame())) << r.comments.text();
            EXPECT_FALSE(mark.intersects(r.praiseIcon.frame()));
            // The praise label's frame can reach past its text, so only the drawn text must stay
            // clear of the mark.
            EXPECT_FALSE(mark.intersects(shownText(r.praise))) << r.praise.text();
            EXPECT_FALSE(mark.intersects(r.author.frame()));
            EXPECT_GT(r.author.frame().width(), 40) << "room for a few characters of the name";
        }
    }
}

TEST(ForumRows, RepliedRowPaintsItsBoxWhileSelected) {
    tk::TestScene scene;
    auto row = HuiFuTableViewCell::create("h", 320);
    // While the row is selected, the box takes the row's own background; once deselected it goes
    // back to white.
    row->setSelected(true);
    EXPECT_EQ(row->userView()->backgroundColor(), row->backgroundColor());
    row->setSelected(false);
    EXPECT_EQ(row->userView()->backgroundColor(), pf::Color::whiteColor());
}

} // namespace forum_rows_test
