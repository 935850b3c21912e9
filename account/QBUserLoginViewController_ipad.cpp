#include "account/QBUserLoginViewController_ipad.h"

#include "account/AccountNotifications.h"
#include "account/OutsideLogins.h"
#include "account/QBAccountRequests.h"
#include "account/QBFindPasswordViewController_iPad.h"
#include "account/QBRegistViewController_iPad.h"
#include "account/QBSetUserInfoViewController_iPad.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/TabletAccountPage.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/QBNotificationViewController_iPad.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace {

constexpr double kLoginPageX = 90;
constexpr double kLoginPageWidth = 320;
constexpr int kLoginSettingsTab = 6;

std::shared_ptr<pf::View> loginPageBox(const char* name, double y) {
    auto box = pf::View::create({kLoginPageX, y, kLoginPageWidth, 44});
    box->setName(name);
    box->setBackgroundColor(pf::Color::whiteColor());
    box->layer().setCornerRadius(5);
    box->layer().setBorderWidth(1.5);
    box->layer().setBorderColor(QBUtil::colorWithRed(232, 222, 221));
    return box;
}

std::shared_ptr<pf::Label> loginPageLabel(const std::string& text, const pf::Rect& frame) {
    auto l = pf::Label::create(frame);
    l->setText(text);
    l->setFont(pf::Font::systemFont(15));
    l->setTextColor(pf::Color::darkGray());
    return l;
}

} // namespace

QBUserLoginViewController_ipad::~QBUserLoginViewController_ipad() {
    pf::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
}

std::shared_ptr<QBUserLoginViewController_ipad>
QBUserLoginViewController_ipad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBUserLoginViewController_ipad>(nibName);
    c->setUpLogins();
    std::weak_ptr<QBUserLoginViewController_ipad> weak = c;
    for (const char* name : {kReceiveMessageSuccessNotification, kMessageWasReadNotification}) {
        pf::NotificationCenter::defaultCenter().addObserver(c->m_observer, name, [weak](const pf::Notification&) {
            if (auto me = weak.lock()) me->refreshNotReadCount();
        });
    }
    return c;
}

// MARK: Building

void QBUserLoginViewController_ipad::viewDidLoad() {
    buildControls();
    refreshNotReadCount();
    m_loadingView = QBLoadingView::initWithTitleText("登录中...", view()->bounds());
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
    WDUserManager::requestMessage();
}

void QBUserLoginViewController_ipad::buildControls() {
    auto self = sharedSelf<QBUserLoginViewController_ipad>();
    auto root = view();
    (void)TabletAccountPage::dress(*root);

    auto heading = pf::Label::create({0, 30, root->bounds().width(), 24});
    heading->setName("heading");
    heading->setText("登录");
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(18));
    heading->setTextColor(QBUtil::colorWithRed(179, 33, 33));
    root->addSubview(heading);

    m_phoneBox = loginPageBox("phoneBox", 90);
    m_passwordBox = loginPageBox("passwordBox", 144);
    m_phoneNumberTextField = pf::TextField::create({10, 2, kLoginPageWidth - 20, 40});
    m_phoneNumberTextField->setName("phoneNumberTextField");
    m_phoneNumberTextField->setPlaceholder("手机号");
    m_phoneNumberTextField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_phoneBox->addSubview(m_phoneNumberTextField);
    m_passwordTextField = pf::TextField::create({10, 2, kLoginPageWidth - 20, 40});
    m_passwordTextField->setName("passwordTextField");
    m_passwordTextField->setPlaceholder("密码");
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordBox->addSubview(m_passwordTextField);
    root->addSubview(m_phoneBox);
    root->addSubview(m_passwordBox);

    auto login = TabletAccountPage::button(self, "loginButton", {kLoginPageX, 208, kLoginPageWidth, 40}, "登录",
                                           &QBUserLoginViewController_ipad::loginButtonClick);
    login->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    auto regist = TabletAccountPage::button(self, "registButton", {kLoginPageX, 260, 155, 40}, "注册",
                                            &QBUserLoginViewController_ipad::registButtonClick);
    auto find = TabletAccountPage::button(self, "findPasswordButton", {255, 260, 155, 40}, "忘记密码",
                                          &QBUserLoginViewController_ipad::findPasswordButtonClick);
    for (const auto& b : {regist, find}) b->setBackgroundColor(QBUtil::colorWithRed(202, 202, 202));
    for (const auto& b : {login, regist, find}) {
        b->setTitleColor(pf::Color::whiteColor());
        b->layer().setCornerRadius(5);
        root->addSubview(b);
    }

    auto others = loginPageLabel("使用其他账号登录", {0, 325, root->bounds().width(), 20});
    others->setTextAlignment(pf::TextAlignment::Center);
    root->addSubview(others);
    struct Outside {
        const char* name;
        const char* icon;
        const char* picture;
        const char* title;
        void (QBUserLoginViewController_ipad::*method)();
    };
    double x = 125;
    for (const Outside& o :
         {Outside{"qqLoginButton", "qqIcon", "user_QQ.png", "QQ", &QBUserLoginViewController_ipad::qqLoginButtonClick},
          Outside{"weixinLoginButton", "weixinIcon", "user_weixin.png", "微信",
                  &QBUserLoginViewController_ipad::weixinLoginButtonClick},
          Outside{"weiboLoginButton", "weiboIcon", "user_weibo.png", "微博",
                  &QBUserLoginViewController_ipad::weiboLoginButtonClick}}) {
        auto b = TabletAccountPage::button(self, o.name, {x, 355, 50, 50}, nullptr, o.method);
        auto icon = pf::ImageView::create({0, 0, 50, 50});
        icon->setName(o.icon);
        icon->setImage(pf::Image::named(o.picture));
        icon->setUserInteractionEnabled(false);
        b->addSubview(icon);
        root->addSubview(b);
        auto caption = loginPageLabel(o.title, {x - 10, 410, 70, 16});
        caption->setFont(pf::Font::systemFont(13));
        caption->setTextAlignment(pf::TextAlignment::Center);
        root->addSubview(caption);
        x += 100;
    }

    m_notificationRow = loginPageBox("notificationRow", 450);
    m_notificationRow->addSubview(loginPageLabel("系统通知", {15, 12, 150, 20}));
    m_notReadCountLabel = loginPageLabel("", {250, 12, 55, 20});
    m_notReadCountLabel->setName("notReadCountLabel");
    m_notReadCountLabel->setTextAlignment(pf::TextAlignment::Right);
    m_notificationRow->addSubview(m_notReadCountLabel);
    m_notificationRow->addSubview(TabletAccountPage::button(self, "notificationButton", {0, 0, kLoginPageWidth, 44},
                                                            nullptr,
                                                            &QBUserLoginViewController_ipad::notificationButtonClick));
    m_settingRow = loginPageBox("settingRow", 504);
    m_settingRow->addSubview(loginPageLabel("设置", {15, 12, 150, 20}));
    m_settingRow->addSubview(TabletAccountPage::button(self, "setupButton", {0, 0, kLoginPageWidth, 44}, nullptr,
                                                       &QBUserLoginViewController_ipad::SetupButtonClick));
    root->addSubview(m_notificationRow);
    root->addSubview(m_settingRow);
}

void QBUserLoginViewController_ipad::refreshNotReadCount() {
    if (!m_notReadCountLabel) return;
    const int count = WDUserManager::getNotReadMessageCount();
    m_notReadCountLabel->setText(std::to_string(count));
    m_notReadCountLabel->setTextColor(count > 0 ? pf::Color::rgb(255, 127.5, 0) : pf::Color::lightGray());
}

// MARK: Appearing

void QBUserLoginViewController_ipad::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_user_nologin_in");
    if (!WDUserManager::isLogin()) return;
    const pf::Value record = QBAccountRequests::storedRecord();
    showLoginWaiting(true);
    checkStoredLogin(QBAccountRequests::textOf(record, "pkey"), QBAccountRequests::sidOf(record));
}

void QBUserLoginViewController_ipad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_user_nologin_out");
}

// MARK: Logins

void QBUserLoginViewController_ipad::loginButtonClick() { loginByPhone(*m_phoneNumberTextField, *m_passwordTextField); }
void QBUserLoginViewController_ipad::qqLoginButtonClick() { loginByQQ(); }
void QBUserLoginViewController_ipad::weixinLoginButtonClick() { loginByWeixin(); }
void QBUserLoginViewController_ipad::weiboLoginButtonClick() { loginByWeibo(); }

// MARK: Replies

void QBUserLoginViewController_ipad::requestDidFinished(const pf::Value& reply) {
    const std::string result = QBAccountRequests::resultOf(reply);
    if (m_login.loginVerify) return serveLoginVerify(reply, result);
    if (m_login.userLogin) return serveUserLogin(reply, result);
    if (m_login.getUserInfo) return serveGetUserInfo(reply, result);
    if (m_login.validate) return serveValidate(reply, result);
}

void QBUserLoginViewController_ipad::storedLoginRefused() {
    OutsideLogins::endEveryLogin();
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogout);
}

void QBUserLoginViewController_ipad::loggedIn() {
    m_phoneNumberTextField->setText("");
    m_passwordTextField->setText("");
    if (auto nav = navigationController())
        nav->pushViewController(QBUserInfoViewController_iPad::initWithNibName("QBUserInfoViewController_iPad"), true);
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogin);
}

// Any answer but a user means the outside account has none yet: the form makes one.
void QBUserLoginViewController_ipad::outsideCheckRefused(const std::string&) {
    auto form = QBSetUserInfoViewController_iPad::initWithNibName("QBSetUserInfoViewController_iPad");
    form->setIsRegistUsePhoneNumber(false);
    form->setNavBaseViewController(m_navBaseController);
    form->setOutsideType(m_outsideType);
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

void QBUserLoginViewController_ipad::requestDidFailed() {
    showLoginWaiting(false);
    forgetLoginRequests();
    showToast(ReplyTexts::kNetworkError);
}

// MARK: Pages

void QBUserLoginViewController_ipad::registButtonClick() {
    auto page = QBRegistViewController_iPad::initWithNibName("QBRegistViewController_iPad");
    page->setNavBaseController(m_navBaseController);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBUserLoginViewController_ipad::findPasswordButtonClick() {
    auto page = QBFindPasswordViewController_iPad::initWithNibName("QBFindPasswordViewController_iPad");
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBUserLoginViewController_ipad::notificationButtonClick() {
    auto page = QBNotificationViewController_iPad::initWithNibName("QBNotificationViewController_iPad");
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBUserLoginViewController_ipad::SetupButtonClick() {
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(kLoginSettingsTab);
}

// MARK: Messages

void QBUserLoginViewController_ipad::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBUserLoginViewController_ipad::showToast(const std::string& text) {
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

void QBUserLoginViewController_ipad::showLoginWaiting(bool on) {
    if (!m_loadingView) return;
    if (on) view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(!on);
}
