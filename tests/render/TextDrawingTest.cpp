// Text drawn through the chain of fonts: emoji in colour at the size of the text, other
// scripts from the general font, unknown characters as boxes, emoji sequences as one picture.
// A white screen at scale 2; labels at 20 points, so a wide character fills 20 points.
#include "platform/foundation/Text.h"
#include "platform/render/FontFace.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace text_drawing_test {

using pf::Color;
using pf::Rect;

// What was drawn in a rectangle (points) of a white picture.
struct Ink {
    // Counts every pixel whose hex is not exactly "#FFFFFF", so faint anti-aliased edges count as
    // ink too.
    int inked = 0;     // pixels that are not white
    // Counted when the largest and smallest colour channels differ by more than 60; greys have
    // equal channels, so black text and its grey edges never count.
    int colourful = 0; // pixels that are no grey: neither the black text nor the background
    // Stays default-constructed when nothing is inked, so callers read it only after checking that
    // ink was found.
    Rect bounds;       // around the inked pixels, in points
    // The hex of every pixel in scan order, inked or not, so two pictures of the same rectangle
    // compare exactly as strings.
    std::string pixels;
};

// Scans the device pixels under r, which is r scaled by the image's scale; at scale 2 a 20 by 30
// point cell is 40 by 60 pixels, 2400 in all.
Ink inkIn(const pf::Image& image, const Rect& r) {
    const double s = image.scale();
    Ink ink;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    // The bounds are cast to int, so a point edge at a half pixel is cut toward zero.
    for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s); ++y) {
        for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s); ++x) {
            const Color c = image.pixelAt(x, y);
            ink.pixels += c.hex();
            if (c.hex() == "#FFFFFF") continue;
            ++ink.inked;
            // The extreme inked pixel columns and rows are tracked so the bounds can be built
            // after the scan.
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            if (std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 60) ++ink.colourful;
        }
    }
    // The +1 takes in the last pixel's own width. For example, inked columns 40 to 79 at scale 2
    // give minX 20 and width 40 / 2 = 20 points.
    if (ink.inked > 0) ink.bounds = {x0 / s, y0 / s, (x1 + 1 - x0) / s, (y1 + 1 - y0) / s};
    return ink;
}

// A narrow and a wide character that no font has.
const char* const kUnknownNarrow = "\uA500";
// The tests treat this box as 20 points wide and the narrow one as 10, matching the widths of wide
// and narrow characters.
const char* const kUnknownWide = "\U0002FFFD";

class TextDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A white background is what makes "#FFFFFF" mean no ink in inkIn.
        s.screen()->setBackgroundColor(Color::whiteColor());
        auto& face = pf::FontFace::shared();
        // ASSERT in SetUp ends the test before any drawing, so a missing font cannot turn into
        // misleading pixel failures.
        ASSERT_TRUE(face.hasFont() && face.hasEmojiFont() && face.hasGeneralFont()) << "scripts/setup installs them";
    }
    // The text in a black 20-point label at (20, 100), 200 by 30 points.
    Ink drawn(const std::string& text, const Rect& area = {20, 100, 200, 30}) {
        // The label always takes the same frame; the area argument only picks which part of the
        // screen is scanned, and by default it is the whole label.
        auto label = pf::Label::create({20, 100, 200, 30});
        label->setFont(pf::Font::systemFont(20));
        label->setText(text);
        s.screen()->addSubview(label);
        // Draws the whole screen, then keeps only the ink inside area.
        const Ink ink = inkIn(*pf::ScreenRenderer::drawScreen(), area);
        // Removing the label leaves the screen empty again, so repeated calls in one test never
        // draw over each other.
        label->removeFromSuperview();
        return ink;
    }

    tk::TestScene s;
};

TEST_F(TextDrawingTest, AnEmojiIsDrawnInColourAtTheSizeOfTheText) {
    // At 20 points the wide Chinese character fills x 20 to 40, so the emoji's cell starts at 40.
    const Rect chinese{20, 100, 20, 30};
    const Rect emoji{40, 100, 20, 30};
    auto label = pf::Label::create({20, 100, 200, 30});
    label->setFont(pf::Font::systemFont(20));
    label->setText("戏🎭");
    s.screen()->addSubview(label);
    // Both cells are read from one drawing, so they compare the same frame.
    const auto image = pf::ScreenRenderer::drawScreen();
    // The Chinese character must stay black and grey: any colour would mean it came from the emoji
    // font.
    EXPECT_EQ(inkIn(*image, chinese).colourful, 0);
    const Ink ink = inkIn(*image, emoji);
    // More than 300 of the cell's 2400 pixels must be coloured.
    EXPECT_GT(ink.colourful, 300);
    EXPECT_GE(ink.bounds.width(), 15);
    EXPECT_GE(ink.bounds.height(), 15);
    // Between 15 and 22 points high, so the emoji is scaled to the 20-point text rather than drawn
    // at the emoji font's own size.
    EXPECT_LE(ink.bounds.height(), 22);
    // This rectangle runs from x 60 to the label's right edge and 10 points above and below the
    // label, so stray ink anywhere after the emoji fails.
    EXPECT_EQ(inkIn(*image, {60, 90, 160, 50}).inked, 0) << "nothing past the emoji's cell";
}

TEST_F(TextDrawingTest, EveryFontOfTheChainDrawsItsCharactersWhereNoneDrawsABox) {
    struct Case {
        const char* name;
        const char* text;
        bool wide;
    };
    const std::vector<Case> cases{
        {"Chinese from the CJK font", "京", true},      {"an emoji from the emoji font", "🎭", true},
        {"Georgian from the general font", "ა", false}, {"Hebrew from the general font", "א", false},
        {"a symbol from the general font", "⌘", false},
    };
    // Each box is drawn once here and kept as a reference picture for every case of the same
    // width.
    const Ink narrowBox = drawn(kUnknownNarrow, {20, 100, 10, 30});
    const Ink wideBox = drawn(kUnknownWide, {20, 100, 20, 30});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is read from a cell of its own advance: 20 points for a wide character, 10 for
        // a narrow one.
        const Rect cell{20, 100, c.wide ? 20.0 : 10.0, 30};
        const Ink ink = drawn(c.text, cell);
        // More than 20 inked pixels shows that something was drawn, and the next check shows that
        // it is not the box.
        EXPECT_GT(ink.inked, 20);
        EXPECT_NE(ink.pixels, (c.wide ? wideBox : narrowBox).pixels);
    }
}

TEST_F(TextDrawingTest, ACharacterNoFontHasIsAVisibleBoxOfItsAdvance) {
    // The two pointers are compared by identity in the next line, which works because the loop
    // yields the same constants.
    for (const auto* text : {kUnknownNarrow, kUnknownWide}) {
        const double advance = text == kUnknownNarrow ? 10 : 20;
        SCOPED_TRACE(advance);
        const Ink ink = drawn(text);
        // For the narrow box this asks for at least 6 points of width and ink ending by x 30.
        EXPECT_GE(ink.bounds.width(), advance * 0.6);
        EXPECT_LE(ink.bounds.maxX(), 20 + advance);
        EXPECT_GE(ink.bounds.height(), 10);
        // Hollow: its middle is the background.
        const Rect middle{ink.bounds.midX() - 1, ink.bounds.midY() - 1, 2, 2};
        // The label is drawn again and only the middle is scanned; an empty middle tells an
        // outlined box from a filled block.
        EXPECT_EQ(drawn(text, middle).inked, 0);
    }
}

TEST_F(TextDrawingTest, AnEmojiSequenceIsOnePicture) {
    struct Case {
        const char* name;
        const char* sequence;
        const char* first; // its first character alone
    };
    const std::vector<Case> cases{
        {"a joined family", "👨‍👩‍👧", "👨"},
        {"a flag", "🇨🇳", "🇨"},
        {"a skin tone", "👍🏽", "👍"},
        {"a keycap", "1️⃣", "1"},
    };
    // A single wide cell, x 20 to 40.
    const Rect cell{20, 100, 20, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read over the whole label, so ink anywhere past the first cell is caught by the maxX
        // check.
        const Ink ink = drawn(c.sequence);
        EXPECT_GT(ink.inked, 200); // the family is grey in today's emoji font
        EXPECT_GE(ink.bounds.minX(), 20);
        EXPECT_LE(ink.bounds.maxX(), 40) << "one cell";
        // A picture that equals the first character's would mean only the sequence's first code
        // point was drawn.
        EXPECT_NE(drawn(c.sequence, cell).pixels, drawn(c.first, cell).pixels);
    }
}

TEST_F(TextDrawingTest, EveryKindOfTextViewDrawsEmojiInColour) {
    // One frame is shared by every view; each is added and removed in turn, so only one is on
    // screen when the frame is drawn.
    const Rect frame{20, 100, 200, 40};
    std::vector<std::pair<const char*, std::shared_ptr<pf::View>>> views;
    auto label = pf::Label::create(frame);
    label->setNumberOfLines(0);
    label->setText("好戏🎭");
    views.emplace_back("label", label);
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setTitle("好戏🎭");
    // A black title keeps the Chinese letters grey, so the colour counted in the frame comes from
    // the emoji.
    button->setTitleColor(Color::black());
    views.emplace_back("button", button);
    auto field = pf::TextField::create(frame);
    field->setText("好戏🎭");
    views.emplace_back("text field", field);
    auto text = pf::TextView::create(frame);
    text->setText("好戏🎭");
    views.emplace_back("text view", text);
    auto rich = pf::RichTextLabel::create(frame);
    // The link markup wraps only the Chinese letters, so the emoji is drawn as plain text after
    // it.
    rich->setText("<a href=x>好戏</a>🎭");
    views.emplace_back("rich text", rich);
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        s.screen()->addSubview(view);
        // More than 200 coloured pixels in the 200 by 40 point frame requires a colour emoji;
        // black or grey letters add none.
        EXPECT_GT(inkIn(*pf::ScreenRenderer::drawScreen(), frame).colourful, 200);
        view->removeFromSuperview();
    }
}

TEST_F(TextDrawingTest, LatinIsDrawnAtItsFontsOwnAdvances) {
    const pf::Font font = pf::Font::systemFont(15);
    // Both go through drawn, which uses a 20-point label, not the 15-point font above.
    const Ink narrow = drawn("iiii");
    const Ink wide = drawn("MMMM");
    // With one cell per letter both widths would be equal; M being more than twice as wide as i
    // needs real advances.
    EXPECT_GT(wide.bounds.width(), 2 * narrow.bounds.width()) << narrow.bounds.width() << " " << wide.bounds.width();
    // A sentence's ink ends where its measured width does, not at a cell per letter.
    const std::string sentence = "Great performance, thanks for sharing.";
    // The 15-point width measured by TextMetric, which the label's ink is checked against below.
    const double width = pf::TextMetric::width(sentence, font);
    // 7.5 points is half the 15-point size, the narrow cell a fixed-cell layout would give each
    // letter. The sentence has 38 bytes, so its width must stay under 0.95 × 7.5 × 38 ≈ 270.75
    // points.
    EXPECT_LT(width, 0.95 * 7.5 * static_cast<double>(sentence.size())) << "narrower than a cell a letter";
    auto label = pf::Label::create({10, 100, 300, 30});
    label->setFont(font);
    label->setText(sentence);
    s.screen()->addSubview(label);
    // The scanned rectangle is 10 points wider than the label, so ink spilling past its right edge
    // still counts.
    const Ink ink = inkIn(*pf::ScreenRenderer::drawScreen(), {10, 100, 310, 30});
    // The ink must end within 1.5 points of the measured width from the label's left edge at x 10.
    EXPECT_NEAR(ink.bounds.maxX(), 10 + width, 1.5);
    EXPECT_NEAR(ink.bounds.minX(), 10, 2);
}

TEST_F(TextDrawingTest, ACharacterOfSeveralCodePointsIsDrawnAsOne) {
    struct Case {
        const char* name;
        const char* parts;
        const char* whole;
        // The width the drawn cluster must fit in, counted from x 20; 0 skips that check.
        double cell;
    };
    const std::vector<Case> cases{
        {"a Hangul syllable written as jamo", "\u1112\u1161\u11AB", "\uD55C", 20},
        {"a letter with a combining accent", "e\u0301", "\u00E9", 0},
        {"a letter with two marks", "a\u0308\u0304", "\u01DF", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The decomposed and precomposed forms are drawn the same way and read from the same
        // 60-point rectangle.
        const Ink parts = drawn(c.parts, {20, 100, 60, 30});
        const Ink whole = drawn(c.whole, {20, 100, 60, 30});
        EXPECT_GT(parts.inked, 20);
        // Pixel for pixel the same, so the parts are shaped into the precomposed glyph and not
        // drawn one after another.
        EXPECT_EQ(parts.pixels, whole.pixels);
        if (c.cell > 0) {
            // For the jamo this keeps the syllable inside one wide 20-point cell.
            EXPECT_LE(parts.bounds.maxX(), 20 + c.cell);
        }
    }
    // A mark Unicode composes with nothing sits on its letter, inside the letter's advance.
    const double advance = pf::TextMetric::width("x", pf::Font::systemFont(20));
    const Ink bare = drawn("x");
    const Ink marked = drawn("x\u0301");
    EXPECT_GT(marked.inked, bare.inked);
    // The marked ink must reach more than 2 points higher than the bare x's top, so the accent is
    // drawn above the letter.
    EXPECT_LT(marked.bounds.minY(), bare.bounds.minY() - 2) << "the accent above the letter";
    // The accent may not widen the ink past the x's own 20-point advance, plus one point of slack.
    EXPECT_LE(marked.bounds.maxX(), 20 + advance + 1);
}

TEST_F(TextDrawingTest, AnEmojiMadeBySelectorIsAFullEmoji) {
    // U+263A followed by U+FE0F, the variation selector that asks for emoji presentation, read in
    // one 20-point cell.
    const Ink ink = drawn("\u263A\uFE0F", {20, 100, 20, 30});
    EXPECT_GT(ink.colourful, 300);
    EXPECT_GE(ink.bounds.width(), 15);
    EXPECT_GE(ink.bounds.height(), 15);
    // The rectangle starts at x 40 and extends 10 points above and below the label, so the
    // selector adds no second glyph after the emoji.
    EXPECT_EQ(drawn("\u263A\uFE0F", {40, 90, 160, 50}).inked, 0) << "nothing past its cell";
}

// Unicode's emoji components (skin tones, hair) as Debian's unicode-data gives them: each line
// "1F3FB ; component # 🏻 E1.0 light skin tone" as (its comment, its text).
std::vector<std::pair<std::string, std::string>> emojiComponents() {
    // If the file cannot be opened, getline fails at once and the list comes back empty, which the
    // caller's ASSERT reports.
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream file("/usr/share/unicode/emoji/emoji-test.txt");
    for (std::string line; std::getline(file, line);) {
        const size_t semicolon = line.find(';');
        const size_t hash = line.find('#');
        // Skips lines without a semicolon, lines whose '#' comes first (comment lines), and lines
        // whose status field between ';' and '#' lacks "component". With no '#', find returns npos
        // and substr takes the rest of the line.
        if (semicolon == std::string::npos || hash < semicolon ||
            line.substr(semicolon + 1, hash - semicolon - 1).find("component") == std::string::npos) {
            continue;
        }
        // The code point field holds hex numbers separated by whitespace; each is parsed in base
        // 16 and appended as UTF-8.
        std::istringstream points(line.substr(0, semicolon));
        std::string text;
        for (std::string hex; points >> hex;) {
            pf::appendUTF8(text, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        }
        // The name is everything after '#', used only as the trace label.
        out.emplace_back(line.substr(hash + 1), text);
    }
    return out;
}

// A modifier or mark that begins a text has nothing to attach to: it is a character of its own.
TEST_F(TextDrawingTest, AModifierOrMarkWithNothingBeforeItIsCountedMeasuredAndDrawn) {
    auto cases = emojiComponents();
    // The file's components are expected to number at least nine; fewer means it is missing or
    // unreadable.
    ASSERT_GE(cases.size(), 9u) << "scripts/setup installs unicode-data";
    // Two combining marks are appended to the file's components and checked the same way.
    cases.emplace_back("a combining acute", "\u0301");
    cases.emplace_back("an enclosing circle", "\u20DD");
    const pf::Font font = pf::Font::systemFont(20);
    for (const auto& [name, lone] : cases) {
        SCOPED_TRACE(name);
        const auto characters = pf::TextMetric::characters(lone + "京");
        // Exactly two characters: the lone component does not merge with the CJK character after
        // it.
        ASSERT_EQ(characters.size(), 2u);
        // The first character ends at the lone component's last byte, so none of it is split off
        // or joined to what follows.
        EXPECT_EQ(characters[0].end, lone.size());
        const double width = pf::TextMetric::width(lone, font);
        EXPECT_GT(width, 0);
        // Widths must add exactly: the component's own width plus the 20-point wide character.
        EXPECT_EQ(pf::TextMetric::width(lone + "京", font), width + 20);
        const Ink ink = drawn(lone);
        EXPECT_GT(ink.inked, 20);
        EXPECT_GE(ink.bounds.minX(), 20);
        // The ink must start at the label's left edge and end within half a point of the
        // component's own measured width.
        EXPECT_LE(ink.bounds.maxX(), 20 + width + 0.5) << "inside its own advance";
    }
}

// Where the caret's blue is drawn in a row of the screen: its columns, in points.
Rect caretIn(const pf::Image& image, const Rect& row) {
    // Scans the row's pixels at the image's scale and keeps only the leftmost and rightmost
    // columns.
    const double s = image.scale();
    int x0 = INT32_MAX, x1 = -1;
    for (int y = static_cast<int>(row.minY() * s); y < static_cast<int>(row.maxY() * s); ++y) {
        for (int x = static_cast<int>(row.minX() * s); x < static_cast<int>(row.maxX() * s); ++x) {
            const Color c = image.pixelAt(x, y);
            // Strong blue with little red is taken as the caret; the black text and white
            // background both fail this test.
            if (c.blue > 200 && c.red < 80) x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
    }
    // An empty Rect when no caret pixel is found; otherwise the columns in points, spanning the
    // whole row's height.
    return x1 < 0 ? Rect{} : Rect{x0 / s, row.minY(), (x1 + 1 - x0) / s, row.height()};
}

TEST_F(TextDrawingTest, TheCaretIsDrawnWhereTheTextEnds) {
    auto field = pf::TextField::create({10, 100, 250, 30});
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    s.window->addSubview(field);
    // Typed through the test scene's UI driver, as a user would, so the field ends up editing with
    // the caret after the last letter.
    ASSERT_TRUE(s.ui.typeInto(*field, "iiiiMMMM"));
    const pf::Font font = field->font();
    // The text's left edge in screen points: the field's x plus the text rect's inset.
    const double left = 10 + field->textRect().minX();
    const Rect row{10, 100, 250, 30};
    // Giving up focus first hides the caret, so the next drawing holds only the letters' ink.
    field->resignFirstResponder();
    // The scan starts at the text's left edge and keeps 4 points above and below the letters out
    // of it.
    const Ink text = inkIn(*pf::ScreenRenderer::drawScreen(), {left, 104, 250 - 2 * left, 22});
    ASSERT_TRUE(field->becomeFirstResponder());
    const auto image = pf::ScreenRenderer::drawScreen();
    // Within 0.6 point of the position the measured width of the typed text predicts.
    EXPECT_NEAR(caretIn(*image, row).minX(), left + pf::TextMetric::width("iiiiMMMM", font), 0.6);
    EXPECT_NEAR(caretIn(*image, row).minX(), text.bounds.maxX(), 2.5) << "right after the last letter's ink";
    // A tap between the narrow and the wide letters moves it there.
    s.ui.tapAt({left + pf::TextMetric::width("iiii", font), 115});
    EXPECT_NEAR(caretIn(*pf::ScreenRenderer::drawScreen(), row).minX(), left + pf::TextMetric::width("iiii", font), 0.6);
    // And a text view's caret ends its last line.
    field->resignFirstResponder();
    auto view = pf::TextView::create({10, 200, 250, 100});
    view->setFont(font);
    s.window->addSubview(view);
    ASSERT_TRUE(s.ui.typeInto(*view, "MMMM iiii MMMM iiii MMMM iiii MMMM iiii"));
    // The wrapping width is 250 - 16: the view is taken to inset its text 8 points on each side.
    const auto layout = pf::TextMetric::layout(view->text(), font, 250 - 16);
    // The test needs exactly two lines, so the caret must be on the second.
    ASSERT_EQ(layout.lines.size(), 2u);
    const double lh = pf::TextMetric::lineHeight(font.size);
    // The second line's band, starting below the 8-point top inset, one line height and 2 points;
    // 2 points are trimmed at each edge so no first-line ink is caught.
    const Rect lastLine{10, 200 + 8 + lh + 2, 250, lh - 4};
    // The caret ends the last line: the left inset plus the laid-out width of that line.
    EXPECT_NEAR(caretIn(*pf::ScreenRenderer::drawScreen(), lastLine).minX(), 10 + 8 + layout.widths.back(), 0.6);
}

} // namespace text_drawing_test
