#include "account/QBWeiboBindingViewController_iPad.h"

#include "account/QBUserInfoViewController_iPad.h"
#include "account/TabletAccountPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "widgets/QBAlertView.h"

#include <optional>

std::shared_ptr<QBWeiboBindingViewController_iPad>
QBWeiboBindingViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBWeiboBindingViewController_iPad>(nibName);
}

void QBWeiboBindingViewController_iPad::buildPage() {
    auto back = TabletAccountPage::dress(*view());
    back->addTarget(sharedSelf<QBWeiboBindingViewController_iPad>(),
                    &QBWeiboBindingViewController_iPad::backButtonClick, pf::ControlEvent::TouchUpInside);
    buildStateViews({100, 250, 300, 44}, {100, 330, 300, 44});
    addToView(back);
}

pf::Rect QBWeiboBindingViewController_iPad::bindButtonFrame() const { return {100, 330, 300, 44}; }

void QBWeiboBindingViewController_iPad::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QBWeiboBindingViewController_iPad::markOpener(bool bound) {
    if (!m_uvc) return;
    if (auto label = m_uvc->weiboBindStatusLabel()) label->setText(bound ? kBound : kNotBound);
    if (auto icon = m_uvc->weiboBindStatusIcon()) icon->setImage(pf::Image::named(bound ? kBoundIcon : kNotBoundIcon));
}

void QBWeiboBindingViewController_iPad::showBindFailure() {
    QBAlertView::initWithText("绑定失败", "确定", std::nullopt)->show();
}
