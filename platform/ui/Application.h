#pragma once
// The application object: its delegate, key window, icon badge, status bar, network
// activity indicator, URL opening, and the notification registrations. Whatever would reach
// the system is recorded here for tests; the system's answers are delivered through the
// deliver... calls, which a test (or the host) makes.
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pf {

class Application;
class NetworkActivity;
class Window;

enum class StatusBarStyle { Default = 0, LightContent = 1 };
enum class ApplicationState { Active, Inactive, Background };

using InterfaceOrientationMask = unsigned;
namespace Orientation {
// Orientations as the platform numbers them, and their masks (1 << orientation).
constexpr int Portrait = 1;
constexpr int PortraitUpsideDown = 2;
constexpr int LandscapeRight = 3;
constexpr int LandscapeLeft = 4;
constexpr InterfaceOrientationMask MaskPortrait = 1u << 1;
constexpr InterfaceOrientationMask MaskPortraitUpsideDown = 1u << 2;
constexpr InterfaceOrientationMask MaskLandscapeRight = 1u << 3;
constexpr InterfaceOrientationMask MaskLandscapeLeft = 1u << 4;
constexpr InterfaceOrientationMask MaskLandscape = MaskLandscapeLeft | MaskLandscapeRight;
constexpr InterfaceOrientationMask MaskAll = MaskPortrait | MaskPortraitUpsideDown | MaskLandscape;
constexpr InterfaceOrientationMask MaskAllButUpsideDown = MaskPortrait | MaskLandscape;
} // namespace Orientation

// Notification types: badge 1, sound 2, alert 4.
using UserNotificationTypes = unsigned;
namespace UserNotificationType {
constexpr UserNotificationTypes None = 0;
constexpr UserNotificationTypes Badge = 1;
constexpr UserNotificationTypes Sound = 2;
constexpr UserNotificationTypes Alert = 4;
} // namespace UserNotificationType

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application& app, const Value& options) { return true; }
    virtual bool handleOpenURL(Application& app, const std::string& url) { return false; }
    virtual bool openURL(Application& app, const std::string& url, const std::string& sourceApplication,
                         const Value& annotation) {
        return handleOpenURL(app, url);
    }
    virtual void applicationDidBecomeActive(Application& app) {}
    virtual void applicationWillResignActive(Application& app) {}
    virtual void applicationDidEnterBackground(Application& app) {}
    virtual void applicationWillEnterForeground(Application& app) {}
    virtual void didRegisterUserNotificationSettings(Application& app, UserNotificationTypes types) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& app, const std::string& token) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& app, const std::string& error) {}
    virtual void didReceiveRemoteNotification(Application& app, const Value& userInfo) {}
    // Answers whether the delegate takes the form with a completion handler; the default
    // hands the payload to the plain form and calls the handler with 0 (new data).
    virtual void didReceiveRemoteNotificationWithHandler(Application& app, const Value& userInfo,
                                                         const std::function<void(int)>& handler) {
        didReceiveRemoteNotification(app, userInfo);
        if (handler) handler(0);
    }
    virtual void didReceiveLocalNotification(Application& app, const Value& notification) {}
    // 0: the delegate does not answer, the window's root controller decides.
    virtual InterfaceOrientationMask supportedInterfaceOrientationsForWindow(Application& app, Window* window) {
        return 0;
    }
};

class Application {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<Application> create() { return std::make_shared<Application>(Token{}); }
    static Application& shared();
    explicit Application(Token) {}

    // The application keeps its delegate for the whole run, as the platform's start-up does.
    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { m_delegate = std::move(d); }

    // Windows are held by their owners (the delegate); the application only knows them.
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& w);
    std::vector<std::shared_ptr<Window>> windows() const;
    void addWindow(const std::shared_ptr<Window>& w);

    ApplicationState applicationState() const { return m_state; }
    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int n) { m_badge = n; }
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // Shown while set on or while any request holds a NetworkActivity, so one request
    // ending never hides the indicator of another still running.
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity || m_runningRequests > 0; }
    void setNetworkActivityIndicatorVisible(bool on) { m_networkActivity = on; }
    int runningNetworkRequests() const { return m_runningRequests; }

    // URL opening. http and https always open (in the system browser); other schemes only
    // when an installed application claims them.
    bool canOpenURL(const std::string& url);
    bool openURL(const std::string& url);
    void setInstalledSchemes(std::set<std::string> schemes) { m_schemes = std::move(schemes); }
    void addInstalledScheme(const std::string& scheme) { m_schemes.insert(scheme); }
    const std::vector<std::string>& openedURLs() const { return m_opened; }
    const std::vector<std::string>& canOpenQueries() const { return m_canOpenQueries; }

    // Notification registrations, recorded. The system answers a settings request by itself
    // on a later turn (the types asked for); a device token comes from outside
    // (deliverDeviceToken: a test or the console host).
    void registerUserNotificationSettings(UserNotificationTypes types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(UserNotificationTypes types); // before system 8.0
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_remoteRegistered; }
    const std::vector<UserNotificationTypes>& userNotificationSettingsRequests() const { return m_settingsRequests; }
    int remoteRegistrationCount() const { return m_remoteRegistrations; }
    int remoteUnregistrationCount() const { return m_remoteUnregistrations; }
    UserNotificationTypes remoteNotificationTypes() const { return m_remoteTypes; }

    // What the system answers, delivered to the delegate.
    bool deliverLaunch();
    bool deliverLaunch(const Value& options);
    void deliverDeviceToken(const std::string& token);
    void deliverRemoteRegistrationFailure(const std::string& error);
    void deliverRemoteNotification(const Value& userInfo);
    void deliverRemoteNotificationWithHandler(const Value& userInfo, const std::function<void(int)>& handler);
    void deliverLocalNotification(const Value& notification);
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = {});
    void becomeActive();
    void enterBackground();

    // Asks the delegate, else the key window's root controller.
    InterfaceOrientationMask supportedInterfaceOrientations(Window* window);

    // Rotation. The interface orientation is where the status bar is; it starts as the
    // screen's shape says (portrait, or landscape right on a wider screen, as the tablet's).
    static constexpr const char* kWillChangeStatusBarOrientationNotification =
        "UIApplicationWillChangeStatusBarOrientationNotification";
    static constexpr const char* kDidChangeStatusBarOrientationNotification =
        "UIApplicationDidChangeStatusBarOrientationNotification";
    // The new orientation in the "will" notification, the old one in the "did" notification.
    static constexpr const char* kStatusBarOrientationUserInfoKey = "UIApplicationStatusBarOrientationUserInfoKey";
    int statusBarOrientation() const;
    // How the user holds the device, as the interface orientation that would match it.
    int deviceOrientation() const;
    // The user turns the device (Orientation::Portrait … LandscapeLeft; other values are
    // ignored), then the interface is checked as below.
    void setDeviceOrientation(int orientation);
    // The interface turns to the device's orientation when the delegate's mask for the key
    // window and its top controller (shouldAutorotate, supportedInterfaceOrientations) allow
    // it; when the current orientation is no longer allowed it turns to the top controller's
    // preferred one, else the first allowed. A turn between portrait and landscape swaps the
    // screen's width and height and resizes the windows over the screen, with the root and
    // presented views; the status-bar notifications frame it.
    void attemptRotationToDeviceOrientation();

private:
    friend class NetworkActivity;
    void beginNetworkActivity() { ++m_runningRequests; }
    void endNetworkActivity() {
        if (m_runningRequests > 0) --m_runningRequests;
    }

    InterfaceOrientationMask allowedOrientations(Window& window);
    void rotateTo(int orientation);

    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::weak_ptr<Window> m_keyWindow;
    std::vector<std::weak_ptr<Window>> m_windows;
    ApplicationState m_state = ApplicationState::Inactive;
    int m_badge = 0;
    bool m_statusBarHidden = false;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_networkActivity = false;
    int m_runningRequests = 0;
    std::set<std::string> m_schemes;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_canOpenQueries;
    std::vector<UserNotificationTypes> m_settingsRequests;
    int m_remoteRegistrations = 0;
    int m_remoteUnregistrations = 0;
    UserNotificationTypes m_remoteTypes = 0;
    bool m_remoteRegistered = false;
    int m_orientation = 0;       // 0: as the screen's shape says
    int m_deviceOrientation = 0; // 0: as the interface is
};

} // namespace pf
