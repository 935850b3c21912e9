/*
 * Computes the size the picture screens lay out in: a fixed 1024-wide landscape area on a tablet,
 * the main screen's bounds elsewhere, 20 points shorter before system 7.
 */
#include "media/PictureScreenArea.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Screen.h"

pf::Size pictureScreenArea() {
    const bool before7 = pf::Environment::current().device().systemVersionNumber() < 7.0;
    if (pf::isPad()) return {1024, before7 ? 748.0 : 768.0};
    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    return {screen.width(), before7 ? screen.height() - 20 : screen.height()};
}
