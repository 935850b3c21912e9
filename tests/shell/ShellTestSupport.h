#pragma once
// What the shell tests share: a scene whose application delegate is an AppDelegate showing
// its frame in the scene's window, an application launched through its own start-up, a
// recorder of posted notifications, a logged-in user, and picture bytes of an exact length.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegate.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace shell_test {

struct ShellScene : tk::TestScene {
    explicit ShellScene(tk::SceneOptions options = {}) : tk::TestScene(std::move(options)) {
        pf::Application::shared().setDelegate(app);
        app->setWindow(window);
    }
    // The phone screen size, before anything is built.
    void setScreen(double width, double height, double scale = 2) {
        env().device().screenWidth = width;
        env().device().screenHeight = height;
        env().device().scale = scale;
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
};

// A fresh environment whose application starts through AppDelegate's own start-up, with
// dummy outside ids and keys of the right forms; the driver works on the key window.
struct LaunchScene : tk::TestEnvironment {
    static constexpr const char* kAnalyticsKey = "0123456789abcdef01234567";
    static constexpr const char* kPushKey = "AbCdEfGh1234IjKlMn5678Op";
    static constexpr const char* kQQAppId = "1234567890";
    static constexpr const char* kWeixinAppId = "wx0123456789abcdef";
    static constexpr const char* kWeiboAppKey = "2233445566";

    explicit LaunchScene(bool tablet = false, const std::string& serverHost = {})
        : tk::TestEnvironment(tk::serving(serverHost, tablet)) {
        auto& config = env().mutableConfig();
        config["analytics"]["appKey"] = kAnalyticsKey;
        config["push"]["apiKey"] = kPushKey;
        config["qq"]["appId"] = kQQAppId;
        config["weixin"]["appId"] = kWeixinAppId;
        config["weibo"]["appKey"] = kWeiboAppKey;
        pf::Application::shared().setDelegate(app);
    }
    // The phone screen and system, before launching.
    void setScreen(double width, double height, double scale = 2) {
        env().device().screenWidth = width;
        env().device().screenHeight = height;
        env().device().scale = scale;
    }
    bool launch(const pf::Value& options = pf::Value::object()) {
        return pf::Application::shared().deliverLaunch(options);
    }
    std::shared_ptr<pf::ViewController> root() const {
        return app->window() ? app->window()->rootViewController() : nullptr;
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    tk::UIDriver ui;
};

// Every notification posted while it lives, in order.
struct Posts {
    Posts() {
        pf::NotificationCenter::defaultCenter().addObserver(token, "", [this](const pf::Notification& n) {
            names.push_back(n.name);
            infos.push_back(n.userInfo);
        });
    }
    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }
    void clear() {
        names.clear();
        infos.clear();
    }
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> names;
    std::vector<pf::Value> infos;
};

inline void logIn(const std::string& sid = "42", const std::string& pkey = "k3y-of-the-user") {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = pkey;
    record["singername"] = "小生";
    record["headpicguid"] = "g123";
    WDUserManager::setLocalUserInfo(record);
}

inline void logOut() { WDUserManager::setLocalUserInfo(pf::Value::object()); }

// PNG bytes padded after their end to an exact length (decoders stop at the end chunk).
inline std::string pictureBytes(size_t exactLength, int side = 8) {
    pf::Image image(side, side, 1, std::vector<uint8_t>(static_cast<size_t>(side * side * 4), 200), "", "");
    std::string bytes = image.pngData().value_or("");
    if (exactLength > bytes.size()) bytes.append(exactLength - bytes.size(), '\0');
    return bytes;
}

inline std::string rectText(const pf::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.x(), r.y(), r.width(), r.height());
    return text;
}

} // namespace shell_test
