#pragma once
// The application's delegate: it builds the tab frame of the device, switches tabs for every
// screen, and polls the content server every 3.0 seconds for the logged-in user's unread
// counts, shown on the phone in three badge labels over the frame and passed on the tablet
// as a notification to the side bars and the forum.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>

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
    static constexpr const char* kIsLogoutNotification = "islogout";
    static constexpr const char* kIpadNotification = "ipad";

    static std::shared_ptr<AppDelegate> create();
    explicit AppDelegate(Token) {}
    ~AppDelegate() override;
    // The shared application's delegate, when it is one of these.
    static std::shared_ptr<AppDelegate> shared();

    // Builds the window and the frame of the device, then shows the cached advertisement or
    // the first tab; the advertisement cache is refreshed a second later.
    bool didFinishLaunchingWithOptions(pf::Application& app, const pf::Value& options) override;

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

    std::shared_ptr<pf::Window> m_window;
    std::shared_ptr<pf::TabBarController> m_tabBarController;
    std::shared_ptr<pf::Timer> m_refreshTimer;
    std::shared_ptr<pf::Timer> m_adTimer;
    std::shared_ptr<pf::Label> m_markLabel;
    std::shared_ptr<pf::Label> m_sixinmarkLabel;
    std::shared_ptr<pf::Label> m_fabiaomarkLabel;
    bool m_isSixin = false;
    bool m_un = false;
    // Poll requests are numbered as sent; a reply older than one already applied is dropped.
    uint64_t m_pollSent = 0;
    uint64_t m_pollApplied = 0;
};
