/*
 * Drives the video list screen against a fake content server. The server answers the "video"
 * method with whatever reply a test has set for each page number, and with a default page of 20
 * videos otherwise. Putting the list in the window starts the page 1 load. A downward pull
 * refreshes page 1, and a drag to the bottom asks for the next page. The tests check the requests
 * made, the videos listed, the toasts, the refresh header and loading state, and how the player is
 * presented and dismissed. They also check that early replies change nothing and that the finish
 * observation ends with the screen.
 */
#include "content/phone/QBVideoCell.h"
#include "media/QBVideoPlayerViewController.h"
#include "media/QBVideosViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/ReplyTexts.h"
#include "widgets/WaterflowView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace video_list_test {

// Every video request goes to this path. pagesAsked() filters on it, and hold, release and delay
// act on it.
constexpr const char* kPath = "/mivost/api";

// `count` videos numbered from `first`, as the content server lists them.
std::string videoPage(int first, int count) {
    // The ids run from first to first + count - 1, so videoPage(21, 2) lists ids 21 and 22, and a
    // count of 0 gives an empty list. Each video has a 320 × 180 picture, the attachment guid "g"
    // followed by its id, and a title made of a fixed prefix and the id.
    std::string list;
    for (int id = first; id < first + count; ++id) {
        const std::string n = std::to_string(id);
        if (!list.empty()) list += ",";
        list += R"({"contentsid":)" + n + R"(,"contentstitle":"视频)" + n + R"(","videositeurl":"http://v.example/)" +
                n + R"(.mp4","attachment":{"attachmentguid":"g)" + n +
                R"(","attachmentwidth":320,"attachmentheight":180,"attachmentimgurl":""}})";
    }
    // The result code "1000" is the one the list accepts; the test with "1004" shows what any
    // other code does.
    return R"({"result":"1000","method":"video","list":[)" + list + "]}";
}

// Base classes are built in the order they are listed, so the server exists before TestScene's
// constructor asks for its host.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        pf::Application::shared().setDelegate(app);
        // The route handler and setPage both touch m_pages, so both take the mutex.
        server.route(kPath, "video", [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_pages.find(r.queryValue("pageno"));
            return it != m_pages.end() ? it->second : tk::Reply::jsonText(videoPage(1, 20));
        });
    }
    // The server is stopped before the members are destroyed, so the handler, which captures this,
    // cannot reach m_pages after it is gone.
    ~Scene() { server.stop(); }

    void setPage(const std::string& pageno, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages[pageno] = std::move(reply);
    }
    void open() {
        window->setRootViewController(list);
        // Waits for the first page 1 load to end, then gives the layout a tenth of a second.
        ASSERT_TRUE(runUntil([&] { return !list->isGetVideos(); }));
        advance(0.1);
    }
    // A drag that ends at the bottom of the content.
    bool dragToEnd() {
        auto& flow = *list->videoFlowView();
        return ui.drag(flow, {0, flow.contentSize().height - flow.frame().height()});
    }
    // Waits until both the next-page load and the refresh have ended, then lets 0.5 seconds of
    // animation run. The result says whether that idle state was reached.
    bool waitIdle() {
        const bool idle = runUntil([&] { return !list->isLoading() && !list->isRefreshing(); });
        advance(0.5);
        return idle;
    }
    // Gives the page number of each video request, in the order the server received them.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : server.requests())
            if (r.path == kPath) pages.push_back(r.queryValue("pageno"));
        return pages;
    }
    std::vector<std::shared_ptr<CustomAlertView>> toasts() const {
        std::vector<std::shared_ptr<CustomAlertView>> out;
        for (const auto& v : list->view()->subviews())
            if (auto t = std::dynamic_pointer_cast<CustomAlertView>(v)) out.push_back(t);
        return out;
    }
    // The header counts as closed once the refresh inset is back to 0 and its data source reports
    // no load.
    bool headerClosed() const {
        return list->videoFlowView()->contentInset().top == 0 &&
               !list->nivRefreshTableDataSourceIsLoading(*list->headerView());
    }

    // The constructor makes this the application's delegate. The player test reads playFinished()
    // from it.
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    std::shared_ptr<QBVideosViewController> list = QBVideosViewController::initWithNibName("");

private:
    std::mutex m_mutex;
    std::map<std::string, tk::Reply> m_pages;
};

bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(VideoList, FirstLoadAsksPageOneBehindTheLoadingViewAndLaysOutOneColumn) {
    Scene s;
    // Holding the request keeps page 1 pending, so the loading view can be checked while it is up.
    s.server.hold(kPath);
    s.window->setRootViewController(s.list);
    ASSERT_TRUE(s.server.waitForRequests(1));
    const auto r = s.server.requests().front();
    EXPECT_EQ(r.target, "/mivost/api?method=video&pagesize=20&pageno=1");
    EXPECT_FALSE(s.list->loadingView()->isHidden());
    EXPECT_EQ(s.list->view()->subviews().back(), s.list->loadingView());
    EXPECT_EQ(s.list->bar()->titleLabel()->text(), "视频");
    EXPECT_NE(s.ui.findImage("nav_bg_video_ios7.jpg"), nullptr);
    EXPECT_NE(s.ui.findImage("nav_back.png"), nullptr);
    // The list is 464 points high: 568 minus 20, 44 and 40.
    EXPECT_EQ(s.list->videoFlowView()->frame(), pf::Rect(0, 60, 320, 568 - 20 - 44 - 40));
    // Releasing the held request lets the first page answer.
    s.server.release(kPath);
    ASSERT_TRUE(s.runUntil([&] { return !s.list->isGetVideos(); }));
    s.advance(0.1);
    EXPECT_TRUE(s.list->loadingView()->isHidden());
    ASSERT_EQ(s.list->videosArray().size(), 20u);
    auto& flow = *s.list->videoFlowView();
    EXPECT_EQ(flow.numberOfColumms(), 1);
    auto second = std::dynamic_pointer_cast<QBVideoCell>(flow.cellAtIndexPath({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->reuseIdentifier(), "VIDEO - 1 - g2");
    EXPECT_EQ(second->videoImageView()->tag(), 1);
    // 180 × 274 / 320 = 154, then the text below it; 13 points around every card.
    EXPECT_EQ(second->frame(), pf::Rect(13, 13 + 209 + 13, 320 - 26, 209));
}

// 320 × 180 gives 180 × 274 / 320 = 154.125, which becomes 154, plus 55 for the text, making 209.
// 3 × 1 gives 274 / 3 ≈ 91.3, which becomes 91. A zero width or zero height leaves only the 55
// points of text.
TEST(VideoList, CardHeightIsThePictureAt274WideInWholeNumbersPlusTheText) {
    struct Case {
        int width, height;
        double expected;
    };
    for (const Case& c : {Case{320, 180, 209}, Case{0, 500, 55}, Case{3, 1, 91 + 55}, Case{274, 0, 55}}) {
        QBVideo v;
        v.videoImageWidth = c.width;
        v.videoImageHeight = c.height;
        EXPECT_EQ(QBVideosViewController::cardHeight(v), c.expected) << c.width << "x" << c.height;
    }
}

TEST(VideoList, RepliesOfEachKind) {
    enum class Kind { Refresh, MorePage };
    struct Case {
        const char* name;
        Kind kind;
        std::string reply; // "" : the connection drops
        size_t videos;     // then listed
        std::string first; // title of the first one
        const char* toast; // the one toast shown, or none
    };
    const std::vector<Case> cases{
        {"refresh replaces", Kind::Refresh, videoPage(101, 3), 3, "视频101", nullptr},
        {"more appends", Kind::MorePage, videoPage(21, 2), 22, "视频1", nullptr},
        {"empty more page", Kind::MorePage, videoPage(0, 0), 20, "视频1", QBVideosViewController::kNoMoreText},
        {"refresh fails", Kind::Refresh, "", 20, "视频1", ReplyTexts::kNetworkError},
        {"more page fails", Kind::MorePage, "", 20, "视频1", ReplyTexts::kNetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.open();
        // A refresh always asks for page 1 and a further page for page 2, since page 1 was just
        // loaded.
        const std::string page = c.kind == Kind::Refresh ? "1" : "2";
        if (c.kind == Kind::Refresh)
            s.setPage("1", c.reply.empty() ? tk::Reply::close() : tk::Reply::jsonText(c.reply));
        else s.setPage("2", c.reply.empty() ? tk::Reply::close() : tk::Reply::jsonText(c.reply));
        if (c.kind == Kind::Refresh) {
            // Pulling 80 points down past the top opens the refresh header.
            ASSERT_TRUE(s.ui.drag(*s.list->videoFlowView(), {0, -80}));
        } else {
            ASSERT_TRUE(s.dragToEnd());
        }
        ASSERT_TRUE(s.waitIdle());
        EXPECT_EQ(s.pagesAsked().back(), page);
        ASSERT_EQ(s.list->videosArray().size(), c.videos);
        EXPECT_EQ(s.list->videosArray().front().videoTitle, c.first);
        EXPECT_EQ(s.list->videoFlowView()->indexPaths().size(), c.videos);
        EXPECT_TRUE(s.list->loadingView()->isHidden());
        // Whatever the reply, every load flag is cleared and the header is closed again.
        EXPECT_FALSE(s.list->isLoadMoreVideos());
        EXPECT_TRUE(s.headerClosed());
        const auto toasts = s.toasts();
        ASSERT_EQ(toasts.size(), c.toast ? 1u : 0u);
        if (c.toast) {
            EXPECT_NE(s.ui.findText(c.toast), nullptr);
            // The one toast is full width and 60 points high, centred in the 508 points below the
            // bar: (568 - 60) / 2 = 254.
            EXPECT_EQ(toasts.front()->frame(), pf::Rect(0, (568 - 60) / 2, 320, 60));
        }
    }
}

// A result code other than "1000" leaves the list empty and raises no toast; it only logs the
// method and the code.
TEST(VideoList, AnotherResultOnlyLogsItsMethodAndCode) {
    Scene s;
    s.setPage("1", tk::Reply::jsonText(R"({"result":"1004","method":"video","list":[]})"));
    s.window->setRootViewController(s.list);
    ASSERT_TRUE(s.runUntil([&] { return logged("Method : video ErrorCode : 1004"); }));
    EXPECT_TRUE(s.list->videosArray().empty());
    EXPECT_TRUE(s.list->loadingView()->isHidden());
    EXPECT_TRUE(s.toasts().empty());
}

TEST(VideoList, FurtherPagesAskTheNextPageOnceAndAFailedOneAgain) {
    Scene s;
    s.open();
    s.setPage("2", tk::Reply::close());
    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    // Page 2 is held, so this second drag to the end must not ask for page 2 again.
    ASSERT_TRUE(s.dragToEnd()); // while page 2 loads: nothing more is asked
    ASSERT_TRUE(s.server.waitForRequests(2));
    s.advance(0.5);
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    s.server.release(kPath);
    ASSERT_TRUE(s.waitIdle());
    // The failed page 2 leaves the page at 1, so the next drag asks for page 2 again.
    EXPECT_EQ(s.list->page(), 1);
    s.setPage("2", tk::Reply::jsonText(videoPage(21, 20)));
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(s.list->videosArray().size(), 40u);
    // Page 2 loaded with 20 videos, so the next drag asks for page 3.
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(s.pagesAsked().back(), "3");
}

TEST(VideoList, AShortListAsksNoFurtherPage) {
    Scene s;
    s.setPage("1", tk::Reply::jsonText(videoPage(1, 1)));
    s.open();
    // A single card does not fill the screen, so no next-page request follows the drag.
    ASSERT_TRUE(s.ui.drag(*s.list->videoFlowView(), {0, 10}));
    s.advance(0.5);
    EXPECT_EQ(s.pagesAsked().size(), 1u);
    EXPECT_FALSE(s.list->isLoading());
}

TEST(VideoList, ARefreshCancelsARunningFurtherPage) {
    Scene s;
    s.open();
    s.setPage("2", tk::Reply::jsonText(videoPage(21, 5)));
    s.setPage("1", tk::Reply::jsonText(videoPage(201, 4)));
    // Replies are delayed 3 seconds, so page 2 is still pending when the refresh starts.
    s.server.delay(kPath, 3);
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.server.waitForRequests(2));
    s.list->videoFlowView()->setContentOffset({0, 0});
    ASSERT_TRUE(s.ui.drag(*s.list->videoFlowView(), {0, -80}));
    ASSERT_TRUE(s.server.waitForRequests(3));
    // Starting the refresh has already ended the next-page load.
    EXPECT_FALSE(s.list->isLoading());
    s.advance(4);
    ASSERT_TRUE(s.waitIdle());
    s.advance(4);
    // Only the refresh answered: page 2 did not land on the fresh list.
    ASSERT_EQ(s.list->videosArray().size(), 4u);
    EXPECT_EQ(s.list->videosArray().front().videoTitle, "视频201");
    EXPECT_EQ(s.list->page(), 1);
}

TEST(VideoList, APictureTapPlaysItsVideoAndTheEndLetsThePhoneBackToPortrait) {
    Scene s;
    s.open();
    auto card = std::dynamic_pointer_cast<QBVideoCell>(s.list->videoFlowView()->cellAtIndexPath({0, 1}));
    ASSERT_TRUE(card);
    // Taps the picture of the second card, video 2.
    s.list->qbWebViewWithImageClicked(*card->videoImageView());
    s.advance(1);
    auto player = std::dynamic_pointer_cast<QBVideoPlayerViewController>(s.list->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player, s.list->videoPlayerViewController());
    EXPECT_EQ(player->moviePlayer()->contentURL(), "http://v.example/2.mp4");
    EXPECT_EQ(player->lastTransitionStyle(), pf::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(player->moviePlayer()->playbackState(), pf::MoviePlaybackState::Playing);
    EXPECT_FALSE(s.app->playFinished());

    auto& app = pf::Application::shared();
    // Turning the device to landscape while the movie plays also turns the status bar.
    app.setDeviceOrientation(pf::Orientation::LandscapeLeft);
    EXPECT_EQ(app.statusBarOrientation(), pf::Orientation::LandscapeLeft);
    // When the movie ends, the player is dismissed, the application delegate records the finish,
    // and the status bar returns to portrait with light content.
    ASSERT_TRUE(s.ui.finishMovie(pf::MovieFinishReason::PlaybackEnded));
    s.advance(1);
    EXPECT_FALSE(s.list->presentedViewController());
    EXPECT_TRUE(s.app->playFinished());
    EXPECT_EQ(app.statusBarOrientation(), pf::Orientation::Portrait);
    EXPECT_EQ(app.statusBarStyle(), pf::StatusBarStyle::LightContent);
}

TEST(VideoList, RepliesBeforeTheViewIsBuiltChangeNothing) {
    Scene s;
    // The list was never put in the window, so these replies arrive before its view exists and
    // must change neither the videos nor the page.
    s.list->requestDidFinished(pf::Value::parse(videoPage(1, 2)));
    s.list->requestDidFailed();
    EXPECT_TRUE(s.list->videosArray().empty());
    EXPECT_EQ(s.list->page(), 1);
}

TEST(VideoList, TheFinishObservationEndsWithTheScreen) {
    auto s = std::make_unique<Scene>();
    auto& center = pf::NotificationCenter::defaultCenter();
    const size_t with = center.observerCount(pf::kMoviePlayerPlaybackDidFinishNotification);
    // Dropping the scene's hold on the list removes exactly one playback-finish observer.
    s->list.reset();
    EXPECT_EQ(center.observerCount(pf::kMoviePlayerPlaybackDidFinishNotification), with - 1);
}

} // namespace video_list_test
