#include "messages/MessageViewController.h"

#include "data/QBUtil.h"
#include "messages/CommentListViewController.h"
#include "messages/CountBadge.h"
#include "messages/SiXinViewController.h"
#include "messages/UnreadCounts.h"
#include "messages/WDMessageCenterViewController.h"
#include "messages/ZanListViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

const std::array<const char*, MessageViewController::kEntries> MessageViewController::kCountFields{
    "unreadcommentcount", "unreadpraisecount", "unreadlettercount", "unreadsystemcount"};
const std::array<const char*, MessageViewController::kEntries> MessageViewController::kIcons{
    "user_message_comment", "user_message_zan", "user_message_sixin", "user_message_xitong"};
const std::array<const char*, MessageViewController::kEntries> MessageViewController::kTitles{"评论", "喜欢", "私信",
                                                                                              "系统消息"};

namespace {

constexpr const char* kHubEntryNames[] = {"comment", "zan", "sixin", "xitong"};
constexpr double kHubEntryHeight = 56;

void postHubCenter(const char* shown) {
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = shown;
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

} // namespace

std::shared_ptr<MessageViewController> MessageViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<MessageViewController>(nibName);
}

void MessageViewController::viewDidLoad() {
    pf::Application::shared().setStatusBarHidden(false);
    MessageBarScreen::viewDidLoad();
    bar()->setBackgroundColor(pf::Color::whiteColor());
    loadEntries();
    loadData();
}

// The layout file's four entries, one under the other.
void MessageViewController::loadEntries() {
    const auto& device = pf::Environment::current().device();
    const double width = device.screenWidth;
    m_messageView = pf::View::create({0, bar()->frame().height(), width, device.screenHeight - 60});
    m_messageView->setName("MessageView");
    m_messageView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    view()->addSubview(m_messageView);
    auto self = sharedSelf<MessageViewController>();
    const std::array<void (MessageViewController::*)(), kEntries> actions{
        &MessageViewController::MessageBtn, &MessageViewController::ZanBtn, &MessageViewController::SixinBtn,
        &MessageViewController::XinTongBtn};
    for (size_t i = 0; i < kEntries; ++i) {
        const std::string name = kHubEntryNames[i];
        auto entry = pf::View::create({10, 12 + static_cast<double>(i) * (kHubEntryHeight + 10), width - 20,
                                       kHubEntryHeight});
        entry->setName(name + "View");
        entry->setBackgroundColor(pf::Color::whiteColor());
        m_messageView->addSubview(entry);

        auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, width - 20, kHubEntryHeight});
        button->setName(name + "Btn");
        button->setAccessibilityLabel(kTitles[i]);
        button->setBackgroundImage(pf::Image::named("user_iphone_biankuang"));
        button->addTarget(self, actions[i], pf::ControlEvent::TouchUpInside);
        entry->addSubview(button);

        auto icon = pf::ImageView::create({15, 13, 30, 30});
        icon->setName(name + "ImageView");
        icon->setImage(pf::Image::named(kIcons[i]));
        icon->setUserInteractionEnabled(false);
        entry->addSubview(icon);

        auto title = pf::Label::create({58, 18, 150, 20});
        title->setName(name + "TitleLabel");
        title->setText(kTitles[i]);
        title->setFont(pf::Font::systemFont(16));
        title->setTextColor(QBUtil::colorWithRed(41, 41, 41));
        title->setUserInteractionEnabled(false);
        entry->addSubview(title);

        auto badge = pf::Label::create({width - 80, 18, 20, 20});
        badge->setName(name + "NumberLabel");
        badge->setFont(pf::Font::systemFont(12));
        badge->setTextColor(QBUtil::colorWithRed(51, 51, 51));
        badge->setTextAlignment(pf::TextAlignment::Center);
        badge->setUserInteractionEnabled(false);
        badge->setHidden(true);
        entry->addSubview(badge);

        m_views[i] = entry;
        m_buttons[i] = button;
        m_icons[i] = icon;
        m_badges[i] = badge;
    }
}

void MessageViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    ismark();
    loadData();
}

void MessageViewController::didMoveToParentViewController(pf::ViewController* parent) {
    if (!parent) UnHide();
}

void MessageViewController::ismark() { postHubCenter("YES"); }

void MessageViewController::UnHide() { postHubCenter("NO"); }

// MARK: Counts

void MessageViewController::loadData() {
    auto request = UnreadCounts::request();
    request->setDelegate(sharedSelf<MessageViewController>());
    request->startAsynchronous();
}

void MessageViewController::requestFailed(pf::HttpRequest&) { ++m_repliesHandled; }

void MessageViewController::requestFinished(pf::HttpRequest& request) {
    ++m_repliesHandled;
    if (auto counts = UnreadCounts::counts(request.responseString())) {
        m_dic = *counts;
        LableLoad();
        m_dic = pf::Value();
    }
}

void MessageViewController::LableLoad() {
    for (size_t i = 0; i < kEntries; ++i) {
        m_icons[i]->setImage(pf::Image::named(kIcons[i]));
        m_buttons[i]->setBackgroundImage(pf::Image::named("user_iphone_biankuang"));
        const auto count = static_cast<int32_t>(pf::integerAt(m_dic, kCountFields[i]));
        m_badges[i]->setText(std::to_string(count));
        labelBgWithLabel(*m_badges[i]);
    }
}

void MessageViewController::labelBgWithLabel(pf::Label& label) { CountBadge::fitAboutCentre(label); }

// MARK: Entries

void MessageViewController::push(const std::shared_ptr<pf::ViewController>& target) {
    ismark();
    if (auto nav = navigationController()) nav->pushViewController(target, true);
}

void MessageViewController::MessageBtn() {
    push(CommentListViewController::initWithNibName("CommentListViewController"));
}

void MessageViewController::ZanBtn() { push(ZanListViewController::initWithNibName("ZanListViewController")); }

void MessageViewController::SixinBtn() { push(SiXinViewController::initWithNibName("SiXinViewController")); }

void MessageViewController::XinTongBtn() {
    push(WDMessageCenterViewController::initWithNibName("WDMessageCenterViewController"));
}
