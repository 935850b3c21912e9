#pragma once
// The opera-channel host program: options, the configuration, the sample server, the
// environment, the application launched through its delegate, and the console: commands
// from the terminal (or a script) acting on the screen, which is printed after each.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class ApplicationDelegate;
}

namespace app {

// What a test may change of the host's set-up.
struct HostSetup {
    std::function<std::shared_ptr<pf::ApplicationDelegate>()> makeDelegate; // null: makeAppDelegate
    bool virtualClock = false; // waits advance the clock instead of taking real time
    std::string home;          // "": the user's data folder
    // Asked after each run of the application, as the browser view's page is: the device to
    // start again on ("phone" or "tablet"), "" for none. Null: only the page asks.
    std::function<std::string()> nextDevice;
};

// Runs the host; returns the exit status: 0, 1 for a script command that failed or a sample
// server that cannot start, 2 for bad options, configuration or script file, or a sample state
// file another program holds.
int runHost(const std::vector<std::string>& args);
int runHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const HostSetup& setup);

} // namespace app
