/*
 * Tablet version of the nickname page: it keeps the base class's timer, checks and save flow, and
 * replaces only the layout, the saved-name hook and the dialog. buildPage makes its own controls
 * and hands the field, the availability label and the loading view to the base class through its
 * setters. The base class's checks and save read those members.
 */
#include "account/WDAccountSettingViewController_iPad.h"

#include "account/AccountNotifications.h"
#include "account/TabletAccountPage.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"

#include <optional>

std::shared_ptr<WDAccountSettingViewController_iPad>
WDAccountSettingViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDAccountSettingViewController_iPad>(nibName);
}

void WDAccountSettingViewController_iPad::buildPage() {
    auto self = sharedSelf<WDAccountSettingViewController_iPad>();
    auto root = view();
    // What the layout file holds.
    auto back = TabletAccountPage::dress(*root);
    // The back button runs pop, so leaving this way also stops the availability timer.
    wire(back, &WDAccountSettingViewController_iPad::pop);
    root->addSubview(back);
    auto title = pf::Label::create({150, 30, 200, 24});
    title->setText("修改昵称");
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setFont(pf::Font::boldSystemFont(18));
    root->addSubview(title);
    auto box = pf::View::create({40, 100, 420, 44});
    box->setBackgroundColor(pf::Color::white(1));
    box->layer().setCornerRadius(5);
    root->addSubview(box);
    auto field = pf::TextField::create({50, 100, 400, 44});
    field->setName("usernameTextField");
    field->setPlaceholder("请输入新昵称（1-8个字）");
    field->setReturnKeyType(pf::ReturnKeyType::Done);
    field->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    root->addSubview(field);
    // The field must be handed over here, because viewDidLoad schedules the timer only after
    // buildPage, and timerAction reads the base class's field.
    setNameField(field);
    auto label = pf::Label::create({40, 150, 420, 20});
    label->setName("ishavelabel");
    label->setFont(pf::Font::systemFont(14));
    label->setTextColor(QBUtil::colorWithRed(179, 33, 33));
    root->addSubview(label);
    setIshavelabel(label);
    auto ok = pf::Button::create(pf::ButtonType::Custom, {40, 190, 420, 44});
    ok->setName("okButton");
    ok->setTitle("保存");
    ok->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    ok->layer().setCornerRadius(5);
    // This is wired to the base save flow, which runs unchanged on this page.
    wire(ok, &WDAccountSettingViewController::saveButtonClick);
    root->addSubview(ok);

    auto tap = pf::TapGestureRecognizer::create();
    std::weak_ptr<WDAccountSettingViewController_iPad> weak = self;
    tap->addTarget(std::weak_ptr<void>(self), [weak](pf::GestureRecognizer&) {
        if (auto me = weak.lock()) me->tapInView();
    });
    // The tap does not cancel touches, so taps on the field and buttons still reach them as well
    // as running tapInView.
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(tap);

    // The loading view covers the whole page and stays hidden until a save starts.
    auto loading = QBLoadingView::initWithTitleText("保存中...", root->bounds());
    loading->setHidden(true);
    root->addSubview(loading);
    setWaitingView(loading);
}

void WDAccountSettingViewController_iPad::nameSaved(const std::string&) {
    // The name-changed notification is posted with no payload; the new name itself is not passed.
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kNameChanged);
}

void WDAccountSettingViewController_iPad::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}
