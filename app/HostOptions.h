#pragma once
// The opera-channel command line and configuration check, kept apart from the host so they
// can be tested.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct HostOptions {
    std::string configPath; // "" = OPERA_CHANNEL_CONFIG, then config/default.json
    bool demo = false;
    std::string sampleState; // "" = what users send to the sample server lasts for the run
    bool tablet = false;
    double width = 0, height = 0; // points; 0 = the device's own
    bool help = false;
    std::string scriptPath;     // "" = commands from the terminal
    std::string shotsFolder;    // "" = none; else the screen as a PNG after every command
    bool browser = false;       // serve the browser view on 127.0.0.1
    int port = 8765;            // of the browser view; 0 = any free port
    bool firstFrameCPU = false; // draw the first frame at once and write the CPU time spent by then
};

// Options from the command line; nullopt and a message on anything unknown or malformed.
[[nodiscard]] std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error);
std::string hostUsage();

// The configuration file the host runs with (pf::Config::loadFile), refused when it lacks a
// host or the client id: error then names every missing key.
[[nodiscard]] std::optional<pf::Value> loadHostConfig(const std::string& path, std::string& error);

} // namespace app
