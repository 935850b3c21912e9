/*
 * Checks BookShopController, an in-app browser presented over an opener: its address field,
 * spinner, title label, action sheet and close button. It also checks which addresses are loaded
 * or handed to the system browser. The fixture serves two pages, the first with one ordinary link
 * and three of other schemes, and counts the dismissal notifications the controller posts. open()
 * presents the browser and waits for its first load, so most tests start from a shown page. The
 * fake server can hold and release a path, so a test can look at the browser between a tap and the
 * arrival of the page.
 */
#include "widgets/BookShopController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace book_shop_controller_test {

// Builds a minimal page whose title becomes the label text after a load.
std::string page(const std::string& title, const std::string& body = "") {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

class BookShopControllerTest : public ::testing::Test {
protected:
    BookShopControllerTest() {
        server.route("/shows/1",
                     tk::Reply::text(page("梨园剧场", "<a href=\"/shows/2\">下一场</a>"
                                                      "<a href=\"javascript:alert(document.cookie)\">脚本</a>"
                                                      "<a href=\"file:///etc/passwd\">文件</a>"
                                                      "<a href=\"tel:10086\">电话</a>"),
                                     200, "text/html; charset=utf-8"));
        server.route("/shows/2", tk::Reply::text(page("第二场"), 200, "text/html; charset=utf-8"));
        // The opener must be the window's root so that it can present the browser.
        scene.window->setRootViewController(opener);
        // Each post of this notification name adds one to dismissals, which the closing and
        // system-browser tests read.
        pf::NotificationCenter::defaultCenter().addObserver(observer, "BookShopControllerDidDismissed",
                                                            [this](const pf::Notification&) { ++dismissals; });
    }
    // Opens the browser as the screens do and lets its first page arrive.
    std::shared_ptr<BookShopController> open(const std::string& address, bool wait = true) {
        auto browser = BookShopController::create();
        browser->setBaseUrl(address);
        opener->presentViewController(browser, true);
        // The clock moves 0.4 seconds after the animated presentation starts, before the load is
        // awaited.
        scene.advance(0.4);
        if (wait) {
            EXPECT_TRUE(loaded(*browser));
        }
        return browser;
    }
    bool loaded(BookShopController& b) {
        // Runs the loop until the web view stops loading; false if it never does.
        return scene.runUntil([&] { return !b.webView()->isLoading(); });
    }

    tk::FakeServer server;
    // scene is declared after server, so server.host() exists when the scene's options are built.
    tk::TestScene scene{{.serverHost = server.host()}};
    std::shared_ptr<pf::ViewController> opener = pf::ViewController::create();
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    int dismissals = 0;
};

TEST_F(BookShopControllerTest, OpeningShowsTheAddressAndTheSpinnerUntilThePageGivesTheTitle) {
    auto browser = BookShopController::create();
    EXPECT_EQ(browser->nibName(), "BookShopController");
    browser->setBaseUrl(server.url("/shows/1"));
    opener->presentViewController(browser, true);
    // The field shows the address as soon as the browser is presented, before any reply.
    EXPECT_EQ(browser->textField()->text(), server.url("/shows/1"));
    EXPECT_TRUE(browser->activityIndicatorView()->isAnimating());
    EXPECT_EQ(browser->activityIndicatorView()->style(), pf::ActivityIndicatorStyle::Gray);
    EXPECT_EQ(browser->view()->autoresizingMask(), pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    ASSERT_TRUE(loaded(*browser));
    EXPECT_FALSE(browser->activityIndicatorView()->isAnimating());
    EXPECT_EQ(browser->pageTitleLabel()->text(), "梨园剧场");
    // The title label is filled by asking the finished page for document.title.
    EXPECT_EQ(browser->webView()->evaluatedScripts().back(), "document.title");
}

TEST_F(BookShopControllerTest, AFollowedLinkShowsItsAddressBeforeItsPageArrives) {
    auto browser = open(server.url("/shows/1"));
    // Holding /shows/2 keeps its reply back so the in-between state can be seen;
    // waitForRequests(2) confirms that the request was sent.
    server.hold("/shows/2");
    ASSERT_TRUE(scene.ui.tapLink(*browser->webView(), "下一场"));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(browser->textField()->text(), server.url("/shows/2"));
    EXPECT_TRUE(browser->activityIndicatorView()->isAnimating());
    // Until the new page arrives, the old title stays.
    EXPECT_EQ(browser->pageTitleLabel()->text(), "梨园剧场");
    server.release("/shows/2");
    ASSERT_TRUE(loaded(*browser));
    EXPECT_EQ(browser->pageTitleLabel()->text(), "第二场");
    EXPECT_EQ(server.lastRequest().path, "/shows/2");
}

TEST_F(BookShopControllerTest, ATypedAddressGetsHttpInFrontUnlessItHasAScheme) {
    auto browser = open(server.url("/shows/1"));
    struct Case {
        std::string typed;
        std::string loaded;
    };
    const Case cases[] = {
        {server.host() + "/shows/2", server.url("/shows/2")},
        {"https://127.0.0.1:1/secure", "https://127.0.0.1:1/secure"},
        {"http://" + server.host() + "/shows/1", server.url("/shows/1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(scene.ui.tap(browser->textField()));
        ASSERT_TRUE(scene.ui.tapClearButton(*browser->textField()));
        ASSERT_TRUE(scene.ui.typeText(c.typed));
        ASSERT_TRUE(scene.ui.pressReturn());
        EXPECT_EQ(browser->webView()->request().url, c.loaded);
        EXPECT_EQ(browser->textField()->text(), c.loaded);
        // The result is not checked, because the https case points at port 1, where nothing
        // answers.
        loaded(*browser);
    }
    // Three requests: /shows/1 from opening, then the typed /shows/2 and /shows/1. The https
    // address never reaches this server.
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(BookShopControllerTest, TheSheetOpensTheCurrentPageInTheSystemBrowserAndTheBrowserStays) {
    auto browser = open(server.url("/shows/1"));
    ASSERT_TRUE(scene.ui.tap(browser->actionButton()));
    auto dialogs = scene.ui.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->title(), "");
    EXPECT_EQ(dialogs[0]->buttonTitles(), (std::vector<std::string>{"在Safari中打开", "取消"}));
    // Cancel is the second of the two buttons, index 1.
    EXPECT_EQ(dialogs[0]->cancelButtonIndex(), 1);
    auto sheet = std::dynamic_pointer_cast<pf::ActionSheet>(dialogs[0]);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownFromView(), browser->actionButton());

    ASSERT_TRUE(scene.ui.tapDialogButton("取消"));
    // Cancel opens nothing.
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());

    ASSERT_TRUE(scene.ui.tap(browser->actionButton()));
    ASSERT_TRUE(scene.ui.tapDialogButton("在Safari中打开"));
    EXPECT_EQ(pf::Application::shared().openedURLs(), std::vector<std::string>{server.url("/shows/1")});
    EXPECT_EQ(opener->presentedViewController(), browser);
    // Opening the page in the system browser leaves the browser presented and posts no dismissal.
    EXPECT_EQ(dismissals, 0);
}

TEST_F(BookShopControllerTest, OnlyWebPagesGoToTheSystemBrowser) {
    // about:blank is not passed on, so the sheet's open button does nothing with it.
    auto browser = open("about:blank");
    EXPECT_EQ(browser->webView()->request().url, "about:blank");
    ASSERT_TRUE(scene.ui.tap(browser->actionButton()));
    ASSERT_TRUE(scene.ui.tapDialogButton("在Safari中打开"));
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
}

TEST_F(BookShopControllerTest, ClosingPostsTheNotificationOnceAfterTheAnimation) {
    auto browser = open(server.url("/shows/1"));
    std::weak_ptr<BookShopController> weak = browser;
    // After this reset only the presentation keeps the browser alive, so weak expires once it is
    // dismissed.
    browser.reset(); // the opener keeps no reference
    ASSERT_TRUE(scene.ui.tapName("closeButton"));
    EXPECT_EQ(dismissals, 0);
    scene.advance(0.39);
    EXPECT_EQ(dismissals, 0);
    scene.advance(0.01);
    // The notification comes once the 0.4-second close animation ends, not at the tap.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    // A second close on a dismissed browser that still lives must not post again.
    if (auto still = weak.lock()) still->closeView(*still->closeButton());
    scene.advance(1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(BookShopControllerTest, LinksOfOtherSchemesAreRefusedAndThePageStays) {
    auto browser = open(server.url("/shows/1"));
    const size_t requests = server.requestCount();
    for (const char* link : {"脚本", "文件", "电话"}) {
        SCOPED_TRACE(link);
        // Each tap is still taken by the view, yet the address, the request, the title and the
        // server count all stay as they were.
        ASSERT_TRUE(scene.ui.tapLink(*browser->webView(), link));
        EXPECT_EQ(browser->textField()->text(), server.url("/shows/1"));
        EXPECT_EQ(browser->webView()->request().url, server.url("/shows/1"));
        EXPECT_FALSE(browser->webView()->isLoading());
        EXPECT_EQ(browser->pageTitleLabel()->text(), "梨园剧场");
    }
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
    // One script only: the document.title read after the first load. A refused link runs nothing.
    EXPECT_EQ(browser->webView()->evaluatedScripts().size(), 1u);
}

TEST_F(BookShopControllerTest, AFirstAddressOfAnotherSchemeLoadsNothing) {
    // wait is false because nothing will load. The browser ends on an empty about:blank page
    // without contacting the server.
    auto browser = open("file:///etc/passwd", false);
    EXPECT_FALSE(browser->webView()->isLoading());
    EXPECT_EQ(browser->webView()->request().url, "about:blank");
    EXPECT_EQ(browser->webView()->html(), "");
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace book_shop_controller_test
