#pragma once
// What the shell tests share: a scene whose application delegate is an AppDelegate showing
// its frame in the scene's window, a recorder of posted notifications, a logged-in user,
// and picture bytes of an exact length.
#include "data/WDUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegate.h"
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
