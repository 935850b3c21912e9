#pragma once
// A fresh environment for one test: virtual clock, phone or tablet, and a private app home
// in a temporary folder that is removed afterwards.
#include "platform/foundation/Environment.h"
#include "sample/SampleServer.h"

#include <memory>
#include <string>

namespace tk {

struct TestEnvironmentOptions {
    bool tablet = false;
    pf::Value config;       // null: testConfig(serverHost)
    std::string serverHost; // "127.0.0.1:PORT" of the FakeServer every configured host points at
};

// Options whose configuration points every host at serverHost ("127.0.0.1:PORT").
TestEnvironmentOptions serving(const std::string& serverHost, bool tablet = false);

// The test configuration: config/default.json with every host set to serverHost (a closed
// loopback port when empty).
pf::Value testConfig(const std::string& serverHost = "");
// Points every host of a configuration, and every http(s) base address, at host.
using sample::pointHostsAt;

class TestEnvironment {
public:
    explicit TestEnvironment(TestEnvironmentOptions options = {});
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    pf::Environment& env() { return *m_env; }
    const std::string& home() const { return m_home; }
    // Moves virtual time forward, firing due timers in order.
    void advance(double seconds);
    // Runs the loop without moving virtual time until cond holds (or 5 real seconds pass).
    bool runUntil(const std::function<bool()>& cond, double realTimeout = 5.0);

private:
    std::string m_home;
    std::unique_ptr<pf::Environment> m_env;
};

} // namespace tk
