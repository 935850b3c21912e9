/*
 * Builds the tablet view of the phone-number page on PhoneNumberSettingViewController. It adds a
 * back button from TabletAccountPage, a centred title, the base's form, a tap recogniser over the
 * whole page and a hidden loading box. sendCodeRequest replaces the base's code request with the
 * tablet one, sent through the base's code manager, and showDialog shows messages as one-button
 * alerts.
 */
#include "account/QBPhoneNumberSettingViewController.h"

#include "account/QBAccountRequests.h"
#include "account/TabletAccountPage.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"

#include <optional>

std::shared_ptr<QBPhoneNumberSettingViewController>
QBPhoneNumberSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBPhoneNumberSettingViewController>(nibName);
}

void QBPhoneNumberSettingViewController::buildPage() {
    auto self = sharedSelf<QBPhoneNumberSettingViewController>();
    auto root = view();
    auto back = TabletAccountPage::dress(*root);
    // The handler is a base-class member, so the target is passed as a pointer to the base type.
    back->addTarget(std::shared_ptr<PhoneNumberSettingViewController>(self), &PhoneNumberSettingViewController::backButtonClick,
                    pf::ControlEvent::TouchUpInside);
    root->addSubview(back);
    auto title = pf::Label::create({150, 30, 200, 24});
    title->setText("修改电话");
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setFont(pf::Font::boldSystemFont(18));
    root->addSubview(title);
    addForm(root, 40, 100, 420);

    auto tap = pf::TapGestureRecognizer::create();
    std::weak_ptr<QBPhoneNumberSettingViewController> weak = self;
    // Weak capture: a tap after the page is gone does nothing.
    tap->addTarget(std::weak_ptr<void>(self), [weak](pf::GestureRecognizer&) {
        if (auto me = weak.lock()) me->tapInSettingView();
    });
    // Taps still reach the buttons and fields underneath; the recogniser only adds the
    // tapInSettingView call.
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(tap);

    // Added last so it lies over every other view when shown.
    auto loading = QBLoadingView::initWithTitleText("保存中...", root->bounds());
    loading->setHidden(true);
    root->addSubview(loading);
    setLoadingView(loading);
}

void QBPhoneNumberSettingViewController::sendCodeRequest(const std::string& phone, int64_t sid) {
    QBAccountRequests::send(codeManager(), QBAccountRequests::getVerifyCodeForNewNumber(phone, sid));
}

void QBPhoneNumberSettingViewController::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}
