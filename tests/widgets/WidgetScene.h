#pragma once
// The stage most widget tests put their view on: a fresh environment, a key window with an
// empty root page, and a driver for it. A tablet's window is held in landscape.
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/UIDriver.h"

#include <memory>

namespace widgets_test {

struct Scene {
    // systemVersion, when given, is the device's before any view is made.
    explicit Scene(bool tablet = false, const char* systemVersion = nullptr)
        : t(tk::serving("", tablet)), window(makeWindow(t, tablet, systemVersion)), ui(window) {
        window->setRootViewController(pf::ViewController::create());
        window->makeKeyAndVisible();
    }
    std::shared_ptr<pf::View> screen() { return window->rootViewController()->view(); }

    tk::TestEnvironment t;
    std::shared_ptr<pf::Window> window;
    tk::UIDriver ui;

private:
    static std::shared_ptr<pf::Window> makeWindow(tk::TestEnvironment& env, bool tablet, const char* systemVersion) {
        if (systemVersion) env.env().device().systemVersion = systemVersion;
        return tablet ? pf::Window::create(pf::Rect(0, 0, 1024, 768)) : pf::Window::create();
    }
};

} // namespace widgets_test
