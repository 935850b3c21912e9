/*
 * Builds the tablet about page in code: a kWidth by kHeight panel holding a back button, a centred
 * bold heading and the about text view that QBAboutViewController makes. Appearing opens an
 * analytics page view and disappearing closes it. The back button pops the page.
 */
#include "account/QBIPadAboutViewController.h"

#include "account/QBAboutViewController.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QBIPadAboutViewController> QBIPadAboutViewController::create() {
    return pf::ViewController::fromLayout<QBIPadAboutViewController>("QBIPadAboutViewController");
}

void QBIPadAboutViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    // Held weakly so the button's handler does not keep the page alive. Once the page is gone, a
    // tap does nothing.
    std::weak_ptr<QBIPadAboutViewController> weak = sharedSelf<QBIPadAboutViewController>();
    const bool seven = pf::Environment::current().device().systemVersionNumber() >= 7.0;

    // What the layout file holds: the panel with its back button and title.
    m_bottomView = pf::View::create({0, 0, kWidth, kHeight});
    m_bottomView->setName("bottomView");
    auto backButton = pf::Button::create(pf::ButtonType::Custom, {5, 27, 35, 30});
    backButton->setName("backButton");
    backButton->setImage(pf::Image::named("nav_left_button.png"));
    backButton->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->back();
        },
        pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(backButton);
    auto heading = pf::Label::create({100, 22, kWidth - 200, 40});
    heading->setText("关于");
    heading->setFont(pf::Font::boldSystemFont(17));
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setBackgroundColor(pf::Color::clear());
    m_bottomView->addSubview(heading);

    // Before system version 7.0 the panel is moved to y = -20. From 7.0 on it stays at y = 0.
    if (!seven) {
        pf::Rect frame = m_bottomView->frame();
        m_bottomView->setFrame({frame.x(), -20, frame.width(), frame.height()});
    }
    root->addSubview(m_bottomView);
    const pf::Rect panel = m_bottomView->bounds();
    // The text view is placed from the panel's bounds, so the shift above moves it along with the
    // panel. For a 500 x 768 panel it spans 20..480 across and 64..768 down, and the 64 points
    // clear the back button and heading.
    m_textView = QBAboutViewController::makeTextView({20, 64, panel.width() - 40, panel.height() - 64});
    m_bottomView->addSubview(m_textView);
}

void QBIPadAboutViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_set_about_in");
}

void QBIPadAboutViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_set_about_out");
}

void QBIPadAboutViewController::back() {
    // Does nothing when the page is not inside a navigation controller.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
