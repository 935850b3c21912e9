/*
 * Builds the tablet repost composer from its layout with keyboard observers, using the phone
 * repost kind's tablet variant.
 */
#include "microblog/QBiPadRepostViewController.h"

#include "microblog/QBRepostViewController.h"

const WeiboComposer::Kind QBiPadRepostViewController::kKind = QBRepostViewController::kKind.onTablet();

std::shared_ptr<QBiPadRepostViewController> QBiPadRepostViewController::initWithNibName(const std::string& nibName) {
    return fromLayoutWithKeyboard<QBiPadRepostViewController>(nibName);
}
