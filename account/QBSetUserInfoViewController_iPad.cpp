#include "account/QBSetUserInfoViewController_iPad.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

std::shared_ptr<QBSetUserInfoViewController_iPad> QBSetUserInfoViewController_iPad::create() {
    return pf::ViewController::fromLayout<QBSetUserInfoViewController_iPad>("QBSetUserInfoViewController_iPad");
}

void QBSetUserInfoViewController_iPad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    m_cityNameLabel = pf::Label::create({240, 80, 180, 15});
    m_cityNameLabel->setFont(pf::Font::systemFont(15));
    m_cityNameLabel->setText("请选择");
    view()->addSubview(m_cityNameLabel);
}
