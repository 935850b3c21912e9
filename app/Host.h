#pragma once
// The opera-channel host program: options, the environment, the configuration, the demo
// sample server, and the run loop until SIGINT or SIGTERM.
#include <string>
#include <vector>

namespace app {

// Runs the host; returns the exit status (2 for a bad configuration or bad options).
int runHost(const std::vector<std::string>& args);

} // namespace app
