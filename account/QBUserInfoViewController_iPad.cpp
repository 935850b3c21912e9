#include "account/QBUserInfoViewController_iPad.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<QBUserInfoViewController_iPad> QBUserInfoViewController_iPad::create() {
    return pf::ViewController::fromLayout<QBUserInfoViewController_iPad>("QBUserInfoViewController_iPad");
}

void QBUserInfoViewController_iPad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    auto root = view();
    m_usernameLabel = pf::Label::create({40, 40, 240, 20});
    m_cityTextLabel = pf::Label::create({240, 80, 40, 15});
    m_cityTextLabel->setFont(pf::Font::systemFont(15));
    m_weiboBindStatusLabel = pf::Label::create({40, 110, 200, 15});
    m_weiboBindStatusIcon = pf::ImageView::create({250, 108, 20, 20});
    root->addSubview(m_usernameLabel);
    root->addSubview(m_cityTextLabel);
    root->addSubview(m_weiboBindStatusLabel);
    root->addSubview(m_weiboBindStatusIcon);
}
