/*
 * Gives the view a player and puts one picture subview at the back, made once, which the player's
 * current item fills with its pictures; the dump tells whether the player plays.
 */
#include "platform/media/AudioVisualPlayerView.h"

#include "platform/ui/ImageView.h"

namespace pf {

void AudioVisualPlayerView::setPlayer(AudioVisualPlayerPtr player) {
    m_player = std::move(player);
    if (!m_picture) {
        m_picture = ImageView::create(bounds());
        m_picture->setContentMode(ContentMode::ScaleFit);
        m_picture->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_picture->setUserInteractionEnabled(false);
        insertSubview(m_picture, 0);
    }
    // Cleared so a new player does not show the previous one's last picture.
    m_picture->setImage(nullptr);
    if (m_player && m_player->currentItem()) m_player->currentItem()->addPictureView(m_picture);
}

std::string AudioVisualPlayerView::dumpAttributes() const {
    if (!m_player) return {};
    return m_player->rate() != 0 ? " playing" : " paused";
}

} // namespace pf
