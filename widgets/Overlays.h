#pragma once
// What the tablet lays over its window: the half-dark cover under a side panel, and the fades
// that bring an overlay (a panel, its cover, a full-screen picture) in and out.
#include "platform/Forward.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace overlay {

std::shared_ptr<pf::View> makeCover(const pf::Rect& frame, const std::string& name);

// A cover whose tap calls the owner's action while the owner lives.
template <class Owner>
std::shared_ptr<pf::View> cover(const pf::Rect& frame, const std::string& name, const std::shared_ptr<Owner>& owner,
                                void (Owner::*onTap)()) {
    auto view = makeCover(frame, name);
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(owner, onTap);
    view->addGestureRecognizer(tap);
    return view;
}

// From transparent to opaque; `done` runs when the fade ends.
void fadeIn(const std::shared_ptr<pf::View>& view, double duration, std::function<void()> done = {});
// To transparent, then out of its superview.
void fadeOutAndRemove(const std::shared_ptr<pf::View>& view, double duration);
// The views fade out together and leave; those already gone are passed over.
void fadeOutAndRemove(std::vector<std::weak_ptr<pf::View>> views, double duration);

} // namespace overlay
