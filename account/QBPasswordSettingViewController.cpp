/*
 * Builds the tablet password page's views for PasswordSettingViewController, which keeps the
 * checks and the request. buildPage dresses the root through TabletAccountPage and adds a title,
 * the fields and a save button. It then hands a hidden loading box to the base with
 * setLoadingView. showDialog shows the base's messages as one-button alerts.
 */
#include "account/QBPasswordSettingViewController.h"

#include "account/TabletAccountPage.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"

#include <optional>

std::shared_ptr<QBPasswordSettingViewController>
QBPasswordSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBPasswordSettingViewController>(nibName);
}

void QBPasswordSettingViewController::buildPage() {
    auto self = sharedSelf<QBPasswordSettingViewController>();
    auto root = view();
    auto back = TabletAccountPage::dress(*root);
    back->addTarget(self, &QBPasswordSettingViewController::backButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(back);
    auto title = pf::Label::create({150, 30, 200, 24});
    title->setText("修改密码");
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setFont(pf::Font::boldSystemFont(18));
    root->addSubview(title);
    // The fields start at y = 100. The save button's y of 100 + 3 * 54 + 10 = 272 leaves room for
    // three 54-point rows plus 10 points, so change the two together.
    addFields(root, 40, 100, 420);
    auto save = pf::Button::create(pf::ButtonType::Custom, {40, 100 + 3 * 54 + 10, 420, 44});
    save->setName("saveButton");
    save->setTitle("保存");
    save->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    save->layer().setCornerRadius(5);
    save->addTarget(self, &QBPasswordSettingViewController::saveButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(save);
    // Added last so it lies over every other view when shown.
    auto loading = QBLoadingView::initWithTitleText("保存中...", root->bounds());
    loading->setHidden(true);
    root->addSubview(loading);
    setLoadingView(loading);
}

void QBPasswordSettingViewController::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}
