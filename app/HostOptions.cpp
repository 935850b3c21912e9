#include "app/HostOptions.h"

#include "platform/foundation/Config.h"

#include <string>

namespace app {

namespace {

// The keys the application builds its addresses and requests from.
constexpr const char* kRequiredKeys[] = {"hosts.content", "hosts.user",         "hosts.weibo",
                                         "hosts.epg",     "hosts.stream",       "hosts.share",
                                         "hosts.vote",    "hosts.deviceVerify", "userServer.clientId"};

bool parseSize(const std::string& text, double& width, double& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        width = std::stod(text.substr(0, x), &used);
        if (used != x) return false;
        height = std::stod(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (...) {
        return false;
    }
    return width >= 1 && height >= 1 && width <= 10000 && height <= 10000;
}

} // namespace

std::string hostUsage() {
    return "usage: opera-channel [--config FILE] [--demo] [--sample-state FILE] [--device phone|tablet] [--size WxH]\n"
           "                     [--script FILE] [--shots DIR] [--browser] [--port N] [--first-frame-cpu] [--help]\n"
           "  --config FILE   configuration (default: $OPERA_CHANNEL_CONFIG, then config/default.json)\n"
           "  --demo          serve the bundled sample content on 127.0.0.1 and use it for every host\n"
           "  --sample-state FILE  keep what is sent to the sample server in FILE across runs\n"
           "  --device KIND   phone (default) or tablet\n"
           "  --size WxH      screen size in points, e.g. 375x667\n"
           "  --script FILE   run the commands of FILE, then exit (0, or 1 at the first that fails)\n"
           "  --shots DIR     write the screen as DIR/NNN.png after every command (000.png at start)\n"
           "  --browser       show the live screen and take the mouse and keys at the address printed\n"
           "                  (http://127.0.0.1:PORT/?token=KEY: open it with its key)\n"
           "  --port N        the browser view's port (default 8765; 0 picks a free one)\n"
           "  --first-frame-cpu  write the process's CPU time at its first drawn frame to stderr\n"
           "  --help          this text\n";
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error) {
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--config") {
            auto v = value();
            if (!v) return std::nullopt;
            o.configPath = *v;
        } else if (a == "--sample-state") {
            auto v = value();
            if (!v) return std::nullopt;
            o.sampleState = *v;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.scriptPath = *v;
        } else if (a == "--shots") {
            auto v = value();
            if (!v) return std::nullopt;
            o.shotsFolder = *v;
        } else if (a == "--browser") {
            o.browser = true;
        } else if (a == "--first-frame-cpu") {
            o.firstFrameCPU = true;
        } else if (a == "--port") {
            auto v = value();
            if (!v) return std::nullopt;
            const bool digits =
                !v->empty() && v->size() <= 5 && v->find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(*v) > 65535) {
                error = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
            o.port = std::stoi(*v);
        } else if (a == "--device") {
            auto v = value();
            if (!v) return std::nullopt;
            if (*v != "phone" && *v != "tablet") {
                error = "--device takes phone or tablet";
                return std::nullopt;
            }
            o.tablet = *v == "tablet";
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            if (!parseSize(*v, o.width, o.height)) {
                error = "--size takes WxH in points, e.g. 375x667";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

std::optional<pf::Value> loadHostConfig(const std::string& path, std::string& error) {
    auto config = pf::Config::loadFile(path, error);
    if (!config) return std::nullopt;
    std::string missing;
    for (const char* key : kRequiredKeys) {
        if (!pf::text(pf::Config::valueIn(*config, key)).empty()) continue;
        missing += missing.empty() ? "" : ", ";
        missing += key;
    }
    if (missing.empty()) return config;
    error = "Configuration file " + path + " lacks " + missing;
    return std::nullopt;
}

} // namespace app
