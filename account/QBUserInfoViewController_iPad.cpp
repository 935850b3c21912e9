#include "account/QBUserInfoViewController_iPad.h"

#include "account/AccountNotifications.h"
#include "account/OutsideLogins.h"
#include "account/QBAccountRequests.h"
#include "account/QBPasswordSettingViewController.h"
#include "account/QBPhoneNumberSettingViewController.h"
#include "account/QBSettingViewController_iPad.h"
#include "account/QBSinaWeiboManager.h"
#include "account/QBWeiboBindingViewController_iPad.h"
#include "account/TabletAccountPage.h"
#include "account/TabletHeadPictureFlow.h"
#include "account/WDAccountSettingViewController_iPad.h"
#include "account/WDMyCitySettingViewController.h"
#include "account/WDMyCitySettingViewController_iPad.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/SiXinViewController.h"
#include "messages/WDMessageListViewController_ipad.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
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
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

constexpr double kUserPageRowX = 90;
constexpr double kUserPageRowWidth = 320;
constexpr double kUserPageRowHeight = 44;
constexpr double kUserPagePicture = 75;

// The page the stack now shows, else the key window.
void userPageLogoutToast(const std::weak_ptr<pf::NavigationController>& stack, const std::string& text) {
    std::shared_ptr<pf::View> host;
    if (auto nav = stack.lock()) {
        auto top = nav->topViewController();
        if (top && top->isViewLoaded() && top->view()->window()) host = top->view();
    }
    if (!host) host = pf::Application::shared().keyWindow();
    if (!host) return;
    auto toast = CustomAlertView::initWithFrame({0, 354, host->frame().width(), 60}, text);
    host->addSubview(toast);
    toast->show();
}

template <class Weak>
bool userPageSameOwner(const Weak& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

QBUserInfoViewController_iPad::~QBUserInfoViewController_iPad() {
    pf::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    const std::weak_ptr<void> self = weak_from_this();
    if (m_shareManager && userPageSameOwner(m_shareManager->delegate(), self)) m_shareManager->setDelegate({});
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    if (userPageSameOwner(weibo->delegate(), self)) weibo->setDelegate({});
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

std::shared_ptr<QBUserInfoViewController_iPad> QBUserInfoViewController_iPad::create() {
    return initWithNibName("QBUserInfoViewController_iPad");
}

std::shared_ptr<QBUserInfoViewController_iPad>
QBUserInfoViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBUserInfoViewController_iPad>(nibName);
    c->m_shareManager = WDShareManager::sharedWDShareManager();
    c->m_shareManager->setDelegate(std::static_pointer_cast<WDShareManagerDelegate>(c));
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    std::weak_ptr<QBUserInfoViewController_iPad> weak = c;
    TabletHeadPictureFlow::Hooks hooks;
    hooks.cameraPresenter = [weak]() -> std::shared_ptr<pf::ViewController> {
        auto me = weak.lock();
        pf::Window* window = me && me->isViewLoaded() ? me->view()->window() : nullptr;
        return window ? window->rootViewController() : nullptr;
    };
    hooks.uploadStarted = [weak] {
        if (auto me = weak.lock()) {
            me->view()->bringSubviewToFront(me->m_uploadingView.get());
            me->m_uploadingView->setHidden(false);
        }
    };
    hooks.uploadFinished = [weak] {
        if (auto me = weak.lock()) me->pictureUploaded();
    };
    hooks.uploadFailed = [weak] {
        if (auto me = weak.lock()) {
            me->showToast("上传图片失败，请重试");
            me->m_uploadingView->setHidden(true);
        }
    };
    c->m_pictureFlow = TabletHeadPictureFlow::create(std::move(hooks));
    auto& centre = pf::NotificationCenter::defaultCenter();
    for (const char* name : {kReceiveMessageSuccessNotification, kMessageWasReadNotification}) {
        centre.addObserver(c->m_observer, name, [weak](const pf::Notification&) {
            if (auto me = weak.lock()) me->requestMarkData();
        });
    }
    centre.addObserver(c->m_observer, AccountNotifications::kNameChanged, [weak](const pf::Notification&) {
        auto me = weak.lock();
        if (me && me->m_usernameLabel) me->m_usernameLabel->setText(WDUserManager::getUserName().value_or(""));
    });
    return c;
}

// MARK: Building

void QBUserInfoViewController_iPad::viewDidLoad() {
    auto self = sharedSelf<QBUserInfoViewController_iPad>();
    auto root = view();
    (void)TabletAccountPage::dress(*root);
    m_uploadingView = QBLoadingView::initWithTitleText("上传中...", root->bounds());
    m_uploadingView->setHidden(true);

    m_defaultUserHeadpicImageView = pf::ImageView::create({210, 40, 80, 80});
    m_defaultUserHeadpicImageView->setName("defaultUserHeadpicImageView");
    m_defaultUserHeadpicImageView->setImage(pf::Image::named("regist_default_headpic.png"));
    root->addSubview(m_defaultUserHeadpicImageView);
    m_usernameLabel = pf::Label::create({kUserPageRowX, 128, kUserPageRowWidth, 20});
    m_usernameLabel->setName("usernameLabel");
    m_usernameLabel->setTextAlignment(pf::TextAlignment::Center);
    root->addSubview(m_usernameLabel);

    struct Row {
        std::shared_ptr<pf::ImageView>* slot;
        const char* name;
        const char* picture;
        const char* label; // the title the picture draws, as a screen reader says it
        double y;
        void (QBUserInfoViewController_iPad::*action)();
    };
    const Row rows[] = {
        {&m_accountSettingImageView, "accountSettingImageView", "usercenter_account_row.png", "账号设置", 170,
         &QBUserInfoViewController_iPad::tapInAccountSettingView},
        {&m_changeHeadpicImageView, "changeHeadpicImageView", "usercenter_headpic_row.png", "更换头像", 214,
         &QBUserInfoViewController_iPad::tapInChangeHeadpicView},
        {&m_myCitySettingImageView, "myCitySettingImageView", "usercenter_city_row.png", "我的城市", 258,
         &QBUserInfoViewController_iPad::tapInMyCityView},
        {&m_weiboBindSettingImageView, "weiboBindSettingImageView", "usercenter_weibo_row.png", "微博绑定", 312,
         &QBUserInfoViewController_iPad::tapInWeiboBindingView},
        {&m_phoneNumberSettingImageView, "phoneNumberSettingImageView", "ipad_usercenter_phone_row.png", "手机号码",
         356, &QBUserInfoViewController_iPad::tapInSettingPhoneNumberView},
        {&m_passwordSettingImageView, "passwordSettingImageView", "ipad_usercenter_password_row.png", "修改密码", 400,
         &QBUserInfoViewController_iPad::tapInPasswordSettingView},
        {&m_userSetImageView, "userSetImageView", "usercenter_setting_row.png", "设置", 454,
         &QBUserInfoViewController_iPad::tapInUserSet},
        {&m_messageImageView, "messageImageView", "usercenter_message_row.png", "消息中心", 498,
         &QBUserInfoViewController_iPad::tapInMessageView},
    };
    for (const Row& r : rows) {
        auto row = pf::ImageView::create({kUserPageRowX, r.y, kUserPageRowWidth, kUserPageRowHeight});
        row->setName(r.name);
        row->setImage(pf::Image::named(r.picture));
        row->setAccessibilityLabel(r.label);
        auto tap = pf::TapGestureRecognizer::create();
        tap->addTarget(self, r.action);
        row->setUserInteractionEnabled(true);
        row->addGestureRecognizer(tap);
        root->addSubview(row);
        *r.slot = row;
    }
    m_cityTextLabel = pf::Label::create({240, 14, 40, 15});
    m_cityTextLabel->setName("cityTextLabel");
    m_myCitySettingImageView->addSubview(m_cityTextLabel);
    m_weiboBindStatusLabel = pf::Label::create({214, 14, 60, 15});
    m_weiboBindStatusLabel->setName("weiboBindStatusLabel");
    m_weiboBindStatusLabel->setFont(pf::Font::systemFont(15));
    m_weiboBindStatusLabel->setTextAlignment(pf::TextAlignment::Right);
    m_weiboBindSettingImageView->addSubview(m_weiboBindStatusLabel);
    m_weiboBindStatusIcon = pf::ImageView::create({284, 14, 16, 16});
    m_weiboBindStatusIcon->setName("weiboBindStatusIcon");
    m_weiboBindSettingImageView->addSubview(m_weiboBindStatusIcon);
    m_messageCountLabel = pf::Label::create({240, 12, 50, 20});
    m_messageCountLabel->setName("messageCountLabel");
    m_messageCountLabel->setTextAlignment(pf::TextAlignment::Right);
    m_messageImageView->addSubview(m_messageCountLabel);

    std::weak_ptr<QBUserInfoViewController_iPad> weak = self;
    auto button = [&](const char* name, const char* title, double x, void (QBUserInfoViewController_iPad::*action)()) {
        auto b = pf::Button::create(pf::ButtonType::Custom, {x, 566, 150, 40});
        b->setName(name);
        b->setTitle(title);
        b->setTitleColor(pf::Color::whiteColor());
        b->addTarget(
            weak,
            [weak, action](pf::Control&) {
                if (auto me = weak.lock()) (me.get()->*action)();
            },
            pf::ControlEvent::TouchUpInside);
        root->addSubview(b);
        return b;
    };
    m_sixinButton = button("sixinButton", "私信", kUserPageRowX, &QBUserInfoViewController_iPad::sixinButtonClick);
    m_logoutButton = button("logoutButton", "退出登录", kUserPageRowX + kUserPageRowWidth - 150,
                            &QBUserInfoViewController_iPad::logoutButtonClick);

    // Loading proper.
    root->addSubview(m_uploadingView);
    const pf::Value record = WDUserManager::localUserInfo();
    m_usernameLabel->setText(QBAccountRequests::textOf(record, "singername"));
    m_usernameLabel->setFont(pf::Font::systemFont(13));
    makeHeadpicView();
    m_cityTextLabel->setFont(pf::Font::systemFont(15));
    WDMyCitySettingViewController::fitCityLabel(*m_cityTextLabel, QBAccountRequests::textOf(record, "myCity"));
    m_logoutButton->layer().setCornerRadius(4);
    m_logoutButton->setBackgroundColor(QBUtil::colorWithRed(202, 202, 202));
    m_sixinButton->layer().setCornerRadius(4);
    m_sixinButton->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    const bool bound = QBSinaWeiboManager::shareSinaWeiboManager()->isLogin();
    m_weiboBindStatusLabel->setText(bound ? "已绑定" : "未绑定");
    m_weiboBindStatusIcon->setImage(pf::Image::named(bound ? "cell_select.png" : "cell_cor.png"));
    requestMarkData();
}

void QBUserInfoViewController_iPad::makeHeadpicView() {
    if (m_userHeadpicImageView) m_userHeadpicImageView->removeFromSuperview();
    const std::string guid = QBAccountRequests::textOf(WDUserManager::localUserInfo(), "headpicguid");
    const pf::Rect holder = m_defaultUserHeadpicImageView->frame();
    const pf::Rect frame{holder.midX() - kUserPagePicture / 2, holder.midY() - kUserPagePicture / 2, kUserPagePicture,
                         kUserPagePicture};
    m_userHeadpicImageView = QBWebViewWithImage::initWithFrame(frame, QBAccountRequests::headPictureURL(guid), guid);
    m_userHeadpicImageView->setName("userHeadpicImageView");
    m_userHeadpicImageView->setBackgroundColor(pf::Color::clear());
    m_userHeadpicImageView->imageView()->layer().setCornerRadius(kUserPagePicture / 2);
    m_userHeadpicImageView->imageView()->layer().setMasksToBounds(true);
    m_userHeadpicImageView->startRequestImage();
    view()->addSubview(m_userHeadpicImageView);
    view()->bringSubviewToFront(m_uploadingView.get());
}

// MARK: Appearing

void QBUserInfoViewController_iPad::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_user_login_in");
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBUserInfoViewController_iPad>()));
    requestMarkData();
}

void QBUserInfoViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_user_login_out");
}

// MARK: Unread total

void QBUserInfoViewController_iPad::requestMarkData() {
    std::weak_ptr<QBUserInfoViewController_iPad> weak = sharedSelf<QBUserInfoViewController_iPad>();
    QBAccountRequests::get(
        QBAccountRequests::unreadCounts(),
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) me->markDic(reply);
        },
        [](const pf::HttpError&) {});
}

void QBUserInfoViewController_iPad::markDic(const pf::Value& reply) {
    if (!reply.is_object() || !reply.contains("result") || !reply["result"].is_number() ||
        QBServer::resultCode(reply) != QBServer::kResultSuccess || !m_messageCountLabel)
        return;
    const int count = static_cast<int>(pf::integerAt(reply, "allunreadcount"));
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    m_messageCountLabel->setText(text);
    m_messageCountLabel->setTextColor(count > 0 ? QBUtil::colorWithRed(208, 47, 32) : pf::Color::lightGray());
}

// MARK: Pages

void QBUserInfoViewController_iPad::push(const std::shared_ptr<pf::ViewController>& page) {
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBUserInfoViewController_iPad::tapInAccountSettingView() {
    push(WDAccountSettingViewController_iPad::initWithNibName("WDAccountSettingViewController_iPad"));
}

void QBUserInfoViewController_iPad::tapInMyCityView() {
    auto page = WDMyCitySettingViewController_iPad::initWithNibName("WDMyCitySettingViewController_iPad");
    page->setIsFromRegist(false);
    page->setUvc(sharedSelf<QBUserInfoViewController_iPad>());
    push(page);
}

void QBUserInfoViewController_iPad::tapInSettingPhoneNumberView() {
    push(QBPhoneNumberSettingViewController::initWithNibName("QBPhoneNumberSettingViewController"));
}

void QBUserInfoViewController_iPad::tapInPasswordSettingView() {
    push(QBPasswordSettingViewController::initWithNibName("QBPasswordSettingViewController"));
}

void QBUserInfoViewController_iPad::tapInWeiboBindingView() {
    auto page = QBWeiboBindingViewController_iPad::initWithNibName("QBWeiboBindingViewController_iPad");
    page->setUvc(sharedSelf<QBUserInfoViewController_iPad>());
    push(page);
}

void QBUserInfoViewController_iPad::tapInUserSet() {
    push(QBSettingViewController_iPad::initWithNibName("QBSettingViewController_iPad"));
}

void QBUserInfoViewController_iPad::tapInMessageView() {
    push(WDMessageListViewController_ipad::initWithNibName("WDMessageListViewController_ipad"));
}

void QBUserInfoViewController_iPad::sixinButtonClick() { push(SiXinViewController::create()); }

// MARK: Head picture

void QBUserInfoViewController_iPad::tapInChangeHeadpicView() {
    m_pictureFlow->showSheet(*view(), *m_userHeadpicImageView);
}

void QBUserInfoViewController_iPad::pictureUploaded() {
    const pf::Value record = WDUserManager::localUserInfo();
    m_isUpdate = true;
    QBAccountRequests::send(*m_serviceManager,
                            QBAccountRequests::updateSingerHeadPicture(QBAccountRequests::sidOf(record),
                                                                       QBAccountRequests::textOf(record, "pkey"),
                                                                       m_pictureFlow->imgGuid()));
}

void QBUserInfoViewController_iPad::requestDidFinished(const pf::Value& reply) {
    m_uploadingView->setHidden(true);
    if (m_isUpdate && QBAccountRequests::resultOf(reply) == "1000") {
        pf::Value record = WDUserManager::localUserInfo();
        if (!record.is_object()) record = pf::Value::object();
        record["headpicguid"] = m_pictureFlow->imgGuid();
        WDUserManager::setLocalUserInfo(record);
        makeHeadpicView();
        pf::NotificationCenter::defaultCenter().post(AccountNotifications::kHeadpicChanged);
    }
    m_isUpdate = false;
}

void QBUserInfoViewController_iPad::requestDidFailed() {
    m_uploadingView->setHidden(true);
    m_isUpdate = false;
    showToast(ReplyTexts::kNetworkError);
}

// MARK: Logout

void QBUserInfoViewController_iPad::logoutButtonClick() {
    auto alert = QBAlertView::initWithText("确认退出登录？", "确定", std::string("取消"));
    std::weak_ptr<QBUserInfoViewController_iPad> weak = sharedSelf<QBUserInfoViewController_iPad>();
    alert->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->logoutRequest();
    });
    alert->show();
}

void QBUserInfoViewController_iPad::logoutRequest() {
    // The page has gone by the answer; its message shows where the user is then.
    std::weak_ptr<pf::NavigationController> stack = navigationController();
    QBAccountRequests::get(
        QBAccountRequests::loginOut(),
        [stack](const pf::Value& reply) {
            const int64_t result = QBServer::resultCode(reply);
            if (result == 1004) userPageLogoutToast(stack, "用户不存在");
            else if (result == 1010) userPageLogoutToast(stack, "登录信息过期，请重新登录");
        },
        [stack](const pf::HttpError&) { userPageLogoutToast(stack, ReplyTexts::kNetworkError); });
    OutsideLogins::endRestoredWeibo();
    OutsideLogins::endEveryLogin();
    if (auto nav = navigationController()) (void)nav->popToRootViewControllerAnimated(true);
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogout);
}

// MARK: Outside-account managers

bool QBUserInfoViewController_iPad::answers(WDShareManagerDelegate::Operation operation) const {
    using Op = WDShareManagerDelegate::Operation;
    return operation == Op::tencentQQLoginCancel || operation == Op::tencentQQLoginFailed ||
           operation == Op::tencentQQLogOutSuccess;
}

void QBUserInfoViewController_iPad::tencentQQLoginCancel() { pf::devLog("QQ login cancelled"); }
void QBUserInfoViewController_iPad::tencentQQLoginFailed() { pf::devLog("QQ login failed"); }
void QBUserInfoViewController_iPad::tencentQQLogOutSuccess() { pf::devLog("QQ logged out"); }

// MARK: Messages

void QBUserInfoViewController_iPad::showToast(const std::string& text) {
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

void QBUserInfoViewController_iPad::showChosenCity(const std::string& city) {
    if (m_cityTextLabel) WDMyCitySettingViewController::fitCityLabel(*m_cityTextLabel, city);
}
