/*
 * Builds the tablet settings page in a fixed 500-point column: a header with a back button and a
 * centred title, then a body view holding the same four rows as the phone page. The layout name
 * decides a 20-point top inset, and only kLayoutSeven shifts the header and body down. The back
 * button is shown only while the page is not the root of its navigation stack, and its action pops
 * only under that same test. Each entry pushes a tablet page, and appearing and disappearing
 * bracket an analytics page view.
 */
#include "account/QBSettingViewController_iPad.h"

#include "account/QBIPadAPPViewController.h"
#include "account/QBIPadAboutViewController.h"
#include "account/QBIPadFeedbackViewController.h"
#include "data/QBUtil.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QBSettingViewController_iPad>
QBSettingViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSettingViewController_iPad>(nibName);
}

void QBSettingViewController_iPad::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    std::weak_ptr<QBSettingViewController_iPad> weak = sharedSelf<QBSettingViewController_iPad>();
    // Example: with kLayoutSeven the back button sits at y 27 and the body at y 64; with any other
    // layout they sit at 7 and 44.
    const double top = nibName() == kLayoutSeven ? 20 : 0;

    m_backButton = pf::Button::create(pf::ButtonType::Custom, {5, top + 7, 35, 30});
    m_backButton->setName("backButton");
    m_backButton->setImage(pf::Image::named("nav_left_button.png"));
    m_backButton->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->backButtonAction();
        },
        pf::ControlEvent::TouchUpInside);
    root->addSubview(m_backButton);
    // The title spans x 100 to kWidth - 100, which is 300 points wide.
    auto heading = pf::Label::create({100, top + 2, kWidth - 200, 40});
    heading->setName("titleLabel");
    heading->setText("设置");
    heading->setFont(pf::Font::boldSystemFont(17));
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setBackgroundColor(pf::Color::clear());
    root->addSubview(heading);

    // The height fills the 768-point screen below the header: 704 with the 20-point inset and 724
    // without it.
    auto body = pf::View::create({0, top + 44, kWidth, 768 - top - 44});
    body->setName("settingBodyView");
    root->addSubview(body);
    // Rows start at y 20. The returned bottom edge is not used, because the body is a plain view
    // of fixed height.
    addRows(*body, kWidth, 20,
            {{"helpAndFeedBackButton", "帮助与反馈",
              [](QBSettingPage& p) { static_cast<QBSettingViewController_iPad&>(p).helpAndFeedBackButtonClick(); }},
             {"recommendAppsButton", "应用推荐",
              [](QBSettingPage& p) { static_cast<QBSettingViewController_iPad&>(p).recommendAppsButtonClick(); }},
             {"aboutButton", "关于我们",
              [](QBSettingPage& p) { static_cast<QBSettingViewController_iPad&>(p).aboutButtonClick(); }},
             {"blackListButton", "黑名单",
              [](QBSettingPage& p) { static_cast<QBSettingViewController_iPad&>(p).blackListButton(); }}});

    // Like the switches, the cache size goes into rows that exist only after addRows.
    getImageCacheSize();
    fillSwitches();
}

void QBSettingViewController_iPad::viewWillAppear(bool) {
    // This is checked on every appearance, because the same page can be a tab root or be pushed.
    m_backButton->setHidden(!isPushed());
    pf::Analytics::shared().beginLogPageView("lumo_ipad_set_in");
}

void QBSettingViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_set_out");
}

bool QBSettingViewController_iPad::isPushed() const {
    auto nav = navigationController();
    // The page counts as pushed only when it has a navigation controller whose first page is
    // another page; with no controller, an empty stack or this page at the root, it counts as not
    // pushed.
    return nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() != this;
}

void QBSettingViewController_iPad::helpAndFeedBackButtonClick() { push(QBIPadFeedbackViewController::create()); }

void QBSettingViewController_iPad::recommendAppsButtonClick() { push(QBIPadAPPViewController::create()); }

void QBSettingViewController_iPad::aboutButtonClick() { push(QBIPadAboutViewController::create()); }

void QBSettingViewController_iPad::backButtonAction() {
    // This repeats the visibility test, so a tap on a root page never pops the root.
    if (!isPushed()) return;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
