#pragma once
// A tablet scene with a loopback server that serves a topic's comments 50 a page, and the
// two ways the topic panel is opened: the forum list's one reused panel faded in on the
// interaction tab, and the message centre's new panel over a black cover on the key window.
#include "data/WDUserManager.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "forum/QBIPadLuntanDetailViewControllerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pad_topic_panel_support {

inline constexpr const char* kPage = "/mivost/forumcomment";
inline constexpr const char* kReply = "/mivost/insertforumcomment";

inline void signIn(const std::string& sid = "7") {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = "k+1";
    WDUserManager::setLocalUserInfo(record);
}

// `rows` comments whose ids start at `first`; every third is the signed-in user's.
inline pf::Value commentPage(int first, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["commentlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value c = pf::Value::object();
        const int id = first + i;
        c["commentid"] = std::to_string(id);
        c["userid"] = id % 3 == 0 ? "7" : "17";
        c["username"] = "user " + std::to_string(id);
        c["userimgurl"] = "";
        c["remark"] = "comment " + std::to_string(id);
        c["isusername"] = "";
        c["datetime"] = "1400000000000";
        r["commentlist"].push_back(c);
    }
    return r;
}

struct Opener : QBIPadLuntanDetailViewControllerDelegate {
    bool takesClose = false;
    std::vector<std::string> calls;
    void ipadLuntanDetailViewControllerClickEditBtnWithDict(const pf::Value& dict) override {
        calls.push_back("edit " + pf::textAt(dict, "topicid"));
    }
    bool answersClickEditBtnWithDict() const override { return true; }
    void closeButtonClick() override { calls.push_back("close"); }
    bool answersCloseButtonClick() const override { return takesClose; }
    void praiseSuccess() override { calls.push_back("praise"); }
    bool answersPraiseSuccess() const override { return true; }
};

struct ServerFirst {
    std::mutex mutex;
    int total = 20; // comments the topic has, served as the page request asks
    std::string replyResult = "1000";
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool loggedIn = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        if (loggedIn) signIn();
        server.route(kPage, [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            const int page = std::stoi(r.queryValue("pageno"));
            const int size = std::stoi(r.queryValue("pagesize"));
            const int first = (page - 1) * size;
            return tk::Reply::json(commentPage(first + 1, std::max(0, std::min(size, total - first))));
        });
        server.route(kReply, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return tk::Reply::jsonText(R"({"result":")" + replyResult + R"("})");
        });
        server.route("/mivost/LookMyTopic", tk::Reply::jsonText(R"({"result":1000})"));
        opener = std::make_shared<Opener>();
    }
    static pf::Value defaultTopic() {
        return nlohmann::json::parse(R"({"topicid":"31","userid":"17","username":"author","userimgurl":"",
            "topictitle":"title","topiccontent":"body","praisecount":"7","commentcount":"20","ispraise":"0",
            "datetime":"1400000000000","unreadtopiccommentcount":"0"})");
    }
    // The tablet forum list: one panel kept for every topic, faded in on the interaction tab.
    void openFromList(pf::Value topic = defaultTopic(), int type = 0) {
        if (!hudong) {
            hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
            hudong->view()->setFrame({0, 0, 1024, 768});
            screen()->addSubview(hudong->view());
            panel = QBIPadLuntanDetailViewController::initWithNibName("QBIPadLuntanDetailViewController");
        }
        pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_luntan_detail_in");
        pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_luntan_detail_out");
        panel->view()->setAlpha(0);
        panel->setDataDictionary(std::move(topic));
        panel->changUncommentcount();
        panel->reloadData();
        panel->setHudong(hudong);
        panel->setType(type);
        panel->setDelegate(opener);
        hudong->view()->addSubview(panel->view());
        auto shown = panel->view();
        pf::View::animate(0.2, [shown] { shown->setAlpha(1); });
        panel->setImageTap([this](const std::string& url, const std::shared_ptr<pf::Image>& image) {
            tapped.push_back(url + (image ? " picture" : " none"));
        });
        settle();
    }
    // The message centre: a new panel over a half-dark cover on the key window.
    void openFromCentre(pf::Value topic = defaultTopic()) {
        cover = pf::View::create({0, 0, 1024, 768});
        cover->setBackgroundColor(pf::Color::black().withAlpha(0.5));
        window->addSubview(cover);
        panel = QBIPadLuntanDetailViewController::create();
        panel->setDataDictionary(std::move(topic));
        panel->view()->setAlpha(0);
        window->addSubview(panel->view());
        panel->reloadData();
        opener->takesClose = true;
        panel->setDelegate(opener);
        auto shown = panel->view();
        pf::View::animate(0.2, [shown] { shown->setAlpha(1); });
        settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !panel->isPageLoading(); }));
        advance(0.3);
    }
    std::vector<tk::RecordedRequest> asked(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : asked(kPage)) out.push_back(r.queryValue("pageno"));
        return out;
    }
    void type(const std::string& text) {
        panel->infoTextView()->setText(text);
        panel->textViewDidChange(*panel->infoTextView());
    }
    // Drags the comment table past its end and lets go.
    bool dragPastEnd() {
        auto& table = *panel->table();
        return ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30});
    }

    std::shared_ptr<Opener> opener;
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadLuntanDetailViewController> panel;
    std::shared_ptr<pf::View> cover;
    std::vector<std::string> tapped;
};

} // namespace pad_topic_panel_support
