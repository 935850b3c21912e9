/*
 * Runs the phone member centre page, which shows one body at a time under a fixed navigation bar,
 * tab bar and three waiting boxes. The bodies are the login form, the registration or password
 * recovery form, the profile form for new accounts, and the logged-in view of rows. viewWillAppear
 * picks the body from the local user record and the flags m_isLogin and m_isRegisting, and sends a
 * stored-login check or a user lookup when the record is incomplete. Replies arriving at
 * requestDidFinished are told apart by pending flags tested in a fixed order. The profile form
 * collects nickname, sex, uploaded head picture and city, saves them locally, then registers by
 * phone or by an outside account.
 */
#include "account/WDSetUserInfoViewController.h"

#include "account/AccountNotifications.h"
#include "account/HeadPictureUpload.h"
#include "account/OutsideLogins.h"
#include "account/PasswordSettingViewController.h"
#include "account/PhoneNumberSettingViewController.h"
#include "account/QBAccountRequests.h"
#include "account/QBSettingViewController.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDAccountSettingViewController.h"
#include "account/WDMyCitySettingViewController.h"
#include "account/WDWeiboBindingViewController.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/MessageViewController.h"
#include "messages/SiXinViewController.h"
#include "messages/WDMessageCenterViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Tags let loadLoginView, markDic and notificationCountLabel find the phone, password and count
// views inside whichever login copy is asked. Both copies use the same tags, so the tags must stay
// unique within a login view.
constexpr int kSetUserPhoneTag = 101;
constexpr int kSetUserPasswordTag = 102;
constexpr int kSetUserCountTag = 103;
// Height of the header picture. loadLoginSuccessView subtracts it when sizing the scrolling rows
// area.
constexpr double kSetUserHeaderHeight = 140;
// Content heights of the rows area: the first for most screens, the second for the 640×960 mode.
constexpr double kSetUserRowsHeight = 469;
constexpr double kSetUserSmallRowsHeight = 416;

const pf::Device& setUserDevice() { return pf::Environment::current().device(); }
bool setUserFromSeven() { return setUserDevice().systemVersionNumber() >= 7.0; }
double setUserWidth() { return setUserDevice().screenWidth; }
double setUserHeight() { return setUserDevice().screenHeight; }
// Screen modes in pixels, either orientation.
bool setUserScreenMode(double w, double h) {
    // Compares in pixels. A 320 × 480 point screen at scale 2 matches 640 × 960, and the swapped
    // pair matches too, so rotation does not matter.
    const double pw = setUserWidth() * setUserDevice().scale;
    const double ph = setUserHeight() * setUserDevice().scale;
    return (pw == w && ph == h) || (pw == h && ph == w);
}
// An empty string counts as digits, so deletions are still allowed in the digits-only phone
// fields.
bool setUserDigitsOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Binds a member function to TouchUpInside through a weak pointer. A control the page owns
// therefore does not keep the page alive, and a tap after the page is gone does nothing.
template <class T>
void setUserBind(const std::shared_ptr<pf::Control>& control, const std::shared_ptr<T>& self, void (T::*method)()) {
    std::weak_ptr<T> weak = self;
    control->addTarget(
        weak,
        [weak, method](pf::Control&) {
            if (auto me = weak.lock()) (me.get()->*method)();
        },
        pf::ControlEvent::TouchUpInside);
}
template <class T>
void setUserTap(const std::shared_ptr<pf::View>& view, const std::shared_ptr<T>& self, void (T::*method)()) {
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(self, method);
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(tap);
}

std::shared_ptr<pf::TextField> setUserField(const std::string& name, const pf::Rect& frame, const std::string& hint) {
    auto f = pf::TextField::create(frame);
    f->setName(name);
    f->setPlaceholder(hint);
    f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    return f;
}
// Buttons get the red title colour by default; the filled buttons below set a white title
// afterwards.
std::shared_ptr<pf::Button> setUserButton(const std::string& name, const pf::Rect& frame, const std::string& title) {
    auto b = pf::Button::create(pf::ButtonType::Custom, frame);
    b->setName(name);
    b->setTitle(title);
    b->setTitleColor(QBUtil::colorWithRed(179, 33, 33));
    return b;
}

} // namespace

WDSetUserInfoViewController::~WDSetUserInfoViewController() {
    // Removes the observer registered in initWithNibName, so neither message notification reaches
    // it once the page is gone.
    pf::NotificationCenter::defaultCenter().removeObserver(m_messageObserver.get());
}

std::shared_ptr<WDSetUserInfoViewController> WDSetUserInfoViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<WDSetUserInfoViewController>(nibName);
    // Logins and the head picture upload are set up right after the page loads from its layout.
    c->setUpLogins();
    std::weak_ptr<WDSetUserInfoViewController> weak = c;
    // The upload callback holds the page weakly. It always hides the upload box, and only an
    // upload that was stored goes on to pictureUploaded.
    c->m_upload = HeadPictureUpload::create([weak](bool stored) {
        auto me = weak.lock();
        if (!me) return;
        me->showWaiting(me->m_uploadWaitingView, false);
        if (stored) me->pictureUploaded();
    });
    // Heard for the page's whole life; the counts shown come only from the unread reply.
    for (const char* name : {kReceiveMessageSuccessNotification, kMessageWasReadNotification})
        pf::NotificationCenter::defaultCenter().addObserver(c->m_messageObserver, name, [](const pf::Notification&) {});
    return c;
}

pf::Size WDSetUserInfoViewController::headPictureSize() {
    // Scales a 200 × 200 base by the screen against 320 × 568, counting a tablet as 1024 × 768.
    // For a 375 × 667 phone this gives about 234.4 × 234.9.
    const bool pad = setUserDevice().isPad();
    const double w = pad ? 1024 : setUserWidth();
    const double h = pad ? 768 : setUserHeight();
    return {w / 320 * 200, h / 568 * 200};
}

pf::Rect WDSetUserInfoViewController::bodyFrame(double bottomGap) const {
    // Runs from the bar's bottom to bottomGap above the tab bar. With a bar 64 high, a screen 568
    // high, a tab bar 49 high and a gap of 0, this gives y 64 and height 455.
    const double top = QBNavgationbar::barFrame().height();
    const double bottom = setUserHeight() - QBIPhoneTabbar::barHeight() - bottomGap;
    return {0, top, setUserWidth(), bottom - top};
}

// MARK: Building

void WDSetUserInfoViewController::viewDidLoad() {
    const double w = setUserWidth();
    const double h = setUserHeight();
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));

    // All four bodies are built here but none is added to the root; showSubview adds whichever
    // body is chosen later.
    buildLoginViews();
    buildRegistrationForm();
    buildProfileForm();
    buildLoginSuccessView();

    m_bar = QBNavgationbar::initWithBackgroundImage(pf::Image::named("nav_headImage.png"), false,
                                                    std::string("会员中心"), nullptr, nullptr);
    root->addSubview(m_bar);

    const double top = QBNavgationbar::barFrame().height();
    const double tabTop = h - QBIPhoneTabbar::barHeight();
    // Fills from the bar down to the tab bar, 20 points shorter before system version 7.0. It
    // stays hidden until a stored-login check fails.
    m_requestFailedView =
        QBRequesFailedView::initWithFrame({0, top, w, tabTop - top - (setUserFromSeven() ? 0.0 : 20.0)});
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_requestFailedView->setHidden(true);
    root->addSubview(m_requestFailedView);

    auto tabbar = QBIPhoneTabbar::initWithOriginY(tabTop, 4);
    m_tabbar = tabbar;
    root->addSubview(tabbar);

    // All three boxes start hidden. showWaiting brings a box to the front each time it is shown,
    // so bodies added later cannot cover it.
    m_loadWaitingView = QBLoadingView::initWithTitleText("加载中...");
    m_saveWaitingView = QBLoadingView::initWithTitleText("请稍候...");
    m_uploadWaitingView = QBLoadingView::initWithTitleText("上传中...");
    for (const auto& box : {m_loadWaitingView, m_saveWaitingView, m_uploadWaitingView}) {
        box->setHidden(true);
        root->addSubview(box);
    }
    WDUserManager::requestMessage();
}

// Builds one complete login form. It is called twice so each screen mode has its own copy,
// differing only in content height. The two fields are found again later by tag rather than kept
// in members.
std::shared_ptr<pf::ScrollView> WDSetUserInfoViewController::makeLoginView(double contentHeight) {
    auto self = sharedSelf<WDSetUserInfoViewController>();
    const double w = setUserWidth();
    auto v = pf::ScrollView::create(bodyFrame());
    v->setName("loginView");
    v->setContentSize({w, contentHeight});
    const double x = 20, fw = w - 40;
    auto phone = setUserField("phoneNumberInputTextField", {x, 20, fw, 40}, "手机号");
    auto password = setUserField("loginPasswordInputTextField", {x, 70, fw, 40}, "密码");
    phone->setTag(kSetUserPhoneTag);
    phone->setKeyboardType(pf::KeyboardType::NumberPad);
    password->setTag(kSetUserPasswordTag);
    password->setSecureTextEntry(true);
    v->addSubview(phone);
    v->addSubview(password);
    auto login = setUserButton("loginButton", {x, 125, fw, 40}, "登录");
    login->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    login->setTitleColor(pf::Color::whiteColor());
    setUserBind<WDSetUserInfoViewController>(login, self, &WDSetUserInfoViewController::loginButtonClick);
    v->addSubview(login);
    auto regist = setUserButton("registButton", {x, 175, fw / 2, 30}, "注册");
    setUserBind<WDSetUserInfoViewController>(regist, self, &WDSetUserInfoViewController::registButtonClick);
    v->addSubview(regist);
    auto forget = setUserButton("forgetPasswordButton", {x + fw / 2, 175, fw / 2, 30}, "忘记密码");
    setUserBind<WDSetUserInfoViewController>(forget, self, &WDSetUserInfoViewController::forgetPasswordButtonClick);
    v->addSubview(forget);
    auto note = pf::Label::create({x, 220, fw, 20});
    note->setText("使用其他账号登录");
    note->setTextAlignment(pf::TextAlignment::Center);
    note->setFont(pf::Font::systemFont(13));
    v->addSubview(note);
    // Three 50-point icons with equal gaps. On a 320-wide screen the gap is (320 − 150) / 4 =
    // 42.5, so the icons start at x 42.5, 135 and 227.5.
    const double icon = 50, gap = (w - 3 * icon) / 4;
    struct Outside {
        const char* name;
        const char* picture;
        void (WDSetUserInfoViewController::*action)();
    };
    const Outside outside[] = {
        {"qqIconButton", "login_qq.png", &WDSetUserInfoViewController::qqIconButtonClick},
        {"weiboIconButton", "login_sina.png", &WDSetUserInfoViewController::weiboIconButtonClick},
        {"weixinButton", "login_wechat.png", &WDSetUserInfoViewController::weixinButtonClick},
    };
    for (int i = 0; i < 3; ++i) {
        auto b = setUserButton(outside[i].name, {gap + i * (icon + gap), 250, icon, icon}, "");
        b->setImage(pf::Image::named(outside[i].picture));
        setUserBind<WDSetUserInfoViewController>(b, self, outside[i].action);
        v->addSubview(b);
    }
    auto notification = pf::ImageView::create({0, 330, w, 44});
    notification->setName("notificationImageView");
    notification->setImage(pf::Image::named("login_message_row.png"));
    notification->setAccessibilityLabel("消息中心");
    auto count = pf::Label::create({w - 60, 12, 30, 20});
    count->setName("notificationCountLabel");
    // Tagged so that markDic and notificationCountLabel can find it inside either login copy.
    count->setTag(kSetUserCountTag);
    notification->addSubview(count);
    v->addSubview(notification);
    auto setting = pf::ImageView::create({0, 380, w, 44});
    setting->setName("settingImageView");
    setting->setImage(pf::Image::named("login_setting_row.png"));
    setting->setAccessibilityLabel("设置");
    setUserTap<WDSetUserInfoViewController>(setting, self, &WDSetUserInfoViewController::tapInLoginSettingView);
    setUserTap<WDSetUserInfoViewController>(notification, self,
                                            &WDSetUserInfoViewController::tapInLoginNotificationView);
    v->addSubview(setting);

    // Routes both fields through the page's field callbacks; the phone field accepts only digits
    // there.
    phone->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    password->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    auto tap = pf::TapGestureRecognizer::create();
    // A tap anywhere on the form ends editing. The view is captured weakly because it owns the
    // recognizer that holds this block, so a strong capture would form a cycle.
    std::weak_ptr<pf::ScrollView> weakView = v;
    tap->addTarget(std::weak_ptr<void>(self), [weakView](pf::GestureRecognizer&) {
        if (auto sv = weakView.lock()) (void)sv->endEditing(true);
    });
    v->addGestureRecognizer(tap);
    return v;
}

void WDSetUserInfoViewController::buildLoginViews() {
    // 493 is for the 640×960 mode and 540 for other screens; loadLoginView picks the copy each
    // time it runs.
    m_iP4loginView = makeLoginView(493);
    m_iP5loginView = makeLoginView(540);
}

void WDSetUserInfoViewController::buildRegistrationForm() {
    // Serves both registration and password recovery. m_isForgetPassword decides the button title
    // and the kind of code that is sent.
    auto self = sharedSelf<WDSetUserInfoViewController>();
    const double w = setUserWidth();
    const double x = 20, fw = w - 40;
    auto v = pf::ScrollView::create(bodyFrame());
    v->setName("phoneNumberAndPasswordSettingView");
    // The phone field is 110 narrower than the full width, leaving room for the 105-wide send
    // button at the right.
    m_settingPhoneNumberInputTextField =
        setUserField("settingPhoneNumberInputTextField", {x, 20, fw - 110, 40}, "手机号");
    m_sendVerifyCodeButton = setUserButton("sendVerifyCodeButton", {w - 20 - 105, 20, 105, 40}, "发送验证码");
    m_verifyCodeInputTextField = setUserField("verifyCodeInputTextField", {x, 70, fw, 40}, "验证码");
    m_settingPasswordInputTextField = setUserField("settingPasswordInputTextField", {x, 120, fw, 40}, "密码");
    m_settingConfirmPasswordInputTextField =
        setUserField("settingConfirmPasswordInputTextField", {x, 170, fw, 40}, "确认密码");
    m_settingPhoneNumberInputTextField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_verifyCodeInputTextField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_settingPasswordInputTextField->setSecureTextEntry(true);
    m_settingConfirmPasswordInputTextField->setSecureTextEntry(true);
    m_nextStepButton = setUserButton("nextStepButton", {x, 230, fw, 40}, "下一步");
    m_nextStepButton->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    m_nextStepButton->setTitleColor(pf::Color::whiteColor());
    auto back = setUserButton("backToLoginButton", {x, 280, fw, 40}, "返回登录");
    setUserBind<WDSetUserInfoViewController>(m_sendVerifyCodeButton, self,
                                             &WDSetUserInfoViewController::sendVerifyCodeButtonClick);
    setUserBind<WDSetUserInfoViewController>(m_nextStepButton, self, &WDSetUserInfoViewController::nextStepButtonClick);
    setUserBind<WDSetUserInfoViewController>(back, self, &WDSetUserInfoViewController::backToLoginButtonClick);
    for (const auto& f : {m_settingPhoneNumberInputTextField, m_verifyCodeInputTextField,
                          m_settingPasswordInputTextField, m_settingConfirmPasswordInputTextField}) {
        f->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
        v->addSubview(f);
    }
    v->addSubview(m_sendVerifyCodeButton);
    v->addSubview(m_nextStepButton);
    v->addSubview(back);
    auto tap = pf::TapGestureRecognizer::create();
    std::weak_ptr<pf::ScrollView> weakView = v;
    tap->addTarget(std::weak_ptr<void>(self), [weakView](pf::GestureRecognizer&) {
        if (auto sv = weakView.lock()) (void)sv->endEditing(true);
    });
    v->addGestureRecognizer(tap);
    m_phoneNumberAndPasswordSettingView = v;
    // Hands the four fields and the send button to m_codeForm. Its sendCode, tick, submit, clear
    // and forget calls elsewhere in this page drive the form.
    m_codeForm.setUp(*this,
                     {m_settingPhoneNumberInputTextField, m_verifyCodeInputTextField, m_settingPasswordInputTextField,
                      m_settingConfirmPasswordInputTextField},
                     m_sendVerifyCodeButton);
}

void WDSetUserInfoViewController::buildProfileForm() {
    auto self = sharedSelf<WDSetUserInfoViewController>();
    const double w = setUserWidth();
    const double x = 20, fw = w - 40;
    // Ends 10 points above the tab bar, unlike the other bodies.
    auto v = pf::ScrollView::create(bodyFrame(10));
    v->setName("setUserInfoScrollView");
    // Behind every control: a touch on the empty form ends the nickname's editing.
    auto behind = pf::Control::create({0, 0, w, 463});
    std::weak_ptr<WDSetUserInfoViewController> weak = self;
    behind->addTarget(
        weak,
        [weak](pf::Control&) {
            // The nickname is this form's only text field, so ending its editing is enough.
            if (auto me = weak.lock()) (void)me->m_nickNameInputTextfield->resignFirstResponder();
        },
        pf::ControlEvent::TouchDown);
    v->addSubview(behind);
    // Placeholder head picture. m_headPicView covers it one point inside once a picture exists.
    m_defaultSetInfoHeadpic = pf::ImageView::create({w / 2 - 40, 15, 80, 80});
    m_defaultSetInfoHeadpic->setName("defaultSetInfoHeadpic");
    m_defaultSetInfoHeadpic->setImage(pf::Image::named("regist_default_headpic.png"));
    v->addSubview(m_defaultSetInfoHeadpic);
    setUserTap<WDSetUserInfoViewController>(m_defaultSetInfoHeadpic, self,
                                            &WDSetUserInfoViewController::headPicRowTapped);
    m_nickNameInputTextfield = setUserField("nickNameInputTextfield", {x, 110, fw, 40}, "昵称");
    m_nickNameInputTextfield->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    v->addSubview(m_nickNameInputTextfield);
    m_selectSexBtn = setUserButton("selectSexBtn", {x, 165, 120, 30}, "");
    m_selectSexBtn->setImage(pf::Image::named("cell_selectsex_1.png"));
    // Selected stands for male: doneButtonClick sends "male" when the button is selected and
    // "female" otherwise.
    m_selectSexBtn->setSelected(true);
    setUserBind<WDSetUserInfoViewController>(m_selectSexBtn, self, &WDSetUserInfoViewController::selectSexButtonClick);
    v->addSubview(m_selectSexBtn);
    auto cityRow = pf::ImageView::create({0, 210, w, 44});
    cityRow->setName("myCitySettingImageView");
    cityRow->setImage(pf::Image::named("regist_city_row.png"));
    cityRow->setAccessibilityLabel("所在城市");
    v->addSubview(cityRow);
    setUserTap<WDSetUserInfoViewController>(cityRow, self, &WDSetUserInfoViewController::cityRowTapped);
    // Starts as kNoCityChosen, which doneButtonClick refuses. The city page writes the found city
    // into this label.
    m_cityNameLabel = pf::Label::create({w - 40 - 45, 14, 45, 15});
    m_cityNameLabel->setName("cityNameLabel");
    m_cityNameLabel->setText(kNoCityChosen);
    m_cityNameLabel->setFont(pf::Font::systemFont(15));
    m_cityNameLabel->setTextAlignment(pf::TextAlignment::Right);
    cityRow->addSubview(m_cityNameLabel);
    auto done = setUserButton("doneButton", {x, 280, fw, 40}, "完成");
    done->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    done->setTitleColor(pf::Color::whiteColor());
    setUserBind<WDSetUserInfoViewController>(done, self, &WDSetUserInfoViewController::doneButtonClick);
    v->addSubview(done);
    auto cancel = setUserButton("cancelButton", {x, 330, fw, 40}, "取消");
    setUserBind<WDSetUserInfoViewController>(cancel, self, &WDSetUserInfoViewController::cancelButtonClick);
    v->addSubview(cancel);
    // Not added to any view here. loadSetUserInfoView adds it only after a picture has been
    // picked.
    m_headPicView = pf::ImageView::create({w / 2 - 39, 16, 78, 78});
    m_headPicView->setName("headPicView");
    m_headPicView->layer().setCornerRadius(39);
    m_headPicView->layer().setBorderWidth(2);
    m_headPicView->layer().setBorderColor(pf::Color::whiteColor());
    m_headPicView->layer().setMasksToBounds(true);
    m_setUserInfoScrollView = v;
}

void WDSetUserInfoViewController::buildLoginSuccessView() {
    auto self = sharedSelf<WDSetUserInfoViewController>();
    const double w = setUserWidth();
    const double top = QBNavgationbar::barFrame().height();
    // The body covers the whole screen above the tab bar. The header starts under the bar's
    // height, while the rows' scroll view is placed and sized on each loadLoginSuccessView.
    m_loginSuccessView = pf::View::create({0, 0, w, setUserHeight() - QBIPhoneTabbar::barHeight()});
    m_loginSuccessView->setName("loginSuccessView");
    m_backgroundImageView = pf::ImageView::create({0, top, w, kSetUserHeaderHeight});
    m_backgroundImageView->setName("backgroundImageView");
    m_backgroundImageView->setImage(pf::Image::named("usercenter_header_bg.png"));
    m_loginSuccessView->addSubview(m_backgroundImageView);
    m_defaultUserHeadpic = pf::ImageView::create({w / 2 - 40, top + 15, 80, 80});
    m_defaultUserHeadpic->setName("defaultUserHeadpic");
    m_defaultUserHeadpic->setImage(pf::Image::named("regist_default_headpic.png"));
    m_loginSuccessView->addSubview(m_defaultUserHeadpic);
    m_userNameLabel = pf::Label::create({20, top + 102, w - 40, 20});
    m_userNameLabel->setName("userNameLabel");
    m_userNameLabel->setTextAlignment(pf::TextAlignment::Center);
    m_userNameLabel->setTextColor(pf::Color::whiteColor());

    m_btnScrollView = pf::ScrollView::create();
    m_btnScrollView->setName("btnScrollView");
    m_bottomItemsView = pf::View::create({0, 0, w, kSetUserRowsHeight});
    m_bottomItemsView->setName("bottomItemsView");
    m_btnScrollView->addSubview(m_bottomItemsView);
    m_loginSuccessView->addSubview(m_btnScrollView);

    struct Row {
        const char* name;
        const char* picture;
        const char* label; // the title the picture draws, as a screen reader says it
        double y;
        void (WDSetUserInfoViewController::*action)();
    };
    // Every row and the logout button fit the 3.5-inch screen's shorter area too.
    const Row rows[] = {
        {"accountSettingImageView", "usercenter_account_row.png", "账号设置", 10,
         &WDSetUserInfoViewController::tapInAccountSettingView},
        {"changeHeadPicImageView", "usercenter_headpic_row.png", "更换头像", 54,
         &WDSetUserInfoViewController::headPicRowTapped},
        {"myCityImageView", "usercenter_city_row.png", "我的城市", 98, &WDSetUserInfoViewController::tapInMyCityView},
        {"loginSucessWeiboBindingImageView", "usercenter_weibo_row.png", "微博绑定", 146,
         &WDSetUserInfoViewController::tapInWeiboBindingView},
        {"loginSucessNotificationImageView", "usercenter_message_row.png", "消息中心", 190,
         &WDSetUserInfoViewController::tapInNotificationView},
        {"loginSuccessSettingImageView", "usercenter_setting_row.png", "设置", 234,
         &WDSetUserInfoViewController::tapInSettingView},
        {"phoneNumberSettingImageView", "usercenter_phone_row.png", "手机号码", 282,
         &WDSetUserInfoViewController::tapInSettingPhoneNumberView},
        {"passwordSettingImageView", "usercenter_password_row.png", "修改密码", 326,
         &WDSetUserInfoViewController::tapInSettingPasswordView},
    };
    // Indexes into made follow the rows array: 2 is the city row, 3 the binding row and 4 the
    // message row.
    std::vector<std::shared_ptr<pf::ImageView>> made;
    for (const Row& r : rows) {
        auto row = pf::ImageView::create({0, r.y, w, 44});
        row->setName(r.name);
        row->setImage(pf::Image::named(r.picture));
        row->setAccessibilityLabel(r.label);
        setUserTap<WDSetUserInfoViewController>(row, self, r.action);
        m_bottomItemsView->addSubview(row);
        made.push_back(row);
    }
    // Only a starting frame; loadLoginSuccessView refits it to the stored city every time.
    m_loginSuccessCityNameLabel = pf::Label::create({w - 34 - 45, 14, 45, 15});
    m_loginSuccessCityNameLabel->setName("loginSuccessCityNameLabel");
    m_loginSuccessCityNameLabel->setFont(pf::Font::systemFont(15));
    m_loginSuccessCityNameLabel->setTextAlignment(pf::TextAlignment::Right);
    made[2]->addSubview(m_loginSuccessCityNameLabel);
    m_loginSuccessWeiboBindingNoteLabel = pf::Label::create({w - 34 - 60, 14, 60, 15});
    m_loginSuccessWeiboBindingNoteLabel->setName("loginSuccessWeiboBindingNoteLabel");
    m_loginSuccessWeiboBindingNoteLabel->setFont(pf::Font::systemFont(15));
    m_loginSuccessWeiboBindingNoteLabel->setTextAlignment(pf::TextAlignment::Right);
    made[3]->addSubview(m_loginSuccessWeiboBindingNoteLabel);
    m_loginSuccessWeiboStatusIcon = pf::ImageView::create({w - 30, 14, 16, 16});
    m_loginSuccessWeiboStatusIcon->setName("loginSuccessWeiboStatusIcon");
    made[3]->addSubview(m_loginSuccessWeiboStatusIcon);
    // Wide enough for a five-digit count; its right edge stays clear of the row's arrow.
    m_loginSuccessNotificationCountLabel = pf::Label::create({w - 114, 12, 80, 20});
    m_loginSuccessNotificationCountLabel->setName("loginSuccessNotificationCountLabel");
    m_loginSuccessNotificationCountLabel->setTextAlignment(pf::TextAlignment::Right);
    made[4]->addSubview(m_loginSuccessNotificationCountLabel);

    // Placed at y 372 and 44 high, so it ends at 416, the content height used for the 640×960
    // mode.
    m_logoutBtn = setUserButton("logoutButton", {10, 372, w - 20, 44}, "退出登录");
    m_logoutBtn->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    m_logoutBtn->setTitleColor(pf::Color::whiteColor());
    setUserBind<WDSetUserInfoViewController>(m_logoutBtn, self, &WDSetUserInfoViewController::logoutButtonClick);
    m_bottomItemsView->addSubview(m_logoutBtn);
}

void WDSetUserInfoViewController::showSubview(const std::shared_ptr<pf::View>& next) {
    // Removes the previous body unless it is the one being shown, and adds next only if root is
    // not already its parent. m_preView is the only record of which body is showing.
    if (m_preView && m_preView != next) m_preView->removeFromSuperview();
    auto root = view();
    if (next->superview() != root.get()) {
        root->addSubview(next);
    }
    // Bars and boxes stay in front of the body.
    root->bringSubviewToFront(m_bar.get());
    root->bringSubviewToFront(m_tabbar.get());
    for (const auto& box : {m_loadWaitingView, m_saveWaitingView, m_uploadWaitingView})
        root->bringSubviewToFront(box.get());
    m_preView = next;
}

// MARK: Appearing

void WDSetUserInfoViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_iphone_usercenter_in");
    if (setUserFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    // The loading box is shown for every branch. Each load function or reply handler hides it
    // again.
    pf::NotificationCenter::defaultCenter().post("LiveStopNotification");
    showWaiting(m_loadWaitingView, true);
    // While a registration is under way, the profile form is laid out again, keeping what was
    // entered.
    if (m_isRegisting) {
        loadSetUserInfoView();
        return;
    }
    // With a non-empty record the order is: sid 0 leads to the login form; already logged in leads
    // to the rows; a pkey leads to a stored-login check; the four profile keys lead to the rows
    // without a request; anything else fetches the user info. A record with sid 12, no pkey and
    // all four profile keys shows the rows directly.
    const pf::Value record = WDUserManager::localUserInfo();
    if (record.is_object() && !record.empty()) {
        const int64_t sid = QBAccountRequests::sidOf(record);
        if (sid == 0) {
            loadLoginView();
        } else if (m_isLogin) {
            loadLoginSuccessView();
        } else if (record.contains("pkey")) {
            m_sid = sid;
            m_pkey = QBAccountRequests::textOf(record, "pkey");
            sendLoginCheck();
        } else if (record.contains("headpicguid") && record.contains("sex") && record.contains("singername") &&
                   record.contains("myCity")) {
            loadLoginSuccessView();
        } else {
            sendGetUserInfo(sid, "");
        }
        return;
    }
    // With no record, an outside account that m_shareManager still reports as logged in is checked
    // with the server using its token and user id.
    if (m_shareManager->sinaWeiboIsLogin()) {
        const auto& weibo = QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        sendIsHaveSinger(1, weibo->accessToken(), weibo->userID());
        return;
    }
    loadLoginView();
}

void WDSetUserInfoViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_usercenter_out");
    // A page pushed over the rows: they are where the user left them when it closes.
    auto nav = navigationController();
    // The offset is kept only while logged in and when another page is on top.
    // loadLoginSuccessView applies it once and then clears it.
    if (m_isLogin && nav && nav->topViewController().get() != this) m_keptRowsOffset = m_btnScrollView->contentOffset();
}

// MARK: Sub-views

void WDSetUserInfoViewController::loadLoginView() {
    showWaiting(m_loadWaitingView, false);
    m_isLogin = false;
    // The 640×960 mode uses the shorter copy. The fields are looked up by tag each time so they
    // belong to the chosen copy, and both are emptied.
    m_loginView = setUserScreenMode(640, 960) ? m_iP4loginView : m_iP5loginView;
    m_loginView->setFrame(bodyFrame());
    m_phoneNumberInputTextField = std::dynamic_pointer_cast<pf::TextField>(m_loginView->viewWithTag(kSetUserPhoneTag));
    m_loginPasswordInputTextField =
        std::dynamic_pointer_cast<pf::TextField>(m_loginView->viewWithTag(kSetUserPasswordTag));
    m_phoneNumberInputTextField->setText("");
    m_loginPasswordInputTextField->setText("");
    showSubview(m_loginView);
}

void WDSetUserInfoViewController::loadLoginSuccessView() {
    // Asks again for unread counts each time the rows are shown. The local record is read afresh,
    // so a name, picture or city saved since the last load appears now.
    requestMarkData();
    showWaiting(m_loadWaitingView, false);
    m_isLogin = true;
    m_isRegisting = false;
    const pf::Value record = WDUserManager::localUserInfo();
    const double w = setUserWidth();
    const double h = setUserHeight();
    const double top = QBNavgationbar::barFrame().height();
    const double tab = QBIPhoneTabbar::barHeight();

    m_userNameLabel->setText(QBAccountRequests::textOf(record, "singername"));
    m_userNameLabel->setFont(pf::Font::systemFont(14));

    // The previous head picture view is removed and a new one is made for the current guid.
    if (m_loginSuccessHeadpic) m_loginSuccessHeadpic->removeFromSuperview();
    const std::string guid = QBAccountRequests::textOf(record, "headpicguid");
    m_loginSuccessHeadpic = QBWebViewWithImage::initWithFrame({w / 2 - 40, m_defaultUserHeadpic->frame().y(), 80, 80},
                                                              QBAccountRequests::headPictureURL(guid), guid);
    m_loginSuccessHeadpic->setName("loginSuccessHeadpic");
    m_loginSuccessHeadpic->setBackgroundColor(pf::Color::clear());
    m_loginSuccessHeadpic->layer().setCornerRadius(40);
    m_loginSuccessHeadpic->layer().setBorderWidth(2);
    m_loginSuccessHeadpic->layer().setBorderColor(pf::Color::whiteColor());
    m_loginSuccessHeadpic->layer().setMasksToBounds(true);
    m_loginSuccessHeadpic->startRequestImage();

    const std::string city = QBAccountRequests::textOf(record, "myCity");
    // The width is capped at 180 and the right edge sits at w − 34. With w 320 and a city 60 wide,
    // the label goes at x 226.
    const double cityWidth = std::min(180.0, pf::TextMetric::width(city, pf::Font::systemFont(15)));
    m_loginSuccessCityNameLabel->setText(city);
    m_loginSuccessCityNameLabel->setFont(pf::Font::systemFont(15));
    m_loginSuccessCityNameLabel->setFrame(
        {w - 34 - cityWidth, m_loginSuccessCityNameLabel->frame().y(), cityWidth, 15});

    m_loginSuccessView->setFrame({0, 0, w, h - tab});
    const double below = m_backgroundImageView->frame().maxY();
    m_btnScrollView->setContentOffset({0, 0});
    // The 3.5-inch layout lets the rows run under the bar's height.
    const bool small = setUserScreenMode(640, 960);
    // A 480-high screen with a 49-high tab bar gives 480 − 140 − 49 = 291. A 568-high screen with
    // a 64-high bar gives 568 − 140 − 64 − 49 = 315.
    const double areaHeight = small ? h - kSetUserHeaderHeight - tab : h - kSetUserHeaderHeight - top - tab;
    const double rowsHeight = small ? kSetUserSmallRowsHeight : kSetUserRowsHeight;
    m_btnScrollView->setFrame({0, below, w, areaHeight});
    m_bottomItemsView->setFrame({0, 0, w, rowsHeight});
    m_btnScrollView->setContentSize({w, rowsHeight});
    // The offset was reset to 0 just above, so a kept offset from viewWillDisappear applies only
    // to this one load.
    if (m_keptRowsOffset) m_btnScrollView->setContentOffset(*m_keptRowsOffset);
    m_keptRowsOffset.reset();
    m_btnScrollView->setBackgroundColor(QBUtil::colorWithRed(247, 247, 247));
    m_logoutBtn->layer().setCornerRadius(4);

    // The binding row shows its text and icon from the current login state every time the rows
    // load.
    const bool bound = QBSinaWeiboManager::shareSinaWeiboManager()->isLogin();
    m_loginSuccessWeiboBindingNoteLabel->setText(bound ? "已绑定" : "未绑定");
    m_loginSuccessWeiboStatusIcon->setImage(pf::Image::named(bound ? "cell_select.png" : "cell_cor.png"));

    m_loginSuccessView->addSubview(m_loginSuccessHeadpic);
    m_loginSuccessView->bringSubviewToFront(m_userNameLabel.get());
    // The name label is added again only if it is no longer a child of this body.
    if (m_userNameLabel->superview() != m_loginSuccessView.get()) m_loginSuccessView->addSubview(m_userNameLabel);
    showSubview(m_loginSuccessView);
}

void WDSetUserInfoViewController::requestMarkData() {
    // Errors are ignored, so the counts keep whatever they showed before.
    std::weak_ptr<WDSetUserInfoViewController> weak = sharedSelf<WDSetUserInfoViewController>();
    QBAccountRequests::get(
        QBAccountRequests::unreadCounts(),
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) me->markDic(reply);
        },
        [](const pf::HttpError&) {});
}

void WDSetUserInfoViewController::markDic(const pf::Value& reply) {
    // Only a reply whose result equals kResultSuccess changes anything. The all-unread count goes
    // on the logged-in row, the system count goes on both login copies, and both use red when the
    // all-unread count is non-zero and light gray otherwise.
    if (!reply.is_object() || !reply.contains("result") || QBServer::resultCode(reply) != QBServer::kResultSuccess)
        return;
    const int64_t all = pf::integerAt(reply, "allunreadcount");
    const int64_t system = pf::integerAt(reply, "unreadsystemcount");
    const pf::Color colour = all != 0 ? QBUtil::colorWithRed(209, 47, 32) : pf::Color::lightGray();
    m_loginSuccessNotificationCountLabel->setText(std::to_string(static_cast<int>(all)));
    m_loginSuccessNotificationCountLabel->setTextColor(colour);
    for (const auto& v : {m_iP4loginView, m_iP5loginView}) {
        auto label = std::dynamic_pointer_cast<pf::Label>(v->viewWithTag(kSetUserCountTag));
        if (!label) continue;
        label->setText(std::to_string(static_cast<int>(system)));
        label->setTextColor(colour);
    }
}

std::shared_ptr<pf::Label> WDSetUserInfoViewController::notificationCountLabel() const {
    // Picks the same copy loadLoginView uses for this screen, and returns null before the copies
    // exist.
    const auto& v = setUserScreenMode(640, 960) ? m_iP4loginView : m_iP5loginView;
    return v ? std::dynamic_pointer_cast<pf::Label>(v->viewWithTag(kSetUserCountTag)) : nullptr;
}

// MARK: Rows

void WDSetUserInfoViewController::Hide() {
    // Posts the centre notification with iscenter set to "YES"; push sends this before pages that
    // should hide it.
    pf::Value info = pf::Value::object();
    info["iscenter"] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void WDSetUserInfoViewController::push(const std::shared_ptr<pf::ViewController>& page, bool hideFirst) {
    // Nothing is pushed when the page is not in a navigation stack, though the notification still
    // posts when hideFirst is set.
    if (hideFirst) Hide();
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void WDSetUserInfoViewController::tapInAccountSettingView() {
    auto page = WDAccountSettingViewController::initWithNibName("WDAccountSettingViewController");
    // The pushed page gets this page as its opener, so it can read and write this page's labels.
    page->setSvc(sharedSelf<WDSetUserInfoViewController>());
    push(page, true);
}

void WDSetUserInfoViewController::tapInMyCityView() {
    auto page = WDMyCitySettingViewController::initWithNibName("WDMyCitySettingViewController");
    page->setSvc(sharedSelf<WDSetUserInfoViewController>());
    push(page, true);
}

void WDSetUserInfoViewController::tapInWeiboBindingView() {
    auto page = WDWeiboBindingViewController::initWithNibName("WDWeiboBindingViewController");
    page->setSvc(sharedSelf<WDSetUserInfoViewController>());
    push(page, true);
}

void WDSetUserInfoViewController::tapInNotificationView() {
    // The message page is pushed without posting the centre notification first.
    push(MessageViewController::initWithNibName("MessageViewController"), false);
}

void WDSetUserInfoViewController::tapInSettingView() { push(QBSettingViewController::create(), true); }

void WDSetUserInfoViewController::tapInLoginNotificationView() {
    // With a sid in the local record, the message page is built from the message centre layout and
    // hides first. Without a sid, the message centre page itself is pushed.
    if (QBAccountRequests::sidOf(WDUserManager::localUserInfo()) != 0)
        push(MessageViewController::initWithNibName("WDMessageCenterViewController"), true);
    else push(WDMessageCenterViewController::initWithNibName("WDMessageCenterViewController"), false);
}

void WDSetUserInfoViewController::tapInLoginSettingView() { tapInSettingView(); }

void WDSetUserInfoViewController::sixinButtonClick() {
    push(SiXinViewController::initWithNibName("SiXinViewController"), true);
}

void WDSetUserInfoViewController::tapInLoginWeiboBindingView() { tapInWeiboBindingView(); }

void WDSetUserInfoViewController::tapInSettingPhoneNumberView() {
    // It covers the tab bar, so the badges over the bar hide too.
    push(PhoneNumberSettingViewController::initWithNibName("PhoneNumberSettingViewController"), true);
}

void WDSetUserInfoViewController::tapInSettingPasswordView() {
    push(PasswordSettingViewController::initWithNibName("PasswordSettingViewController"), true);
}

void WDSetUserInfoViewController::loadPhoneNumberAndPasswordSettingView() {
    // The content height is 463 for both registration and recovery. Only the button title tells
    // the two modes apart, and the code form is cleared on each open.
    auto v = m_phoneNumberAndPasswordSettingView;
    v->setFrame(bodyFrame());
    v->setContentSize({setUserWidth(), 463});
    m_nextStepButton->setTitle(m_isForgetPassword ? "确认" : "下一步");
    m_codeForm.clear();
    showSubview(v);
}

void WDSetUserInfoViewController::loadSetUserInfoView() {
    // Clears m_isLogin and sets m_isRegisting, so a later viewWillAppear comes back to this form.
    // Entered text stays as it was.
    showWaiting(m_loadWaitingView, false);
    m_isLogin = false;
    m_isRegisting = true;
    const double w = setUserWidth();
    auto v = m_setUserInfoScrollView;
    v->setFrame(bodyFrame(10));
    v->setContentSize({w, 463});
    const pf::Rect placeholder = m_defaultSetInfoHeadpic->frame();
    m_headPicView->setFrame({w / 2 - 39, placeholder.y() + 1, 78, 78});
    m_headPicView->setImage(m_headpic);
    // The picture view is shown only when a head picture has been picked, and removed otherwise.
    if (m_headpic) {
        if (!m_headPicView->superview()) v->addSubview(m_headPicView);
    } else {
        m_headPicView->removeFromSuperview();
    }
    m_selectSexBtn->setAdjustsImageWhenHighlighted(false);
    // The label is refitted to its text, capped at 180, with its right edge at w − 40. A 45-wide
    // city on a 320 screen goes at x 235.
    const double cityWidth = std::min(180.0, pf::TextMetric::width(m_cityNameLabel->text(), pf::Font::systemFont(15)));
    const pf::Rect city = m_cityNameLabel->frame();
    m_cityNameLabel->setFrame({w - cityWidth - 40, city.y(), cityWidth, 15});
    showSubview(v);
}

// MARK: Login

void WDSetUserInfoViewController::loginButtonClick() {
    // Reads from the fields of the login copy chosen by the most recent loadLoginView.
    loginByPhone(*m_phoneNumberInputTextField, *m_loginPasswordInputTextField);
}
void WDSetUserInfoViewController::qqIconButtonClick() { loginByQQ(); }
void WDSetUserInfoViewController::weixinButtonClick() { loginByWeixin(); }
void WDSetUserInfoViewController::weiboIconButtonClick() { loginByWeibo(); }

// A name from an outside account fills the profile form's nickname field.
void WDSetUserInfoViewController::outsideNameKnown(const std::string& name) { m_nickNameInputTextfield->setText(name); }

void WDSetUserInfoViewController::sendLoginCheck() { checkStoredLogin(m_pkey, m_sid); }

void WDSetUserInfoViewController::endEveryLogin() {
    // Ends the restored outside login first, then every other login.
    OutsideLogins::endRestoredWeibo();
    OutsideLogins::endEveryLogin();
}

// MARK: Replies

void WDSetUserInfoViewController::requestDidFinished(const pf::Value& reply) {
    // Both boxes are hidden before routing. The code form is asked first, then the flags are
    // tested in this order and only the first one set is served, so a flag left set would take
    // replies meant for a later one.
    showWaiting(m_loadWaitingView, false);
    showWaiting(m_saveWaitingView, false);
    const std::string result = QBAccountRequests::resultOf(reply);
    if (m_codeForm.sending()) return m_codeForm.serveCode(result);
    if (m_pending.validateUsername) return serveValidateUsername(result);
    if (m_pending.forgetPasswordUsePhoneNumber) return serveForgetPassword(result);
    if (m_login.userLogin) return serveUserLogin(reply, result);
    if (m_login.validate) return serveValidate(reply, result);
    if (m_login.loginVerify) return serveLoginVerify(reply, result);
    if (m_pending.registWithoutWbqq) return serveRegistration(reply, result, false);
    if (m_pending.registWithWbqq) return serveRegistration(reply, result, true);
    if (m_login.getUserInfo) return serveGetUserInfo(reply, result);
    if (m_pending.update) return serveUpdate(result);
}

void WDSetUserInfoViewController::showLoginWaiting(bool on) { showWaiting(m_loadWaitingView, on); }

void WDSetUserInfoViewController::outsideCheckRefused(const std::string& result) {
    // Only result "1004" opens the profile form, and it marks the registration as an outside one.
    // Any other result shows a toast.
    if (result != "1004") return showToast("登录失败");
    m_isRegistUsePhoneNumber = false;
    openProfileForm();
}

void WDSetUserInfoViewController::storedLoginRefused() {
    // A refused stored login ends every login and returns to the login form.
    m_isLogin = false;
    endEveryLogin();
    loadLoginView();
}

void WDSetUserInfoViewController::loggedIn() { loadLoginSuccessView(); }

void WDSetUserInfoViewController::requestDidFailed() {
    // A failed login check shows the failed view, whose refresh button resends the same check, and
    // leaves other state as it is.
    if (m_login.loginVerify) {
        std::weak_ptr<WDSetUserInfoViewController> weak = sharedSelf<WDSetUserInfoViewController>();
        m_requestFailedView->setRefreshButtonBlock([weak] {
            if (auto me = weak.lock()) me->sendLoginCheck();
        });
        m_requestFailedView->setHidden(false);
        view()->bringSubviewToFront(m_requestFailedView.get());
        m_login.loginVerify = false;
        showToast(ReplyTexts::kNetworkError);
        showWaiting(m_loadWaitingView, false);
        return;
    }
    // Any other failure ends editing, hides every box, clears every pending and login flag, and
    // tells the code form before the toast.
    for (const auto& f : {m_settingPhoneNumberInputTextField, m_verifyCodeInputTextField,
                          m_settingPasswordInputTextField, m_settingConfirmPasswordInputTextField})
        (void)f->resignFirstResponder();
    for (const auto& box : {m_loadWaitingView, m_saveWaitingView, m_uploadWaitingView}) showWaiting(box, false);
    m_pending = Pending{};
    forgetLoginRequests();
    m_codeForm.sendFailed();
    showToast(ReplyTexts::kNetworkError);
}

// MARK: Logout

void WDSetUserInfoViewController::logoutButtonClick() {
    auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    std::weak_ptr<WDSetUserInfoViewController> weak = sharedSelf<WDSetUserInfoViewController>();
    // Only the left button sends the logout request. Whatever the reply or error, the page logs
    // out locally afterwards: results "1004" and "1011" show their toasts first, and an error
    // shows the network message.
    alert->setLeftBlock([weak] {
        QBAccountRequests::get(
            QBAccountRequests::loginOut(),
            [weak](const pf::Value& reply) {
                auto me = weak.lock();
                if (!me) return;
                const std::string result = QBAccountRequests::resultOf(reply);
                if (result == "1004") me->showToast("用户不存在");
                else if (result == "1011") me->showToast("登录信息过期，请重新登录");
                me->logout();
            },
            [weak](const pf::HttpError&) {
                auto me = weak.lock();
                if (!me) return;
                me->showToast(ReplyTexts::kNetworkError);
                me->logout();
            });
    });
    alert->show();
}

void WDSetUserInfoViewController::logout() {
    // loadLoginView shows the login body first. The rows and profile bodies are then removed,
    // whichever was showing, and the bar is raised again.
    endEveryLogin();
    loadLoginView();
    m_isLogin = false;
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kPhoneLogout);
    m_loginSuccessView->removeFromSuperview();
    m_setUserInfoScrollView->removeFromSuperview();
    view()->bringSubviewToFront(m_bar.get());
}

// MARK: Registration form

void WDSetUserInfoViewController::registButtonClick() {
    // Clears recovery mode before laying out the shared form, so the button reads "下一步".
    m_isForgetPassword = false;
    loadPhoneNumberAndPasswordSettingView();
}

void WDSetUserInfoViewController::forgetPasswordButtonClick() {
    // Recovery mode changes the button title and the kind of code sent.
    m_isForgetPassword = true;
    loadPhoneNumberAndPasswordSettingView();
}

void WDSetUserInfoViewController::sendVerifyCodeButtonClick() {
    std::weak_ptr<WDSetUserInfoViewController> weak = sharedSelf<WDSetUserInfoViewController>();
    // The code kind follows the mode. Each countdown step calls back through a weak pointer.
    m_codeForm.sendCode(
        *m_serviceManager,
        m_isForgetPassword ? QBAccountRequests::kCodeForRecovery : QBAccountRequests::kCodeForRegistration, [weak] {
            if (auto me = weak.lock()) me->countDownTime();
        });
}

void WDSetUserInfoViewController::countDownTime() { m_codeForm.tick(); }

void WDSetUserInfoViewController::nextStepButtonClick() {
    // submit gives nothing when the form is not ready. This method is also entered again from
    // requestFinished when a check completes.
    const auto filled =
        m_codeForm.submit(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<WDSetUserInfoViewController>()));
    if (!filled) return;
    m_phoneNumber = filled->phone;
    m_password = filled->password;
    // Recovery sends the request at once. Registration only keeps the phone and password and moves
    // to the profile form; the code is read from m_codeForm at registration time.
    if (m_isForgetPassword) {
        m_pending.forgetPasswordUsePhoneNumber = true;
        send(QBAccountRequests::forgetpassword(filled->phone, filled->password, filled->code));
    } else {
        m_isRegistUsePhoneNumber = true;
        openProfileForm();
    }
}

void WDSetUserInfoViewController::checking(bool on) { showWaiting(m_loadWaitingView, on); }

void WDSetUserInfoViewController::requestFinished(pf::HttpRequest& request) {
    // Only a check that m_codeForm reports as finished moves on to the next step.
    if (m_codeForm.checkFinished(request)) nextStepButtonClick();
}

void WDSetUserInfoViewController::requestFailed(pf::HttpRequest&) { m_codeForm.checkFailed(); }

void WDSetUserInfoViewController::serveForgetPassword(const std::string& result) {
    m_pending.forgetPasswordUsePhoneNumber = false;
    // Any result other than "1000" leaves the form as it is, with no message.
    if (result != "1000") return;
    m_codeForm.forget();
    showDialog("找回密码成功");
    loadLoginView();
}

void WDSetUserInfoViewController::backToLoginButtonClick() {
    // Stops the countdown and drops the form's data before returning to login.
    m_codeForm.resetCountdown();
    m_codeForm.forget();
    (void)m_phoneNumberAndPasswordSettingView->endEditing(true);
    loadLoginView();
}

// MARK: Fields

bool WDSetUserInfoViewController::textFieldShouldChangeCharactersInRange(pf::TextField& textField, pf::TextRange range,
                                                                         const std::string& replacement) {
    // Phone fields accept only digit replacements, pasted ones included. The nickname accepts an
    // edit only when it starts before kNicknameLimit: with a limit of 10, typing at position 10 is
    // refused, while deletions earlier in the text still work.
    if (&textField == m_phoneNumberInputTextField.get() || &textField == m_settingPhoneNumberInputTextField.get())
        return setUserDigitsOnly(replacement);
    if (&textField == m_nickNameInputTextfield.get()) return range.location < static_cast<size_t>(kNicknameLimit);
    return true;
}

// Only the two password fields scroll the form, to 180 for the confirmation field or the 640×1136
// mode and to 150 otherwise. The earlier offset is saved so textFieldDidEndEditing can restore it.
void WDSetUserInfoViewController::textFieldDidBeginEditing(pf::TextField& textField) {
    const bool password = &textField == m_settingPasswordInputTextField.get();
    const bool confirm = &textField == m_settingConfirmPasswordInputTextField.get();
    if (!password && !confirm) return;
    auto form = m_phoneNumberAndPasswordSettingView;
    m_currentContentOffset = form->contentOffset();
    const double y = (confirm || setUserScreenMode(640, 1136)) ? 180 : 150;
    std::weak_ptr<pf::ScrollView> weak = form;
    pf::View::animate(0.3, [weak, y] {
        if (auto f = weak.lock()) f->setContentOffset({0, y});
    });
}

void WDSetUserInfoViewController::textFieldDidEndEditing(pf::TextField& textField) {
    // The phone number reaches the code form only when its editing ends. The password fields put
    // the form back at its saved offset.
    if (&textField == m_settingPhoneNumberInputTextField.get()) m_codeForm.phoneEdited(textField.text());
    if (&textField != m_settingPasswordInputTextField.get() &&
        &textField != m_settingConfirmPasswordInputTextField.get())
        return;
    std::weak_ptr<pf::ScrollView> weak = m_phoneNumberAndPasswordSettingView;
    const pf::Point back = m_currentContentOffset;
    pf::View::animate(0.3, [weak, back] {
        if (auto f = weak.lock()) f->setContentOffset(back);
    });
}

bool WDSetUserInfoViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField.resignFirstResponder();
    return true;
}

// MARK: Profile form

// A fresh form starts male; laying it out again later keeps the user's choice and its picture.
void WDSetUserInfoViewController::openProfileForm() {
    m_selectSexBtn->setSelected(true);
    m_selectSexBtn->setImage(pf::Image::named("cell_selectsex_1.png"));
    loadSetUserInfoView();
}

void WDSetUserInfoViewController::selectSexButtonClick() {
    // Flips between selected and not, swapping the picture to match.
    if (m_selectSexBtn->isSelected()) {
        m_selectSexBtn->setImage(pf::Image::named("cell_selectsex_2.png"));
        m_selectSexBtn->setSelected(false);
    } else {
        m_selectSexBtn->setImage(pf::Image::named("cell_selectsex_1.png"));
        m_selectSexBtn->setSelected(true);
    }
}

void WDSetUserInfoViewController::cityRowTapped() {
    // Pushed without posting the centre notification. The city page sees this page as not logged
    // in, so it writes into m_cityNameLabel.
    auto city = WDMyCitySettingViewController::initWithNibName("WDMyCitySettingViewController");
    city->setSvc(sharedSelf<WDSetUserInfoViewController>());
    if (auto nav = navigationController()) nav->pushViewController(city, true);
}

void WDSetUserInfoViewController::doneButtonClick() {
    // Checks in this order: empty name, no picture shown, no city chosen. Each refusal shows a
    // dialog and hides the box.
    showWaiting(m_saveWaitingView, true);
    pf::Value record = WDUserManager::localUserInfo();
    if (!record.is_object()) record = pf::Value::object();
    const std::string name = m_nickNameInputTextfield->text();
    const std::string city = m_cityNameLabel->text();
    auto refuse = [this](const std::string& text) {
        showDialog(text);
        showWaiting(m_saveWaitingView, false);
    };
    if (name.empty()) return refuse("昵称不能为空");
    if (!m_headPicView->superview() || !m_headPicView->image()) return refuse("您还没有设置头像");
    if (city == kNoCityChosen) return refuse("您还没有选择您所在城市");
    // The record is written locally before any request, so these values stay stored even if the
    // server later refuses.
    record["singername"] = name;
    record["headpicguid"] = m_upload->imgGuid();
    record["sex"] = m_selectSexBtn->isSelected() ? "male" : "female";
    record["myCity"] = city;
    WDUserManager::setLocalUserInfo(record);
    const QBAccountProfile profile{name, m_selectSexBtn->isSelected() ? "male" : "female", m_upload->imgGuid(), city};
    // The first pass asks whether the name is taken. serveValidateUsername sets m_canRegist and
    // calls this method again, which then registers.
    if (!m_canRegist) {
        m_pending.validateUsername = true;
        send(QBAccountRequests::isHaveSingerName(name));
        return;
    }
    if (m_isRegistUsePhoneNumber) {
        m_pending.registWithoutWbqq = true;
        send(QBAccountRequests::setSingerUser(profile, m_phoneNumber, m_password, m_codeForm.code()));
        return;
    }
    std::string token, accountID;
    // Each outside type reads its own stored token and account id, using an empty string for any
    // that is missing.
    switch (m_outsideType) {
    case 2:
        token = WDUserManager::userTencentQQToken().value_or("");
        accountID = WDUserManager::userTencentQQOpenID().value_or("");
        break;
    case 1:
        token = WDUserManager::userWeiboToken().value_or("");
        accountID = WDUserManager::userWeiboID().value_or("");
        break;
    case 3:
        token = WDUserManager::userWXToken().value_or("");
        accountID = WDUserManager::userWXOpenID().value_or("");
        break;
    // Any other type hides the box and sends nothing.
    default: showWaiting(m_saveWaitingView, false); return;
    }
    m_pending.registWithWbqq = true;
    send(QBAccountRequests::setSinger(static_cast<QBOutsideAccountType>(m_outsideType), token, accountID, profile));
}

void WDSetUserInfoViewController::serveValidateUsername(const std::string& result) {
    m_pending.validateUsername = false;
    // "1000" allows registration and runs the done step again at once. Anything else blocks it
    // until the name passes a new check.
    if (result == "1000") {
        m_canRegist = true;
        doneButtonClick();
        return;
    }
    m_canRegist = false;
    showDialog("用户名已占用请重新输入");
}

void WDSetUserInfoViewController::serveRegistration(const pf::Value& reply, const std::string& result, bool outside) {
    (outside ? m_pending.registWithWbqq : m_pending.registWithoutWbqq) = false;
    m_isRegisting = false;
    // On "1000" the reply's sid and pkey go into the record. The phone route also stores the phone
    // and password, and isQQWeiboLogin records which route was used.
    if (result == "1000") {
        pf::Value record = WDUserManager::localUserInfo();
        record["sid"] = QBAccountRequests::sidOf(reply);
        record["pkey"] = QBAccountRequests::textOf(reply, "pkey");
        if (!outside) {
            record["phone"] = m_phoneNumber;
            record["password"] = m_password;
        }
        record["isQQWeiboLogin"] = outside;
        WDUserManager::setLocalUserInfo(record);
        m_password.clear();
        m_codeForm.forget();
        postBaiduPushInfo();
        loadLoginSuccessView();
        return;
    }
    // An outside failure ends silently. A phone failure with one of the three listed results shows
    // a dialog and goes back to login; any other result does nothing more.
    if (outside) return;
    const char* text = result == "1009"   ? "该用户名已经注册!"
                       : result == "1006" ? "用户名(昵称)重复!"
                       : result == "1015" ? "该手机号码已注册!"
                                          : nullptr;
    if (!text) return;
    showDialog(text);
    loadLoginView();
}

void WDSetUserInfoViewController::cancelButtonClick() {
    // Ends the outside logins and leaves registration; the form keeps what was entered.
    OutsideLogins::endEveryLogin();
    showDialog("已取消登录");
    loadLoginView();
    m_isRegisting = false;
}

// MARK: Head picture

void WDSetUserInfoViewController::headPicRowTapped() {
    auto sheet = pf::ActionSheet::create(
        "选择照片", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<WDSetUserInfoViewController>()),
        "取消", "", {"拍照", "从相册选择"});
    sheet->showFromTabBar(*m_tabbar);
}

void WDSetUserInfoViewController::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    // Index 0 opens the camera and 1 the photo album; any other index, such as cancel, is ignored.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    auto picker = pf::ImagePickerController::create();
    picker->setSourceType(buttonIndex == 0 ? pf::ImagePickerSourceType::Camera
                                           : pf::ImagePickerSourceType::SavedPhotosAlbum);
    picker->setAllowsEditing(true);
    picker->setDelegate(
        std::static_pointer_cast<pf::ImagePickerControllerDelegate>(sharedSelf<WDSetUserInfoViewController>()));
    presentViewController(picker, true);
}

void WDSetUserInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController&,
                                                                                     const pf::ImagePickerInfo& info) {
    dismissViewControllerAnimated(true);
    // The edited image is preferred; the original is used only when there is no edited one.
    const pf::ImagePtr picked = info.editedImage ? info.editedImage : info.originalImage;
    if (!picked) return;
    // Scaled to headPictureSize at scale 1 and kept in m_headpic even if the write fails, so the
    // next profile-form layout still shows it.
    m_headpic = picked->scaledTo(headPictureSize(), 1);
    if (!m_upload->write(*m_headpic)) return;
    showWaiting(m_uploadWaitingView, true);
    m_upload->send();
}

void WDSetUserInfoViewController::imagePickerControllerDidCancel(pf::ImagePickerController&) {
    // Restores the light status bar from 7.0 on and lays out the current body again.
    dismissViewControllerAnimated(true);
    if (setUserFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    if (m_isRegisting) loadSetUserInfoView();
    else loadLoginSuccessView();
}

void WDSetUserInfoViewController::pictureUploaded() {
    const pf::Value record = WDUserManager::localUserInfo();
    // While logged in, the new guid is sent to the server. Otherwise the profile form is laid out
    // again to show the picture.
    if (m_isLogin) {
        m_pending.update = true;
        send(QBAccountRequests::updateSingerHeadPicture(
            QBAccountRequests::sidOf(record), QBAccountRequests::textOf(record, "pkey"), m_upload->imgGuid()));
    } else {
        loadSetUserInfoView();
    }
}

const std::string& WDSetUserInfoViewController::imgGuid() const { return m_upload->imgGuid(); }

void WDSetUserInfoViewController::serveUpdate(const std::string& result) {
    m_pending.update = false;
    // Only "1000" stores the new guid locally and reloads the rows so they show the new picture.
    if (result != "1000") return;
    pf::Value record = WDUserManager::localUserInfo();
    record["headpicguid"] = m_upload->imgGuid();
    WDUserManager::setLocalUserInfo(record);
    postBaiduPushInfo();
    loadLoginSuccessView();
}

// MARK: Messages

void WDSetUserInfoViewController::showDialog(const std::string& text) {
    // A one-button alert.
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void WDSetUserInfoViewController::showToast(const std::string& text) {
    // Centred vertically on the screen height, 60 points high and as wide as the page.
    auto toast = CustomAlertView::initWithFrame({0, (setUserHeight() - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

void WDSetUserInfoViewController::showWaiting(const std::shared_ptr<QBLoadingView>& box, bool on) {
    // A null box is ignored. A shown box is raised to the front first so it covers the current
    // body.
    if (!box) return;
    if (on) view()->bringSubviewToFront(box.get());
    box->setHidden(!on);
}
