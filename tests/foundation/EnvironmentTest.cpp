/*
 * These tests check pf::Environment. shared<T>(name, factory) makes an object once per name and
 * calls the factory only on the first request. service<T>() keeps one object per type until
 * setService replaces it or clears it with null. When the environment ends, it destroys its shared
 * objects, and an object made again by another object's destructor during that teardown is
 * destroyed as well, while Environment::exists() is still true.
 */
#include "platform/foundation/Environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace environment_test {

// A shared object that logs its life and, when it goes, may reach another shared object.
struct Logged {
    std::string name;
    std::string reachesWhenGone;
    // The log is borrowed and must outlive every Logged object that writes to it.
    std::vector<std::string>* log = nullptr;
    ~Logged();
};

std::shared_ptr<Logged> sharedLogged(const std::string& name, const std::string& reaches,
                                     std::vector<std::string>& log) {
    // The factory runs only when the environment holds nothing under this name, so "made" is
    // logged once per creation.
    return pf::Environment::current().shared<Logged>(name, [&] {
        log.push_back("made " + name);
        auto made = std::make_shared<Logged>();
        made->name = name;
        made->reachesWhenGone = reaches;
        made->log = &log;
        return made;
    });
}

Logged::~Logged() {
    // The message records whether an environment still existed while the object was being
    // destroyed.
    log->push_back(std::string("gone ") + name + (pf::Environment::exists() ? "" : " without an environment"));
    // The destructor asks for another shared object, which remakes it if the environment has
    // already dropped it.
    if (!reachesWhenGone.empty()) (void)sharedLogged(reachesWhenGone, "", *log);
}

TEST(Environment, ASharedObjectMadeAgainDuringTeardownIsTornDownToo) {
    std::vector<std::string> log;
    {
        pf::Environment env(pf::EnvironmentOptions{});
        (void)sharedLogged("player", "catalogue", log);
        (void)sharedLogged("catalogue", "", log);
    }
    // The catalogue goes first, then the player, whose destructor makes the catalogue again, and
    // that new catalogue is destroyed too. No entry says "without an environment".
    EXPECT_EQ(log, (std::vector<std::string>{"made player", "made catalogue", "gone catalogue", "gone player",
                                             "made catalogue", "gone catalogue"}));
}

struct Counter {
    int count = 0;
    static std::shared_ptr<Counter> create() { return std::make_shared<Counter>(); }
};

TEST(Environment, AServiceIsOnePerEnvironmentAndAReplacementIsFoundAtOnce) {
    std::shared_ptr<Counter> first;
    {
        pf::Environment env(pf::EnvironmentOptions{});
        first = env.service<Counter>();
        ++first->count;
        EXPECT_EQ(env.service<Counter>(), first);
        EXPECT_EQ(env.service<Counter>()->count, 1);

        auto standIn = std::make_shared<Counter>();
        env.setService(standIn);
        EXPECT_EQ(env.service<Counter>(), standIn);
        env.setService<Counter>(nullptr);
        EXPECT_EQ(env.service<Counter>(), nullptr);
    }
    // Only the test still holds first, so the environment kept no reference after it ended.
    EXPECT_EQ(first.use_count(), 1); // the environment kept none
    pf::Environment env(pf::EnvironmentOptions{});
    // A new environment makes its own Counter, starting again from a count of 0.
    EXPECT_NE(env.service<Counter>(), first);
    EXPECT_EQ(env.service<Counter>()->count, 0);
}

} // namespace environment_test
