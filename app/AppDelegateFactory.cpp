#include "app/AppDelegateFactory.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

// Until the application's own start-up is built: a window over the screen with a plain page.
class BlankAppDelegate final : public pf::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(pf::Application& app, const pf::Value&) override {
        m_window = pf::Window::create();
        m_window->setRootViewController(pf::ViewController::create());
        m_window->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<pf::Window> m_window;
};

} // namespace

std::shared_ptr<pf::ApplicationDelegate> makeAppDelegate() { return std::make_shared<BlankAppDelegate>(); }

} // namespace app
