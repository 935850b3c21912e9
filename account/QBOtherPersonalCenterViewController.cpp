/*
 * Shows another user's public profile and lets the signed-in user start a private conversation
 * with them. viewDidLoad builds the views from the view's current size, then requests the profile
 * for the "userid" in m_dic. A successful reply is stored in m_dicdata and copied into the labels;
 * three other known result codes become toasts. The message button checks login, self and blocked
 * before openConversation pushes a conversation on the phone, or slides its view into this page on
 * the tablet. Back pops the page and, when the page sits in a tablet panel, also fades its view
 * out.
 */
#include "account/QBOtherPersonalCenterViewController.h"

#include "account/QBAccountRequests.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/Overlays.h"
#include "widgets/QZAlertView.h"

#include <cstdint>
#include <optional>

namespace {

double otherPageScreenHeight() { return pf::Environment::current().device().screenHeight; }

// Keeps a view horizontally centred: both side margins stretch while its width stays fixed.
pf::AutoresizingMask otherPageCentred() {
    return pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleRightMargin;
}

} // namespace

std::shared_ptr<QBOtherPersonalCenterViewController> QBOtherPersonalCenterViewController::create() {
    return pf::ViewController::fromLayout<QBOtherPersonalCenterViewController>("QBOtherPersonalCenterViewController");
}

void QBOtherPersonalCenterViewController::viewDidLoad() {
    buildLayout();
    requstdata();
}

// The views of the layout file; they follow the width the opener gives the view.
void QBOtherPersonalCenterViewController::buildLayout() {
    auto root = view();
    // Everything is laid out once from these sizes. After that, the autoresizing masks keep the
    // views in place when the width changes.
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    std::weak_ptr<QBOtherPersonalCenterViewController> weak = sharedSelf<QBOtherPersonalCenterViewController>();

    m_bgImageView = pf::ImageView::create({0, 0, w, h});
    m_bgImageView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_bgImageView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    root->addSubview(m_bgImageView);

    m_zhongxinView = pf::View::create({0, 60, w, 200});
    m_zhongxinView->setName("zhongxinView");
    m_zhongxinView->setBackgroundColor(QBUtil::colorWithRed(207, 47, 32));
    m_zhongxinView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    root->addSubview(m_zhongxinView);

    // (w - 80) / 2 centres the 80-point picture; for a 500-point view it starts at x = 210.
    m_headImageView = pf::ImageView::create({(w - 80) / 2, 20, 80, 80});
    m_headImageView->setName("headImageView");
    m_headImageView->setImage(pf::Image::named(kHeadPlaceholderPicture));
    m_headImageView->setAutoresizingMask(otherPageCentred());
    // A radius of 40, half the 80-point side, makes the picture a circle, and the clipping below
    // cuts the image to that circle.
    m_headImageView->layer().setCornerRadius(kHeadRadius);
    m_headImageView->layer().setBorderWidth(kHeadBorderWidth);
    m_headImageView->layer().setBorderColor(pf::Color::whiteColor());
    m_headImageView->setClipsToBounds(true);
    m_zhongxinView->addSubview(m_headImageView);

    auto label = [&](const pf::Rect& frame, const char* name, double size, pf::TextAlignment alignment,
                     pf::AutoresizingMask mask) {
        auto l = pf::Label::create(frame);
        l->setName(name);
        l->setFont(pf::Font::systemFont(size));
        l->setTextColor(pf::Color::whiteColor());
        l->setBackgroundColor(pf::Color::clear());
        l->setTextAlignment(alignment);
        l->setAutoresizingMask(mask);
        m_zhongxinView->addSubview(l);
        return l;
    };
    // Sex and city share the line's two halves at any width.
    m_nameLabel = label({0, 112, w, 26}, "nameLabel", 18, pf::TextAlignment::Center, pf::Autoresizing::FlexibleWidth);
    // For a 500-point view, sex takes 0..240 right-aligned and city takes 260..500 left-aligned,
    // leaving a 20-point gap in the middle.
    m_genderLabel = label({0, 146, w / 2 - 10, 22}, "genderLabel", 15, pf::TextAlignment::Right,
                          pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleRightMargin);
    m_addessLabel = label({w / 2 + 10, 146, w / 2 - 10, 22}, "addessLabel", 15, pf::TextAlignment::Left,
                          pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleLeftMargin);

    m_backButton = pf::Button::create(pf::ButtonType::Custom, {5, 27, 35, 30});
    m_backButton->setName("backButton");
    m_backButton->setImage(pf::Image::named(pf::isPad() ? "nav_left_button.png" : "user_iphone_back"));
    m_backButton->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->backButton();
        },
        pf::ControlEvent::TouchUpInside);
    root->addSubview(m_backButton);

    m_sixinButton = pf::Button::create(pf::ButtonType::Custom, {(w - 200) / 2, 290, 200, 40});
    m_sixinButton->setName("sixinButton");
    m_sixinButton->setTitle("私信");
    m_sixinButton->setTitleColor(pf::Color::whiteColor());
    m_sixinButton->setBackgroundColor(QBUtil::colorWithRed(207, 47, 32));
    m_sixinButton->layer().setCornerRadius(3);
    m_sixinButton->setAutoresizingMask(otherPageCentred());
    m_sixinButton->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->sixinButton();
        },
        pf::ControlEvent::TouchUpInside);
    root->addSubview(m_sixinButton);
}

void QBOtherPersonalCenterViewController::requstdata() {
    // The id is narrowed to 32 bits for the request.
    const auto userID = static_cast<int32_t>(pf::integerAt(m_dic, "userid"));
    std::weak_ptr<QBOtherPersonalCenterViewController> weak = sharedSelf<QBOtherPersonalCenterViewController>();
    // Failures are ignored, so the page keeps its placeholder picture and empty labels.
    QBAccountRequests::get(
        QBAccountRequests::getOhterSingUserModel(userID),
        [weak](const pf::Value& reply) {
            // If the page is gone before the reply arrives, the reply is dropped.
            if (auto me = weak.lock()) me->profileReply(reply);
        },
        [](const pf::HttpError&) {});
}

void QBOtherPersonalCenterViewController::profileReply(const pf::Value& reply) {
    switch (QBServer::resultCode(reply)) {
    case QBServer::kResultSuccess:
        // A reply without an object under "models" stores an empty object instead.
        m_dicdata = pf::isObject(pf::member(reply, "models")) ? pf::member(reply, "models") : pf::Value::object();
        loading();
        break;
    case QBServer::kResultLoginExpired: toast("登陆以过期，请重新登陆!"); break;
    case QBServer::kResultUserNotExist: toast("用户不存在!"); break;
    case QBServer::kResultBlacklisted: toast("你以将对方加入黑名单，或对方已将你加入黑名单!"); break;
    // Any other result code is ignored without a message.
    default: break;
    }
}

void QBOtherPersonalCenterViewController::loading() {
    m_headImageView->setImageWithURL(pf::textAt(m_dicdata, "singerimgurl"), pf::Image::named(kHeadPlaceholderPicture));
    m_nameLabel->setText(pf::textAt(m_dicdata, "singername"));
    // Only the exact text "male" selects the first label; every other value selects the second.
    m_genderLabel->setText(pf::textAt(m_dicdata, "sex") == "male" ? "男" : "女");
    m_addessLabel->setText(pf::textAt(m_dicdata, "address"));
}

void QBOtherPersonalCenterViewController::toast(const std::string& text) {
    auto root = view();
    // On the tablet the toast sits at a fixed y of 354. On the phone it is centred vertically: a
    // 568-point screen gives (568 - 60) / 2 = 254.
    const double y = pf::isPad() ? 354 : (otherPageScreenHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

void QBOtherPersonalCenterViewController::backButton() {
    // Keeps the page alive through the pop so the steps after it can still use its members.
    auto self = sharedSelf<QBOtherPersonalCenterViewController>();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    // Only a page laid into a tablet panel is faded. The flag is cleared first, so a second tap
    // returns here instead of fading again.
    if (!m_isluntan) return;
    m_isluntan = false;
    overlay::fadeOutAndRemove(view(), kFadeDuration);
}

void QBOtherPersonalCenterViewController::sixinButton() {
    // When not logged in, the alert's left block switches to the account tab (index 0 on the
    // tablet, 4 on the phone), and this page stays as it is.
    if (!WDUserManager::isLogin()) {
        auto alert = QZAlertView::initWithText("未登录状态，不能完成此状态", "马上登录", std::string("暂不登录"));
        alert->setLeftBlock([] {
            if (auto app = AppDelegate::shared())
                app->jumpToTabbarViewControllerWithIndex(pf::isPad() ? kTabletAccountTab : kPhoneAccountTab);
        });
        alert->show();
        return;
    }
    const int64_t theirs = QBAccountRequests::sidOf(m_dicdata);
    if (theirs == QBAccountRequests::sidOf(WDUserManager::getUserID())) {
        toast("你不能对自己发送私信.");
        return;
    }
    // A zero id is treated as a blocked user. The self check runs first, so when both ids are
    // equal the self message wins.
    if (theirs == 0) {
        toast("你不能对加入黑名单的用户发送私信.");
        return;
    }
    openConversation();
}

void QBOtherPersonalCenterViewController::openConversation() {
    SixinInfo info;
    // Both ids are written as decimal text.
    info.senduserid = std::to_string(QBAccountRequests::sidOf(WDUserManager::getUserID()));
    info.besenduserid = std::to_string(QBAccountRequests::sidOf(m_dicdata));
    info.singername = pf::textAt(m_dicdata, "singername");
    info.singerimgurl = pf::textAt(m_dicdata, "singerimgurl");
    m_conversation = WDDirectMessagesViewController::create();
    m_conversation->setUser(std::move(info));
    m_conversation->setType(1);
    m_conversation->setIsOtherCore(true);
    // On the phone the conversation is pushed. On the tablet its view is added to this page, while
    // m_conversation holds the controller.
    if (!pf::isPad()) {
        if (auto nav = navigationController()) nav->pushViewController(m_conversation, true);
        return;
    }
    auto root = view();
    // The panel is 500 wide when this view is exactly 500 wide, and 450 for any other width. It
    // starts one panel-width to the right and slides to x = 0.
    const double w = root->frame().width() == 500 ? 500 : 450;
    auto panel = m_conversation->view();
    panel->setFrame({w, 0, w, kTabletHeight});
    root->addSubview(panel);
    // A panel is never told it appears: without this its first page waits for the poll.
    m_conversation->reloadData();
    // Held weakly so the animation does not keep a removed panel alive.
    std::weak_ptr<pf::View> weakPanel = panel;
    pf::View::animate(kPanelSlideDuration, [weakPanel, w] {
        if (auto p = weakPanel.lock()) p->setFrame({0, 0, w, kTabletHeight});
    });
}
