/*
 * Lays a tappable half-black cover on the key window and animates panels over it. `lay` returns
 * the cover already added to the window, `fadeIn` raises a panel's alpha to 1, and `fadeAway`
 * drops a group to 0 and then removes each view from its superview in the completion. The
 * animation blocks hold views only weakly, so a view released before a block runs is skipped.
 */
#include "messages/PanelCover.h"

#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <utility>

std::shared_ptr<pf::View> PanelCover::lay(const std::string& name, const pf::Rect& frame, std::function<void()> onTap) {
    auto window = pf::Application::shared().keyWindow();
    // With no key window nothing is built, and the caller gets null.
    if (!window) return nullptr;
    auto cover = pf::View::create(frame);
    cover->setName(name);
    cover->setBackgroundColor(pf::Color::black());
    cover->setAlpha(0.5);
    auto tap = pf::TapGestureRecognizer::create();
    tap->addAction([onTap = std::move(onTap)](pf::GestureRecognizer&) { onTap(); });
    cover->addGestureRecognizer(tap);
    window->addSubview(cover);
    return cover;
}

void PanelCover::fadeIn(const std::shared_ptr<pf::View>& panel) {
    std::weak_ptr<pf::View> weakPanel = panel;
    pf::View::animate(kFadeDuration, [weakPanel] {
        if (auto p = weakPanel.lock()) p->setAlpha(1);
    });
}

void PanelCover::fadeAway(std::vector<std::weak_ptr<pf::View>> views) {
    pf::View::animate(
        kFadeDuration,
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
