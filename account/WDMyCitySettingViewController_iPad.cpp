/*
 * Supplies the tablet city page's hooks. In place of the phone navigation bar it adds a back
 * button and a hidden "保存中..." box covering the page, and shows that box from the start of a save
 * until its answer. Failures and accepted saves are reported with toasts. The chosen city goes to
 * a CityOpener, either the user page or the registration form, depending on setIsFromRegist.
 */
#include "account/WDMyCitySettingViewController_iPad.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/QBLoadingView.h"

std::shared_ptr<WDMyCitySettingViewController_iPad>
WDMyCitySettingViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMyCitySettingViewController_iPad>(nibName);
}

// Called from the base viewDidLoad after the save button exists. The box takes the root's bounds
// as they are at that moment.
void WDMyCitySettingViewController_iPad::buildBars() {
    auto root = view();
    auto back = pf::Button::create(pf::ButtonType::Custom, {10, 20, 44, 44});
    back->setName("backButton");
    back->setImage(pf::Image::named("ipad_nav_back.png"));
    back->addTarget(sharedSelf<WDMyCitySettingViewController_iPad>(),
                    &WDMyCitySettingViewController_iPad::backButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(back);
    wireSaveButton(saveButton());
    m_loadingView = QBLoadingView::initWithTitleText("保存中...", root->bounds());
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void WDMyCitySettingViewController_iPad::backButtonClick() { returnToOpener(); }

void WDMyCitySettingViewController_iPad::showLoadingView() {
    // Raised before unhiding, so views added after buildBars cannot cover the box.
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void WDMyCitySettingViewController_iPad::hideLoadingView() { m_loadingView->setHidden(true); }

void WDMyCitySettingViewController_iPad::writeFormCity(const std::string& city) {
    if (m_tabletSvc) m_tabletSvc->showChosenCity(city);
}

void WDMyCitySettingViewController_iPad::showCityOnOpener(const std::string& city) {
    // When opened from registration the city goes to the form opener; otherwise it goes to the
    // user page, if one is set.
    if (m_isFromRegist) return writeFormCity(city);
    if (m_uvc) m_uvc->showChosenCity(city);
}

void WDMyCitySettingViewController_iPad::showNetworkFailure(const std::string& text) { showToast(text); }

// Runs for both answered and failed saves. Only an accepted save gets the success toast.
void WDMyCitySettingViewController_iPad::saveAnswered(bool accepted) {
    hideLoadingView();
    if (accepted) showToast("保存成功");
}
