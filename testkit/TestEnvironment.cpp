#include "testkit/TestEnvironment.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

namespace tk {

namespace {
std::string makeTempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "opera-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home");
    for (const char* sub : {"Documents", "Library", "tmp"}) {
        std::filesystem::create_directories(std::filesystem::path(pattern) / sub);
    }
    return pattern;
}

// A loopback port nothing listens on: requests fail at once.
constexpr const char* kClosedHost = "127.0.0.1:1";

// Base addresses (outside services' endpoints) keep their path and go to host too.
void pointUrlsAt(pf::Value& v, const std::string& host) {
    if (v.is_object() || v.is_array()) {
        for (auto& child : v) pointUrlsAt(child, host);
        return;
    }
    if (!v.is_string()) return;
    const std::string s = v.get<std::string>();
    for (const std::string scheme : {"http://", "https://"}) {
        if (s.rfind(scheme, 0) != 0) continue;
        const auto slash = s.find('/', scheme.size());
        v = "http://" + host + (slash == std::string::npos ? "" : s.substr(slash));
        return;
    }
}
} // namespace

pf::Value testConfig(const std::string& serverHost) {
    // The repository's configuration, so tests see every key the program has.
    std::string error;
    auto config = pf::Config::loadFile(std::string(OPERA_SOURCE_DIR) + "/config/default.json", error);
    if (!config) throw std::runtime_error(error);
    pointHostsAt(*config, serverHost.empty() ? kClosedHost : serverHost);
    return *config;
}

TestEnvironmentOptions serving(const std::string& serverHost, bool tablet) {
    TestEnvironmentOptions o;
    o.tablet = tablet;
    o.serverHost = serverHost;
    return o;
}

void pointHostsAt(pf::Value& config, const std::string& host) {
    if (!config.is_object()) return;
    if (auto it = config.find("hosts"); it != config.end() && it->is_object()) {
        for (auto& value : *it) {
            if (value.is_string()) value = host;
        }
    }
    pointUrlsAt(config, host);
}

TestEnvironment::TestEnvironment(TestEnvironmentOptions options) : m_home(makeTempHome()) {
    pf::EnvironmentOptions o;
    o.virtualClock = true;
    o.home = m_home;
    o.device = options.tablet ? pf::Device::tablet() : pf::Device::phone();
    o.config = options.config.is_null() ? testConfig(options.serverHost) : std::move(options.config);
    m_env = std::make_unique<pf::Environment>(std::move(o));
}

TestEnvironment::~TestEnvironment() {
    m_env.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_home, ec);
}

void TestEnvironment::advance(double seconds) { m_env->runLoop().advance(seconds); }

bool TestEnvironment::runUntil(const std::function<bool()>& cond, double realTimeout) {
    return m_env->runLoop().runUntil(cond, realTimeout);
}

} // namespace tk
