#include "platform/ui/TextMetric.h"
#include "platform/ui/Label.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace text_metric_test {

struct Case {
    const char* text;
    double fontSize;
    pf::Size constraint; // 0 × 0: one line
    pf::LineBreakMode mode;
    pf::Size expected;
};

TEST(TextMetric, WidthsAndWrappedHeightsOfTheSystemFonts) {
    using pf::LineBreakMode;
    const std::vector<Case> cases{
        {"新闻", 15, {}, LineBreakMode::WordWrap, {30, 18}},
        {"ABC", 15, {}, LineBreakMode::WordWrap, {27.48046875, 18}},
        {"京剧Opera 2", 16, {}, LineBreakMode::WordWrap, {89.65625, 20}},
        {"加载中...", 18, {}, LineBreakMode::WordWrap, {68.4755859375, 22}},
        {"网络不给力呀:(", 17, {}, LineBreakMode::WordWrap, {111.67041015625, 21}},
        {"", 15, {}, LineBreakMode::WordWrap, {0, 0}},
        // Six 15-point characters fill 90 of 100 points; 18 make three lines.
        {"中国戏曲频道是一个传统戏曲的电视频道", 15, {100, 0}, LineBreakMode::WordWrap, {90, 54}},
        // Words stay whole: "Hello world" (82.5) and then the Chinese on the next line.
        {"Hello world 你好世界", 16, {100, 0}, LineBreakMode::WordWrap, {82.5234375, 40}},
        // A word wider than the width is broken between characters, four lines of it.
        {"abcdefghijklmnopqrstuvwxyz", 10, {42, 0}, LineBreakMode::WordWrap, {41.3671875, 48}},
        // Character wrap breaks inside words too.
        {"ab cdef", 10, {22, 0}, LineBreakMode::CharWrap, {18.3935546875, 24}},
        // A line break always breaks; the comma is a wide character.
        {"第一行，\n第二行", 10, {200, 0}, LineBreakMode::WordWrap, {40, 24}},
        // A height limit keeps whole lines: 40 points hold two 18-point lines; the first line
        // is full at 297.8 (its Latin letters at their own widths).
        {"您目前正在使用2G/3G访问网络，请注意流量使用情况:)您目前正在使用2G/3G访问网络",
         15,
         {300, 40},
         LineBreakMode::WordWrap,
         {297.8173828125, 36}},
        // ... but at least one.
        {"请输入手机号", 15, {180, 15}, LineBreakMode::WordWrap, {90, 18}},
        // A height no text can fill means no limit.
        {"请输入手机号", 15, {45, 1e300}, LineBreakMode::WordWrap, {45, 36}},
    };
    tk::TestEnvironment t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto font = pf::Font::systemFont(c.fontSize);
        pf::Size got = c.constraint.width == 0 ? pf::TextMetric::size(c.text, font)
                                               : pf::TextMetric::size(c.text, font, c.constraint, c.mode);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TextMetric, LinesOfAWrappedMixedText) {
    auto layout = pf::TextMetric::layout("看戏 watch opera 在线", pf::Font::boldSystemFont(20), 120);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"看戏 watch", "opera 在线"}));
    EXPECT_EQ(layout.widths, (std::vector<double>{100, 100}));
    EXPECT_EQ(pf::TextMetric::lineHeight(17), 21);
    EXPECT_EQ(pf::TextMetric::lineHeight(14), 17);
}

TEST(TextMetric, LinesBreakByTheChineseRules) {
    struct BreakCase {
        const char* name;
        const char* text;
        double width; // at 10 points: Chinese and emoji 10 wide, Latin 5
        pf::LineBreakMode mode;
        std::vector<std::string> lines;
    };
    using pf::LineBreakMode;
    const std::vector<BreakCase> cases{
        {"a full stop goes down with its character", "没人会笑话。", 50, LineBreakMode::WordWrap, {"没人会笑", "话。"}},
        {"so does a comma", "看戏，好吗", 20, LineBreakMode::WordWrap, {"看", "戏，", "好吗"}},
        {"brackets hold on to what they enclose",
         "京剧（Peking）",
         60,
         LineBreakMode::WordWrap,
         {"京剧", "（Peking）"}},
        {"closing marks one after another",
         "他说：“好！”我们走",
         45,
         LineBreakMode::WordWrap,
         {"他说：", "“好！”我", "们走"}},
        {"an opening bracket never ends a line",
         "我们去看戏（京剧）",
         60,
         LineBreakMode::WordWrap,
         {"我们去看戏", "（京剧）"}},
        {"nor an opening quote", "他说“好”", 30, LineBreakMode::WordWrap, {"他说", "“好”"}},
        {"the rule holds in character wrap", "没人会笑话。", 50, LineBreakMode::CharWrap, {"没人会笑", "话。"}},
        {"halfwidth and ASCII forms", "好戏,散场｡", 40, LineBreakMode::WordWrap, {"好戏,散", "场｡"}},
        {"a space between does not free the mark", "京剧 。", 25, LineBreakMode::WordWrap, {"京", "剧 。"}},
        {"Latin words break at spaces",
         "Peking opera tonight",
         70,
         LineBreakMode::WordWrap,
         {"Peking opera", "tonight"}},
        {"a joined family is one character",
         "好👨‍👩‍👧家",
         30,
         LineBreakMode::WordWrap,
         {"好👨‍👩‍👧家"}},
        {"a skin tone stays with its hand",
         "戏👍🏽👍🏽",
         20,
         LineBreakMode::WordWrap,
         {"戏👍🏽", "👍🏽"}},
        {"a flag and a keycap are not split",
         "🇨🇳1️⃣🇨🇳",
         20,
         LineBreakMode::CharWrap,
         {"🇨🇳1️⃣", "🇨🇳"}},
        {"a word wider than the line", "abcdefghij", 22, LineBreakMode::WordWrap, {"abcd", "efgh", "ij"}},
        {"an address goes on whole at a step of its path",
         "http://a.bc/stage/123-0.html",
         100,
         LineBreakMode::WordWrap,
         {"http://a.bc/stage/", "123-0.html"}},
        {"and at its query",
         "http://a.bc/s?day=3&from=app",
         60,
         LineBreakMode::WordWrap,
         {"http://a.bc/", "s?day=3&", "from=app"}},
        {"a separator opening the line does not end it",
         "/abcdefghij",
         22,
         LineBreakMode::WordWrap,
         {"/abc", "defg", "hij"}},
        {"marks wider than the line", "好！！！！", 30, LineBreakMode::WordWrap, {"好！！", "！！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf::TextMetric::layout(c.text, pf::Font::systemFont(10), c.width, 0, c.mode).lines, c.lines);
    }
}

TEST(TextMetric, NothingStartsALineThatAChineseReaderExpectsToHoldOn) {
    // At 10 points four Chinese characters fill the 40-point line; the mark would start the
    // next one, so it takes the character before it along.
    const std::vector<const char*> marks{"·", "・", "‧", "～", "〜", "％", "%", "‰", "℃"};
    for (const auto mode : {pf::LineBreakMode::WordWrap, pf::LineBreakMode::CharWrap}) {
        for (const char* mark : marks) {
            SCOPED_TRACE(std::string(mark) + (mode == pf::LineBreakMode::CharWrap ? " character wrap" : " word wrap"));
            const std::string text = std::string("看戏好戏") + mark + "了";
            EXPECT_EQ(pf::TextMetric::layout(text, pf::Font::systemFont(10), 40, 0, mode).lines,
                      (std::vector<std::string>{"看戏好", std::string("戏") + mark + "了"}));
        }
    }
}

// The text cut by ICU's own character break iterator.
std::vector<std::string> graphemesByIcu(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    it->setText(s);
    std::vector<std::string> out;
    for (int32_t from = it->first(), to = it->next(); to != icu::BreakIterator::DONE; from = to, to = it->next()) {
        out.emplace_back();
        s.tempSubString(from, to - from).toUTF8String(out.back());
    }
    return out;
}

TEST(TextMetric, CharactersAreUnicodesGraphemeClusters) {
    struct GraphemeCase {
        const char* name;
        std::string text;
        size_t characters;
    };
    const std::vector<GraphemeCase> cases{
        {"Hangul syllables written as jamo", "\u1112\u1161\u11AB\u1100\u1161", 2},
        {"a syllable with a trailing jamo", "\uAC00\u11A8가", 2},
        {"a spacing mark stays with its letter", "\u0915\u0903\u0916\u093F", 2},
        {"non-spacing marks", "e\u0301a\u0308\u0323x", 3},
        {"a skin tone after a hand and after a letter", "👍🏽a🏽", 2},
        {"regional indicators in pairs", "🇨🇳🇯🇵🇺", 3},
        {"no flag across a joiner", "🇨\u200D🇳", 2},
        {"joined emoji", "👨‍👩‍👧🏳️‍🌈a", 3},
        {"an emoji made by U+FE0F, a keycap", "☺️1️⃣", 2},
        {"line breaks", "a\r\nb\n", 4},
        {"Chinese and Latin", "京剧 opera", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cut;
        for (const auto& k : pf::TextMetric::characters(c.text)) cut.push_back(c.text.substr(k.begin, k.end - k.begin));
        EXPECT_EQ(cut, graphemesByIcu(c.text));
        EXPECT_EQ(cut.size(), c.characters);
    }
}

TEST(TextMetric, LatinTextTakesItsFontsOwnAdvances) {
    tk::TestEnvironment t;
    const pf::Font font = pf::Font::systemFont(20);
    const double narrow = pf::TextMetric::width("iiii", font);
    const double wide = pf::TextMetric::width("MMMM", font);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 2 * narrow);
    EXPECT_DOUBLE_EQ(narrow, 4 * pf::TextMetric::width("i", font));
    EXPECT_GT(pf::TextMetric::width("MMMM", pf::Font::boldSystemFont(20)), wide) << "the emboldening takes room";
    EXPECT_EQ(pf::TextMetric::width("京剧", font), 40) << "Chinese keeps its cells";
    EXPECT_EQ(pf::TextMetric::width("🎭", font), 20);
    // A paragraph wraps by those widths.
    EXPECT_EQ(pf::TextMetric::layout("iiii iiii iiii iiii", font, 120).lines.size(), 1u);
    EXPECT_EQ(pf::TextMetric::layout("MMMM MMMM MMMM MMMM", font, 120).lines,
              (std::vector<std::string>{"MMMM", "MMMM", "MMMM", "MMMM"}));
}

TEST(TextMetric, AnEmojiSequenceMeasuresAsOneWideCharacter) {
    const auto font = pf::Font::systemFont(10);
    for (const char* emoji :
         {"🎭", "👍🏽", "👨‍👩‍👧", "🇨🇳", "1️⃣", "❤️", "🏴󠁧󠁢󠁳󠁣󠁴󠁿"}) {
        SCOPED_TRACE(emoji);
        EXPECT_EQ(pf::TextMetric::width(emoji, font), 10);
        const auto clusters = pf::TextMetric::clusters(emoji, 10);
        ASSERT_EQ(clusters.size(), 1u);
        EXPECT_TRUE(clusters[0].emoji);
    }
    // A symbol asked for as text keeps its own width.
    EXPECT_EQ(pf::TextMetric::width("❤︎", font), 5);
    EXPECT_FALSE(pf::TextMetric::clusters("❤︎", 10)[0].emoji);
}

TEST(TextMetric, LabelSizesToFitAndShrinksToItsMinimumScale) {
    tk::TestEnvironment t;
    auto label = pf::Label::create({0, 0, 100, 30});
    label->setFont(pf::Font::systemFont(20));
    label->setText("ABCDEFGHIJKLMNOPQRST"); // 200 points at 20
    EXPECT_EQ(label->displayFont().size, 20) << "no shrinking unless asked";
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    EXPECT_EQ(label->displayFont().size, 10);
    label->setText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); // 300 points: would need 6.67
    EXPECT_EQ(label->displayFont().size, 10);
    label->setText("ABCD");
    EXPECT_EQ(label->displayFont().size, 20);

    auto multi = pf::Label::create({0, 0, 100, 0});
    multi->setFont(pf::Font::systemFont(15));
    multi->setNumberOfLines(0);
    multi->setAttributedText({"中国戏曲频道是一个传统戏曲的电视频道", 6, std::nullopt, std::nullopt});
    multi->sizeToFit();
    EXPECT_EQ(multi->frame(), pf::Rect(0, 0, 90, 3 * 18 + 2 * 6));
    multi->setNumberOfLines(2);
    multi->sizeToFit();
    EXPECT_EQ(multi->frame().size, pf::Size(90, 2 * 18 + 6));
}

} // namespace text_metric_test
