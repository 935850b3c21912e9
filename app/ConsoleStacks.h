#pragma once
// Where console commands push the page they open.
#include <memory>

namespace pf {
class NavigationController;
} // namespace pf

namespace app {

// The innermost navigation stack showing in front: the selected tab's, or one its top page
// holds (the tablet user tab keeps its account pages on a stack of its own); null when none.
std::shared_ptr<pf::NavigationController> frontNavigationStack();

} // namespace app
