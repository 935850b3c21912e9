#include "testkit/TestScene.h"

#include "platform/foundation/Environment.h"

#include <utility>

namespace tk {

namespace {
std::shared_ptr<pf::Window> makeSceneWindow(TestEnvironment& env, const SceneOptions& options) {
    if (!options.systemVersion.empty()) env.env().device().systemVersion = options.systemVersion;
    return pf::Window::create();
}
} // namespace

TestScene::TestScene(SceneOptions options)
    : TestEnvironment(serving(options.serverHost, options.tablet)), window(makeSceneWindow(*this, options)),
      ui(window) {
    window->setRootViewController(pf::ViewController::create());
    window->makeKeyAndVisible();
}

std::shared_ptr<pf::ViewController> TestScene::root() const { return window->rootViewController(); }

std::shared_ptr<pf::View> TestScene::screen() const { return root()->view(); }

} // namespace tk
