#include "shell/CustomIPadTabView.h"

#include "account/AccountNotifications.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "widgets/PictureTitles.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kSideBarBackgroundPicture = "ipad_tab_bg.jpg";
constexpr const char* kSideBarSelectedPicture = "ipad_tab_selected.png";
constexpr const char* kSideBarCoverPicture = "ipad_tab_cover.png";
constexpr const char* kAvatarPlaceholderPicture = "user_header_default.png";
// The titles the cover picture draws on the six rows.
constexpr const char* kSideBarTitles[] = {"首页", "资讯", "直播", "互动", "剧场", "设置"};

constexpr double kSideBarAvatarSide = 53;
constexpr double kSideBarTabletHeight = 768;

// The avatar at 150 pixels wide from the user and image server.
std::string sideBarAvatarURL(const std::string& guid) { return QBServer::imageURL(guid) + "&width=150"; }

} // namespace

CustomIPadTabView::~CustomIPadTabView() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CustomIPadTabView> CustomIPadTabView::initWithHighlightIndex(int row) {
    const auto& device = pf::Environment::current().device();
    const double y = device.systemVersionNumber() >= 7.0 ? 0 : -20;
    const double h = device.isPad() ? kSideBarTabletHeight : pf::Screen::mainScreen().bounds().height();
    auto bar = std::make_shared<CustomIPadTabView>(Token{}, pf::Rect(0, y, kWidth, h));
    bar->observe();

    auto background = pf::ImageView::create(bar->bounds());
    background->setImage(pf::Image::named(kSideBarBackgroundPicture));
    bar->addSubview(background);

    bar->m_headerImageView =
        pf::ImageView::create({(kWidth - kSideBarAvatarSide) / 2, 39.5, kSideBarAvatarSide, kSideBarAvatarSide});
    bar->m_headerImageView->setName("headerImageView");
    bar->m_headerImageView->layer().setCornerRadius(26.5);
    bar->m_headerImageView->setClipsToBounds(true);
    bar->m_headerImageView->layer().setBorderColor(pf::Color::whiteColor());
    bar->m_headerImageView->layer().setBorderWidth(2.0);
    bar->addSubview(bar->m_headerImageView);

    bar->m_nameLabel = pf::Label::create({0, 92.5, kWidth, 39.5});
    bar->m_nameLabel->setName("nameLabel");
    bar->m_nameLabel->setBackgroundColor(pf::Color::clear());
    bar->m_nameLabel->setTextColor(pf::Color::whiteColor());
    bar->m_nameLabel->setFont(pf::Font::systemFont(13));
    bar->m_nameLabel->setTextAlignment(pf::TextAlignment::Center);
    bar->m_nameLabel->setNumberOfLines(2);
    bar->addSubview(bar->m_nameLabel);

    auto line = pf::View::create({0, kRowsTop, kWidth, 1});
    line->setBackgroundColor(QBUtil::colorWithRed(242, 81, 31));
    bar->addSubview(line);

    if (row >= 0) {
        auto selected = pf::ImageView::create({0, kRowsTop + kRowHeight * row, kWidth, kRowHeight});
        selected->setName("selectedRow");
        selected->setImage(pf::Image::named(kSideBarSelectedPicture));
        bar->addSubview(selected);
    }

    bar->m_unreadView = pf::View::create({80, 295, 10, 10});
    bar->m_unreadView->setName("unreadView");
    bar->m_unreadView->layer().setCornerRadius(5);
    bar->m_unreadView->setBackgroundColor(QBUtil::colorWithRed(255, 94, 31));
    bar->m_unreadView->setHidden(true);
    bar->addSubview(bar->m_unreadView);

    auto cover = pf::ImageView::create(bar->bounds());
    cover->setImage(pf::Image::named(kSideBarCoverPicture));
    bar->addSubview(cover);
    PictureTitles::add(*bar, {0, 0, kWidth, kRowsTop}, "我");
    for (size_t i = 0; i < std::size(kSideBarTitles); ++i) {
        PictureTitles::add(*bar, {0, kRowsTop + kRowHeight * static_cast<double>(i), kWidth, kRowHeight},
                           kSideBarTitles[i]);
    }

    if (WDUserManager::isLogin()) {
        bar->loadHeaderImage();
        bar->loadName();
    } else {
        bar->showLoggedOut();
    }
    return bar;
}

void CustomIPadTabView::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    auto self = sharedSelf<CustomIPadTabView>();
    std::weak_ptr<CustomIPadTabView> weak = self;
    auto on = [&](const char* name, void (CustomIPadTabView::*handler)()) {
        center.addObserver(self, name, [weak, handler](const pf::Notification&) {
            if (auto bar = weak.lock()) ((*bar).*handler)();
        });
    };
    on(AccountNotifications::kLogin, &CustomIPadTabView::userLoginSuccess);
    on(AccountNotifications::kLogout, &CustomIPadTabView::userLogoutSuccess);
    on(AccountNotifications::kLogout, &CustomIPadTabView::lououtSuccess);
    on(AccountNotifications::kHeadpicChanged, &CustomIPadTabView::userHeaderImageDidChanged);
    on(AccountNotifications::kNameChanged, &CustomIPadTabView::userNameDidChanged);
    center.addObserver(self, AppDelegate::kGetAllUnreadedInfoCountNotification, [weak](const pf::Notification& n) {
        if (auto bar = weak.lock()) bar->getAllUnreadInfo(n);
    });
}

void CustomIPadTabView::loadHeaderImage() {
    const std::string guid = WDUserManager::getHeadpicImageGuid().value_or("");
    showAvatar(sideBarAvatarURL(guid));
}

void CustomIPadTabView::showAvatar(const std::string& url) {
    if (url.empty()) {
        m_headerImageView->setImage(pf::Image::named(kAvatarPlaceholderPicture));
    } else {
        m_headerImageView->setImageWithURL(url, pf::Image::named(kAvatarPlaceholderPicture));
    }
}

void CustomIPadTabView::loadName() { m_nameLabel->setText(WDUserManager::getUserName().value_or("")); }

void CustomIPadTabView::showLoggedOut() {
    showAvatar({});
    m_nameLabel->setText(kLoggedOutName);
}

void CustomIPadTabView::touchesBegan(const pf::TouchSet& touches, const pf::Event*) {
    if (touches.empty()) return;
    const double y = touches.anyObject().locationInView(this).y;
    int tab = 0;
    if (y >= kRowsTop) {
        const double n = std::trunc((y - kRowsTop) / kRowHeight + 1);
        if (n > 6) return;
        tab = static_cast<int>(n);
    }
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(tab);
    if (WDUserManager::isLogin()) {
        loadHeaderImage();
        loadName();
    }
}

void CustomIPadTabView::userLoginSuccess() {
    loadHeaderImage();
    loadName();
}

void CustomIPadTabView::userLogoutSuccess() { showLoggedOut(); }

void CustomIPadTabView::lououtSuccess() { m_unreadView->setHidden(true); }

void CustomIPadTabView::userHeaderImageDidChanged() { loadHeaderImage(); }

void CustomIPadTabView::userNameDidChanged() { loadName(); }

void CustomIPadTabView::getAllUnreadInfo(const pf::Notification& notification) {
    const bool none = pf::integerAt(notification.userInfo, "unreadlettercount") == 0 &&
                      pf::integerAt(notification.userInfo, "unreadcommentcount") == 0;
    m_unreadView->setHidden(none);
}
