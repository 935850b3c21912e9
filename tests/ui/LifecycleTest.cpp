/*
 * Checks the order of load, appear and disappear callbacks, and when completions run, for root
 * swaps, tab switches, pushes, pops, presentation and dismissal. A Recorder writes each callback
 * into one log shared through a Scene. Each table case builds a scene, clears the log, then acts
 * with a completion that logs "done" and its elapsed time. The log is then checked at once, just
 * before and just after the transition's duration, and long after. Separate tests cover release of
 * a replaced root, window subviews around a modal, stack operations, and a push made from a root's
 * viewDidLoad.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace lifecycle_test {

using Log = std::vector<std::string>;

// Appends "<name>.<event>" to a log that other Recorders also write to, so the callbacks of every
// controller in a scene land in one ordered sequence.
class Recorder final : public pf::ViewController {
public:
    Recorder(Token token, std::string name, std::shared_ptr<Log> log)
        : pf::ViewController(token), m_name(std::move(name)), m_log(std::move(log)) {}
    static std::shared_ptr<Recorder> create(std::string name, std::shared_ptr<Log> log) {
        return std::make_shared<Recorder>(Token{}, std::move(name), std::move(log));
    }
    void viewDidLoad() override { m_log->push_back(m_name + ".load"); }
    void viewWillAppear(bool) override { m_log->push_back(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + ".didDisappear"); }

private:
    std::string m_name;
    std::shared_ptr<Log> m_log;
};

struct Scene : tk::TestScene {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::map<std::string, std::shared_ptr<pf::ViewController>> vc;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<pf::TabBarController> tab;

    // The map holds a strong reference, so a controller made here stays alive while its entry
    // does. A second make with the same name replaces the old entry.
    std::shared_ptr<pf::ViewController> make(const std::string& name) {
        auto c = Recorder::create(name, log);
        vc[name] = c;
        return c;
    }
    // Clears the log after installing the root, so the callbacks from setting up the scene are
    // left out of every expectation.
    void show(const std::shared_ptr<pf::ViewController>& root) {
        window->setRootViewController(root);
        log->clear();
    }
};

// atOnce is the log expected as soon as act returns. afterwards is appended once duration has
// passed, and is empty when duration is 0.
struct Case {
    const char* what;
    std::function<void(Scene&)> build;
    std::function<void(Scene&, std::function<void()>)> act; // gets the completion to pass on
    Log atOnce;
    double duration; // when the rest follows
    Log afterwards;
};

TEST(Lifecycle, AppearanceOrderAndCompletionTimingOfEveryTransition) {
    // clang-format off
    const std::vector<Case> cases{
        {"root swap",
         [](Scene& s) { s.show(s.make("A")); },
         [](Scene& s, std::function<void()> done) {
             // The swap is immediate: B loads and both controllers get all four callbacks before
             // done runs.
             s.window->setRootViewController(s.make("B"));
             done();
         },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "done"}, 0, {}},
        {"tab switch, first time",
         [](Scene& s) {
             s.tab = pf::TabBarController::create();
             s.tab->setViewControllers({s.make("A"), s.make("B")});
             s.show(s.tab);
         },
         [](Scene& s, std::function<void()> done) {
             s.tab->setSelectedIndex(1);
             s.tab->setSelectedIndex(1); // the same tab again: nothing
             done();
         },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "done"}, 0, {}},
        {"tab switch back (already loaded)",
         [](Scene& s) {
             s.tab = pf::TabBarController::create();
             s.tab->setViewControllers({s.make("A"), s.make("B")});
             s.show(s.tab);
             // B is selected during setup, so it is already loaded and no B.load is expected when
             // switching back. The log is cleared so that only the switch back counts.
             s.tab->setSelectedIndex(1);
             s.log->clear();
         },
         [](Scene& s, std::function<void()> done) {
             s.tab->setSelectedIndex(0);
             done();
         },
         {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear", "done"}, 0, {}},
        {"push, animated",
         [](Scene& s) {
             s.nav = pf::NavigationController::create(s.make("A"));
             s.show(s.nav);
         },
         [](Scene& s, std::function<void()> done) {
             // done is called right after the push returns rather than passed as a completion, so
             // "done" is in atOnce even though the did* callbacks wait 0.35 s.
             s.nav->pushViewController(s.make("B"), true);
             done();
         },
         {"B.load", "A.willDisappear", "B.willAppear", "done"}, 0.35, {"A.didDisappear", "B.didAppear"}},
        {"push, not animated",
         [](Scene& s) {
             s.nav = pf::NavigationController::create(s.make("A"));
             s.show(s.nav);
         },
         [](Scene& s, std::function<void()> done) {
             s.nav->pushViewController(s.make("B"), false);
             done();
         },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "done"}, 0, {}},
        {"pop, animated",
         [](Scene& s) {
             s.nav = pf::NavigationController::create(s.make("A"));
             s.show(s.nav);
             s.nav->pushViewController(s.make("B"), false);
             s.log->clear();
         },
         [](Scene& s, std::function<void()> done) {
             // As with the animated push, the did* callbacks follow after 0.35 s, while done is
             // logged at once.
             s.nav->popViewControllerAnimated(true);
             done();
         },
         {"B.willDisappear", "A.willAppear", "done"}, 0.35, {"B.didDisappear", "A.didAppear"}},
        {"present from a tab's navigation child, animated",
         [](Scene& s) {
             s.nav = pf::NavigationController::create(s.make("A"));
             s.tab = pf::TabBarController::create();
             s.tab->setViewControllers({s.nav});
             s.show(s.tab);
         },
         [](Scene& s, std::function<void()> done) { s.vc["A"]->presentViewController(s.make("M"), true, done); },
         {"M.load", "A.willDisappear", "M.willAppear"}, 0.4, {"A.didDisappear", "M.didAppear", "done"}},
        {"dismiss by the presented controller, animated",
         [](Scene& s) {
             s.show(s.make("A"));
             // M is presented without animation before the log is cleared, so the case starts with
             // M fully on screen.
             s.vc["A"]->presentViewController(s.make("M"), false);
             s.log->clear();
         },
         [](Scene& s, std::function<void()> done) { s.vc["M"]->dismissViewControllerAnimated(true, done); },
         {"M.willDisappear", "A.willAppear"}, 0.4, {"M.didDisappear", "A.didAppear", "done"}},
        {"present, not animated",
         [](Scene& s) { s.show(s.make("A")); },
         [](Scene& s, std::function<void()> done) { s.vc["A"]->presentViewController(s.make("M"), false, done); },
         {"M.load", "A.willDisappear", "M.willAppear", "A.didDisappear", "M.didAppear", "done"}, 0, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.build(s);
        auto log = s.log;
        const double start = s.env().now();
        // Stays -1 if the completion never runs, which makes the EXPECT_NEAR below fail.
        double doneAt = -1;
        // Captures the scene by reference. The completion must run within this iteration, while s
        // exists.
        c.act(s, [log, &doneAt, &s, start] {
            log->push_back("done");
            doneAt = s.env().now() - start;
        });
        EXPECT_EQ(*s.log, c.atOnce);
        if (c.duration > 0) {
            // Stops 1 ms short of the end and then steps 2 ms past it. For the animated push this
            // checks at 0.349 s that nothing was added, then at 0.351 s that everything was.
            s.advance(c.duration - 0.001);
            EXPECT_EQ(*s.log, c.atOnce) << "nothing more before the end of the transition";
            s.advance(0.002);
        }
        // The completion is expected at the duration when "done" is among the later entries,
        // otherwise at 0. The animated present expects 0.4; the animated push expects 0, because
        // its done is called directly.
        const bool doneLater = std::find(c.afterwards.begin(), c.afterwards.end(), "done") != c.afterwards.end();
        EXPECT_NEAR(doneAt, doneLater ? c.duration : 0, 1e-6) << "the completion comes at the end of the transition";
        Log all = c.atOnce;
        all.insert(all.end(), c.afterwards.begin(), c.afterwards.end());
        EXPECT_EQ(*s.log, all);
        // Five more seconds with no change shows that no callback or completion fires again.
        s.advance(5);
        EXPECT_EQ(*s.log, all) << "nothing runs twice";
    }
}

TEST(Lifecycle, ReplacedRootIsReleasedAndItsViewLeavesTheWindow) {
    Scene s;
    s.show(s.make("A"));
    // The weak pointer and the erased map entry leave the window as the only owner. expired() then
    // shows the window dropped A when the root was replaced.
    std::weak_ptr<pf::ViewController> a = s.vc["A"];
    auto aView = s.vc["A"]->view();
    s.vc.erase("A");
    s.window->setRootViewController(s.make("B"));
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(aView->superview(), nullptr);
    EXPECT_EQ(s.vc["B"]->view()->superview(), s.window.get());
    EXPECT_EQ(s.vc["B"]->view()->frame(), s.window->bounds());
}

TEST(Lifecycle, PresentedScreenCoversTheWindowAndDismissalRestoresThePresenter) {
    Scene s;
    s.nav = pf::NavigationController::create(s.make("A"));
    s.show(s.nav);
    // Added after the navigation view, so the window starts with that view below the cover.
    auto cover = pf::View::create({0, 0, 10, 10}); // a dialog added to the window directly
    s.window->addSubview(cover);
    auto m = s.make("M");
    m->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
    s.vc["A"]->presentViewController(m, true);
    EXPECT_EQ(s.nav->presentedViewController(), m);
    EXPECT_EQ(s.vc["A"]->presentedViewController(), m);
    // The presenter is expected to be the navigation container, not A, though A asked to present.
    EXPECT_EQ(m->presentingViewController(), s.nav);
    EXPECT_EQ(m->lastTransitionStyle(), pf::ModalTransitionStyle::CrossDissolve);
    s.advance(0.4);
    // After presenting, the window holds the cover, then M's view. Without animation on dismissal,
    // the navigation view comes back above the cover, not at its old place below it.
    ASSERT_EQ(s.window->subviews().size(), 2u);
    EXPECT_EQ(s.window->subviews()[0], cover);
    EXPECT_EQ(s.window->subviews()[1], m->view());
    m->dismissViewControllerAnimated(false);
    EXPECT_EQ(s.nav->presentedViewController(), nullptr);
    ASSERT_EQ(s.window->subviews().size(), 2u);
    EXPECT_EQ(s.window->subviews()[0], cover);
    EXPECT_EQ(s.window->subviews()[1], s.nav->view());
}

TEST(Lifecycle, NavigationStackOperations) {
    Scene s;
    s.nav = pf::NavigationController::create(s.make("A"));
    s.show(s.nav);
    s.nav->pushViewController(s.make("B"), false);
    s.nav->pushViewController(s.make("C"), false);
    s.nav->pushViewController(s.make("D"), true);
    EXPECT_EQ(s.nav->viewControllers().size(), 4u);
    EXPECT_EQ(s.vc["D"]->navigationController(), s.nav);
    s.log->clear();
    // A new transition first finishes the one under way.
    auto popped = s.nav->popToRootViewControllerAnimated(false);
    ASSERT_EQ(popped.size(), 3u);
    EXPECT_EQ(popped.back(), s.vc["D"]);
    EXPECT_EQ(*s.log, (Log{"C.didDisappear", "D.didAppear", "D.willDisappear", "A.willAppear", "D.didDisappear",
                           "A.didAppear"}));
    EXPECT_EQ(s.nav->topViewController(), s.vc["A"]);
    EXPECT_EQ(s.nav->popViewControllerAnimated(true), nullptr) << "the root stays";
    // Only the top controller's view is in the container.
    int childViews = 0;
    for (const auto& v : s.nav->view()->subviews()) {
        // Counts only subviews owned by a controller, so the navigation bar and other plain views
        // are ignored.
        if (v->viewController()) ++childViews;
    }
    EXPECT_EQ(childViews, 1);
    s.nav->setNavigationBarHidden(true);
    EXPECT_TRUE(s.nav->navigationBar()->isHidden());
}

// A controller that pushes from its viewDidLoad, like the first tab's empty root.
class PushesOnLoad final : public pf::ViewController {
public:
    PushesOnLoad(Token token, std::shared_ptr<pf::ViewController> next)
        : pf::ViewController(token), m_next(std::move(next)) {}
    static std::shared_ptr<PushesOnLoad> create(std::shared_ptr<pf::ViewController> next) {
        return std::make_shared<PushesOnLoad>(Token{}, std::move(next));
    }
    // Needs navigationController() to be set already when the view loads, as it is for the root of
    // a navigation controller.
    void viewDidLoad() override { navigationController()->pushViewController(m_next, false); }

private:
    std::shared_ptr<pf::ViewController> m_next;
};

TEST(Lifecycle, PushInViewDidLoadOfTheRootShowsThePushedScreenFirst) {
    Scene s;
    auto home = s.make("Home");
    auto empty = PushesOnLoad::create(home);
    s.nav = pf::NavigationController::create(empty);
    s.tab = pf::TabBarController::create();
    auto other = s.make("Other");
    s.tab->setViewControllers({other, s.nav});
    s.show(s.tab);
    // The navigation tab loads only when selected. The pushed Home is the controller that loads
    // and appears, and the empty root logs nothing, since it is no Recorder.
    s.tab->setSelectedIndex(1);
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_EQ(*s.log,
              (Log{"Home.load", "Other.willDisappear", "Home.willAppear", "Other.didDisappear", "Home.didAppear"}));
    EXPECT_EQ(home->view()->superview(), s.nav->view().get());
    EXPECT_EQ(s.nav->view()->superview(), s.tab->view().get());
    // The navigation view is at index 0 of the tab's view, below the tab's other subviews.
    EXPECT_EQ(s.tab->view()->subviews().front(), s.nav->view()) << "the tab's own views stay above";
}

} // namespace lifecycle_test
