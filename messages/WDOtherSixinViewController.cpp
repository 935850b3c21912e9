#include "messages/WDOtherSixinViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace {

double otherSixinScreenHeight() { return pf::Environment::current().device().screenHeight; }

int64_t otherSixinOwnSid() { return pf::integer(WDUserManager::getUserID()); }

} // namespace

WDOtherSixinViewController::~WDOtherSixinViewController() {
    if (m_myTimer) m_myTimer->invalidate();
}

std::shared_ptr<WDOtherSixinViewController> WDOtherSixinViewController::create() {
    return std::make_shared<WDOtherSixinViewController>(Token{});
}

void WDOtherSixinViewController::loadView() {
    const auto& device = pf::Environment::current().device();
    const pf::Rect frame = pf::isPad() ? pf::Rect{0, 0, m_type == 1 ? 500.0 : 450.0, 768}
                                       : pf::Rect{0, 0, device.screenWidth, device.screenHeight};
    auto root = pf::View::create(frame);
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
}

void WDOtherSixinViewController::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    auto root = view();
    const double w = root->frame().width();
    auto self = sharedSelf<WDOtherSixinViewController>();
    std::weak_ptr<WDOtherSixinViewController> weak = self;
    bar()->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->leave();
    });
    if (pf::isPad()) {
        const double h = bar()->frame().height();
        bar()->titleLabel()->setHidden(true);
        auto label = pf::Label::create({30, 20, w - 60, h - 20});
        label->setName("padTitleLabel");
        label->setFont(bar()->titleLabel()->font());
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setText("私信信息");
        bar()->addSubview(label);
    }

    m_contentArea = pf::View::create({0, 60, w, pf::isPad() ? 708 : otherSixinScreenHeight() - 60});
    m_contentArea->setName("contentArea");
    m_contentArea->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    root->addSubview(m_contentArea);

    auto card = pf::View::create({0, 0, w, 100});
    card->setBackgroundColor(pf::Color::whiteColor());
    m_contentArea->addSubview(card);
    m_avatarView = pf::ImageView::create({28, 17, 67, 67});
    m_avatarView->setName("avatarView");
    m_avatarView->setImageWithURL(m_user.singerimgurl, pf::Image::named("user_header_default.png"));
    m_avatarView->layer().setCornerRadius(67.0 / 2);
    m_avatarView->setClipsToBounds(true);
    card->addSubview(m_avatarView);
    const pf::Rect a = m_avatarView->frame();
    m_nameLabel = pf::Label::create({a.maxX() + 23, a.y() + a.height() / 2 - 8, 200, 17});
    m_nameLabel->setName("nameLabel");
    m_nameLabel->setText(m_user.singername);
    m_nameLabel->setFont(pf::Font::systemFont(18));
    m_nameLabel->setTextColor(QBUtil::colorWithRed(41, 41, 41));
    card->addSubview(m_nameLabel);

    struct Row {
        double y;
        const char* title;
        pf::Color colour;
        void (WDOtherSixinViewController::*action)();
        std::shared_ptr<pf::Button>* button;
    };
    const Row rows[] = {
        {125, "删除聊天记录", QBUtil::colorWithRed(41, 41, 41), &WDOtherSixinViewController::deleteClick,
         &m_deleteButton},
        {192, "加入黑名单", QBUtil::colorWithRed(208, 47, 32), &WDOtherSixinViewController::BlacklistClick,
         &m_blacklistButton},
    };
    for (const Row& r : rows) {
        auto row = pf::View::create({0, r.y, w, 51});
        row->setBackgroundColor(pf::Color::whiteColor());
        auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, w, 51});
        button->setTitle(r.title);
        button->setTitleColor(r.colour);
        button->titleLabel()->setFont(pf::Font::systemFont(16));
        button->addTarget(self, r.action, pf::ControlEvent::TouchUpInside);
        row->addSubview(button);
        m_contentArea->addSubview(row);
        *r.button = button;
    }
}

int64_t WDOtherSixinViewController::otherUserId() const {
    const int64_t send = pf::integer(pf::Value(m_user.senduserid));
    return send == otherSixinOwnSid() ? pf::integer(pf::Value(m_user.besenduserid)) : send;
}

void WDOtherSixinViewController::leave() {
    auto self = sharedSelf<WDOtherSixinViewController>();
    if (!pf::isPad()) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    auto panel = viewIfLoaded();
    if (!panel) return;
    std::weak_ptr<pf::View> weakPanel = panel;
    const pf::Rect f = panel->frame();
    pf::View::animate(
        kSlideDuration,
        [weakPanel, f] {
            if (auto p = weakPanel.lock()) p->setFrame({f.width(), f.y(), f.width(), f.height()});
        },
        [weakPanel](bool) {
            if (auto p = weakPanel.lock()) p->removeFromSuperview();
        });
}

void WDOtherSixinViewController::deleteClick() {
    auto alert = QZAlertView::initWithText("聊天记录删除后不可找回,确认删除？", "确定", std::string("取消"));
    std::weak_ptr<WDOtherSixinViewController> weak = sharedSelf<WDOtherSixinViewController>();
    alert->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->deleteRequest();
    });
    alert->show();
}

void WDOtherSixinViewController::BlacklistClick() {
    auto alert = QZAlertView::initWithText("添加黑名单后与该用户私信将关闭,确认添加？", "确定", std::string("取消"));
    std::weak_ptr<WDOtherSixinViewController> weak = sharedSelf<WDOtherSixinViewController>();
    alert->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->addBlackListRequest();
    });
    alert->show();
}

void WDOtherSixinViewController::deleteRequest() {
    std::weak_ptr<WDOtherSixinViewController> weak = sharedSelf<WDOtherSixinViewController>();
    const QBParams form{{"currentuserid", otherSixinOwnSid()},
                        {"otheruserid", otherUserId()},
                        {"pkey", WDUserManager::getUserPkey().value_or("")}};
    ++m_requestsUnderWay;
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("DeleteLetterInfo"), form,
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) {
                --me->m_requestsUnderWay;
                me->deleteReply(reply);
            }
        },
        [weak](const pf::HttpError&) {
            if (auto me = weak.lock()) --me->m_requestsUnderWay;
        });
}

void WDOtherSixinViewController::addBlackListRequest() {
    std::weak_ptr<WDOtherSixinViewController> weak = sharedSelf<WDOtherSixinViewController>();
    const QBParams form{{"loginuserid", otherSixinOwnSid()},
                        {"otheruserid", otherUserId()},
                        {"pkey", WDUserManager::getUserPkey().value_or("")}};
    ++m_requestsUnderWay;
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("InsertBlackList"), form,
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) {
                --me->m_requestsUnderWay;
                me->blacklistReply(reply);
            }
        },
        [weak](const pf::HttpError&) {
            if (auto me = weak.lock()) --me->m_requestsUnderWay;
        });
}

void WDOtherSixinViewController::deleteReply(const pf::Value& reply) {
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(ReplyTexts::kNetworkError);
        return;
    }
    auto self = sharedSelf<WDOtherSixinViewController>();
    if (auto d = delegate()) d->WDOtherSixinViewControllerIsDelete(this, true);
    leave();
}

void WDOtherSixinViewController::blacklistReply(const pf::Value& reply) {
    switch (QBServer::resultCode(reply)) {
    case QBServer::kResultSuccess:
        if (!pf::isPad()) {
            auto self = sharedSelf<WDOtherSixinViewController>();
            if (auto d = delegate()) d->WDOtherSixinViewControllerIsJoinBlackList(this, true);
            pf::NotificationCenter::defaultCenter().post("isjoinblack");
            return;
        }
        toast("加入黑名单成功!!");
        if (m_myTimer) m_myTimer->invalidate();
        {
            std::weak_ptr<WDOtherSixinViewController> weak = sharedSelf<WDOtherSixinViewController>();
            m_myTimer = pf::Environment::current().runLoop().scheduleTimer(kBlacklistDelay, false, [weak](pf::Timer&) {
                if (auto me = weak.lock()) me->scrollTimer();
            });
        }
        break;
    case QBServer::kResultLoginExpired: toast("登陆用户过期，请重新登陆！"); break;
    case QBServer::kResultUserNotExist: toast("用户不存在！请重新确认！"); break;
    case QBServer::kResultBlacklisted: toast("您已将对方加入黑名单，或对方将您加入黑名单！"); break;
    default: break;
    }
}

void WDOtherSixinViewController::scrollTimer() {
    m_myTimer.reset();
    auto self = sharedSelf<WDOtherSixinViewController>();
    if (auto d = delegate()) d->WDOtherSixinViewControllerIsJoinBlackList(this, true);
}

void WDOtherSixinViewController::toast(const std::string& text) {
    auto root = view();
    const double y = pf::isPad() ? 354 : (otherSixinScreenHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
