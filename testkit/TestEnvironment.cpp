#include "testkit/TestEnvironment.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/RunLoop.h"
#include "sample/SampleServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include "platform/foundation/SourceDirectory.h"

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

} // namespace

pf::Value testConfig(const std::string& serverHost) {
    // The repository's configuration, so tests see every key the program has.
    std::string error;
    auto config = pf::Config::loadFile(pf::sourceDirectory() + "/config/default.json", error);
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
