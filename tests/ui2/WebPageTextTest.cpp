/*
 * Checks how WebView turns markup into plain text, both through the static visibleText function
 * and through displayText of a loaded page, and how its inner scroll view sizes itself to that
 * text. A load from the fake server finishes only while the test environment runs its loop. A page
 * given as a string appears only after the clock advances. Each check therefore sits on one side
 * of such a step.
 */
#include "platform/ui/ViewDump.h"
#include "platform/ui/WebView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace web_page_text_test {

TEST(WebPageText, VisibleTextOfHostilePages) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Each case pairs markup with its expected text. Head, title, style and script content and
    // comments drop out, and entities are decoded once. A block end or br gives one newline, cells
    // are joined by a space and rows by a newline. A "<" that starts no tag stays as text.
    for (const Case& c : {
             Case{"<html><head><title>标题</title><style>p{color:red}</style>"
                  "<script>var s = \"<p>not shown</p>\";</script></head>"
                  "<body><p>戏曲&amp;新闻</p><P>第二&nbsp;段 &ldquo;引&rdquo;&#x2014;&#26366;</P></body></html>",
                  "戏曲&新闻\n第二 段 “引”—曾"},
             Case{"  one\n\n  two <b>thr</b>ee\t", "one two three"},
             Case{"one<br/>two<br><br>three", "one\ntwo\nthree"},
             Case{"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", "a b\nc"},
             Case{"a<!-- <p>hidden</p> -->b<!-- never closed <p>x</p>", "ab"},
             Case{"shown<script>never closed <p>x</p>", "shown"},
             Case{"<SCRIPT type=x>a</scripts>b</SCRIPT>after", "after"},
             Case{"<a title=\"x>y\" href='/z'>link</a>", "link"},
             Case{"<3 &amp;ldquo; a < b &unknown; &amp", "<3 &ldquo; a < b &unknown; &amp"},
             Case{"<!DOCTYPE html><?xml x?>text<p", "text"},
             Case{"", ""},
         }) {
        // "</scripts>" does not close a script, so everything up to the real closing tag vanishes;
        // an unclosed comment, an unclosed script or a trailing "<p" drops the rest of the input.
        SCOPED_TRACE(c.html);
        EXPECT_EQ(pf::WebView::visibleText(c.html), c.text);
    }
}

TEST(WebPageText, TheLoadedPageIsTheDisplayText) {
    tk::FakeServer server;
    tk::TestEnvironment t;
    server.route("/article", tk::Reply::text("<title>T</title><h1>名家名段</h1><p>梅兰芳 &middot; 贵妃醉酒</p>", 200,
                                             "text/html; charset=utf-8"));
    server.route("/missing", tk::Reply::empty(404));
    auto web = pf::WebView::create({0, 0, 320, 400});
    EXPECT_EQ(web->displayText(), "");

    web->loadRequest(server.url("/article"));
    // The request has been made, but nothing is shown until the reply is read, so the text is
    // still empty.
    EXPECT_EQ(web->displayText(), "");
    ASSERT_TRUE(t.runUntil([&] { return !web->isLoading(); }));
    // The title stays out of the text; the heading and the paragraph each end a block, which gives
    // one newline between them.
    EXPECT_EQ(web->displayText(), "名家名段\n梅兰芳 · 贵妃醉酒");
    EXPECT_NE(pf::dumpViewTree(*web).find("text=\"名家名段\\n梅兰芳 · 贵妃醉酒\""), std::string::npos);

    // A failed load leaves the page that was shown.
    web->loadRequest(server.url("/missing"));
    ASSERT_TRUE(t.runUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->displayText(), "名家名段\n梅兰芳 · 贵妃醉酒");

    // A page given as text shows once it has finished.
    web->loadHTMLString("<p>new</p>");
    EXPECT_EQ(web->displayText(), "名家名段\n梅兰芳 · 贵妃醉酒");
    // Zero seconds is enough: the string page is applied on the next turn of the loop, not inside
    // loadHTMLString.
    t.advance(0);
    EXPECT_EQ(web->displayText(), "new");
}

// Lines at the page's font size 16 are 20 points high; the page has 8-point margins.
TEST(WebPageText, TheInnerScrollViewFitsTheTextAndCanBePulledDown) {
    tk::TestEnvironment t;
    auto web = pf::WebView::create({0, 0, 320, 400});
    const auto& scroll = web->scrollView();
    EXPECT_TRUE(scroll->alwaysBounceVertical());

    // A short page is as high as the view and is still pulled down and let go.
    web->loadHTMLString("<p>短</p>");
    t.advance(0);
    // One 20-point line plus 16 points of margin is 36 points, less than the 400-point view, so
    // the content takes the view's own height.
    EXPECT_EQ(scroll->contentSize(), (pf::Size{320, 400}));
    ASSERT_TRUE(scroll->beginDragging());
    scroll->dragTo({0, -80});
    EXPECT_EQ(scroll->contentOffset(), (pf::Point{0, -80}));
    scroll->endDragging();
    t.advance(1);
    // After letting go, one second of the clock returns the offset to the top.
    EXPECT_EQ(scroll->contentOffset(), (pf::Point{0, 0}));

    // 600 wide characters: 19 to a line in 304 points, 9 in 144.
    std::string paragraph;
    for (int i = 0; i < 600; ++i) paragraph += "戏";
    web->loadHTMLString("<p>" + paragraph + "</p>");
    t.advance(0);
    // 600 / 19 rounds up to 32 lines, so 32 × 20 + 16 = 656 points. At 160 wide, 144 points hold 9
    // characters, and 600 / 9 rounds up to 67 lines, so 67 × 20 + 16 = 1356.
    EXPECT_EQ(scroll->contentSize(), (pf::Size{320, 32 * 20 + 16}));
    web->setFrame({0, 0, 160, 400});
    // layoutIfNeeded is called so that the new width has been applied before the content size is
    // read.
    web->layoutIfNeeded();
    EXPECT_EQ(scroll->contentSize(), (pf::Size{160, 67 * 20 + 16}));
}

} // namespace web_page_text_test
