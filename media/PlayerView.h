#pragma once
// The view of the layer-based player screen: it shows the player given to it.
#include "platform/media/AudioVisualPlayerView.h"

#include <memory>

class PlayerView : public pf::AudioVisualPlayerView {
public:
    explicit PlayerView(Token token, const pf::Rect& frame) : pf::AudioVisualPlayerView(token, frame) {}
    static std::shared_ptr<PlayerView> create(const pf::Rect& frame) {
        return std::make_shared<PlayerView>(Token{}, frame);
    }
};
