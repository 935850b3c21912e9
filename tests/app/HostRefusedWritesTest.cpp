// Files the disk refuses: the program says so once, on the error stream and in the screen's
// header from then on, and goes on with its state in memory; a home that cannot be written
// is taken with one line saying nothing will be kept.
#include "app/Host.h"
#include "platform/foundation/SourceDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "testkit/RefusedWrites.h"
#include "tests/app/Unfitted.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace host_refused_writes_test {

// A counter kept in the user defaults, shown as the store answers it.
class Counter final : public pf::ViewController {
public:
    using pf::ViewController::ViewController;
    static std::shared_ptr<Counter> create() { return std::make_shared<Counter>(Token{}); }

    void viewDidLoad() override {
        auto add = pf::Button::create(pf::ButtonType::Custom, {10, 70, 100, 40});
        add->setTitle("加一");
        add->addTarget(sharedSelf<Counter>(), &Counter::add, pf::ControlEvent::TouchUpInside);
        view()->addSubview(add);
        m_shown = pf::Label::create({10, 120, 300, 30});
        view()->addSubview(m_shown);
    }
    void add() {
        auto& defaults = pf::UserDefaults::standard();
        defaults.setObject("count", defaults.integerForKey("count") + 1);
        m_shown->setText("计数" + std::to_string(defaults.integerForKey("count")));
    }

private:
    std::shared_ptr<pf::Label> m_shown;
};

class CounterDelegate final : public pf::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(pf::Application&, const pf::Value&) override {
        m_window = pf::Window::create();
        m_window->setRootViewController(pf::NavigationController::create(Counter::create()));
        m_window->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<pf::Window> m_window;
};

struct HostRun {
    int status = 0;
    std::string out, err;
};

// The script run over the counter on the virtual clock, in the given home; with no room,
// every byte the program writes to a file is refused.
HostRun runCounter(const std::string& home, const std::string& commands, bool noRoom = false) {
    const auto dir = std::filesystem::temp_directory_path() / ("host-refused-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "commands.txt").string();
    std::ofstream(script) << commands;
    app::HostSetup setup;
    setup.makeDelegate = [] { return std::make_shared<CounterDelegate>(); };
    setup.virtualClock = true;
    setup.home = home;
    std::ostringstream out, err;
    HostRun run;
    {
        std::optional<tk::NoFileRoom> full;
        if (noRoom) full.emplace();
        run.status = app::runHost({"--config", pf::sourceDirectory() + "/config/default.json", "--script", script}, out,
                                  err, setup);
    }
    run.out = out.str();
    run.err = err.str();
    std::filesystem::remove_all(dir);
    return run;
}

using app_test::unfitted;

// The screen printed after the first or the last run of the command, header first.
std::string screenAfter(const std::string& out, const std::string& command, bool last = false) {
    const std::string text = unfitted(out) + "\n";
    const auto at = last ? text.rfind("> " + command + "\n") : text.find("> " + command + "\n");
    if (at == std::string::npos) return "";
    const auto start = at + command.size() + 3;
    return text.substr(start, text.find("\n> ", start) - start);
}

TEST(HostRefusedWrites, AFullDiskIsSaidOnceAndTheProgramGoesOnWithItsStateInMemory) {
    const auto home = std::filesystem::temp_directory_path() / ("host-full-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const HostRun run = runCounter(home.string(), "tap 加一\ntap 加一\ntap 加一\n", true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "opera-channel: files cannot be written (the file size limit is reached): changes are kept "
                       "in memory only and are lost at quit\n");
    const std::string first = screenAfter(run.out, "tap 加一");
    EXPECT_NE(first.find("| not kept: the file size limit is reached\n"), std::string::npos) << first;
    const std::string last = screenAfter(run.out, "tap 加一", true);
    EXPECT_NE(last.find("| not kept: the file size limit is reached\n"), std::string::npos) << last;
    EXPECT_NE(last.find("计数3"), std::string::npos) << last;
    // Nothing half written was left behind.
    const auto preferences = home / "Library" / "Preferences";
    EXPECT_TRUE(!std::filesystem::exists(preferences) || std::filesystem::is_empty(preferences));
    std::filesystem::remove_all(home);
}

TEST(HostRefusedWrites, AHomeThatIsThereButCannotBeWrittenIsTakenWithOneLine) {
    const tk::UnwritableFolder unwritable;
    const std::string unwritableHome = unwritable.path();
    ASSERT_FALSE(unwritableHome.empty()) << "the kernel kept the right to write there";
    const HostRun run = runCounter(unwritableHome, "tap 加一\ntap 加一\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "opera-channel: the home " + unwritableHome +
                           " cannot be written (no right to write there): nothing will be kept\n");
    EXPECT_EQ(unfitted(run.out).find("phone 320x568 | root: NavigationController | stack: "
                                     "host_refused_writes_test::Counter | not kept: no right to write there\n"),
              0u)
        << run.out;
    EXPECT_NE(screenAfter(run.out, "tap 加一").find("计数1"), std::string::npos);
    EXPECT_NE(screenAfter(run.out, "tap 加一", true).find("计数2"), std::string::npos) << run.out;

    // A home that is not there and cannot be made still stops the program.
    const HostRun none = runCounter(unwritableHome + "/opera-channel", "");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.rfind("opera-channel: cannot make " + unwritableHome + "/opera-channel: ", 0), 0u) << none.err;
}

} // namespace host_refused_writes_test
