#pragma once
// One request in flight as the status bar's network activity indicator counts it: the
// indicator shows while any is held, whichever manager started it. Move-only; it ends when
// dropped or ended, once.
#include <memory>

namespace pf {

class Application;

class NetworkActivity {
public:
    NetworkActivity() = default; // holds nothing
    // Counts one request on the current environment's application.
    [[nodiscard]] static NetworkActivity begin();
    ~NetworkActivity();
    NetworkActivity(NetworkActivity&& other) noexcept;
    NetworkActivity& operator=(NetworkActivity&& other) noexcept;
    NetworkActivity(const NetworkActivity&) = delete;
    NetworkActivity& operator=(const NetworkActivity&) = delete;

    void end();

private:
    explicit NetworkActivity(std::weak_ptr<Application> application) : m_application(std::move(application)) {}
    // Weak: a manager may outlive the environment's application.
    std::weak_ptr<Application> m_application;
};

} // namespace pf
