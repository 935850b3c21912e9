#include "platform/ui/ScreenActivity.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace pf {

ScreenActivity& ScreenActivity::shared() { return *Environment::current().service<ScreenActivity>(); }

ScreenActivity::Mark ScreenActivity::mark() const {
    return {weak_from_this(), Environment::current().runLoop().handled(), m_inputs};
}

bool ScreenActivity::mayHaveChangedSince(const Mark& mark) {
    if (mark.activity.lock().get() != this) return true;
    if (mark.handled != Environment::current().runLoop().handled() || mark.inputs != m_inputs) return true;
    std::erase_if(m_playing, [](const std::weak_ptr<const ImageView>& w) {
        const auto view = w.lock();
        return !view || !view->isAnimating();
    });
    return !m_playing.empty();
}

void ScreenActivity::notePlaying(const std::shared_ptr<const ImageView>& view) {
    // Noted each time it is set playing: kept once.
    const bool known = std::any_of(m_playing.begin(), m_playing.end(),
                                   [&](const std::weak_ptr<const ImageView>& w) { return w.lock() == view; });
    if (!known) m_playing.push_back(view);
}

} // namespace pf
