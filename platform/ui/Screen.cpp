#include "platform/ui/Screen.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"

namespace pf {

Screen& Screen::mainScreen() { return *Environment::current().service<Screen>(); }

Rect Screen::bounds() const {
    const auto& d = Environment::current().device();
    return {0, 0, d.screenWidth, d.screenHeight};
}

double Screen::scale() const { return Environment::current().device().scale; }

Size Screen::currentModeSize() const {
    Rect b = bounds();
    return {b.width() * scale(), b.height() * scale()};
}

Rect Screen::applicationFrame() const {
    Rect b = bounds();
    if (Application::shared().isStatusBarHidden()) return b;
    return {0, 20, b.width(), b.height() - 20};
}

} // namespace pf
