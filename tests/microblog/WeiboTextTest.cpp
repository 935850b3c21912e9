// The status body label (links, pictures and plain text as the label lays them out) and the
// date text of a status's "created_at".
#include "microblog/WeiboText.h"
#include "data/QBUtil.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichTextLabel.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace weibo_text_test {

// What a label shows, turned into strings, so each case compares links, pictures and plain text
// with one EXPECT_EQ each.
struct Shown {
    std::vector<std::string> links; // visible texts, each "=" its address when they differ
    std::vector<std::string> pictures;
    std::string plain;
};

Shown shown(const pf::RichTextLabel& label) {
    Shown s;
    // A link whose text is its own address is listed as the text alone, e.g. "@梅兰". One whose
    // address differs is listed as "text=address".
    for (const auto& l : label.links()) s.links.push_back(l.text == l.url ? l.text : l.text + "=" + l.url);
    s.pictures = label.imageNames();
    s.plain = label.plainText();
    return s;
}

// Face table mapping bracketed codes to picture names; cases use it unless noFaceTable.
const char* const kFaces = R"({"[哈哈]": "haha.png", "[good]": "good.png"})";

TEST(WeiboText, MarkupAsTheLabelShowsIt) {
    tk::TestScene scene;
    // The cases expect t.cn links to become links and example.com not to, which holds only with
    // this host configured.
    ASSERT_EQ(pf::Config::text("weibo.shortLinkHost"), "t.cn");
    // 31 characters after "@": the case using it expects the mention link to stop after the first
    // 30.
    const std::string thirtyOne = "abcdefghijklmnopqrstuvwxyz01234";
    struct Case {
        std::string text;
        std::vector<std::string> links;
        std::vector<std::string> pictures;
        std::string plain; // empty: the text itself
        bool noFaceTable = false;
    };
    // Rows cover a topic, a mention, a one-character mention that is no link, scheme case,
    // trailing punctuation, unknown faces and HTML markup that stays plain text. An empty plain
    // means the label shows the input itself.
    const Case cases[] = {
        {"看#话题#吧", {"#话题#"}, {}, "", false},
        {"@梅兰 你好", {"@梅兰"}, {}, "", false},
        {"@梅 一个字", {}, {}, "", false},
        {"@" + thirtyOne, {"@" + thirtyOne.substr(0, 30)}, {}, "", false},
        {"见 http://t.cn/Rab9。", {"http://t.cn/Rab9"}, {}, "", false},
        {"见 HtTp://t.cn/Rab9.后", {"HtTp://t.cn/Rab9"}, {}, "", false},
        {"见 https://t.cn/x9z 吧", {"https://t.cn/x9z"}, {}, "", false},
        {"见 http://example.com/Rab9", {}, {}, "", false},
        {"笑[哈哈]了", {}, {"haha.png"}, "笑 了", false},
        {"笑[没有]了", {}, {}, "", false},
        {"笑[哈哈]了", {}, {}, "", true},
        {"#话题@ab#", {"#话题@ab#"}, {}, "", false},
        {"<a href=\"http://evil\">x</a><img src=evil.png>", {}, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // "{}" gives an empty face table; a parse failure would fall back to an empty pf::Value.
        const pf::Value faces = pf::parseJSON(c.noFaceTable ? "{}" : kFaces).value_or(pf::Value());
        auto label = WeiboText::parseText(c.text, {5, 7, 296, 1000}, pf::Font::systemFont(16), {}, faces);
        const Shown s = shown(*label);
        EXPECT_EQ(s.links, c.links);
        EXPECT_EQ(s.pictures, c.pictures);
        // A picture stands as a blank in the plain text.
        if (c.pictures.empty()) {
            // Plain text is compared only for rows without pictures.
            EXPECT_EQ(s.plain, c.plain.empty() ? c.text : c.plain);
        }
        // Every link, whatever its kind, is drawn in the same color, RGB 52, 152, 177.
        for (const auto& l : label->links()) EXPECT_EQ(l.color, QBUtil::colorWithRed(52, 152, 177));
    }
}

TEST(WeiboText, TheLabelKeepsOriginAndWidthAndTakesTheFittedHeight) {
    tk::TestScene scene;
    std::shared_ptr<pf::RichTextLabelDelegate> delegate = std::make_shared<pf::RichTextLabelDelegate>();
    for (const char* text :
         {"", "短", "很长的一条微博，#京剧# 唱念做打，一招一式都是功夫，再加上 @梅兰芳 的名段，满满十行字"}) {
        SCOPED_TRACE(text);
        auto label = WeiboText::parseText(text, {11, 65, 120, 1000}, pf::Font::systemFont(18), delegate);
        EXPECT_DOUBLE_EQ(label->frame().x(), 11);
        EXPECT_DOUBLE_EQ(label->frame().y(), 65);
        EXPECT_DOUBLE_EQ(label->frame().width(), 120);
        // The height passed in (1000) is not kept: the frame takes the label's fitted height, even
        // for the empty text.
        EXPECT_DOUBLE_EQ(label->frame().height(), label->optimumSize().height);
        EXPECT_EQ(label->font().size, 18);
        // Line spacing is 6 whatever the font size, here 18.
        EXPECT_DOUBLE_EQ(label->lineSpacing(), 6);
        EXPECT_EQ(label->delegate().lock(), delegate);
    }
    // Twenty characters at width 60 must wrap onto more lines than one character does, so the
    // fitted height grows.
    auto tall = WeiboText::parseText("一二三四五六七八九十一二三四五六七八九十", {0, 0, 60, 1000},
                                     pf::Font::systemFont(16), {});
    auto one = WeiboText::parseText("一", {0, 0, 60, 1000}, pf::Font::systemFont(16), {});
    EXPECT_GT(tall->frame().height(), one->frame().height());
}

TEST(WeiboText, DateTextsAtLocalMidnight) {
    tk::TestScene scene;
    // A fixed default zone of GMT+8 decides where local midnight falls.
    pf::TimeZone::setDefault("GMT+08:00");
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return pf::Calendar::date({y, mo, d, h, mi, s, 0});
    };
    // The virtual clock stands 30 seconds past local midnight of Dec 14, 2026, so "today" began 30
    // seconds ago.
    static_cast<pf::VirtualClock&>(scene.env().clock()).set(local(2026, 12, 14, 0, 0, 30));
    struct Case {
        const char* createdAt;
        const char* text;
    };
    // "Sun Dec 13 16:00:10 +0000" is 00:00:10 on Dec 14 in GMT+8, so it is today and seconds are
    // dropped. The day before midnight is "昨天", and earlier days get the full date. Unparseable or
    // empty input gives an empty text.
    const Case cases[] = {
        {"Mon Dec 14 00:00:00 +0800 2026", "今天00:00"},
        {"Sun Dec 13 16:00:10 +0000 2026", "今天00:00"},
        {"Sun Dec 13 23:59:59 +0800 2026", "昨天23:59"},
        {"Sun Dec 13 00:00:00 +0800 2026", "昨天00:00"},
        {"Sat Dec 12 23:59:59 +0800 2026", "2026/12/12 23:59"},
        {"Wed Jan 02 03:04:05 +0800 2025", "2025/01/02 03:04"},
        {"not a date", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createdAt);
        EXPECT_EQ(WeiboText::dateText(c.createdAt), c.text);
    }
}

} // namespace weibo_text_test
