#pragma once
// The one place the host chooses the application it runs.
#include <memory>

namespace pf {
class ApplicationDelegate;
}

namespace app {

// The application's delegate, made once at start-up; the host launches through it.
std::shared_ptr<pf::ApplicationDelegate> makeAppDelegate();

} // namespace app
