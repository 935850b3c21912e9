#include "messages/MessageBarScreen.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"

#include <nlohmann/json.hpp>

void MessageBarScreen::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(pf::Color::whiteColor());
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, m_barTitle, true, false);
    std::weak_ptr<MessageBarScreen> weak = sharedSelf<MessageBarScreen>();
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    root->addSubview(m_bar);
}

void MessageBarScreen::backButtonClick() {
    auto self = sharedSelf<MessageBarScreen>();
    if (auto nav = navigationController()) {
        nav->popViewControllerAnimated(true);
    } else if (auto v = viewIfLoaded()) {
        v->removeFromSuperview();
    }
    if (m_postsCenterClosed) {
        pf::Value info = pf::Value::object();
        info[AppDelegate::kIsCenterNotification] = "NO";
        pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    }
}
