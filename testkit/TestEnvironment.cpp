#include "testkit/TestEnvironment.h"

#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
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

pf::Value builtInConfig() {
    return pf::Value{
        {"hosts",
         {{"content", kClosedHost},
          {"user", kClosedHost},
          {"weibo", kClosedHost},
          {"epg", kClosedHost},
          {"stream", kClosedHost},
          {"share", kClosedHost},
          {"vote", kClosedHost}}},
        {"userServer", {{"appid", "6633"}, {"clientId", "1217"}}},
        {"picture", {{"refererToken", "TestRefererToken0123456789abcdef"}}},
    };
}

} // namespace

pf::Value testConfig(const std::string& serverHost) {
    // The repository's configuration, so tests see its keys; the built-in layout without it.
    pf::Value config;
    std::ifstream in(std::string(OPERA_SOURCE_DIR) + "/config/default.json");
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        config = pf::parseJSON(text.str()).value_or(pf::Value());
    }
    if (!config.is_object()) config = builtInConfig();
    pointHostsAt(config, serverHost.empty() ? kClosedHost : serverHost);
    return config;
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
