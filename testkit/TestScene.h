#pragma once
// The stage a screen or widget test works on: a fresh test environment (virtual clock,
// private home), a key window over the screen (the tablet's is landscape, 1024 by 768) with a
// plain root page, and a driver for that window.
#include "driver/UIDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include <memory>
#include <string>

namespace tk {

struct SceneOptions {
    bool tablet = false;
    std::string serverHost{};    // "127.0.0.1:PORT" every configured host points at ("": none)
    std::string systemVersion{}; // the device's before any view is made ("": the default)
};

class TestScene : public TestEnvironment {
public:
    explicit TestScene(SceneOptions options = {});
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    // The window's root controller (a plain page unless the test sets another).
    std::shared_ptr<pf::ViewController> root() const;
    // The root controller's view: where a widget test puts its view.
    std::shared_ptr<pf::View> screen() const;

    // Made after the environment, so they go before it.
    std::shared_ptr<pf::Window> window;
    UIDriver ui;
};

} // namespace tk
