#include "app/Host.h"

#include "app/AppDelegateFactory.h"
#include "app/BrowserView.h"
#include "app/Console.h"
#include "app/HostOptions.h"
#include "app/ScreenText.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDecoder.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ScreenActivity.h"
#include "sample/SampleMedia.h"
#include "sample/SampleServer.h"

#include <nlohmann/json.hpp>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace app {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

// The home made ready: its folders there and private (0700). A home that is there but cannot
// be written (a read-only disk, no rights) is taken as it is, keeping nothing: `refused` says
// why. nullopt (with the reason in error) when there is no home to run in.
std::optional<std::string> readyHome(const std::filesystem::path& root, std::string& error, std::string& refused) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool existed = fs::is_directory(root, ec);
    const auto refusal = [&](const std::error_code& failed) {
        refused = failed.category() == std::generic_category() || failed.category() == std::system_category()
                      ? pf::Files::refusalReason(failed.value())
                      : "";
        return existed && !refused.empty();
    };
    const std::vector<fs::path> dirs{root, root / "Documents", root / "Library", root / "tmp"};
    for (const fs::path& dir : dirs) {
        fs::create_directories(dir, ec);
        if (!ec) continue;
        if (refusal(ec)) return root.string();
        error = "cannot make " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Only once every folder is there: a folder that refuses them is not the program's own.
    for (const fs::path& dir : dirs) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (!ec) continue;
        if (refusal(ec)) return root.string();
        error = "cannot make " + dir.string() + " private: " + ec.message();
        return std::nullopt;
    }
    refused.clear();
    return root.string();
}

// The private app home: $XDG_DATA_HOME/opera-channel or ~/.local/share/opera-channel.
std::optional<std::filesystem::path> homeRoot(std::string& error) {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "opera-channel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "opera-channel";
    error = "neither XDG_DATA_HOME nor HOME is set";
    return std::nullopt;
}

// Says once on the error stream, the first time the application's files are refused, that
// what changes from then on is lost at quit; the screen's header keeps saying it.
class RefusedWrites {
public:
    explicit RefusedWrites(std::ostream& err) : m_err(err) {}
    void check() {
        if (m_said || !pf::Environment::exists()) return;
        const std::string reason = pf::Environment::current().writeRefused();
        if (reason.empty()) return;
        m_said = true;
        m_err << "opera-channel: files cannot be written (" << reason
              << "): changes are kept in memory only and are lost at quit\n"
              << std::flush;
    }
    // A home that cannot be written was said at the start.
    void sayHome(const std::string& home, const std::string& reason) {
        m_said = true;
        m_err << "opera-channel: the home " << home << " cannot be written (" << reason << "): nothing will be kept\n"
              << std::flush;
    }

private:
    std::ostream& m_err;
    bool m_said = false;
};

// A script is read only from a regular file of bounded size: a device could feed it without
// end, and a FIFO without a writer would hang the start.
constexpr uint64_t kMaxScriptBytes = 1024 * 1024;

std::optional<std::vector<std::string>> readScript(const std::string& path, std::string& error) {
    const pf::FileContents contents = pf::Files::readContents(path, kMaxScriptBytes);
    if (contents.status != pf::FileContents::Status::Read) {
        error = "cannot read the script " + path + (contents.reason.empty() ? "" : ": " + contents.reason);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream in(contents.bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The screen as a numbered picture after every command, when asked for.
class Shots {
public:
    explicit Shots(std::string folder) : m_folder(std::move(folder)) {}
    // False (with the reason in err) when the picture cannot be written.
    bool take(std::ostream& err) {
        if (m_folder.empty()) return true;
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
        char name[16];
        std::snprintf(name, sizeof name, "%03d.png", m_next++);
        const std::string path = (std::filesystem::path(m_folder) / name).string();
        if (!ec && Console::writeShot(path)) return true;
        err << "opera-channel: cannot write the picture " << path << "\n";
        return false;
    }

private:
    std::string m_folder;
    int m_next = 0;
};

void printOutcome(const Outcome& outcome, Console& console, std::ostream& out, Shots& shots, std::ostream& err,
                  RefusedWrites& refused) {
    refused.check();
    if (!outcome.message.empty()) {
        out << fitToColumns(terminalSafe((outcome.ok ? "" : "cannot: ") + outcome.message));
    }
    if (outcome.ok && outcome.showScreen) out << console.screen();
    out.flush();
    (void)shots.take(err); // a picture that cannot be written is reported and the session goes on
}

int runScript(Console& console, const std::string& path, const std::vector<std::string>& lines, std::ostream& out,
              std::ostream& err, Shots& shots, RefusedWrites& refused) {
    for (size_t i = 0; i < lines.size() && !g_stop; ++i) {
        if (CommandTable::isBlank(lines[i])) continue;
        out << "> " << terminalSafe(lines[i]) << "\n";
        const Outcome outcome = console.run(lines[i]);
        printOutcome(outcome, console, out, shots, err, refused);
        if (!outcome.ok) {
            err << "opera-channel: " << terminalSafe(path) << ":" << i + 1 << ": \"" << echoed(lines[i])
                << "\" failed: " << terminalSafe(outcome.message) << "\n";
            return 1;
        }
        if (outcome.quit) break;
    }
    return 0;
}

// The longest sleep of an idle loop: a stop signal caught by another thread is seen by then.
constexpr double kIdleTurnSeconds = 0.5;

// Commands from standard input, read only when they are there: the run loop turns between,
// and the browser view's requests are served. With the browser view the session outlives
// the end of standard input; a page's device switch ends it.
void runTerminal(Console& console, std::ostream& out, std::ostream& err, Shots& shots, BrowserView* browser,
                 RefusedWrites& refused) {
    const bool interactive = ::isatty(STDIN_FILENO) != 0;
    auto prompt = [&] {
        if (interactive) out << "> " << std::flush;
    };
    out << "Type help for the commands, quit to leave.\n";
    prompt();
    std::string pending;
    bool ended = false;
    bool inputEnded = false;
    if (browser) Console::setTurnHook([browser] { browser->pushFrame(); });
    struct Unhook {
        ~Unhook() { Console::setTurnHook(nullptr); }
    } unhook;
    while (!g_stop && !ended) {
        if (browser) {
            browser->serve(console);
            if (browser->hasDeviceRequest()) return;
            browser->pushFrame();
        }
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = inputEnded ? 0 : ::poll(&fd, 1, 0);
        if (ready <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            // Asleep until a line is typed, a timer is due, the network or a decode answers,
            // or the page asks (or a frame held back is due).
            std::vector<int> wakeOn;
            if (!inputEnded) wakeOn.push_back(STDIN_FILENO);
            double wait = kIdleTurnSeconds;
            if (browser) {
                wakeOn.push_back(browser->wakeDescriptor());
                wait = std::min(wait, browser->secondsToNextFrame());
            }
            pf::Environment::current().runLoop().runOnce(wait, std::move(wakeOn));
            refused.check();
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            inputEnded = true;
            ended = !browser;
            if (pending.empty()) continue;
            pending += '\n';
        } else {
            pending.append(buffer, static_cast<size_t>(n));
        }
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (CommandTable::isBlank(line)) {
                prompt();
                continue;
            }
            const Outcome outcome = console.run(line);
            pf::ScreenActivity::shared().noteInput();
            printOutcome(outcome, console, out, shots, err, refused);
            if (outcome.quit) return;
            prompt();
        }
    }
}

// The screen as launched, drawn at once, and what the process has spent of the CPU by then.
void reportFirstFrame(std::ostream& err) {
    (void)pf::ScreenRenderer::drawScreen(); // only its cost counts
    timespec spent{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    char line[64];
    std::snprintf(line, sizeof line, "first frame: %.1f ms of CPU\n",
                  static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6);
    err << line << std::flush;
}

// The home as made ready: where, and why it cannot be written (empty when it can).
struct Home {
    std::string path;
    std::string refused;
};

int runApplication(const HostOptions& options, pf::Value config, const Home& home,
                   const std::optional<std::vector<std::string>>& script, std::ostream& out, std::ostream& err,
                   const HostSetup& setup, sample::SampleServer* server, BrowserView* browser, RefusedWrites& refused) {
    if (server) sample::pointHostsAt(config, server->host());

    pf::EnvironmentOptions eo;
    eo.virtualClock = setup.virtualClock;
    eo.home = home.path;
    eo.device = options.tablet ? pf::Device::tablet() : pf::Device::phone();
    if (options.width > 0) {
        eo.device.screenWidth = options.width;
        eo.device.screenHeight = options.height;
    }
    eo.config = std::move(config);
    pf::Environment env(std::move(eo));
    if (!home.refused.empty()) env.noteWriteRefused(home.refused);
    // This machine's players decode real streams (tests on the virtual clock use the hooks);
    // it has no camera; its photo library is the sample album.
    if (!setup.virtualClock) pf::MediaDecoder::setEnabled(true);
    pf::ImagePickerController::setSourceTypeAvailable(pf::ImagePickerSourceType::Camera, false);
    pf::ImagePickerController::setPhotoLibraryFolder(sample::SampleMedia::albumFolder());
    int status = 0;
    {
        auto& application = pf::Application::shared();
        application.setDelegate(setup.makeDelegate ? setup.makeDelegate() : makeAppDelegate());
        application.deliverLaunch();
        application.becomeActive();
        if (options.firstFrameCPU) reportFirstFrame(err);
        Console console;
        Console::letTimePass(Console::kSettleSeconds);
        refused.check();
        out << console.screen() << std::flush;
        Shots shots(options.shotsFolder);
        if (!shots.take(err)) return 1;
        if (script) status = runScript(console, options.scriptPath, *script, out, err, shots, refused);
        else runTerminal(console, out, err, shots, browser, refused);
    }
    return status;
}

} // namespace

int runHost(const std::vector<std::string>& args) { return runHost(args, std::cout, std::cerr, HostSetup{}); }

int runHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const HostSetup& setup) {
    std::string error;
    auto options = parseHostOptions(args, error);
    if (!options) {
        err << "opera-channel: " << error << "\n" << hostUsage();
        return 2;
    }
    if (options->help) {
        out << hostUsage();
        return 0;
    }
    auto config = loadHostConfig(options->configPath.empty() ? pf::Config::defaultPath() : options->configPath, error);
    if (!config) {
        err << "opera-channel: " << error << "\n";
        return 2;
    }
    std::optional<std::vector<std::string>> script;
    if (!options->scriptPath.empty()) {
        script = readScript(options->scriptPath, error);
        if (!script) {
            err << "opera-channel: " << error << "\n";
            return 2;
        }
    }
    auto root = setup.home.empty() ? homeRoot(error) : std::optional<std::filesystem::path>(setup.home);
    Home home;
    std::optional<std::string> ready = root ? readyHome(*root, error, home.refused) : std::nullopt;
    if (!ready) {
        err << "opera-channel: " << error << "\n";
        return 1;
    }
    home.path = *ready;
    RefusedWrites refused(err);
    if (!home.refused.empty()) refused.sayHome(home.path, home.refused);

    // One sample server for the program's whole run: what the person sent stays across device
    // switches.
    std::unique_ptr<sample::SampleServer> server;
    if (options->demo) {
        bool stateInUse = false;
        server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error, options->sampleState,
                                             &stateInUse);
        if (stateInUse) {
            err << "opera-channel: " << error << "\n";
            return 2;
        }
        if (!server) {
            err << "opera-channel: the sample server cannot start: " << error << "\n";
            return 1;
        }
        out << "Sample server listening on http://" << server->host() << "/\n" << std::flush;
    }

    g_stop = 0;
    Console::setStopFlag(&g_stop);
    auto previousInt = std::signal(SIGINT, onSignal);
    auto previousTerm = std::signal(SIGTERM, onSignal);
    int status = 1;
    try {
        std::unique_ptr<BrowserView> browser;
        if (options->browser) {
            browser = BrowserView::start(options->port, home.path, error);
            if (!browser) throw std::runtime_error("the browser view cannot start: " + error);
            out << "Browser view on " << browser->address() << "\n" << std::flush;
            if (!browser->keepsToken())
                err << "opera-channel: the browser view's key cannot be kept in the home: a page left open "
                       "must be opened again from the address printed at the next start\n";
        }
        status = runApplication(*options, std::move(*config), home, script, out, err, setup, server.get(),
                                browser.get(), refused);
        // The page (or a test) switched device: the application starts again on the other one.
        const auto nextDevice = [&]() -> std::string {
            if (setup.nextDevice) return setup.nextDevice();
            return browser ? browser->takeDeviceRequest() : "";
        };
        for (std::string device; !g_stop && !(device = nextDevice()).empty();) {
            options->tablet = device == "tablet";
            options->width = options->height = 0;
            config =
                loadHostConfig(options->configPath.empty() ? pf::Config::defaultPath() : options->configPath, error);
            if (!config) throw std::runtime_error(error);
            out << "Switching to the " << device << "\n" << std::flush;
            status = runApplication(*options, std::move(*config), home, script, out, err, setup, server.get(),
                                    browser.get(), refused);
        }
    } catch (const std::exception& e) {
        err << "opera-channel: " << e.what() << "\n";
        status = 1;
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    Console::setStopFlag(nullptr);
    return status;
}

} // namespace app
