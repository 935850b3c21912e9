/*
 * Checks AlertWebImageView, which builds a small HTML page around a cached picture from the
 * temporary directory and grows over the key window when shown. Given a guid, the view prefers the
 * large form of the cached file to the plain one. When neither exists it builds no page and no
 * spinner. The page's base address is the bundle directory, the path it writes is escaped for an
 * attribute, and other requests are ignored. ShownPicture writes a cache file, builds the view
 * from a small frame and shows it, so the grow and shrink tests start alike.
 */
#include "widgets/AlertWebImageView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"
#include "tests/widgets/QBWebViewWithImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace alert_web_image_view_test {

// Full path of a file in the temporary directory, which is where the view looks for its cached
// picture.
std::string cacheFile(const std::string& name) { return pf::Paths::join(pf::Paths::tmp(), name); }

TEST(AlertWebImageView, ShowsTheLargeFileFirstThenThePlainOneAndOtherwiseNothing) {
    tk::TestEnvironment t;
    const std::string picture = widgets_test::pngBytes(8, 8, 600);
    struct Case {
        std::vector<std::string> files;
        std::string expectedFile; // empty: nothing loaded
        bool large;
    };
    // For "pic_small_1" the large form is "pic_large_1". That file wins when both exist, the plain
    // file is used when it is alone, and with neither the view loads nothing.
    const Case cases[] = {
        {{"pic_large_1.200", "pic_small_1.200"}, "pic_large_1.200", true},
        {{"pic_small_1.200"}, "pic_small_1.200", false},
        {{}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        // The temporary directory is emptied on each pass, so a file from an earlier case cannot
        // be found.
        ASSERT_TRUE(pf::Files::removeContents(pf::Paths::tmp()));
        for (const auto& f : c.files) ASSERT_TRUE(pf::Files::writeAtomic(cacheFile(f), picture));
        auto view = AlertWebImageView::initWithFrame({10, 100, 100, 80}, "pic_small_1", "http://127.0.0.1:1/large.jpg");
        EXPECT_EQ(view->backgroundColor(), pf::Color::black());
        EXPECT_EQ(view->smallFrame(), pf::Rect(10, 100, 100, 80));
        // With no file, neither a page nor an indicator is made.
        if (c.expectedFile.empty()) {
            EXPECT_EQ(view->html(), "");
            EXPECT_EQ(view->indicatorView(), nullptr);
            continue;
        }
        const std::string src = cacheFile(c.expectedFile);
        // The large picture gets a bare paragraph. The plain one gets a paragraph stretched over
        // the whole page, with the image set to the bottom.
        EXPECT_EQ(view->html(), c.large ? "<p><img src=\"" + src + "\" alt=\"picture\"/>"
                                        : "<p style='width:100%;height:100%;margin:0 auto'><img src=\"" + src +
                                              "\" align=\"bottom\";alt=\"picture\"/>");
        EXPECT_TRUE(view->scalesPageToFit());
        EXPECT_FALSE(view->isOpaque());
        EXPECT_TRUE(view->refusedURLs().empty());
        ASSERT_NE(view->indicatorView(), nullptr);
        EXPECT_TRUE(view->indicatorView()->isAnimating());
        EXPECT_EQ(view->indicatorView()->style(), pf::ActivityIndicatorStyle::Gray);
        // The string page finishes on the next turn of the loop, and its finish hides the spinner.
        t.advance(0);
        EXPECT_TRUE(view->indicatorView()->isHidden());
    }
}

TEST(AlertWebImageView, ItsPageHasTheBundleDirectoryAsBaseAddress) {
    tk::TestEnvironment t;
    // Same form as WebView::bundleBaseURL: the escaped resource directory after a file scheme,
    // with a trailing slash.
    const std::string bundle = "file://" + pf::escapeURL(pf::Bundle::resourceDirectory()) + "/";
    for (const char* file : {"pic_large_1.200", "pic_small_1.200"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(pf::Files::removeContents(pf::Paths::tmp()));
        ASSERT_TRUE(pf::Files::writeAtomic(cacheFile(file), widgets_test::pngBytes(8, 8, 600)));
        // An empty URL still gives a page from the cache file, which is all this test needs.
        auto view = AlertWebImageView::initWithFrame({10, 100, 100, 80}, "pic_small_1", "");
        EXPECT_EQ(view->baseURL(), bundle);
        EXPECT_NE(view->html().find(cacheFile(file)), std::string::npos);
        EXPECT_TRUE(view->refusedURLs().empty());
        t.advance(0);
        EXPECT_FALSE(view->isLoading());
        EXPECT_TRUE(view->indicatorView()->isHidden()) << "the load finished";
    }
}

TEST(AlertWebImageView, EscapesThePathItPutsIntoItsPage) {
    // A home whose path would end the attribute and open markup.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("alert-view-" + std::to_string(::getpid()));
    // The directory name holds a quote, an ampersand, angle brackets, an apostrophe and spaces,
    // each of which must be escaped inside the src attribute.
    const std::filesystem::path home = base / "odd \"&<'> home";
    std::filesystem::create_directories(home);
    {
        pf::EnvironmentOptions options;
        options.virtualClock = true;
        options.home = home.string();
        options.config = tk::testConfig();
        // A separate environment with this home and a virtual clock puts the temporary directory,
        // and so the cache path, under the odd name. It ends with the block, before the directory
        // is removed.
        pf::Environment env(options);
        ASSERT_TRUE(pf::Files::writeAtomic(cacheFile("g.200"), widgets_test::pngBytes(4, 4, 600)));
        auto view = AlertWebImageView::initWithFrame({0, 0, 100, 50}, "g", "");
        // Spaces, the quote and the angle brackets are percent-encoded, while the ampersand and
        // the apostrophe become HTML entities; the base part is left as it is.
        const std::string escaped = base.string() + "/odd%20%22&amp;%3C&#39;%3E%20home/tmp/g.200";
        // A guid without "small" is its own large form.
        EXPECT_EQ(view->html(), "<p><img src=\"" + escaped + "\" alt=\"picture\"/>");
    }
    std::filesystem::remove_all(base);
}

// A picture shown from a small frame, grown over the key window.
struct ShownPicture : tk::TestScene {
    ShownPicture() {
        EXPECT_TRUE(pf::Files::writeAtomic(cacheFile("g.200"), widgets_test::pngBytes(8, 8, 600)));
        // Built from a 100 × 80 frame at (10, 100), the frame it later shrinks back to.
        view = AlertWebImageView::initWithFrame({10, 100, 100, 80}, "g", "");
        view->show();
    }
    std::shared_ptr<AlertWebImageView> view;
};

TEST(AlertWebImageView, GrowsOverTheKeyWindow) {
    ShownPicture s;
    EXPECT_EQ(s.view->superview(), s.window.get());
    // Showing moves the view into the key window, sets its frame to the window's bounds and makes
    // it fully opaque.
    EXPECT_EQ(s.view->frame(), s.window->bounds());
    EXPECT_EQ(s.view->alpha(), 1);
}

TEST(AlertWebImageView, LoadsNoOtherRequestThanItsPicture) {
    ShownPicture s;
    s.advance(0.5);
    s.view->loadRequest(std::string("http://127.0.0.1:1/elsewhere"));
    // The request is dropped: the view's request is still the about:blank of its string page.
    EXPECT_EQ(s.view->request().url, "about:blank");
}

TEST(AlertWebImageView, ShrinksBackAndLeavesOnATap) {
    ShownPicture s;
    s.advance(0.5);
    // A tap starts the way back to the small frame at alpha 0. The view stays in the window during
    // the half-second animation and is removed after it.
    s.ui.tapAt({160, 300});
    EXPECT_EQ(s.view->frame(), pf::Rect(10, 100, 100, 80));
    EXPECT_EQ(s.view->alpha(), 0);
    EXPECT_EQ(s.view->superview(), s.window.get()) << "until the animation ends";
    s.advance(0.5);
    EXPECT_EQ(s.view->superview(), nullptr);
}

} // namespace alert_web_image_view_test
