// A switch of device starts the application again on the other device, on the same sample
// server: what the person sent on one device is there on the other.
#include "app/Host.h"
#include "platform/foundation/SourceDirectory.h"
#include "tests/app/Unfitted.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace host_device_switch_test {

struct HostRun {
    int status = 0;
    std::string out, err;
};

// The whole application on the sample server, running the commands in the given home on the
// phone, then on each device nextDevice asks for. On the real clock unless asked: the sample
// server answers in real time.
HostRun runDemo(const std::filesystem::path& home, const std::string& commands,
                std::function<std::string()> nextDevice = nullptr, bool virtualClock = false) {
    const std::string script = (home.parent_path() / "commands.txt").string();
    std::ofstream(script) << commands;
    app::HostSetup setup;
    setup.virtualClock = virtualClock;
    setup.home = home.string();
    setup.nextDevice = std::move(nextDevice);
    std::ostringstream out, err;
    HostRun run;
    run.status = app::runHost(
        {"--config", pf::sourceDirectory() + "/config/default.json", "--demo", "--script", script}, out, err, setup);
    run.out = app_test::unfitted(out.str());
    run.err = err.str();
    return run;
}

// What the screen printed after the command shows, from text on.
std::string screenAfter(const std::string& text, const std::string& command) {
    const auto at = text.find("> " + command + "\n");
    if (at == std::string::npos) return "";
    const auto start = at + command.size() + 3;
    return text.substr(start, text.find("\n> ", start) - start);
}

// The unread count a letter list's row of the partner shows ("" when the row shows none).
std::string unreadOf(const std::string& screen, const std::string& partner) {
    const auto row = screen.find("text=\"" + partner + "\"");
    if (row == std::string::npos) return "(no row)";
    const auto count = screen.find("Label \"sixinNumberLabel\"", row);
    if (count == std::string::npos) return "(no count)";
    const std::string line = screen.substr(count, screen.find('\n', count) - count);
    if (line.ends_with(" hidden")) return "";
    const auto text = line.find("text=\"");
    return text == std::string::npos ? "" : line.substr(text + 6, line.find('"', text + 6) - text - 6);
}

TEST(HostDeviceSwitch, ALetterSentAndAConversationReadOnThePhoneAreThereOnTheTablet) {
    const auto dir = std::filesystem::temp_directory_path() / ("host-switch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "home");
    // The first-run guide seen once, so that each device starts on its tab frame.
    const HostRun guide = runDemo(dir / "home", "wait 4.5\npage 1\ntap startButton\n", nullptr, true);
    ASSERT_EQ(guide.status, 0) << guide.err;

    // Each device past its splash and the start-up advertisement (once the first run kept one).
    int switches = 0;
    const HostRun run =
        runDemo(dir / "home", "wait 7\nletters\ntap 程派票友\ntap letterText\ntype 换台前的信\ntap 发送\n",
                [&switches] { return switches++ == 0 ? "tablet" : ""; });
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto switched = run.out.find("Switching to the tablet\n");
    ASSERT_NE(switched, std::string::npos) << run.out;
    const std::string phone = run.out.substr(0, switched);
    const std::string tablet = run.out.substr(switched);
    ASSERT_NE(tablet.find("\ntablet 1024x768 | "), std::string::npos) << tablet;

    // On the phone the conversation had letters unread; opened, it is read, and a letter goes.
    EXPECT_EQ(unreadOf(screenAfter(phone, "letters"), "程派票友"), "3") << phone;
    EXPECT_EQ(screenAfter(phone, "tap 程派票友").find("换台前的信"), std::string::npos);
    EXPECT_NE(screenAfter(phone, "tap 发送").find("text=\"换台前的信\""), std::string::npos) << phone;

    // The tablet finds it read, and the letter in it before sending its own.
    EXPECT_EQ(unreadOf(screenAfter(tablet, "letters"), "程派票友"), "") << tablet;
    EXPECT_NE(screenAfter(tablet, "tap 程派票友").find("text=\"换台前的信\""), std::string::npos) << tablet;
}

} // namespace host_device_switch_test
