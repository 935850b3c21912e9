#pragma once
// The tablet form that creates a user after a phone registration or a first outside login:
// nickname, sex, city and an uploaded head picture; the nickname is checked with the user
// server before the account is made. Replies serve the first pending flag in a fixed order.
#include "account/CityOpener.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class QBLoadingView;
class QBNavigationBaseViewController;
class TabletHeadPictureFlow;

class QBSetUserInfoViewController_iPad : public pf::ViewController, public QBServiceManagerDelegate, public CityOpener {
public:
    static constexpr const char* kNoCityChosen = "请选择";

    explicit QBSetUserInfoViewController_iPad(Token token) : pf::ViewController(token) {}
    ~QBSetUserInfoViewController_iPad() override;
    static std::shared_ptr<QBSetUserInfoViewController_iPad> initWithNibName(const std::string& nibName);
    static std::shared_ptr<QBSetUserInfoViewController_iPad> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void doneButtonClick();
    void backButtonClick();
    void cancelButtonClick();
    void selectSexButtonClick();
    void tapInHeadpicSetting();
    void tapInMyCitySetting();
    void tapInView();
    void postBaiduPushInfo();

    // What the opener sets.
    const std::string& phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(std::string phone) { m_phoneNumber = std::move(phone); }
    const std::string& password() const { return m_password; }
    void setPassword(std::string password) { m_password = std::move(password); }
    // The SMS code the registration page had accepted.
    const std::string& verifyCode() const { return m_verifyCode; }
    void setVerifyCode(std::string code) { m_verifyCode = std::move(code); }
    bool isRegistUsePhoneNumber() const { return m_isRegistUsePhoneNumber; }
    void setIsRegistUsePhoneNumber(bool on) { m_isRegistUsePhoneNumber = on; }
    // The outside account whose login brought the user here (1 microblog, 2 QQ, 3 WeChat;
    // 0 none).
    int outsideType() const { return m_outsideType; }
    void setOutsideType(int type) { m_outsideType = type; }
    // The user tab's container. Not kept alive: the container owns this page.
    std::shared_ptr<QBNavigationBaseViewController> navBaseViewController() const {
        return m_navBaseViewController.lock();
    }
    void setNavBaseViewController(std::weak_ptr<QBNavigationBaseViewController> c) {
        m_navBaseViewController = std::move(c);
    }

    const std::shared_ptr<pf::Label>& cityNameLabel() const { return m_cityNameLabel; }
    const std::shared_ptr<pf::TextField>& nickNameInputTextfield() const { return m_nickNameInputTextfield; }
    const std::shared_ptr<pf::Button>& selectSexBtn() const { return m_selectSexBtn; }
    const std::shared_ptr<pf::ImageView>& defaultSetInfoHeadpic() const { return m_defaultSetInfoHeadpic; }
    const std::shared_ptr<pf::ImageView>& setUserInfoHeadpic() const { return m_setUserInfoHeadpic; }
    const std::shared_ptr<QBLoadingView>& submitView() const { return m_submitView; }
    const std::shared_ptr<QBLoadingView>& uploadView() const { return m_uploadView; }
    const std::shared_ptr<TabletHeadPictureFlow>& pictureFlow() const { return m_pictureFlow; }
    bool canRegist() const { return m_canRegist; }

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // CityOpener
    void showChosenCity(const std::string& city) override;

private:
    struct Pending {
        bool validateUsername = false;
        bool registWithoutWbqq = false;
        bool registWithWbqq = false;
    };

    void register_();
    void finishRegistration(const pf::Value& reply, bool outside);
    void showDialog(const std::string& text);
    void showToast(const std::string& text);
    void showBox(const std::shared_ptr<QBLoadingView>& box, bool on);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<TabletHeadPictureFlow> m_pictureFlow;
    std::weak_ptr<QBNavigationBaseViewController> m_navBaseViewController;

    std::shared_ptr<pf::TextField> m_nickNameInputTextfield;
    std::shared_ptr<pf::Button> m_selectSexBtn;
    std::shared_ptr<pf::Label> m_cityNameLabel;
    std::shared_ptr<pf::ImageView> m_defaultSetInfoHeadpic, m_headPicSettingImageView, m_myCitySettingImageView,
        m_setUserInfoHeadpic;
    std::shared_ptr<QBLoadingView> m_submitView, m_uploadView;

    pf::Value m_localUserInfo;
    Pending m_pending;
    bool m_canRegist = false;
    bool m_isRegistUsePhoneNumber = false;
    int m_outsideType = 0;
    std::string m_phoneNumber, m_password, m_verifyCode;
};
