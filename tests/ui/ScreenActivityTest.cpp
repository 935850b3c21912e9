// What tells a drawer of the whole screen that it may have changed since it last looked, and
// that a loop turning with nothing to do does not.
#include "platform/ui/ScreenActivity.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screen_activity_test {

// A source with work under way (a transfer, a decode), polled each turn.
class BusySource final : public pf::RunLoopSource {
public:
    // Does nothing when polled; only its busy state matters to the loop.
    void poll(double) override {}
    // Always busy, so each turn that polls it counts as work.
    bool busy() const override { return true; }
};

// Each case gets a fresh environment; a first turn runs before the mark so setup work is not
// counted.
TEST(ScreenActivity, WhatTheLoopRunsOrTheHostHandsInIsNews) {
    struct Case {
        const char* what;
        std::function<void(pf::RunLoop&)> happen;
        bool news;
    };
    const std::vector<Case> cases = {
        {"an idle turn", [](pf::RunLoop& loop) { loop.runOnce(0); }, false},
        {"time passing with nothing due", [](pf::RunLoop& loop) { loop.advance(5); }, false},
        {"a task posted and run",
         [](pf::RunLoop& loop) {
             loop.post([] {});
             loop.runOnce(0);
         },
         true},
        {"a timer fired",
         [](pf::RunLoop& loop) {
             // Due at 0.1 seconds, so advancing 0.2 fires it.
             auto timer = loop.after(0.1, [] {});
             loop.advance(0.2);
         },
         true},
        {"a source with work under way polled",
         [](pf::RunLoop& loop) {
             BusySource source;
             loop.addSource(&source);
             loop.runOnce(0);
             // Removed before it goes out of scope, since the loop was handed only its address.
             loop.removeSource(&source);
         },
         true},
        {"input between turns", [](pf::RunLoop&) { pf::ScreenActivity::shared().noteInput(); }, true},
    };
    for (const auto& c : cases) {
        tk::TestEnvironment t;
        auto& loop = pf::Environment::current().runLoop();
        loop.runOnce(0);
        auto& activity = pf::ScreenActivity::shared();
        const auto mark = activity.mark();
        EXPECT_FALSE(activity.mayHaveChangedSince(mark)) << c.what;
        c.happen(loop);
        EXPECT_EQ(activity.mayHaveChangedSince(mark), c.news) << c.what;
        // Taking a new mark clears the news.
        EXPECT_FALSE(activity.mayHaveChangedSince(activity.mark())) << c.what << ": looked at again";
    }
}

// The animation alone changes the picture with time, so it is news while playing and not after its
// end.
TEST(ScreenActivity, APlayingPictureSequenceIsNewsUntilItEnds) {
    tk::TestEnvironment t;
    std::vector<pf::ImagePtr> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(pf::Image::named("mivo__0000" + std::to_string(i)));
    auto view = pf::ImageView::create({0, 0, 320, 568});
    view->setAnimationImages(frames);
    view->setAnimationDuration(3.0);
    // Plays once over three seconds, so advancing 1.5 is halfway and a further 1.6 is past its
    // end.
    view->setAnimationRepeatCount(1);
    auto& activity = pf::ScreenActivity::shared();
    view->startAnimating();
    t.advance(1.5);
    // Nothing runs between the look and the question: its picture follows the clock alone.
    EXPECT_TRUE(activity.mayHaveChangedSince(activity.mark()));
    t.advance(1.6);
    EXPECT_FALSE(activity.mayHaveChangedSince(activity.mark())) << "it has ended";
}

// A mark taken in an ended environment, or a default one, always counts as news.
TEST(ScreenActivity, AnotherEnvironmentsMarkOrNoneIsNews) {
    std::optional<pf::ScreenActivity::Mark> old;
    {
        tk::TestEnvironment first;
        old = pf::ScreenActivity::shared().mark();
    }
    tk::TestEnvironment second;
    auto& activity = pf::ScreenActivity::shared();
    EXPECT_TRUE(activity.mayHaveChangedSince(*old));
    EXPECT_TRUE(activity.mayHaveChangedSince({}));
}

} // namespace screen_activity_test
