#pragma once
// The tablet page of the logged-in user, on the user tab's stack above the login page: head
// picture, name, city, microblog binding and unread total; it changes the head picture, opens
// the account pages and the message pages, and logs out back to the login page.
#include "account/CityOpener.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "account/WDShareManager.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBLoadingView;
class QBWebViewWithImage;
class TabletHeadPictureFlow;

class QBUserInfoViewController_iPad : public pf::ViewController,
                                      public WDShareManagerDelegate,
                                      public QBSinaWeiboManagerDelegate,
                                      public QBServiceManagerDelegate,
                                      public CityOpener {
public:
    explicit QBUserInfoViewController_iPad(Token token) : pf::ViewController(token) {}
    ~QBUserInfoViewController_iPad() override;
    static std::shared_ptr<QBUserInfoViewController_iPad> initWithNibName(const std::string& nibName);
    static std::shared_ptr<QBUserInfoViewController_iPad> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions of the layout and taps.
    void sixinButtonClick();
    void logoutButtonClick();
    void tapInSettingPhoneNumberView();
    void tapInPasswordSettingView();
    void tapInAccountSettingView();
    void tapInChangeHeadpicView();
    void tapInMyCityView();
    void tapInWeiboBindingView();
    void tapInUserSet();
    void tapInMessageView();

    void requestMarkData();
    void logoutRequest();

    // What the account pages write into, and what tests look at.
    const std::shared_ptr<pf::Label>& usernameLabel() const { return m_usernameLabel; }
    const std::shared_ptr<pf::Label>& cityTextLabel() const { return m_cityTextLabel; }
    const std::shared_ptr<pf::Label>& weiboBindStatusLabel() const { return m_weiboBindStatusLabel; }
    const std::shared_ptr<pf::ImageView>& weiboBindStatusIcon() const { return m_weiboBindStatusIcon; }
    const std::shared_ptr<pf::Label>& messageCountLabel() const { return m_messageCountLabel; }
    const std::shared_ptr<pf::ImageView>& defaultUserHeadpicImageView() const { return m_defaultUserHeadpicImageView; }
    const std::shared_ptr<QBWebViewWithImage>& userHeadpicImageView() const { return m_userHeadpicImageView; }
    const std::shared_ptr<pf::Button>& sixinButton() const { return m_sixinButton; }
    const std::shared_ptr<pf::Button>& logoutButton() const { return m_logoutButton; }
    const std::shared_ptr<QBLoadingView>& uploadingView() const { return m_uploadingView; }
    const std::shared_ptr<TabletHeadPictureFlow>& pictureFlow() const { return m_pictureFlow; }
    bool isUpdate() const { return m_isUpdate; }

    // WDShareManagerDelegate: heard, nothing done.
    bool answers(WDShareManagerDelegate::Operation operation) const override;
    void tencentQQLoginCancel() override;
    void tencentQQLoginFailed() override;
    void tencentQQLogOutSuccess() override;

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // CityOpener
    void showChosenCity(const std::string& city) override;

private:
    void makeHeadpicView();
    void markDic(const pf::Value& reply);
    void pictureUploaded();
    void showToast(const std::string& text);
    void push(const std::shared_ptr<pf::ViewController>& page);

    std::shared_ptr<WDShareManager> m_shareManager;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<TabletHeadPictureFlow> m_pictureFlow;
    // Owns the page's observations.
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);

    std::shared_ptr<pf::Label> m_usernameLabel, m_cityTextLabel, m_messageCountLabel, m_weiboBindStatusLabel;
    std::shared_ptr<pf::ImageView> m_defaultUserHeadpicImageView, m_weiboBindStatusIcon;
    std::shared_ptr<pf::ImageView> m_accountSettingImageView, m_changeHeadpicImageView, m_myCitySettingImageView,
        m_weiboBindSettingImageView, m_phoneNumberSettingImageView, m_passwordSettingImageView, m_userSetImageView,
        m_messageImageView;
    std::shared_ptr<pf::Button> m_sixinButton, m_logoutButton;
    std::shared_ptr<QBWebViewWithImage> m_userHeadpicImageView;
    std::shared_ptr<QBLoadingView> m_uploadingView;
    bool m_isUpdate = false;
};
