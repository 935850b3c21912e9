#include "account/QBSetUserInfoViewController_iPad.h"

#include "account/AccountNotifications.h"
#include "account/OutsideLogins.h"
#include "account/QBAccountRequests.h"
#include "account/QBUserInfoViewController_iPad.h"
#include "account/TabletAccountPage.h"
#include "account/TabletHeadPictureFlow.h"
#include "account/WDMyCitySettingViewController.h"
#include "account/WDMyCitySettingViewController_iPad.h"
#include "account/WDShareManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/QBNavigationBaseViewController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

namespace {

constexpr double kSetInfoRowX = 90;
constexpr double kSetInfoRowWidth = 320;
constexpr double kSetInfoPicture = 75;

template <class T>
void setInfoTap(const std::shared_ptr<pf::View>& view, const std::shared_ptr<T>& self, void (T::*method)()) {
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(self, method);
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(tap);
}

} // namespace

QBSetUserInfoViewController_iPad::~QBSetUserInfoViewController_iPad() {
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

std::shared_ptr<QBSetUserInfoViewController_iPad> QBSetUserInfoViewController_iPad::create() {
    return initWithNibName("QBSetUserInfoViewController_iPad");
}

std::shared_ptr<QBSetUserInfoViewController_iPad>
QBSetUserInfoViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBSetUserInfoViewController_iPad>(nibName);
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    std::weak_ptr<QBSetUserInfoViewController_iPad> weak = c;
    TabletHeadPictureFlow::Hooks hooks;
    hooks.cameraPresenter = [weak]() -> std::shared_ptr<pf::ViewController> {
        auto me = weak.lock();
        return me ? me->navBaseViewController() : nullptr;
    };
    hooks.uploadStarted = [weak] {
        if (auto me = weak.lock()) me->showBox(me->m_uploadView, true);
    };
    hooks.uploadFinished = [weak] {
        auto me = weak.lock();
        if (!me) return;
        me->showBox(me->m_uploadView, false);
        me->m_setUserInfoHeadpic->setImage(me->m_pictureFlow->picture());
    };
    hooks.uploadFailed = [weak] {
        if (auto me = weak.lock()) {
            me->showToast("上传图片失败，请重试");
            me->showBox(me->m_uploadView, false);
        }
    };
    c->m_pictureFlow = TabletHeadPictureFlow::create(std::move(hooks));
    return c;
}

// MARK: Building

void QBSetUserInfoViewController_iPad::viewDidLoad() {
    auto self = sharedSelf<QBSetUserInfoViewController_iPad>();
    auto root = view();
    auto back = TabletAccountPage::dress(*root);
    back->addTarget(self, &QBSetUserInfoViewController_iPad::backButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(back);

    m_headPicSettingImageView = pf::ImageView::create({kSetInfoRowX, 80, kSetInfoRowWidth, 100});
    m_headPicSettingImageView->setName("headPicSettingImageView");
    m_headPicSettingImageView->setBackgroundColor(pf::Color::whiteColor());
    root->addSubview(m_headPicSettingImageView);
    m_defaultSetInfoHeadpic = pf::ImageView::create({210, 90, 80, 80});
    m_defaultSetInfoHeadpic->setName("defaultSetInfoHeadpic");
    m_defaultSetInfoHeadpic->setImage(pf::Image::named("regist_default_headpic.png"));
    m_defaultSetInfoHeadpic->setUserInteractionEnabled(false);
    root->addSubview(m_defaultSetInfoHeadpic);

    m_nickNameInputTextfield = pf::TextField::create({kSetInfoRowX, 200, kSetInfoRowWidth, 40});
    m_nickNameInputTextfield->setName("nickNameInputTextfield");
    m_nickNameInputTextfield->setPlaceholder("昵称");
    m_nickNameInputTextfield->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    root->addSubview(m_nickNameInputTextfield);

    m_selectSexBtn = pf::Button::create(pf::ButtonType::Custom, {kSetInfoRowX, 255, 120, 30});
    m_selectSexBtn->setName("selectSexBtn");
    m_selectSexBtn->setImage(pf::Image::named("cell_selectsex_1.png"));
    root->addSubview(m_selectSexBtn);

    m_myCitySettingImageView = pf::ImageView::create({kSetInfoRowX, 300, kSetInfoRowWidth, 44});
    m_myCitySettingImageView->setName("myCitySettingImageView");
    m_myCitySettingImageView->setImage(pf::Image::named("regist_city_row.png"));
    m_myCitySettingImageView->setAccessibilityLabel("所在城市");
    root->addSubview(m_myCitySettingImageView);
    m_cityNameLabel = pf::Label::create({240, 14, 40, 15});
    m_cityNameLabel->setName("cityNameLabel");
    m_cityNameLabel->setText(kNoCityChosen);
    m_myCitySettingImageView->addSubview(m_cityNameLabel);

    auto done = TabletAccountPage::button(self, "doneButton", {kSetInfoRowX, 370, kSetInfoRowWidth, 40}, "完成",
                                          &QBSetUserInfoViewController_iPad::doneButtonClick);
    done->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    done->setTitleColor(pf::Color::whiteColor());
    done->layer().setCornerRadius(4);
    root->addSubview(done);
    auto cancel = TabletAccountPage::button(self, "cancelButton", {kSetInfoRowX, 420, kSetInfoRowWidth, 40}, "取消",
                                            &QBSetUserInfoViewController_iPad::cancelButtonClick);
    cancel->setBackgroundColor(QBUtil::colorWithRed(202, 202, 202));
    cancel->setTitleColor(pf::Color::whiteColor());
    cancel->layer().setCornerRadius(4);
    root->addSubview(cancel);

    // Loading proper.
    m_submitView = QBLoadingView::initWithTitleText("提交中...", root->bounds());
    m_uploadView = QBLoadingView::initWithTitleText("上传中...", root->bounds());
    for (const auto& box : {m_submitView, m_uploadView}) {
        box->setHidden(true);
        root->addSubview(box);
    }
    if (WDShareManager::sharedWDShareManager()->tencentQQIsLogin())
        m_nickNameInputTextfield->setText(WDUserManager::userTencentQQName().value_or(""));
    const pf::Rect holder = m_defaultSetInfoHeadpic->frame();
    m_setUserInfoHeadpic = pf::ImageView::create(
        {holder.midX() - kSetInfoPicture / 2, holder.midY() - kSetInfoPicture / 2, kSetInfoPicture, kSetInfoPicture});
    m_setUserInfoHeadpic->setName("setUserInfoHeadpic");
    m_setUserInfoHeadpic->layer().setCornerRadius(kSetInfoPicture / 2);
    m_setUserInfoHeadpic->layer().setMasksToBounds(true);
    m_setUserInfoHeadpic->setBackgroundColor(pf::Color::clear());
    m_setUserInfoHeadpic->setUserInteractionEnabled(false);
    root->insertSubviewBelow(m_setUserInfoHeadpic, m_submitView.get());
    m_selectSexBtn->addTarget(self, &QBSetUserInfoViewController_iPad::selectSexButtonClick,
                              pf::ControlEvent::TouchUpInside);
    m_selectSexBtn->setAdjustsImageWhenHighlighted(false);
    m_selectSexBtn->setSelected(true);
    m_cityNameLabel->setFont(pf::Font::systemFont(15));
    WDMyCitySettingViewController::fitCityLabel(*m_cityNameLabel, m_cityNameLabel->text());
    setInfoTap(m_headPicSettingImageView, self, &QBSetUserInfoViewController_iPad::tapInHeadpicSetting);
    setInfoTap(m_myCitySettingImageView, self, &QBSetUserInfoViewController_iPad::tapInMyCitySetting);
    // Behind every control: a touch on the empty form ends the nickname's editing.
    auto behind = pf::Control::create(root->bounds());
    behind->setName("formBackground");
    behind->addTarget(self, &QBSetUserInfoViewController_iPad::tapInView, pf::ControlEvent::TouchDown);
    root->insertSubview(behind, 0);
}

void QBSetUserInfoViewController_iPad::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_user_setuserinfo_in");
}

void QBSetUserInfoViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_user_setuserinfo_out");
}

void QBSetUserInfoViewController_iPad::tapInView() { (void)m_nickNameInputTextfield->resignFirstResponder(); }

void QBSetUserInfoViewController_iPad::selectSexButtonClick() {
    const bool male = m_selectSexBtn->isSelected();
    m_selectSexBtn->setImage(pf::Image::named(male ? "cell_selectsex_2.png" : "cell_selectsex_1.png"));
    m_selectSexBtn->setSelected(!male);
}

void QBSetUserInfoViewController_iPad::tapInHeadpicSetting() {
    m_pictureFlow->showSheet(*view(), *m_headPicSettingImageView);
}

void QBSetUserInfoViewController_iPad::tapInMyCitySetting() {
    auto page = WDMyCitySettingViewController_iPad::initWithNibName("WDMyCitySettingViewController_iPad");
    page->setIsFromRegist(true);
    page->setSvc(sharedSelf<QBSetUserInfoViewController_iPad>());
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// MARK: Submit

void QBSetUserInfoViewController_iPad::doneButtonClick() {
    showBox(m_submitView, true);
    m_localUserInfo = QBAccountRequests::storedRecord();
    const std::string name = m_nickNameInputTextfield->text();
    const std::string city = m_cityNameLabel->text();
    auto refuse = [this](const std::string& text) {
        showDialog(text);
        showBox(m_submitView, false);
    };
    if (name.empty()) return refuse("昵称不能为空");
    if (!m_setUserInfoHeadpic->image()) return refuse("您还没有设置头像");
    if (city == kNoCityChosen) return refuse("您还没有选择您所在城市");
    const std::string sex = m_selectSexBtn->isSelected() ? "male" : "female";
    m_localUserInfo["singername"] = name;
    m_localUserInfo["headpicguid"] = m_pictureFlow->imgGuid();
    m_localUserInfo["sex"] = sex;
    m_localUserInfo["myCity"] = city;
    WDUserManager::setLocalUserInfo(m_localUserInfo);
    if (!m_canRegist) {
        m_pending.validateUsername = true;
        QBAccountRequests::send(*m_serviceManager, QBAccountRequests::isHaveSingerName(name));
        return;
    }
    register_();
}

void QBSetUserInfoViewController_iPad::register_() {
    const QBAccountProfile profile{m_nickNameInputTextfield->text(), m_selectSexBtn->isSelected() ? "male" : "female",
                                   m_pictureFlow->imgGuid(), m_cityNameLabel->text()};
    if (m_isRegistUsePhoneNumber) {
        m_pending.registWithoutWbqq = true;
        QBAccountRequests::send(*m_serviceManager,
                                QBAccountRequests::setSingerUser(profile, m_phoneNumber, m_password, m_verifyCode));
        return;
    }
    std::optional<std::string> token, accountID;
    switch (m_outsideType) {
    case 1:
        token = WDUserManager::userWeiboToken();
        accountID = WDUserManager::userWeiboID();
        break;
    case 2:
        token = WDUserManager::userTencentQQToken();
        accountID = WDUserManager::userTencentQQOpenID();
        break;
    case 3:
        token = WDUserManager::userWXToken();
        accountID = WDUserManager::userWXOpenID();
        break;
    default: break;
    }
    if (!token || token->empty() || !accountID || accountID->empty()) {
        showBox(m_submitView, false);
        return;
    }
    m_pending.registWithWbqq = true;
    QBAccountRequests::send(
        *m_serviceManager,
        QBAccountRequests::setSinger(static_cast<QBOutsideAccountType>(m_outsideType), *token, *accountID, profile));
}

// MARK: Replies

void QBSetUserInfoViewController_iPad::requestDidFinished(const pf::Value& reply) {
    showBox(m_submitView, false);
    showBox(m_uploadView, false);
    m_localUserInfo = QBAccountRequests::storedRecord();
    const std::string result = QBAccountRequests::resultOf(reply);
    if (m_pending.validateUsername) {
        m_pending.validateUsername = false;
        if (result == "1000") {
            m_canRegist = true;
            doneButtonClick();
        } else {
            m_canRegist = false;
            showDialog("用户名已占用请重新输入");
        }
        return;
    }
    if (m_pending.registWithoutWbqq) {
        m_pending.registWithoutWbqq = false;
        if (result == "1000") return finishRegistration(reply, false);
        if (result == "1015") {
            showDialog("该手机号码已注册");
            if (auto nav = navigationController()) (void)nav->popToRootViewControllerAnimated(true);
        } else if (result == "1009") {
            showDialog("该用户名已经注册!");
        } else if (result == "1006") {
            showDialog("用户名(昵称)重复!");
        }
        return;
    }
    if (m_pending.registWithWbqq) {
        m_pending.registWithWbqq = false;
        if (result == "1000") finishRegistration(reply, true);
    }
}

void QBSetUserInfoViewController_iPad::finishRegistration(const pf::Value& reply, bool outside) {
    m_localUserInfo["sid"] = QBAccountRequests::sidOf(reply);
    m_localUserInfo["pkey"] = QBAccountRequests::textOf(reply, "pkey");
    if (!outside) {
        m_localUserInfo["phone"] = m_phoneNumber;
        m_localUserInfo["password"] = m_password;
    }
    m_localUserInfo["isQQWeiboLogin"] = outside;
    WDUserManager::setLocalUserInfo(m_localUserInfo);
    postBaiduPushInfo();
    if (auto nav = navigationController())
        nav->pushViewController(QBUserInfoViewController_iPad::initWithNibName("QBUserInfoViewController_iPad"), true);
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogin);
}

void QBSetUserInfoViewController_iPad::postBaiduPushInfo() {
    QBAccountRequests::post(
        QBAccountRequests::userDeviceVerifyForTabletForm(),
        [](const pf::Value& reply) { pf::devLogReply("UserDeviceVerify: ", reply); },
        [](const pf::HttpError&) { pf::devLog("UserDeviceVerify failed"); });
}

void QBSetUserInfoViewController_iPad::requestDidFailed() {
    showBox(m_submitView, false);
    showBox(m_uploadView, false);
    showToast(ReplyTexts::kNetworkError);
}

// MARK: Leaving

void QBSetUserInfoViewController_iPad::backButtonClick() {
    auto self = sharedSelf<QBSetUserInfoViewController_iPad>();
    if (auto nav = navigationController()) (void)nav->popViewControllerAnimated(true);
    OutsideLogins::endQQAndWeibo();
}

void QBSetUserInfoViewController_iPad::cancelButtonClick() {
    auto self = sharedSelf<QBSetUserInfoViewController_iPad>();
    if (auto nav = navigationController()) (void)nav->popToRootViewControllerAnimated(true);
    OutsideLogins::endAll();
}

// MARK: Messages

void QBSetUserInfoViewController_iPad::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBSetUserInfoViewController_iPad::showToast(const std::string& text) {
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

void QBSetUserInfoViewController_iPad::showBox(const std::shared_ptr<QBLoadingView>& box, bool on) {
    if (!box) return;
    if (on) view()->bringSubviewToFront(box.get());
    box->setHidden(!on);
}

void QBSetUserInfoViewController_iPad::showChosenCity(const std::string& city) {
    if (m_cityNameLabel) m_cityNameLabel->setText(city);
}
