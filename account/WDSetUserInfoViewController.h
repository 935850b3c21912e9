#pragma once
// Phone tab 4, the "me" tab: one page swapping its sub-views in place under its bar: the
// login view, the registration and recovery form, the first-login profile form and the
// logged-in view. Every user-server request goes through the page's one manager; a reply
// serves the first pending flag in a fixed order. An accepted SMS code holds only for the
// number it was checked with.
#include "account/LoginScreen.h"
#include "account/PhoneCodeForm.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class RunLoop;
} // namespace pf
class HeadPictureUpload;
class QBNavgationbar;
class QBLoadingView;
class QBRequesFailedView;
class QBWebViewWithImage;

class WDSetUserInfoViewController : public LoginScreen,
                                    public pf::TextFieldDelegate,
                                    public pf::ActionSheetDelegate,
                                    public pf::ImagePickerControllerDelegate,
                                    public pf::HttpRequestDelegate,
                                    public PhoneCodeForm::Page {
public:
    static constexpr const char* kNoCityChosen = "请选择";
    static constexpr int kCountdownSeconds = SendCodeCountdown::kSeconds;
    static constexpr int kNicknameLimit = 16;

    explicit WDSetUserInfoViewController(Token token) : LoginScreen(token) {}
    ~WDSetUserInfoViewController() override;
    static std::shared_ptr<WDSetUserInfoViewController> initWithNibName(const std::string& nibName);

    // The size a picked head picture is drawn at on this screen.
    static pf::Size headPictureSize();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Sub-views.
    void loadLoginView();
    void loadLoginSuccessView();
    void loadSetUserInfoView();
    void loadPhoneNumberAndPasswordSettingView();
    void logout();

    // Actions.
    void loginButtonClick();
    void registButtonClick();
    void forgetPasswordButtonClick();
    void qqIconButtonClick();
    void weiboIconButtonClick();
    void weixinButtonClick();
    void logoutButtonClick();
    void sendVerifyCodeButtonClick();
    void nextStepButtonClick();
    void backToLoginButtonClick();
    void doneButtonClick();
    void cancelButtonClick();
    void selectSexButtonClick();
    void headPicRowTapped();
    void cityRowTapped();

    // The logged-in view's rows and the login view's two rows.
    void tapInAccountSettingView();
    void tapInMyCityView();
    void tapInWeiboBindingView();
    void tapInNotificationView();
    void tapInSettingView();
    void tapInLoginNotificationView();
    void tapInLoginSettingView();
    // Kept for pages that may call them; no control of this layout does.
    void sixinButtonClick();
    void tapInLoginWeiboBindingView();
    void tapInSettingPhoneNumberView();
    void tapInSettingPasswordView();

    // Tells the shell a pushed page now covers the tab bar.
    void Hide();
    void requestMarkData();

    // What other pages write.
    bool isLogin() const { return m_isLogin; }
    void setIsLogin(bool on) { m_isLogin = on; }
    const std::shared_ptr<pf::Label>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<pf::Label>& cityNameLabel() const { return m_cityNameLabel; }
    const std::shared_ptr<pf::Label>& loginSuccessCityNameLabel() const { return m_loginSuccessCityNameLabel; }
    const std::shared_ptr<pf::Label>& loginSuccessWeiboBindingNoteLabel() const {
        return m_loginSuccessWeiboBindingNoteLabel;
    }
    const std::shared_ptr<pf::ImageView>& loginSuccessWeiboStatusIcon() const { return m_loginSuccessWeiboStatusIcon; }
    const std::shared_ptr<pf::Label>& loginSuccessNotificationCountLabel() const {
        return m_loginSuccessNotificationCountLabel;
    }
    // The login view's count label, of the variant this screen shows.
    std::shared_ptr<pf::Label> notificationCountLabel() const;
    const std::shared_ptr<QBWebViewWithImage>& loginSuccessHeadpic() const { return m_loginSuccessHeadpic; }
    const std::shared_ptr<pf::ScrollView>& btnScrollView() const { return m_btnScrollView; }
    const std::shared_ptr<pf::View>& bottomItemsView() const { return m_bottomItemsView; }
    const std::shared_ptr<pf::Button>& logoutBtn() const { return m_logoutBtn; }
    const std::shared_ptr<pf::ImageView>& defaultUserHeadpic() const { return m_defaultUserHeadpic; }

    // Sub-views, for the pages that lay over them.
    const std::shared_ptr<pf::ScrollView>& loginView() const { return m_loginView; }
    const std::shared_ptr<pf::View>& loginSuccessView() const { return m_loginSuccessView; }
    const std::shared_ptr<pf::ScrollView>& setUserInfoScrollView() const { return m_setUserInfoScrollView; }
    const std::shared_ptr<pf::ScrollView>& phoneNumberAndPasswordSettingView() const {
        return m_phoneNumberAndPasswordSettingView;
    }
    const std::shared_ptr<pf::View>& preView() const { return m_preView; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }
    const std::shared_ptr<QBLoadingView>& loadWaitingView() const { return m_loadWaitingView; }
    const std::shared_ptr<pf::ImageView>& headPicView() const { return m_headPicView; }
    const std::string& imgGuid() const;
    bool haveGetVerifyCode() const { return m_codeForm.haveCode(); }

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    // The code check's plain request.
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    // Fields
    bool textFieldShouldChangeCharactersInRange(pf::TextField& textField, pf::TextRange range,
                                                const std::string& replacement) override;
    void textFieldDidBeginEditing(pf::TextField& textField) override;
    void textFieldDidEndEditing(pf::TextField& textField) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;

    // Picture choice and upload
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                            const pf::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;

private:
    struct Pending {
        bool validateUsername = false;
        bool forgetPasswordUsePhoneNumber = false;
        bool registWithoutWbqq = false;
        bool registWithWbqq = false;
        bool update = false;
    };

    void buildLoginViews();
    std::shared_ptr<pf::ScrollView> makeLoginView(double contentHeight);
    void buildRegistrationForm();
    void buildProfileForm();
    void buildLoginSuccessView();
    void openProfileForm();
    void showSubview(const std::shared_ptr<pf::View>& next);
    void push(const std::shared_ptr<pf::ViewController>& page, bool hideFirst);
    void markDic(const pf::Value& reply);
    pf::Rect bodyFrame(double bottomGap = 0) const;

    void sendLoginCheck();
    void endEveryLogin();
    void countDownTime();
    // The picked picture is stored: the logged-in user's profile takes it, a new user's form
    // shows it.
    void pictureUploaded();

    void serveValidateUsername(const std::string& result);
    void serveForgetPassword(const std::string& result);
    void serveRegistration(const pf::Value& reply, const std::string& result, bool outside);
    void serveUpdate(const std::string& result);

    void showDialog(const std::string& text) override;
    void showToast(const std::string& text) override;
    void checking(bool on) override;
    void showLoginWaiting(bool on) override;
    void showNumberRefusal(const std::string& text) override { showDialog(text); }
    bool loginRecordKeepsSid() const override { return true; }
    void outsideNameKnown(const std::string& name) override;
    void storedLoginRefused() override;
    void outsideCheckRefused(const std::string& result) override;
    void loggedIn() override;
    void showWaiting(const std::shared_ptr<QBLoadingView>& box, bool on);

    std::shared_ptr<HeadPictureUpload> m_upload;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::View> m_tabbar;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<QBLoadingView> m_loadWaitingView, m_saveWaitingView, m_uploadWaitingView;

    std::shared_ptr<pf::ScrollView> m_iP4loginView, m_iP5loginView, m_loginView;
    std::shared_ptr<pf::TextField> m_phoneNumberInputTextField, m_loginPasswordInputTextField;
    std::shared_ptr<pf::View> m_loginSuccessView;
    std::shared_ptr<pf::Label> m_userNameLabel, m_loginSuccessCityNameLabel, m_loginSuccessWeiboBindingNoteLabel;
    std::shared_ptr<pf::ImageView> m_loginSuccessWeiboStatusIcon;
    std::shared_ptr<pf::ImageView> m_backgroundImageView, m_defaultUserHeadpic;
    std::shared_ptr<pf::ScrollView> m_btnScrollView;
    std::optional<pf::Point> m_keptRowsOffset; // the rows' offset while a pushed page covers them
    std::shared_ptr<pf::View> m_bottomItemsView;
    std::shared_ptr<pf::Label> m_loginSuccessNotificationCountLabel;
    std::shared_ptr<pf::Button> m_logoutBtn;
    std::shared_ptr<QBWebViewWithImage> m_loginSuccessHeadpic;
    // Owns the page's message observations.
    std::shared_ptr<int> m_messageObserver = std::make_shared<int>(0);

    std::shared_ptr<pf::ScrollView> m_phoneNumberAndPasswordSettingView;
    std::shared_ptr<pf::TextField> m_settingPhoneNumberInputTextField, m_verifyCodeInputTextField,
        m_settingPasswordInputTextField, m_settingConfirmPasswordInputTextField;
    std::shared_ptr<pf::Button> m_sendVerifyCodeButton, m_nextStepButton;

    std::shared_ptr<pf::ScrollView> m_setUserInfoScrollView;
    std::shared_ptr<pf::TextField> m_nickNameInputTextfield;
    std::shared_ptr<pf::Button> m_selectSexBtn;
    std::shared_ptr<pf::ImageView> m_defaultSetInfoHeadpic, m_headPicView;
    std::shared_ptr<pf::Label> m_cityNameLabel;

    std::shared_ptr<pf::View> m_preView;

    Pending m_pending;
    bool m_isLogin = false;
    bool m_isRegisting = false;
    bool m_isForgetPassword = false;
    bool m_isRegistUsePhoneNumber = false;
    bool m_canRegist = false;
    int64_t m_sid = 0;
    std::string m_pkey;
    std::string m_phoneNumber, m_password;
    PhoneCodeForm m_codeForm;
    pf::ImagePtr m_headpic;
    pf::Point m_currentContentOffset;
};
