#include "account/TabletAccountPage.h"

#include "data/QBUtil.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Image.h"

std::shared_ptr<pf::Button> TabletAccountPage::dress(pf::View& root) {
    root.setFrame({0, 0, 500, pf::Environment::current().device().screenHeight});
    root.setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    auto back = pf::Button::create(pf::ButtonType::Custom, {10, 20, 44, 44});
    back->setName("backButton");
    back->setImage(pf::Image::named("ipad_nav_back.png"));
    return back;
}

std::shared_ptr<pf::Button> TabletAccountPage::button(const char* name, const pf::Rect& frame, const char* title) {
    auto b = pf::Button::create(pf::ButtonType::Custom, frame);
    b->setName(name);
    if (title) b->setTitle(title);
    return b;
}
