#include "app/Host.h"
#include "app/HostOptions.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "testkit/SampleServer.h"
#include "testkit/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace app {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

// The private app home: $XDG_DATA_HOME/opera-channel or ~/.local/share/opera-channel, 0700.
std::optional<std::string> makeHome(std::string& error) {
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return std::nullopt;
    }
    const fs::path root = base / "opera-channel";
    std::error_code ec;
    for (const fs::path& dir : {root, root / "Documents", root / "Library", root / "tmp"}) {
        fs::create_directories(dir, ec);
        if (!ec) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) {
            error = "cannot make " + dir.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return root.string();
}

} // namespace

int runHost(const std::vector<std::string>& args) {
    std::string error;
    auto options = parseHostOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "opera-channel: %s\n%s", error.c_str(), hostUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(hostUsage().c_str(), stdout);
        return 0;
    }
    auto config = loadHostConfig(options->configPath.empty() ? pf::Config::defaultPath() : options->configPath, error);
    if (!config) {
        std::fprintf(stderr, "opera-channel: %s\n", error.c_str());
        return 2;
    }
    auto home = makeHome(error);
    if (!home) {
        std::fprintf(stderr, "opera-channel: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<tk::SampleServer> sample;
    if (options->demo) {
        sample = std::make_unique<tk::SampleServer>();
        tk::pointHostsAt(*config, sample->host());
        std::printf("Sample server listening on http://%s/\n", sample->host().c_str());
        std::fflush(stdout);
    }

    pf::EnvironmentOptions eo;
    eo.home = *home;
    eo.device = options->tablet ? pf::Device::tablet() : pf::Device::phone();
    if (options->width > 0) {
        eo.device.screenWidth = options->width;
        eo.device.screenHeight = options->height;
    }
    eo.config = std::move(*config);
    {
        pf::Environment env(std::move(eo));
        auto& application = pf::Application::shared();
        application.setDelegate(AppDelegate::create());
        (void)application.deliverLaunch(); // the delegate always answers YES
        g_stop = 0;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!g_stop) env.runLoop().runOnce(0.05);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
    return 0;
}

} // namespace app
