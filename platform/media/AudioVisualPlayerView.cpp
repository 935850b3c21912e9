#include "platform/media/AudioVisualPlayerView.h"

namespace pf {

std::string AudioVisualPlayerView::dumpAttributes() const {
    if (!m_player) return {};
    return m_player->rate() != 0 ? " playing" : " paused";
}

} // namespace pf
