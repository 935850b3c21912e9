#pragma once
// The opera-channel host program: options, the environment, the configuration, the demo
// sample server, and the run loop until SIGINT or SIGTERM.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct HostOptions {
    std::string configPath; // "" = OPERA_CHANNEL_CONFIG, then config/default.json
    bool demo = false;
    bool tablet = false;
    double width = 0, height = 0; // points; 0 = the device's own
    bool help = false;
};

// Options from the command line; nullopt and a message on anything unknown or malformed.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error);
std::string hostUsage();

// Runs the host; returns the exit status (2 for a bad configuration or bad options).
int runHost(const std::vector<std::string>& args);

} // namespace app
