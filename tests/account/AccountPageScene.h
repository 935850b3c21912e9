#pragma once
// A logged-in user with one account page pushed on a navigation stack: on the phone over the
// "me" page (the pages' svc), on the tablet over a plain page; the user server is a fake
// answering "0" unless a test routes an operation.
#include "account/WDSetUserInfoViewController.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/ViewController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <memory>
#include <string>
#include <vector>

namespace account_page_scene {

struct ServerFirst {
    tk::FakeServer server;
};

struct PageScene : ServerFirst, tk::TestScene {
    explicit PageScene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
        // The "me" page's login check stays unanswered.
        server.route("/get.mvc/userloginVerify", tk::Reply::hang());
        WDUserManager::setLocalUserInfo(
            pf::parseJSON(R"({"sid":12,"pkey":"k1","singername":"老生","phone":"13800000000","password":"p0"})")
                .value());
        if (tablet) {
            nav = pf::NavigationController::create(pf::ViewController::create());
        } else {
            me = WDSetUserInfoViewController::initWithNibName("WDSetUserInfoViewController_iphone5");
            nav = pf::NavigationController::create(me);
        }
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0);
    }
    void push(const std::shared_ptr<pf::ViewController>& page) {
        nav->pushViewController(page, false);
        advance(0);
    }
    void answer(const std::string& operation, const std::string& json) {
        server.route("/get.mvc/" + operation, tk::Reply::jsonText(json));
    }
    std::vector<tk::RecordedRequest> sent(const std::string& operation) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path == "/get.mvc/" + operation) out.push_back(r);
        return out;
    }
    // The query keys of a request, in order.
    static std::vector<std::string> keys(const tk::RecordedRequest& r) {
        std::vector<std::string> out;
        for (const auto& [k, v] : r.query) out.push_back(k);
        return out;
    }
    // Shown as a text on screen (a toast or the phone's dialog) or as a tablet alert.
    bool shows(const std::string& text) const {
        if (ui.findText(text)) return true;
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text)
                return true;
        return false;
    }
    bool popped() const { return nav->viewControllers().size() == 1; }

    std::shared_ptr<WDSetUserInfoViewController> me;
    std::shared_ptr<pf::NavigationController> nav;
};

} // namespace account_page_scene
