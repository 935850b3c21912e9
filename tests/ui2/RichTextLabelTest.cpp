#include "platform/ui/RichTextLabel.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/TextBuffer.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rich_text_label_test {

class Taps : public pf::RichTextLabelDelegate {
public:
    std::vector<std::string> events;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) override {
        events.push_back("link " + url);
    }
    void richTextLabelDidTapOutsideLinks(pf::RichTextLabel&) override { events.push_back("elsewhere"); }
};

// The markup the application makes of "#话题# 你好 @ab [哈哈]" with one face picture.
const char* kStatus = "<font color='#3498b1'><a href=#话题#>#话题#</a></font> 你好 "
                      "<font color='#3498b1'><a href=@ab>@ab</a></font> <img src =face001.png> ";

TEST(RichTextLabel, ReadsLinksWithTheirTextTargetAndColour) {
    tk::TestEnvironment t;
    auto label = pf::RichTextLabel::create({0, 0, 300, 1000});
    label->setFont(pf::Font::systemFont(16));
    label->setText(kStatus);
    EXPECT_EQ(label->plainText(), "#话题# 你好 @ab  ");
    EXPECT_EQ(label->imageNames(), std::vector<std::string>{"face001.png"});
    const auto links = label->links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].url, "#话题#");
    EXPECT_EQ(links[0].text, "#话题#");
    EXPECT_EQ(links[0].color, pf::Color::rgb(52, 152, 177));
    // "#" at its font's 10.3, two wide characters 16 each, "#".
    EXPECT_EQ(links[0].rects, std::vector<pf::Rect>{pf::Rect(0, 0, 52.671875, 20)});
    EXPECT_EQ(links[1].url, "@ab");
    EXPECT_EQ(links[1].text, "@ab");
}

TEST(RichTextLabel, OptimumHeightCountsLinesAndTheSpacingBetweenThem) {
    struct Case {
        std::string text;
        double width;
        double height;
    };
    // System 16: lines 20 high, ASCII 8 wide, Chinese 16 wide; spacing 6.
    const std::vector<Case> cases{
        {"hello", 100, 20},
        {"hello world again", 100, 20 + 6 + 20},      // "hello world" fills 88 of 100
        {"<a href=x>hello world</a> again", 100, 46}, // markup takes no room
        {"戏曲频道欢迎您的到来", 100, 46},            // six wide characters a line
        {"one<br>two\nthree", 300, 20 * 3 + 6 * 2},
        {"", 100, 0},
        {"戏曲频道欢迎。（👨‍👩‍👧） <img src=face001.png>！", 96,
         20 * 3 + 6 * 2}, // punctuation held, a picture wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tk::TestEnvironment t;
        auto label = pf::RichTextLabel::create({0, 0, c.width, 1000});
        label->setFont(pf::Font::systemFont(16));
        label->setLineSpacing(6);
        label->setText(c.text);
        EXPECT_EQ(label->optimumSize(), (pf::Size{c.width, c.height}));
        // Measured without a label: the same.
        EXPECT_EQ(pf::RichTextLabel::heightOfMarkup(c.text, pf::Font::systemFont(16), 6, c.width), c.height);
    }
}

TEST(RichTextLabel, BreaksLinesByTheChineseRulesAndKeepsEmojiSequencesWhole) {
    tk::TestEnvironment t;
    // Six wide characters of 16 points a line.
    auto label = pf::RichTextLabel::create({0, 0, 96, 1000});
    label->setFont(pf::Font::systemFont(16));
    label->setText("<a href=x>戏曲频道欢迎</a>。（👨‍👩‍👧） <img src=face001.png>！");
    std::vector<std::string> lines;
    for (const auto& p : label->pieces()) {
        const auto row = static_cast<size_t>(p.rect.y() / 20);
        if (lines.size() <= row) lines.resize(row + 1);
        lines[row] += p.imageName.empty() ? p.text : "[" + p.imageName + "]";
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"戏曲频道欢", "迎。（👨‍👩‍👧） ", "[face001.png]！"}));
}

TEST(RichTextLabel, NothingStartsALineThatAChineseReaderExpectsToHoldOn) {
    tk::TestEnvironment t;
    // Four wide characters of 16 points fill a line; the mark would start the next one.
    for (const char* mark : {"·", "・", "‧", "～", "〜", "％", "%", "‰", "℃"}) {
        SCOPED_TRACE(mark);
        auto label = pf::RichTextLabel::create({0, 0, 64, 1000});
        label->setFont(pf::Font::systemFont(16));
        label->setText(std::string("看戏好戏") + mark + "了");
        std::vector<std::string> lines;
        for (const auto& p : label->pieces()) {
            const auto row = static_cast<size_t>(p.rect.y() / 20);
            if (lines.size() <= row) lines.resize(row + 1);
            lines[row] += p.text;
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"看戏好", std::string("戏") + mark + "了"}));
    }
}

TEST(RichTextLabel, CutsCharactersAsTheTextBufferDoes) {
    tk::TestEnvironment t;
    // Plain ASCII and Chinese next to combining marks, variation selectors, joined emoji, flags,
    // Korean syllables in parts, a tab and halfwidth sound marks.
    const std::vector<std::string> texts{
        "plain ascii, 中文，标点。",
        "cafe\u0301 中\ufe0f文",
        "a\u200db 👨\u200d👩\u200d👧 x🇨🇳y",
        "\u1100\u1161\u11a8 가",
        "a\tb  c",
        "ｶﾞ\uff9e ﾊﾟ",
        "〆\u302a 々\u3099",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto label = pf::RichTextLabel::create({0, 0, 0, 1000});
        label->setText(text);
        std::vector<std::string> cut;
        for (const auto& p : label->pieces()) cut.push_back(p.text);
        EXPECT_EQ(cut, pf::TextBuffer::characters(text));
    }
}

TEST(RichTextLabel, TapsReportTheLinkOrATapElsewhere) {
    tk::TestScene s;
    auto label = pf::RichTextLabel::create({10, 100, 300, 100});
    label->setFont(pf::Font::systemFont(16));
    label->setText(kStatus);
    s.screen()->addSubview(label);
    auto taps = std::make_shared<Taps>();
    label->setDelegate(taps);
    EXPECT_TRUE(s.ui.tapLink(*label, "@ab"));
    EXPECT_TRUE(s.ui.tapOutsideLinks(*label));
    EXPECT_TRUE(s.ui.tapLink(*label, "#话题#"));
    EXPECT_FALSE(s.ui.tapLink(*label, "你好"));
    EXPECT_EQ(taps->events, (std::vector<std::string>{"link @ab", "elsewhere", "link #话题#"}));
    EXPECT_EQ(s.ui.findText("#话题# 你好 @ab  "), label);
}

TEST(RichTextLabel, ToleratesAnyMarkup) {
    tk::TestEnvironment t;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a < b > c", "a < b > c"},
        {"<font color='nonsense'>x</font></font></a>y", "xy"},
        {"<a href=#a>b#>#a>b#</a>", "b#>#a>b#"},
        {"&lt;script&gt; &amp;amp; &#x6211; &#99999999; &bogus;", "<script> &amp; 我 &#99999999; &bogus;"},
        {"<img src =>tail<", "tail<"},
        {"\xff\xfe broken", "\xEF\xBF\xBD\xEF\xBF\xBD broken"},
    };
    for (const auto& [markup, plain] : cases) {
        SCOPED_TRACE(markup);
        auto label = pf::RichTextLabel::create({0, 0, 50, 10});
        label->setText(markup);
        EXPECT_EQ(label->plainText(), plain);
        EXPECT_GT(label->optimumSize().height, 0);
        label->userDidTapAtPoint({1, 1});
    }
}

TEST(BadgeView, SizesItselfToItsText) {
    tk::TestEnvironment t;
    auto one = pf::BadgeView::create("3");
    EXPECT_EQ(one->frame().size, (pf::Size{25, 25}));
    auto wide = pf::BadgeView::create("120", pf::Color::whiteColor(), pf::Color::rgb(109, 191, 225), true,
                                      pf::Color::whiteColor(), 1, false);
    EXPECT_EQ(wide->frame().size, (pf::Size{37.328125, 25})); // "120" in bold 12 is 21.3 wide
    EXPECT_FALSE(wide->isUserInteractionEnabled());
    wide->setScale(2);
    EXPECT_EQ(wide->frame().size, (pf::Size{74.65625, 50}));
    wide->setText("9");
    EXPECT_EQ(wide->frame().size, (pf::Size{50, 50}));
    EXPECT_EQ(wide->displayText(), "9");
}

} // namespace rich_text_label_test
