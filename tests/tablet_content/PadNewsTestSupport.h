#pragma once
// What the tablet news tests share: a tablet scene showing the news screen, served by a fake
// content server whose pages the test sets by category and page number (an empty list where
// none is set), and a screen that records the article openers it is asked for.
#include "content/tablet/QBNewsIPadViewController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pad_news_test {

using Categories = std::vector<std::pair<std::string, std::string>>;

// Records the openers of the article pane instead of opening anything.
class RecordingNews : public QBNewsIPadViewController {
public:
    using QBNewsIPadViewController::QBNewsIPadViewController;
    static std::shared_ptr<RecordingNews> make() {
        auto screen = pf::ViewController::fromLayout<RecordingNews>("QBNewsViewController_iPad");
        screen->setUp();
        return screen;
    }
    void getNewsDescriptionWithNewsID(int id) override { opened.push_back("news " + std::to_string(id)); }
    void getPoemDescriptionWithPoemID(int id) override { opened.push_back("poem " + std::to_string(id)); }
    void getOtherDescriptionWithCategoryID(int category, int id) override {
        opened.push_back("item " + std::to_string(category) + " " + std::to_string(id));
    }
    void getNewsDescriptionWithNews(const QBContentItem&) override { opened.push_back("news model"); }
    void getPoemDescriptionWithPoem(const QBContentItem&) override { opened.push_back("poem model"); }
    void getOtherDescriptionWithItem(const QBContentItem&) override { opened.push_back("item model"); }
    void vidoModelBackDefault() override {
        opened.push_back("all videos");
        if (realVideoPage) QBNewsIPadViewController::vidoModelBackDefault();
    }
    void getSpecialVidoListWithIndex(int index) override {
        opened.push_back("theme " + std::to_string(index));
        if (realVideoPage) QBNewsIPadViewController::getSpecialVidoListWithIndex(index);
    }

    bool realVideoPage = false; // the video page's own operations run too

    std::vector<std::string> opened;
};

// A "contents" reply: `count` entries from id `first` on, then `carousel` carousel entries
// from id first + 500; every entry of category `category` with comment count id % 200 and
// the picture guid `guid(id)` (by default "g" and the id).
inline std::string contents(const std::string& category, int first, int count, int carousel = 0,
                            std::function<std::string(int)> guid = {}) {
    if (!guid) guid = [](int id) { return "g" + std::to_string(id); };
    auto entries = [&](int from, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const int id = from + i;
            if (!out.empty()) out += ",";
            out += R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"条目)" + std::to_string(id) +
                   R"(","categoryid":)" + category + R"(,"commentcount":)" + std::to_string(id % 200) +
                   R"(,"attachment":{"attachmentguid":")" + guid(id) + R"("},"contentsdate":"1400000000000"})";
        }
        return out;
    };
    return R"({"result":"1000","method":"contents","list":[)" + entries(first, count) + R"(],"lunbolist":[)" +
           entries(first + 500, carousel) + "]}";
}

// A category list: pairs of id and name.
inline std::string categories(const Categories& list) {
    std::string out;
    for (const auto& [id, name] : list) {
        if (!out.empty()) out += ",";
        out += R"({"categoryid":")" + id + R"(","categoryname":")" + name + "\"}";
    }
    return R"({"result":"1000","method":"category","categorylist":[)" + out + "]}";
}

inline const Categories& usualCategories() {
    static const Categories list{{"4", "头条"}, {"1", "新闻"}, {"2", "视频"}, {"3", "诗词"}, {"7", "戏曲"}};
    return list;
}

// The server comes first: the scene's configuration points at it.
struct ServerFirst {
    tk::FakeServer server;
};

struct PadNewsScene : ServerFirst, tk::TestScene {
    explicit PadNewsScene(Categories list = usualCategories(), std::string systemVersion = "7.0")
        : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = std::move(systemVersion)}) {
        server.route("/mivost/api", "category", tk::Reply::jsonText(categories(list)));
        server.route("/mivost/api", "contents", [this](const tk::RecordedRequest& r) {
            return reply("c" + r.queryValue("categoryid") + ":" + r.queryValue("pageno"));
        });
    }
    ~PadNewsScene() { server.stop(); } // its handlers read this scene's replies

    // The reply to a page: "c1:1" (category 1, page 1).
    void set(const std::string& key, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[key] = std::move(reply);
    }
    tk::Reply reply(const std::string& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_replies.find(key);
        return found != m_replies.end() ? found->second : tk::Reply::jsonText(contents("0", 0, 0));
    }

    void show() {
        news->view()->setFrame({0, 0, 1024, 768});
        root()->addChildViewController(news);
        screen()->addSubview(news->view());
    }
    void open() {
        show();
        settle();
    }
    void settle(size_t running = 0) {
        ASSERT_TRUE(runUntil([&] { return news->runningRequestTags().size() <= running; }));
        advance(0.001);
    }
    std::shared_ptr<pf::TableView> table(const std::string& id) const {
        const auto* page = news->pageFor(id);
        return page ? page->tableView : nullptr;
    }
    // The list requests, sorted: "categoryid:pageno" (the category list as "category").
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (r.path != "/mivost/api") continue;
            if (r.queryValue("method") == "category") out.push_back("category");
            else if (r.queryValue("method") == "contents")
                out.push_back(r.queryValue("categoryid") + ":" + r.queryValue("pageno"));
        }
        // Requests sent together may reach the server in any order.
        std::sort(out.begin(), out.end());
        return out;
    }
    void showPage(int index) {
        news->contentScrollView()->setContentOffset({index * 916.0, 0});
        news->scrollViewDidEndDecelerating(*news->contentScrollView());
    }
    // Drags a list to its bottom and lets go.
    void dragToBottom(pf::ScrollView& list) {
        const double bottom = list.contentSize().height - list.frame().height();
        ui.drag(list, {0, bottom > 0 ? bottom : 0});
    }

    std::shared_ptr<RecordingNews> news = RecordingNews::make();

private:
    std::mutex m_mutex;
    std::map<std::string, tk::Reply> m_replies;
};

} // namespace pad_news_test
