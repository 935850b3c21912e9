#pragma once
// Time zones by ICU id ("Asia/Shanghai", "UTC", "GMT+08:00"). The default zone is kept in
// the environment, so tests can set it; until set it is the host's zone.
#include <optional>
#include <string>

namespace pf {

class TimeZone {
public:
    static void setDefault(const std::string& id);
    static std::string defaultZone();
    static bool isKnown(const std::string& id);
    // Offset from GMT in seconds of zone (empty: the default) at the given time.
    static int secondsFromGMT(double secondsSince1970, const std::string& zone = "");
};

} // namespace pf
