/*
 * Builds the header panel of a tablet settings page: a view holding a back button at the top left
 * and the given title.
 */
#include "account/TabletSettingsPanel.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

TabletSettingsPanel TabletSettingsPanel::make(const char* title) {
    const bool seven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    TabletSettingsPanel panel;
    // Before system 7 the view starts 20 points above the top; from 7.0 on it starts at 0.
    panel.view = pf::View::create({0, seven ? 0.0 : -20.0, kWidth, kHeight});
    panel.view->setName("bottomView");
    panel.back = pf::Button::create(pf::ButtonType::Custom, {5, 27, 35, 30});
    panel.back->setName("backButton");
    panel.back->setImage(pf::Image::named("nav_left_button.png"));
    panel.view->addSubview(panel.back);
    // The title spans x 100 to 400, leaving 100 points on each side of the 500-point panel.
    auto heading = pf::Label::create({100, 22, kWidth - 200, 40});
    heading->setText(title);
    heading->setFont(pf::Font::boldSystemFont(17));
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setBackgroundColor(pf::Color::clear());
    panel.view->addSubview(heading);
    return panel;
}
