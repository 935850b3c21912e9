/*
 * Clears the shared manager's delegate only when it is this screen. Comparing by owner still
 * matches once the screen's weak pointer has expired.
 */
#include "microblog/WeiboManagerRelease.h"

#include "account/QBSinaWeiboManager.h"
#include "platform/foundation/Environment.h"

void releaseWeiboManagerDelegate(const std::weak_ptr<const void>& screen) {
    if (!pf::Environment::exists()) return;
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    const auto current = manager->delegate();
    if (!current.owner_before(screen) && !screen.owner_before(current)) manager->setDelegate({});
}
