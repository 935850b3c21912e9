// The caret in text fields and text views sits where the text is drawn: a tap while editing
// puts the cursor at the nearest character boundary by the font's own advances, and what is
// typed next goes there.
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace caret_test {

TEST(Caret, ATapBetweenLettersOfAFieldPutsTheNextLetterThere) {
    struct Case {
        const char* before; // the letters left of the tap
        double nudge;       // points from their end
        const char* after;  // the text once "x" is typed
    };
    const std::vector<Case> cases{
        {"iiii", 1, "iiiixMMMM"},   // just right of the narrow letters
        {"iiii", -1, "iiiixMMMM"},  // and just left of the first wide one
        {"iiiiMM", 2, "iiiiMMxMM"}, // inside the wide letters, nearer their boundary
        {"i", 0.5, "ixiiiMMMM"},
        {"", -5, "xiiiiMMMM"},           // left of the text
        {"iiiiMMMM", 40, "iiiiMMMMx"},  // past its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + std::string(" ") + std::to_string(c.nudge));
        tk::TestScene s;
        auto field = pf::TextField::create({10, 10, 200, 30});
        field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        s.window->addSubview(field);
        ASSERT_TRUE(s.ui.typeInto(*field, "iiiiMMMM"));
        const double x = 10 + field->textRect().minX() + pf::TextMetric::width(c.before, field->font());
        s.ui.tapAt({x + c.nudge, 25});
        ASSERT_TRUE(s.ui.typeText("x"));
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST(Caret, ATapInASecureFieldCountsItsDots) {
    tk::TestScene s;
    auto field = pf::TextField::create({10, 10, 200, 30});
    field->setSecureTextEntry(true);
    s.window->addSubview(field);
    ASSERT_TRUE(s.ui.typeInto(*field, "MMi\u00e9"));
    const double x = 10 + field->textRect().minX() + pf::TextMetric::width("\u2022\u2022", field->font());
    s.ui.tapAt({x + 1, 25});
    ASSERT_TRUE(s.ui.typeText("x"));
    EXPECT_EQ(field->text(), "MMxi\u00e9");
}

TEST(Caret, ATapOnALineOfATextViewPutsTheNextLetterThere) {
    tk::TestScene s;
    auto view = pf::TextView::create({10, 100, 300, 200});
    view->setFont(pf::Font::systemFont(15));
    s.window->addSubview(view);
    ASSERT_TRUE(s.ui.typeInto(*view, "iiiiMMMM"));
    ASSERT_TRUE(s.ui.pressReturn());
    ASSERT_TRUE(s.ui.typeText("MMMMiiii"));
    const double lh = pf::TextMetric::lineHeight(15);
    const double x = 10 + 8 + pf::TextMetric::width("MMMMii", view->font());
    s.ui.tapAt({x + 0.5, 100 + 8 + lh * 1.5}); // the second line
    ASSERT_TRUE(s.ui.typeText("x"));
    EXPECT_EQ(view->text(), "iiiiMMMM\nMMMMiixii");
    EXPECT_EQ(view->caretPoint(), (pf::Point{8 + pf::TextMetric::width("MMMMiix", view->font()), 8 + lh}));
    // Past the end of the first line, before its line break.
    s.ui.tapAt({250, 100 + 8 + lh * 0.5});
    ASSERT_TRUE(s.ui.typeText("y"));
    EXPECT_EQ(view->text(), "iiiiMMMMy\nMMMMiixii");
}

} // namespace caret_test
