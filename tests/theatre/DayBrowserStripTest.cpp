// The day browser's date strip stays readable and answers a finger on both devices: the
// pages begin under it, so a tap on a drawn day number reaches its button.
#include "media/EasyGalleryViewController.h"
#include "media/FTGalleryView.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"
#include "tests/theatre/DayBrowserBoxes.h"

#include <gtest/gtest.h>

namespace day_browser_strip_test {

TEST(DayBrowserStrip, TheDayNumbersLieAboveThePagesAndAFingerOnOneTurnsToItsDay) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        tk::TestScene s({.tablet = tablet});
        auto browser = EasyGalleryViewController::create();
        browser->setSelectDate(pf::Environment::current().now());
        s.window->setRootViewController(browser);
        s.advance(2);
        const auto& gallery = browser->galleryView();
        ASSERT_TRUE(gallery);
        const pf::Rect stripBox = day_browser_boxes::stripAndPages(*browser).strip;
        // The day number two days on, where it is drawn.
        const auto& day = browser->dayButtons().at(EasyGalleryViewController::kMiddlePage + 2);
        const pf::Point at = s.ui.centerInWindow(*day);
        ASSERT_TRUE(stripBox.contains(at));
        s.ui.tapAt(at);
        s.advance(2);
        const int64_t expected = EasyGalleryViewController::kMiddlePage + 2 - (tablet ? 1 : 0);
        EXPECT_EQ(gallery->currentPage(), expected);
    }
}

} // namespace day_browser_strip_test
