#pragma once
// Another user's page, opened from comment rows, topics and likes: that user's public profile
// (head picture, nickname, sex, city), fetched when the view loads, and a button that opens a
// private conversation. Pushed on the phone; on the tablet its view is laid into a panel.
#include "account/QBOtherPersonalCenterViewControllerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class WDDirectMessagesViewController;

class QBOtherPersonalCenterViewController : public pf::ViewController {
public:
    static constexpr const char* kHeadPlaceholderPicture = "default_user_headpic.png";
    static constexpr double kHeadRadius = 40;
    static constexpr double kHeadBorderWidth = 2;
    static constexpr double kPanelSlideDuration = 0.2;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kTabletHeight = 768;
    // The phone's "me" tab and the tablet's user tab.
    static constexpr int kPhoneAccountTab = 4;
    static constexpr int kTabletAccountTab = 0;

    explicit QBOtherPersonalCenterViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBOtherPersonalCenterViewController> create();

    void viewDidLoad() override;

    // Its "userid" (a number or a text) names the user to show; other keys are not read.
    const nlohmann::json& dic() const { return m_dic; }
    void setDic(nlohmann::json dic) { m_dic = std::move(dic); }
    // The fetched profile ("sid", "singername", "sex", "singerimgurl", "address").
    const pf::Value& dicdata() const { return m_dicdata; }
    // Set when the page's view is laid into a tablet panel instead of being pushed.
    bool isluntan() const { return m_isluntan; }
    void setIsluntan(bool on) { m_isluntan = on; }
    // Not kept alive.
    std::shared_ptr<QBOtherPersonalCenterViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QBOtherPersonalCenterViewControllerDelegate> d) { m_delegate = std::move(d); }

    void backButton();
    void sixinButton();
    void requstdata();

    const std::shared_ptr<pf::Button>& backButtonView() const { return m_backButton; }
    const std::shared_ptr<pf::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& genderLabel() const { return m_genderLabel; }
    const std::shared_ptr<pf::Label>& addessLabel() const { return m_addessLabel; }
    const std::shared_ptr<pf::Button>& sixinButtonView() const { return m_sixinButton; }
    // The conversation opened last, while it is held.
    const std::shared_ptr<WDDirectMessagesViewController>& conversation() const { return m_conversation; }

private:
    void buildLayout();
    void profileReply(const pf::Value& reply);
    void loading();
    void toast(const std::string& text);
    void openConversation();

    nlohmann::json m_dic = nlohmann::json::object();
    pf::Value m_dicdata = pf::Value::object();
    bool m_isluntan = false;
    std::weak_ptr<QBOtherPersonalCenterViewControllerDelegate> m_delegate;

    std::shared_ptr<pf::ImageView> m_bgImageView;
    std::shared_ptr<pf::View> m_zhongxinView;
    std::shared_ptr<pf::Button> m_backButton;
    std::shared_ptr<pf::ImageView> m_headImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_genderLabel;
    std::shared_ptr<pf::Label> m_addessLabel;
    std::shared_ptr<pf::Button> m_sixinButton;
    std::shared_ptr<WDDirectMessagesViewController> m_conversation;
};
