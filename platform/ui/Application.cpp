#include "platform/ui/Application.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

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

void Application::registerUserNotificationSettings(UserNotificationTypes types) { m_settingsRequests.push_back(types); }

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

void Application::deliverUserNotificationSettings() {
    UserNotificationTypes types = m_settingsRequests.empty() ? 0 : m_settingsRequests.back();
    if (m_delegate) m_delegate->didRegisterUserNotificationSettings(*this, types);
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

} // namespace pf
