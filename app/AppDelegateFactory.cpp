/*
 * Builds the application's delegate through AppDelegate::create.
 */
#include "app/AppDelegateFactory.h"

#include "shell/AppDelegate.h"

namespace app {

std::shared_ptr<pf::ApplicationDelegate> makeAppDelegate() { return AppDelegate::create(); }

} // namespace app
