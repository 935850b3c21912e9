#pragma once
// The application's delegate: it starts the application (window, layout factors, push
// registration, status bar, the outside-account managers, the tab frame kept for later, the
// splash, analytics), answers the platform's push and returning-URL callbacks and the allowed
// orientations, switches tabs for every screen, and polls the content server every 3.0
// seconds for the logged-in user's unread counts, shown on the phone in three badge labels
// over the frame and passed on the tablet as a notification to the side bars and the forum.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QBHuDongViewController;

class AppDelegate final : public pf::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double kPollInterval = 3.0;
    static constexpr int kCommentBadgeTag = 2;
    static constexpr const char* kLiveStopNotification = "LiveStopNotification";
    static constexpr const char* kGetAllUnreadedInfoCountNotification = "GetAllUnreadedInfoCount";
    static constexpr const char* kIsCenterNotification = "iscenter";
    static constexpr const char* kIpadNotification = "ipad";
    static constexpr const char* kPushTag = "Mytag";
    static constexpr int kAnalyticsReportPolicy = 6;
    static constexpr const char* kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

    static std::shared_ptr<AppDelegate> create();
    explicit AppDelegate(Token) {}
    ~AppDelegate() override;
    // The shared application's delegate, when it is one of these.
    static std::shared_ptr<AppDelegate> shared();
    // Posts "iscenter": YES while a pushed page covers the tab bar (the badges hide), NO after.
    static void postIsCenter(bool covered);

    // Start-up, in order; the splash then carries the application to its first screen.
    bool didFinishLaunchingWithOptions(pf::Application& app, const pf::Value& options) override;
    // Notification permission while receiving is on (badge and alert, with sound while the
    // sound switch is on), the push channel in every case, and the icon badge cleared.
    void initBaiduPushWithApplication(pf::Application& app, const pf::Value& launchOptions);

    // Returning URLs reach a manager only by its own registered schemes; any other answers NO.
    bool handleOpenURL(pf::Application& app, const std::string& url) override;
    bool openURL(pf::Application& app, const std::string& url, const std::string& sourceApplication,
                 const pf::Value& annotation) override;

    void applicationDidBecomeActive(pf::Application& app) override;
    void didRegisterUserNotificationSettings(pf::Application& app, pf::UserNotificationTypes types) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(pf::Application& app, const std::string& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(pf::Application& app, const std::string& error) override;
    void didReceiveRemoteNotification(pf::Application& app, const pf::Value& userInfo) override;
    void didReceiveRemoteNotificationWithHandler(pf::Application& app, const pf::Value& userInfo,
                                                 const std::function<void(int)>& handler) override;
    void didReceiveLocalNotification(pf::Application& app, const pf::Value& notification) override;
    // Tablet: the two landscapes; phone: portrait, or every orientation while a video plays
    // full screen.
    pf::InterfaceOrientationMask supportedInterfaceOrientationsForWindow(pf::Application& app,
                                                                         pf::Window* window) override;

    // NO while a video plays full screen.
    bool playFinished() const { return m_playFinished; }
    void setPlayFinished(bool finished) { m_playFinished = finished; }
    // Layout factors for screens drawn for 320 x 568 points.
    float autoSizeScaleX() const { return m_autoSizeScaleX; }
    float autoSizeScaleY() const { return m_autoSizeScaleY; }

    const std::shared_ptr<pf::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<pf::Window> window) { m_window = std::move(window); }
    const std::shared_ptr<pf::TabBarController>& tabBarController() const { return m_tabBarController; }
    const std::shared_ptr<pf::Timer>& refreshTimer() const { return m_refreshTimer; }
    const std::shared_ptr<pf::Label>& markLabel() const { return m_markLabel; }
    const std::shared_ptr<pf::Label>& sixinmarkLabel() const { return m_sixinmarkLabel; }
    const std::shared_ptr<pf::Label>& fabiaomarkLabel() const { return m_fabiaomarkLabel; }
    bool isSixin() const { return m_isSixin; }
    bool un() const { return m_un; }

    // The frames, built once at start-up.
    void loadIPhoneTabBar();
    void loadIPadTabBar();
    // Selects the tab and makes the frame the window's root; nothing when both hold already.
    void jumpToTabbarViewControllerWithIndex(int index);

    // The poll and the badges.
    void startTimer();
    void uploadLastMessage();
    void requestMarkData();
    void markDic(const pf::Value& reply);
    void labelBgWithLabel(pf::Label& label);

    // Notification handlers.
    void isnotice(const pf::Notification& notification);
    void isSixin(const pf::Notification& notification);
    void ipad(const pf::Notification& notification);
    void islogout(const pf::Notification& notification);

private:
    std::shared_ptr<pf::Window> currentWindow() const;
    void observe(const char* name, void (AppDelegate::*handler)(const pf::Notification&));
    std::shared_ptr<pf::Label> makeBadge(double x, double y);
    void hideBadges();
    void markReply(uint64_t sequence, const pf::Value& reply);
    void placeBesideSegment(pf::Label& badge, int segment);

    std::shared_ptr<pf::Window> m_window;
    std::shared_ptr<pf::TabBarController> m_tabBarController;
    std::shared_ptr<pf::Timer> m_refreshTimer;
    std::shared_ptr<pf::Label> m_markLabel;
    std::shared_ptr<pf::Label> m_sixinmarkLabel;
    std::shared_ptr<pf::Label> m_fabiaomarkLabel;
    bool m_playFinished = true;
    float m_autoSizeScaleX = 1;
    float m_autoSizeScaleY = 1;
    bool m_isSixin = false;
    bool m_un = false;
    // Poll requests are numbered as sent; a reply older than one already applied is dropped.
    uint64_t m_pollSent = 0;
    uint64_t m_pollApplied = 0;
    // The interaction tab, whose strip the letter and comment badges sit on.
    std::weak_ptr<QBHuDongViewController> m_hudong;
};
