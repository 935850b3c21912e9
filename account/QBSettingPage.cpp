#include "account/QBSettingPage.h"

#include "account/QBBlackListViewController.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

namespace {

constexpr int kSettingPhoneAccountTab = 4;
constexpr int kSettingTabletAccountTab = 0;

std::shared_ptr<pf::Label> settingRowTitle(const std::string& text, double width) {
    auto label = pf::Label::create({15, 0, width - 30, QBSettingPage::kRowHeight});
    label->setText(text);
    label->setFont(pf::Font::systemFont(16));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::View> settingRow(pf::View& body, double width, double y) {
    auto row = pf::View::create({0, y, width, QBSettingPage::kRowHeight - 1});
    row->setBackgroundColor(pf::Color::whiteColor());
    body.addSubview(row);
    return row;
}

} // namespace

double QBSettingPage::addRows(pf::View& body, double width, double top, const std::vector<Entry>& entries) {
    std::weak_ptr<QBSettingPage> weak = sharedSelf<QBSettingPage>();
    double y = top;

    auto cacheRow = settingRow(body, width, y);
    cacheRow->addSubview(settingRowTitle("清除缓存", width));
    m_cacheSizeLabel = pf::Label::create({width - 160, 0, 145, kRowHeight});
    m_cacheSizeLabel->setName("cacheSizeLabel");
    m_cacheSizeLabel->setTextAlignment(pf::TextAlignment::Right);
    m_cacheSizeLabel->setTextColor(pf::Color::darkGray());
    m_cacheSizeLabel->setBackgroundColor(pf::Color::clear());
    cacheRow->addSubview(m_cacheSizeLabel);
    auto clear = pf::Button::create(pf::ButtonType::Custom, cacheRow->bounds());
    clear->setName("clearCacheButton");
    clear->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->clearCacheButtonClick();
        },
        pf::ControlEvent::TouchUpInside);
    cacheRow->addSubview(clear);
    y += kRowHeight + 10;

    auto switchRow = [&](const char* name, const char* title, void (QBSettingPage::*store)()) {
        auto row = settingRow(body, width, y);
        row->addSubview(settingRowTitle(title, width));
        auto sw = pf::Switch::create({width - 66, 6, 51, 31});
        sw->setName(name);
        sw->addTarget(
            weak,
            [weak, store](pf::Control&) {
                if (auto me = weak.lock()) ((*me).*store)();
            },
            pf::ControlEvent::ValueChanged);
        row->addSubview(sw);
        y += kRowHeight;
        return sw;
    };
    m_pushSwitch = switchRow("pushSwitch", "接收推送消息", &QBSettingPage::storePush);
    m_soundSwitch = switchRow("soundSwitch", "消息提示音", &QBSettingPage::storeSound);
    y += 10;

    for (const Entry& entry : entries) {
        auto row = settingRow(body, width, y);
        row->addSubview(settingRowTitle(entry.title, width));
        auto button = pf::Button::create(pf::ButtonType::Custom, row->bounds());
        button->setName(entry.name);
        auto action = entry.action;
        button->addTarget(
            weak,
            [weak, action](pf::Control&) {
                if (auto me = weak.lock()) action(*me);
            },
            pf::ControlEvent::TouchUpInside);
        row->addSubview(button);
        y += kRowHeight;
    }
    return y;
}

void QBSettingPage::fillCacheSize() { m_cacheSizeLabel->setText(QBUtil::getSystemImageCacheSize(0)); }

void QBSettingPage::fillSwitches() {
    m_soundSwitch->setOn(WDUserManager::getMessageSoundStatus());
    m_pushSwitch->setOn(WDUserManager::getMessageNeedReceivedStatus());
}

void QBSettingPage::storeSound() {
    WDUserManager::setMessageSoundStatus(m_soundSwitch->isOn());
    m_soundSwitch->setOn(WDUserManager::getMessageSoundStatus());
}

void QBSettingPage::storePush() {
    WDUserManager::setMessageNeedReceivedStatus(m_pushSwitch->isOn());
    m_pushSwitch->setOn(WDUserManager::getMessageNeedReceivedStatus());
}

void QBSettingPage::clearCacheButtonClick() {
    if (m_cacheSizeLabel->text() == kEmptySize) return;
    (void)WDUserManager::clearSystemImageCache(); // answers yes whatever happened
    m_cacheSizeLabel->setText(kEmptySize);
    toast(kClearedText);
}

void QBSettingPage::push(const std::shared_ptr<pf::ViewController>& page) {
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBSettingPage::openBlackList() {
    if (WDUserManager::isLogin()) return push(QBBlackListViewController::create());
    const auto jump = [] {
        if (auto app = AppDelegate::shared())
            app->jumpToTabbarViewControllerWithIndex(pf::isPad() ? kSettingTabletAccountTab : kSettingPhoneAccountTab);
    };
    if (pf::isPad()) {
        auto alert = QBAlertView::initWithText("您需要登陆才能进入!!!", "马上登录", std::string("暂不登录"));
        alert->setLeftBlock(jump);
        alert->show();
        return;
    }
    auto alert = QZAlertView::initWithText("未登录状态，不能完成此状态", "马上登录", std::string("暂不登录"));
    alert->setLeftBlock(jump);
    alert->show();
}

void QBSettingPage::toast(const std::string& text) {
    auto root = view();
    const double y = pf::isPad() ? 354 : (pf::Environment::current().device().screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
