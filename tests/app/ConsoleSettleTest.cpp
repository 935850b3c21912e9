// The console waits, after a command, for the work the command set going on workers: a large
// reply parsed on its worker is shown in the first screen after the command, on the real clock.
#include "app/Host.h"
#include "data/WDHttpTool.h"
#include "platform/foundation/SourceDirectory.h"
#include "platform/net/ReplyParseQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace console_settle_test {

// A list filled from the server's reply when its button is tapped.
class Loaded final : public pf::ViewController, public pf::TableViewDataSource {
public:
    using pf::ViewController::ViewController;
    // The controller is made through make_shared with Token{} so that sharedSelf works later. The
    // URL is stored before viewDidLoad can run.
    static std::shared_ptr<Loaded> create(std::string url) {
        auto made = std::make_shared<Loaded>(Token{});
        made->m_url = std::move(url);
        return made;
    }

    // The "加载" button sits above the table, at y 70 against the table's y 120, so "tap 加载" finds
    // it by its title.
    void viewDidLoad() override {
        auto load = pf::Button::create(pf::ButtonType::Custom, {10, 70, 100, 40});
        load->setTitle("加载");
        load->addTarget(sharedSelf<Loaded>(), &Loaded::load, pf::ControlEvent::TouchUpInside);
        view()->addSubview(load);
        m_table = pf::TableView::create({0, 120, 320, 400});
        m_table->setDataSource(sharedSelf<Loaded>());
        view()->addSubview(m_table);
    }
    // A weak pointer is captured so that a reply arriving after the controller is gone is dropped
    // instead of touching freed rows. Each element of "rows" is appended as text, and then the
    // table reloads.
    void load() {
        std::weak_ptr<Loaded> weak = sharedSelf<Loaded>();
        WDHttpTool::GetWithUrlString(
            m_url, pf::Value::object(),
            [weak](pf::Value reply) {
                auto self = weak.lock();
                if (!self) return;
                // Rows are appended rather than replaced, so a second tap would list every row
                // twice.
                for (const auto& row : pf::member(reply, "rows")) self->m_rows.push_back(pf::text(row));
                self->m_table->reloadData();
            },
            nullptr);
    }
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(m_rows.size()); }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& t,
                                                                      const pf::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
        // ip.row stays below m_rows.size() because the row count above is that same size.
        cell->textLabel()->setText(m_rows[static_cast<size_t>(ip.row)]);
        return cell;
    }

private:
    std::string m_url;
    std::vector<std::string> m_rows;
    std::shared_ptr<pf::TableView> m_table;
};

// The delegate keeps the window as a member so it stays alive after launch. The window's root is a
// navigation stack over a Loaded page that fetches m_url.
class LoadedDelegate final : public pf::ApplicationDelegate {
public:
    explicit LoadedDelegate(std::string url) : m_url(std::move(url)) {}
    bool didFinishLaunchingWithOptions(pf::Application&, const pf::Value&) override {
        m_window = pf::Window::create();
        m_window->setRootViewController(pf::NavigationController::create(Loaded::create(m_url)));
        m_window->makeKeyAndVisible();
        return true;
    }

private:
    std::string m_url;
    std::shared_ptr<pf::Window> m_window;
};

// A reply well past the size parsed on the worker, whose parse outlasts the console's idle
// horizon many times over in this build.
std::string largeReply() {
    std::string rows;
    // No comma goes before the first element, so each array is well-formed JSON.
    for (int i = 0; i < 30; ++i) rows += std::string(rows.empty() ? "" : ",") + "\"第" + std::to_string(i) + "行\"";
    std::string padding;
    for (int i = 0; i < 600; ++i)
        padding += std::string(padding.empty() ? "" : ",") + "\"" + std::string(1000, 'x') + "\"";
    return "{\"rows\":[" + rows + "],\"padding\":[" + padding + "]}";
}

// The assertion first makes sure the body reaches ReplyParseQueue::kParsedAside, so its parse goes
// to the worker. The host then runs with no virtual clock, and the screen printed after "> tap 加载"
// must already hold the parsed rows.
TEST(ConsoleSettle, ALargeReplysRowsAreInTheFirstScreenAfterTheCommandOnTheRealClock) {
    const std::string body = largeReply();
    ASSERT_GE(body.size(), pf::ReplyParseQueue::kParsedAside);
    tk::FakeServer server;
    server.route("/rows", tk::Reply::jsonText(body));

    // The folder name carries the process id, so runs in other processes do not share script or
    // home.
    const auto dir = std::filesystem::temp_directory_path() / ("console-settle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "home");
    const std::string script = (dir / "commands.txt").string();
    // The script taps the button and then quits, so the output between the two echoes is the
    // single screen shown after the tap.
    std::ofstream(script) << "tap 加载\nquit\n";
    app::HostSetup setup;
    const std::string url = server.url("/rows");
    setup.makeDelegate = [url] { return std::make_shared<LoadedDelegate>(url); };
    setup.home = (dir / "home").string();
    std::ostringstream out, err;
    const int status =
        app::runHost({"--config", pf::sourceDirectory() + "/config/default.json", "--script", script}, out, err, setup);
    // The folder is removed before any expectation, so a failing check does not leave it behind.
    std::filesystem::remove_all(dir);

    EXPECT_EQ(status, 0) << err.str();
    const std::string text = out.str();
    const auto tapped = text.find("> tap 加载\n");
    ASSERT_NE(tapped, std::string::npos) << text;
    const auto next = text.find("> quit", tapped);
    // If "> quit" is missing, next is npos and substr takes the rest of the output.
    const std::string screen = text.substr(tapped, next - tapped);
    // Rows 0 and 5 are checked, rows from within the list rather than just the first.
    EXPECT_NE(screen.find("第0行"), std::string::npos) << screen;
    EXPECT_NE(screen.find("第5行"), std::string::npos) << screen;
}

} // namespace console_settle_test
