/*
 * Builds the tablet comment composer from its layout with keyboard observers, using the phone
 * comment kind's tablet variant.
 */
#include "microblog/QBiPadCommentViewController.h"

#include "microblog/QBCommentViewController.h"

const WeiboComposer::Kind QBiPadCommentViewController::kKind = QBCommentViewController::kKind.onTablet();

std::shared_ptr<QBiPadCommentViewController> QBiPadCommentViewController::initWithNibName(const std::string& nibName) {
    return fromLayoutWithKeyboard<QBiPadCommentViewController>(nibName);
}
