#pragma once
// The settings of one conversation: the partner's avatar and name, deleting the history and
// putting the partner on the black list, each after a confirmation. Pushed on the phone; on
// the tablet it slides into the conversation panel and out again.
#include "messages/MessageBarScreen.h"
#include "messages/SixinInfo.h"
#include "messages/WDOtherSixinViewControllerDelegate.h"
#include "platform/Forward.h"

#include <memory>
#include <string>

class WDOtherSixinViewController : public MessageBarScreen {
public:
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kBlacklistDelay = 1.5;

    explicit WDOtherSixinViewController(Token token) : MessageBarScreen(token, "私信信息", false) {}
    ~WDOtherSixinViewController() override;
    static std::shared_ptr<WDOtherSixinViewController> create();

    void loadView() override;
    void viewDidLoad() override;

    const SixinInfo& user() const { return m_user; }
    void setUser(SixinInfo user) { m_user = std::move(user); }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int istype() const { return m_istype; }
    void setIstype(int istype) { m_istype = istype; }
    // Not kept alive.
    std::shared_ptr<WDOtherSixinViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WDOtherSixinViewControllerDelegate> d) { m_delegate = std::move(d); }

    void deleteClick();
    void BlacklistClick();
    void deleteRequest();
    void addBlackListRequest();
    void scrollTimer();
    // The partner: whichever side of the entry is not the logged-in user.
    int64_t otherUserId() const;

    const std::shared_ptr<pf::ImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::View>& contentArea() const { return m_contentArea; }
    const std::shared_ptr<pf::Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<pf::Button>& blacklistButton() const { return m_blacklistButton; }
    bool isTimerRunning() const { return m_myTimer != nullptr; }
    // Requests sent and not yet answered.
    int requestsUnderWay() const { return m_requestsUnderWay; }

private:
    void leave();
    void deleteReply(const pf::Value& reply);
    void blacklistReply(const pf::Value& reply);
    void toast(const std::string& text);

    SixinInfo m_user;
    int m_type = 0;
    int m_istype = 0;
    std::weak_ptr<WDOtherSixinViewControllerDelegate> m_delegate;
    std::shared_ptr<pf::Timer> m_myTimer;
    int m_requestsUnderWay = 0;
    std::shared_ptr<pf::View> m_contentArea;
    std::shared_ptr<pf::ImageView> m_avatarView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Button> m_deleteButton;
    std::shared_ptr<pf::Button> m_blacklistButton;
};
