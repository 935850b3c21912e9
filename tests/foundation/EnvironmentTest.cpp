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
    std::vector<std::string>* log = nullptr;
    ~Logged();
};

std::shared_ptr<Logged> sharedLogged(const std::string& name, const std::string& reaches,
                                     std::vector<std::string>& log) {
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
    log->push_back(std::string("gone ") + name + (pf::Environment::exists() ? "" : " without an environment"));
    if (!reachesWhenGone.empty()) (void)sharedLogged(reachesWhenGone, "", *log);
}

TEST(Environment, ASharedObjectMadeAgainDuringTeardownIsTornDownToo) {
    std::vector<std::string> log;
    {
        pf::Environment env(pf::EnvironmentOptions{});
        (void)sharedLogged("player", "catalogue", log);
        (void)sharedLogged("catalogue", "", log);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"made player", "made catalogue", "gone catalogue", "gone player",
                                             "made catalogue", "gone catalogue"}));
}

} // namespace environment_test
