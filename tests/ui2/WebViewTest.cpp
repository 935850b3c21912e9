/*
 * Drives WebView through a delegate that logs each callback as a string, then checks the order of
 * should-start, start, finish and fail events and which URLs get through. Fixture builds a fake
 * server, a test environment, a view and the recorder, and makes the recorder the view's delegate.
 * waitForLoad runs the loop until isLoading turns false. The recorder's allow flag is the
 * delegate's answer to should-start, so a test can refuse one navigation and allow the next.
 * Scheme rules are read back through refusedURLs, and scripts through evaluatedScripts.
 */
#include "platform/ui/WebView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace web_view_test {

// Entries look like "should-start link <url>", "start", "finish <title>" or "fail <status>", so
// whole sequences can be compared as vectors.
class Recorder : public pf::WebViewDelegate {
public:
    std::vector<std::string> events;
    bool allow = true;
    bool webViewShouldStartLoadWithRequest(pf::WebView&, const pf::UrlRequest& r,
                                           pf::WebViewNavigationType type) override {
        events.push_back(std::string("should-start ") +
                         (type == pf::WebViewNavigationType::LinkClicked ? "link " : "other ") + r.url);
        // A false answer must stop the load before any request reaches the server.
        return allow;
    }
    void webViewDidStartLoad(pf::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(pf::WebView& w) override { events.push_back("finish " + w.title()); }
    void webViewDidFailLoadWithError(pf::WebView&, const pf::WebError& e) override {
        // httpStatus is 0 when the transfer ends with no HTTP reply, as the dropped connection
        // below shows.
        events.push_back("fail " + std::to_string(e.httpStatus));
    }
};

struct Fixture {
    tk::FakeServer server;
    tk::TestEnvironment t;
    std::shared_ptr<pf::WebView> web = pf::WebView::create({0, 0, 320, 400});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // The delegate is set in the constructor body, after every member has been built, so the first
    // load in each test is already recorded.
    Fixture() { web->setDelegate(recorder); }
    bool waitForLoad() {
        return t.runUntil([&] { return !web->isLoading(); });
    }
};

TEST(WebView, LoadsARequestFromALoopbackServerAndFailsOnA404) {
    Fixture f;
    f.server.route("/article",
                   tk::Reply::text("<html><head><title>戏曲 &amp; 新闻</title></head><body>hi</body></html>", 200,
                                   "text/html; charset=utf-8"));
    f.web->loadRequest(f.server.url("/article"));
    EXPECT_TRUE(f.web->isLoading());
    ASSERT_TRUE(f.waitForLoad());
    EXPECT_EQ(f.recorder->events, (std::vector<std::string>{"should-start other " + f.server.url("/article"), "start",
                                                            "finish 戏曲 & 新闻"}));
    EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("document.title"), "戏曲 & 新闻");
    EXPECT_EQ(f.web->request().url, f.server.url("/article"));

    f.recorder->events.clear();
    f.web->loadRequest(f.server.url("/missing"));
    ASSERT_TRUE(f.waitForLoad());
    EXPECT_EQ(f.recorder->events.back(), "fail 404");
    // Two requests in all: one per route, and the 404 reply counts like any other.
    EXPECT_EQ(f.server.requestCount(), 2u);
}

TEST(WebView, AFailedTransferFailsAndStoppingReportsNothing) {
    Fixture f;
    f.server.route("/slow", tk::Reply::hang());
    f.web->loadRequest(f.server.url("/slow"));
    ASSERT_TRUE(f.server.waitForRequests(1));
    // The server has seen the request before the stop, so the stop cancels a transfer that is
    // still in flight.
    f.web->stopLoading();
    EXPECT_FALSE(f.web->isLoading());
    f.t.advance(1);
    // A second later no fail or finish has been reported, so the last event stays "start".
    EXPECT_EQ(f.recorder->events.back(), "start");

    f.server.route("/drop", tk::Reply::close());
    f.web->loadRequest(f.server.url("/drop"));
    ASSERT_TRUE(f.waitForLoad());
    EXPECT_EQ(f.recorder->events.back(), "fail 0");
}

TEST(WebView, ALinkTapReachesShouldStartAsALinkClick) {
    Fixture f;
    f.server.route("/next", tk::Reply::text("<title>Next</title>", 200, "text/html"));
    f.web->loadHTMLString("<p>Read <a class=x href=\"" + f.server.url("/next") +
                          "\">more <b>here</b></a></p>"
                          "<a href='/relative'>rel</a>");
    f.t.advance(0);
    // A string page still passes through should-start as about:blank and finishes with an empty
    // title, since it has none.
    EXPECT_EQ(f.recorder->events, (std::vector<std::string>{"should-start other about:blank", "start", "finish "}));
    ASSERT_EQ(f.web->links().size(), 2u);
    // Link text gathers the text of nested elements, so "more <b>here</b>" is found as "more
    // here".
    EXPECT_EQ(f.web->links()[0].text, "more here");

    // The delegate refuses: nothing loads.
    f.recorder->allow = false;
    f.recorder->events.clear();
    ASSERT_TRUE(f.web->userDidTapLink("more here"));
    // With allow false, only the should-start entry appears and the server sees no request.
    EXPECT_EQ(f.recorder->events, std::vector<std::string>{"should-start link " + f.server.url("/next")});
    EXPECT_EQ(f.server.requestCount(), 0u);

    f.recorder->allow = true;
    f.recorder->events.clear();
    ASSERT_TRUE(f.web->userDidTapLink("more here"));
    ASSERT_TRUE(f.waitForLoad());
    EXPECT_EQ(f.recorder->events.back(), "finish Next");
    // A tap on text that no link carries returns false.
    EXPECT_FALSE(f.web->userDidTapLink("nowhere"));
}

TEST(WebView, OnlyHttpHttpsAndAboutBlankLoad) {
    Fixture f;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "tel:10086", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        f.recorder->events.clear();
        f.web->loadRequest(std::string(url));
        // Each address of another scheme is still offered to the delegate first, and then nothing
        // loads.
        EXPECT_EQ(f.recorder->events, std::vector<std::string>{std::string("should-start other ") + url});
        EXPECT_FALSE(f.web->isLoading());
    }
    f.web->loadHTMLString("<a href=\"mailto:a@b.c\">mail</a>", "file:///bundle/");
    EXPECT_TRUE(f.web->html().empty());
    // Five refusals: the four addresses above plus the file base address, which also left the page
    // empty.
    EXPECT_EQ(f.web->refusedURLs().size(), 5u);
    f.web->loadHTMLString("<a href=\"mailto:a@b.c\">mail</a>");
    f.t.advance(0);
    f.recorder->events.clear();
    EXPECT_TRUE(f.web->userDidTapLink("mail"));
    EXPECT_EQ(f.recorder->events, std::vector<std::string>{"should-start link mailto:a@b.c"});
    // The mailto link is offered to the delegate as a link click, then refused and recorded.
    EXPECT_EQ(f.web->refusedURLs().back(), "mailto:a@b.c");
}

TEST(WebView, APageGivenAsTextMayHaveTheBundleDirectoryAsBaseAddress) {
    Fixture f;
    const std::string bundle = pf::WebView::bundleBaseURL();
    EXPECT_EQ(bundle, "file://" + pf::escapeURL(pf::Bundle::resourceDirectory()) + "/");
    f.web->loadHTMLString("<a href=\"secret.txt\">file</a>", bundle);
    EXPECT_EQ(f.web->baseURL(), bundle);
    EXPECT_EQ(f.web->html(), "<a href=\"secret.txt\">file</a>");
    // The bundle directory is the one file address accepted here, and only as the base of a string
    // page.
    EXPECT_TRUE(f.web->refusedURLs().empty());
    f.t.advance(0);
    EXPECT_FALSE(f.web->isLoading());
    // Its links still load only over http and https.
    EXPECT_TRUE(f.web->userDidTapLink("file"));
    // The relative link resolves to a file address under the base and is refused, so nothing
    // loads.
    ASSERT_EQ(f.web->refusedURLs().size(), 1u);
    EXPECT_FALSE(f.web->isLoading());
}

TEST(WebView, ScriptsAreRecordedAndAnsweredByTheEvaluator) {
    Fixture f;
    f.web->loadHTMLString("<html><title> Page </title></html>", "http://127.0.0.1/");
    f.t.advance(0);
    EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("document.title"), "Page");
    // Without an evaluator, any script other than document.title answers with an empty string.
    EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight"), "");
    f.web->setScriptEvaluator([](pf::WebView&, const std::string& s) { return s == "1+1" ? "2" : "?"; });
    EXPECT_EQ(f.web->stringByEvaluatingJavaScriptFromString("1+1"), "2");
    // Every script is recorded, whether the view or the evaluator answered it.
    EXPECT_EQ(f.web->evaluatedScripts(),
              (std::vector<std::string>{"document.title", "document.body.offsetHeight", "1+1"}));
    EXPECT_EQ(f.web->resolve("/a/b"), "http://127.0.0.1/a/b");
    // A relative path without a leading slash joins the base directory and keeps its query.
    EXPECT_EQ(f.web->resolve("c?d=1"), "http://127.0.0.1/c?d=1");
}

} // namespace web_view_test
