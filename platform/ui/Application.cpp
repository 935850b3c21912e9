#include "platform/ui/Application.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

namespace pf {

Application& Application::shared() { return *Environment::current().service<Application>(); }

void Application::setKeyWindow(const std::shared_ptr<Window>& w) {
    m_keyWindow = w;
    addWindow(w);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : m_windows) {
        if (auto s = w.lock()) out.push_back(s);
    }
    return out;
}

void Application::addWindow(const std::shared_ptr<Window>& w) {
    if (!w) return;
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(), [](const auto& x) { return x.expired(); }),
                    m_windows.end());
    for (const auto& x : m_windows) {
        if (x.lock() == w) return;
    }
    m_windows.push_back(w);
}

void Application::setStatusBarHidden(bool hidden, bool) { m_statusBarHidden = hidden; }

void Application::setStatusBarStyle(StatusBarStyle style, bool) { m_statusBarStyle = style; }

bool Application::canOpenURL(const std::string& url) {
    m_canOpenQueries.push_back(url);
    std::string scheme = urlScheme(url);
    if (scheme.empty()) return false;
    return scheme == "http" || scheme == "https" || m_schemes.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    std::string scheme = urlScheme(url);
    bool can = !scheme.empty() && (scheme == "http" || scheme == "https" || m_schemes.count(scheme) > 0);
    if (can) m_opened.push_back(url);
    return can;
}

void Application::registerUserNotificationSettings(UserNotificationTypes types) {
    m_settingsRequests.push_back(types);
    // The system grants what was asked and says so on a later turn, as a device does once the
    // user has allowed notifications.
    Environment::current().runLoop().post([types] {
        Application& app = Application::shared();
        if (app.m_delegate) app.m_delegate->didRegisterUserNotificationSettings(app, types);
    });
}

void Application::registerForRemoteNotifications() {
    ++m_remoteRegistrations;
    m_remoteRegistered = true;
    if (!m_settingsRequests.empty()) m_remoteTypes = m_settingsRequests.back();
}

void Application::registerForRemoteNotificationTypes(UserNotificationTypes types) {
    ++m_remoteRegistrations;
    m_remoteRegistered = true;
    m_remoteTypes = types;
}

void Application::unregisterForRemoteNotifications() {
    ++m_remoteUnregistrations;
    m_remoteRegistered = false;
}

bool Application::deliverLaunch() { return deliverLaunch(Value::object()); }

bool Application::deliverLaunch(const Value& options) {
    if (!m_delegate) return false;
    bool ok = m_delegate->didFinishLaunchingWithOptions(*this, options);
    becomeActive();
    return ok;
}

void Application::deliverDeviceToken(const std::string& token) {
    if (m_delegate) m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRemoteRegistrationFailure(const std::string& error) {
    if (m_delegate) m_delegate->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::deliverRemoteNotification(const Value& userInfo) {
    if (m_delegate) m_delegate->didReceiveRemoteNotification(*this, userInfo);
}

void Application::deliverRemoteNotificationWithHandler(const Value& userInfo, const std::function<void(int)>& handler) {
    if (m_delegate) m_delegate->didReceiveRemoteNotificationWithHandler(*this, userInfo, handler);
}

void Application::deliverLocalNotification(const Value& notification) {
    if (m_delegate) m_delegate->didReceiveLocalNotification(*this, notification);
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication) {
    if (!m_delegate) return false;
    return m_delegate->openURL(*this, url, sourceApplication, Value());
}

void Application::becomeActive() {
    m_state = ApplicationState::Active;
    if (m_delegate) m_delegate->applicationDidBecomeActive(*this);
}

void Application::enterBackground() {
    if (m_delegate) m_delegate->applicationWillResignActive(*this);
    m_state = ApplicationState::Background;
    if (m_delegate) m_delegate->applicationDidEnterBackground(*this);
}

InterfaceOrientationMask Application::supportedInterfaceOrientations(Window* window) {
    if (m_delegate) {
        if (auto mask = m_delegate->supportedInterfaceOrientationsForWindow(*this, window)) return mask;
    }
    auto w = window ? window->sharedSelf<Window>() : keyWindow();
    if (w && w->rootViewController()) return w->rootViewController()->supportedInterfaceOrientations();
    return Orientation::MaskAllButUpsideDown;
}

namespace {
bool isOrientation(int o) { return o >= Orientation::Portrait && o <= Orientation::LandscapeLeft; }
bool isLandscape(int o) { return o == Orientation::LandscapeRight || o == Orientation::LandscapeLeft; }
bool allows(InterfaceOrientationMask mask, int o) { return isOrientation(o) && (mask & (1u << o)) != 0; }

std::shared_ptr<ViewController> topController(const Window& window) {
    auto top = window.rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}
} // namespace

int Application::statusBarOrientation() const {
    if (m_orientation) return m_orientation;
    const Rect b = Screen::mainScreen().bounds();
    return b.width() > b.height() ? Orientation::LandscapeRight : Orientation::Portrait;
}

int Application::deviceOrientation() const {
    return m_deviceOrientation ? m_deviceOrientation : statusBarOrientation();
}

void Application::setDeviceOrientation(int orientation) {
    if (!isOrientation(orientation)) return;
    m_deviceOrientation = orientation;
    attemptRotationToDeviceOrientation();
}

InterfaceOrientationMask Application::allowedOrientations(Window& window) {
    // A delegate that does not answer leaves the choice to the controller.
    InterfaceOrientationMask mask = Orientation::MaskAll;
    if (m_delegate) {
        if (auto answer = m_delegate->supportedInterfaceOrientationsForWindow(*this, &window)) mask = answer;
    }
    auto top = topController(window);
    return top ? mask & top->supportedInterfaceOrientations() : mask;
}

void Application::attemptRotationToDeviceOrientation() {
    auto window = keyWindow();
    if (!window) return;
    const InterfaceOrientationMask mask = allowedOrientations(*window);
    const int current = statusBarOrientation();
    const int wanted = deviceOrientation();
    auto top = topController(*window);
    if (wanted != current && allows(mask, wanted) && (!top || top->shouldAutorotate())) {
        rotateTo(wanted);
        return;
    }
    if (mask == 0 || allows(mask, current)) return;
    // The screen now shown cannot stay as the interface is: it turns whatever it answers to
    // shouldAutorotate, as the platform does after a presentation or dismissal.
    if (top && allows(mask, top->preferredInterfaceOrientationForPresentation())) {
        rotateTo(top->preferredInterfaceOrientationForPresentation());
        return;
    }
    for (int o : {Orientation::Portrait, Orientation::LandscapeRight, Orientation::LandscapeLeft,
                  Orientation::PortraitUpsideDown}) {
        if (allows(mask, o)) {
            rotateTo(o);
            return;
        }
    }
}

void Application::rotateTo(int orientation) {
    const int old = statusBarOrientation();
    if (orientation == old) return;
    auto& center = NotificationCenter::defaultCenter();
    center.post(kWillChangeStatusBarOrientationNotification, Value{{kStatusBarOrientationUserInfoKey, orientation}},
                this);
    const Rect oldBounds = Screen::mainScreen().bounds();
    m_orientation = orientation;
    if (isLandscape(old) != isLandscape(orientation)) {
        auto& device = Environment::current().device();
        std::swap(device.screenWidth, device.screenHeight);
    }
    const Rect newBounds = Screen::mainScreen().bounds();
    for (const auto& window : windows()) {
        if (window->frame() != oldBounds) continue; // a window of its own size keeps it
        window->setFrame(newBounds);
        for (auto c = window->rootViewController(); c; c = c->presentedViewController()) {
            auto v = c->viewIfLoaded();
            if (v && v->superview() == window.get()) v->setFrame(window->bounds());
        }
    }
    Keyboard::shared().screenDidTurn();
    center.post(kDidChangeStatusBarOrientationNotification, Value{{kStatusBarOrientationUserInfoKey, old}}, this);
}

} // namespace pf
