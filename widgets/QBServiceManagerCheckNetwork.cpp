// The request manager's network notice. It shows a dialog, so it lives with the widgets and
// not with the rest of the request manager in the data layer.
#include "data/QBServiceManager.h"

#include "platform/foundation/Reachability.h"
#include "widgets/QZAlertView.h"

namespace {
constexpr const char* kCellularNotice = "您目前正在使用2G/3G访问网络，请注意流量使用情况:)";
constexpr const char* kNoNetworkNotice = "网络不给力呀:(\n请检查您的网络连接";
constexpr const char* kConfirm = "确认";
} // namespace

void QBServiceManager::checkNetwork() {
    const auto& monitor = pf::Reachability::shared();
    if (monitor.isWiFi()) return;
    auto alert =
        QZAlertView::initWithText(monitor.isReachable() ? kCellularNotice : kNoNetworkNotice, kConfirm, std::nullopt);
    alert->show();
}
