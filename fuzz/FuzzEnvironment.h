#pragma once
// One environment for the whole fuzzing process (code under test reads the clock, the time
// zone and the configuration through it): virtual clock, no home, and only the settings the
// targets reach. Fixed zone, so a crash input replays the same way anywhere.
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"

#include <nlohmann/json.hpp>

namespace fz {

inline void ensureEnvironment() {
    static pf::Environment env([] {
        pf::EnvironmentOptions options;
        options.virtualClock = true;
        options.config = {{"weibo", {{"shortLinkHost", "t.cn"}}}};
        return options;
    }());
    static const bool zoneSet = [] {
        pf::TimeZone::setDefault("GMT+08:00");
        return true;
    }();
    (void)zoneSet;
}

} // namespace fz
