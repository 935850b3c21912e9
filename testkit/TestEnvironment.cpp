#include "testkit/TestEnvironment.h"

#include "platform/foundation/RunLoop.h"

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
} // namespace

TestEnvironment::TestEnvironment(TestEnvironmentOptions options) : m_home(makeTempHome()) {
    pf::EnvironmentOptions o;
    o.virtualClock = true;
    o.home = m_home;
    o.device = options.tablet ? pf::Device::tablet() : pf::Device::phone();
    o.config = std::move(options.config);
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
