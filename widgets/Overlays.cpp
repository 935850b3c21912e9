#include "widgets/Overlays.h"

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace overlay {

std::shared_ptr<pf::View> makeCover(const pf::Rect& frame, const std::string& name) {
    auto view = pf::View::create(frame);
    view->setName(name);
    view->setBackgroundColor(pf::Color::black());
    view->setAlpha(0.5);
    return view;
}

void fadeIn(const std::shared_ptr<pf::View>& view, double duration, std::function<void()> done) {
    view->setAlpha(0);
    std::weak_ptr<pf::View> weak = view;
    pf::View::animate(
        duration,
        [weak] {
            if (auto v = weak.lock()) v->setAlpha(1);
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void fadeOutAndRemove(const std::shared_ptr<pf::View>& view, double duration) {
    fadeOutAndRemove(std::vector<std::weak_ptr<pf::View>>{view}, duration);
}

void fadeOutAndRemove(std::vector<std::weak_ptr<pf::View>> views, double duration) {
    pf::View::animate(
        duration,
        [views] {
            for (const auto& weak : views) {
                if (auto v = weak.lock()) v->setAlpha(0);
            }
        },
        [views](bool) {
            for (const auto& weak : views) {
                if (auto v = weak.lock()) v->removeFromSuperview();
            }
        });
}

} // namespace overlay
