#include "messages/WDMessageCenterViewController.h"

#include "messages/QBMessageDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "shell/AppDelegate.h"

#include <nlohmann/json.hpp>

std::shared_ptr<WDMessageCenterViewController>
WDMessageCenterViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMessageCenterViewController>(nibName);
}

void WDMessageCenterViewController::didMoveToParentViewController(pf::ViewController* parent) {
    if (parent) return;
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

std::shared_ptr<pf::ViewController> WDMessageCenterViewController::detailFor(const CMMessage& message) {
    auto detail = QBMessageDetailViewController::initWithNibName("QBMessageDetailViewController");
    detail->setMessage(message);
    return detail;
}
