#pragma once
// What the phone home tests share: a phone scene whose window shows the home in the first
// tab's navigation controller, served by a fake content server whose pages the test sets by
// category and page number (an empty list where none is set).
#include "content/phone/QBNewsViewController.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/NavigationController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/XXNavigationController.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace home_test {

// A "contents" reply: `count` entries from id `first` on, and `carousel` carousel entries.
inline std::string contents(const std::string& method, const std::string& category, int first, int count,
                            int carousel = 0) {
    auto entries = [&](int from, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const int id = from + i;
            if (!out.empty()) out += ",";
            out += R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"条目)" + std::to_string(id) +
                   R"(","categoryid":)" + category + R"(,"categoryname":"其他","contentsdate":"1400000000000"})";
        }
        return out;
    };
    return R"({"result":"1000","method":")" + method + R"(","list":[)" + entries(first, count) + R"(],"lunbolist":[)" +
           entries(first + 500, carousel) + "]}";
}

inline std::string votes(int first, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty()) out += ",";
        out +=
            R"({"voteid":)" + std::to_string(first + i) + R"(,"votetitle":"投票)" + std::to_string(first + i) + "\"}";
    }
    return R"({"result":"1000","method":"vote","votelist":[)" + out + "]}";
}

inline std::string papers(int first, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty()) out += ",";
        out +=
            R"({"paperid":)" + std::to_string(first + i) + R"(,"papername":"壁纸)" + std::to_string(first + i) +
            R"(","attachment":{"attachmentwidth":640,"attachmentheight":360}})";
    }
    return R"({"result":"1000","method":"paper","paperlist":[)" + out + "]}";
}

inline std::string categories(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += ",";
        out += R"({"categoryid":")" + id + R"(","categoryname":"类)" + id + "\"}";
    }
    return R"({"result":"1000","method":"category","categorylist":[)" + out + "]}";
}

// The server comes first: the scene's configuration points at it.
struct ServerFirst {
    tk::FakeServer server;
};

struct HomeScene : ServerFirst, tk::TestScene {
    explicit HomeScene(std::vector<std::string> ids = {"4", "1", "2", "3", "7"})
        : tk::TestScene({.serverHost = server.host()}) {
        server.route("/mivost/api", "category", tk::Reply::jsonText(categories(ids)));
        server.route("/mivost/api", "contents", [this](const tk::RecordedRequest& r) {
            return reply("c" + r.queryValue("categoryid") + ":" + r.queryValue("pageno"));
        });
        server.route("/mivost/api", "vote",
                     [this](const tk::RecordedRequest& r) { return reply("vote:" + r.queryValue("pageno")); });
        server.route("/mivost/paper", "paper",
                     [this](const tk::RecordedRequest& r) { return reply("paper:" + r.queryValue("pageno")); });
    }
    ~HomeScene() { server.stop(); } // its handlers read this scene's replies

    // The reply to a page: "c4:1" (category 4, page 1), "vote:2", "paper:1".
    void set(const std::string& key, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[key] = std::move(reply);
    }
    tk::Reply reply(const std::string& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_replies.find(key);
        if (found != m_replies.end()) return found->second;
        const std::string empty = key.starts_with("vote")    ? votes(0, 0)
                                  : key.starts_with("paper") ? papers(0, 0)
                                                             : contents("contents", "0", 0, 0);
        return tk::Reply::jsonText(empty);
    }

    // Shows the home and lets every reply that is not held arrive.
    void open() {
        show();
        settle();
    }
    void show() {
        nav = XXNavigationController::create(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    // Until no more than `running` of the home's requests run.
    void settle(size_t running = 0) {
        ASSERT_TRUE(runUntil([&] { return home->runningRequestTags().size() <= running; }));
        advance(0.001);
    }
    std::shared_ptr<pf::TableView> table(const std::string& id) const {
        const auto* page = home->pageFor(id);
        return page ? page->tableView : nullptr;
    }
    // Requests of the content lists (pictures left out): "method categoryid pageno".
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (!r.path.starts_with("/mivost/")) continue;
            std::string line = r.path + " " + r.queryValue("method");
            for (const char* key : {"pagesize", "pageno", "categoryid"}) {
                if (r.hasQuery(key)) line += " " + std::string(key) + "=" + r.queryValue(key);
            }
            out.push_back(line);
        }
        return out;
    }
    // Drags a list to its bottom and lets go.
    void dragToBottom(pf::ScrollView& list) {
        const double bottom = list.contentSize().height - list.frame().height();
        ui.drag(list, {0, bottom > 0 ? bottom : 0});
    }
    void pullToRefresh(pf::ScrollView& list) { ui.drag(list, {0, -80}); }
    bool showsText(const std::string& text) const { return ui.findText(text) != nullptr; }

    std::shared_ptr<QBNewsViewController> home = QBNewsViewController::initWithNibName("QBNewsViewController_iPhone");
    std::shared_ptr<XXNavigationController> nav;

private:
    std::mutex m_mutex;
    std::map<std::string, tk::Reply> m_replies;
};

} // namespace home_test
