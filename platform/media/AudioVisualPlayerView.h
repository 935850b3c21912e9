#pragma once
// A view that shows an audio-visual player's picture (the platform's player layer), fitted
// inside its bounds. A screen's own player view derives from it.
#include "platform/media/AudioVisualPlayer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

class ImageView;

class AudioVisualPlayerView : public View {
public:
    explicit AudioVisualPlayerView(Token token, const Rect& frame = {}) : View(token, frame) {}
    static std::shared_ptr<AudioVisualPlayerView> create(const Rect& frame = {}) {
        return std::make_shared<AudioVisualPlayerView>(Token{}, frame);
    }

    const AudioVisualPlayerPtr& player() const { return m_player; }
    void setPlayer(AudioVisualPlayerPtr player);

    std::string dumpAttributes() const override;

private:
    AudioVisualPlayerPtr m_player;
    std::shared_ptr<ImageView> m_picture;
};

} // namespace pf
