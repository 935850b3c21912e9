/*
 * Two helpers shared by comment screens: a toast banner across the screen and raising a waiting
 * cover above everything else.
 */
#include "content/phone/CommentThreadState.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/View.h"
#include "widgets/CustomAlertView.h"

namespace comment_screen {

void toast(pf::View& root, const std::string& text, double screenHeight) {
    // On a phone the 60-point banner is centred; a height of 480 gives (480 - 60) / 2 = 210.
    const double y = pf::isPad() ? 354 : (screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root.frame().width(), 60}, text);
    root.addSubview(alert);
    alert->show();
}

void showOver(pf::View& root, pf::View& overlay) {
    overlay.setHidden(false);
    root.bringSubviewToFront(&overlay);
}

} // namespace comment_screen
