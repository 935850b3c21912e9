// The typeface behind drawn text, with the system font and without any.
#include "platform/render/FontFace.h"
#include "platform/foundation/Log.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace font_face_test {

int inked(const pf::FontFace::Glyph& g) {
    return static_cast<int>(std::count_if(g.coverage.begin(), g.coverage.end(), [](uint8_t c) { return c > 0; }));
}

TEST(FontFace, WithoutAFontFileCharactersAreBoxesAndOneWarningIsLogged) {
    tk::TestEnvironment t;
    auto face = pf::FontFace::load({"/nonexistent/font.ttc", "/dev/null"});
    EXPECT_FALSE(face->hasFont());
    const auto& wide = face->glyph(U'戏', 30, false, 30);
    EXPECT_GT(inked(wide), 0);
    EXPECT_LE(wide.left + wide.width, 30);
    EXPECT_EQ(inked(face->glyph(U'A', 30, true, 15)), inked(face->glyph(U'B', 30, true, 15)));
    EXPECT_EQ(inked(face->glyph(U' ', 30, false, 15)), 0);
    // So is an emoji, in the text colour.
    const auto& emoji = face->glyph("👨‍👩‍👧", true, 30, false, 30);
    EXPECT_EQ(inked(emoji), inked(wide));
    EXPECT_TRUE(emoji.colour.empty());
    const auto& lines = pf::Log::shared().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no CJK font") != std::string::npos; }),
              1);
}

TEST(FontFace, GlyphsStayInsideTheirCells) {
    tk::TestEnvironment t;
    auto& face = pf::FontFace::shared();
    ASSERT_TRUE(face.hasFont()) << "no Chinese font is installed: the package fonts-wqy-microhei is missing "
                                   "(scripts/setup installs it)";
    // Cells as the metric gives them at 20 points and scale 2: 40 pixels wide, 20 narrow.
    for (char32_t c : {U'京', U'W', U'm', U'i', U'。'}) {
        const int cell = c < 0x1000 ? 20 : 40;
        const auto& g = face.glyph(c, 40, true, cell);
        EXPECT_GT(inked(g), 0) << static_cast<unsigned>(c);
        EXPECT_GE(g.left, -1) << static_cast<unsigned>(c);
        EXPECT_LE(g.left + g.width, cell + 1) << static_cast<unsigned>(c);
    }
}

} // namespace font_face_test
