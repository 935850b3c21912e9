#include "widgets/QBAlertView.h"

std::shared_ptr<QBAlertView> QBAlertView::initWithFrame(const pf::Rect& frame) {
    auto alert =
        std::make_shared<QBAlertView>(Token{}, std::string(), std::string(), std::weak_ptr<pf::AlertViewDelegate>(),
                                      std::string(), std::vector<std::string>());
    alert->setFrame(frame);
    return alert;
}

std::shared_ptr<QBAlertView> QBAlertView::initWithText(const std::string& text, const std::string& leftButtonTitle,
                                                       const std::optional<std::string>& rightButtonTitle) {
    std::vector<std::string> others;
    if (rightButtonTitle) others.push_back(*rightButtonTitle);
    auto alert = std::make_shared<QBAlertView>(Token{}, std::string(), text, std::weak_ptr<pf::AlertViewDelegate>(),
                                               leftButtonTitle, others);
    std::shared_ptr<pf::AlertViewDelegate> self = alert;
    alert->setDelegate(self);
    return alert;
}

void QBAlertView::alertViewDidDismissWithButtonIndex(pf::AlertView&, int buttonIndex) {
    auto block = buttonIndex == cancelButtonIndex() ? m_leftBlock : m_rightBlock;
    if (block) block();
}
